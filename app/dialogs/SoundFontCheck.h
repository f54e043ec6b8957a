// Checks that a file is a soundfont the synthesizer can load: a RIFF file of
// form "sfbk" (.sf2, or .sf3 with compressed samples).
#pragma once

#include <QString>

// "" when the file is a soundfont; else a sentence saying what is wrong.
QString CheckSoundFontFile(const QString& path);
