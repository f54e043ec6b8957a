// How a song session reaches the user: messages, yes/no questions, a busy
// state around slow work and the progress of a long task. The window shows
// dialogs; the headless tool prints to stderr.
#pragma once

#include <memory>
#include <string>

#include "model/LongTaskProgress.h"

enum class TSessionIcon { None, Information, Stop };

class TSessionUi {
public:
    virtual ~TSessionUi() = default;
    // Text and caption in the local 8-bit encoding.
    virtual void ShowMessage(const std::string& text, const std::string& caption, TSessionIcon icon) = 0;
    // True for yes.
    virtual bool AskYesNo(const std::string& text, const std::string& caption) { return false; }
    virtual void SetBusy(bool busy) {}
    // A progress for one long task (a MIDI import); none runs without one.
    virtual std::unique_ptr<TLongTaskProgress> StartLongTask() { return nullptr; }
};
