// Metrics of the serif text face, for measuring text without a graphics
// system (the measuring device context).
#pragma once

constexpr int TextFontUnitsPerEm = 2048;
constexpr int TextFontAscent = 1825;
constexpr int TextFontDescent = 443;

// Advance of one Windows-1252 byte in font units (0 for control bytes).
int TextFontAdvanceUnits(bool bold, bool italic, unsigned char c);
