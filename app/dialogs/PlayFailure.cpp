/*
 * Builds the text of a play failure message from a headline, the optional reason and a hint chosen
 * by the kind of output; Text and StoppedText differ only in the headline.
 */
#include "app/dialogs/PlayFailure.h"

QString TPlayFailure::Text(const QString& reason, bool builtInSynth)
{
    return Compose(QString::fromLatin1(Headline), reason, builtInSynth);
}

QString TPlayFailure::StoppedText(const QString& reason, bool builtInSynth)
{
    return Compose(QStringLiteral("The song stopped because of an error."), reason, builtInSynth);
}

QString TPlayFailure::Compose(const QString& headline, const QString& reason, bool builtInSynth)
{
    QString text = headline;
    QString why = reason.trimmed();
    if (!why.isEmpty()) {
        // The reason is tidied into a sentence: "  port not found " becomes "Port not found."; one
        // already ending in a period, exclamation or question mark keeps its end. An empty reason
        // adds nothing between headline and hint.
        why[0] = why[0].toUpper();
        if (!why.endsWith(u'.') && !why.endsWith(u'!') && !why.endsWith(u'?'))
            why += u'.';
        text += QStringLiteral("\n\n") + why;
    }
    text += builtInSynth
        ? QStringLiteral("\n\nChoose another output, soundfont or audio driver under Tools > Options > "
                         "Sound, and check that the audio server (PipeWire or PulseAudio) is running.")
        : QStringLiteral("\n\nChoose another output under Tools > Options > Sound, and check that the "
                         "device or program behind the port is connected and running.");
    return text;
}
