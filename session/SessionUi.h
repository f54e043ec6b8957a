// How a song session reaches the user: messages, yes/no questions, a busy
// state around slow work and the progress of a long task. The window shows
// dialogs; the headless tool prints to stderr.
#pragma once

#include <memory>
#include <string>

#include "model/LongTaskProgress.h"
#include "model/UserMessages.h"

using TSessionIcon = TMessageIcon;

class TSessionUi : public TUserMessages {
public:
    // A progress for one long task (a MIDI import); none runs without one.
    virtual std::unique_ptr<TLongTaskProgress> StartLongTask() { return nullptr; }
    // A Play that could not start, with the sound library's reason. A UI whose
    // listener shows SessionStopped's reason overrides this to show nothing.
    virtual void PlayFailed(const std::string& reason)
    {
        (void)reason;
        ShowMessage("Initiate Play Failed", "Play Failed", TSessionIcon::Information);
    }
};
