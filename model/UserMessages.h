// How the core reaches the user: a message with text, caption and icon, a
// yes/no question, and a busy state around slow work. The window shows
// dialogs, the headless tool prints to stderr; without one, messages go
// nowhere and questions are answered no. Long tasks report through
// TLongTaskProgress (model/LongTaskProgress.h).
#pragma once

#include <string>

enum class TMessageIcon { None, Information, Stop };

class TUserMessages {
public:
    virtual ~TUserMessages() = default;
    // Text and caption in the local 8-bit encoding.
    virtual void ShowMessage(const std::string& text, const std::string& caption, TMessageIcon icon) = 0;
    // True for yes.
    virtual bool AskYesNo(const std::string& text, const std::string& caption) { return false; }
    // Wait cursor on (true) and off (false).
    virtual void SetBusy(bool busy) { }
};
