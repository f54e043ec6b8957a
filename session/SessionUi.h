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
};
