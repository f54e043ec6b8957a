// The message shown when Play fails: the window's own line, the sound
// system's reason and what the user can do about it.
#pragma once

#include <QString>

struct TPlayFailure {
    static constexpr const char* Caption = "Play Failed";
    static constexpr const char* Headline = "Initiate Play Failed";

    // A Play that could not start. reason may be empty; builtInSynth tells
    // which hint fits the output.
    static QString Text(const QString& reason, bool builtInSynth);
    // A song that stopped on an error while it played.
    static QString StoppedText(const QString& reason, bool builtInSynth);

private:
    static QString Compose(const QString& headline, const QString& reason, bool builtInSynth);
};
