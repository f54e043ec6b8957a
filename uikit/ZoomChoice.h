// The zoom a song is shown at: a readable staff space for imported files on
// the screen at hand, and the user's zoom kept per file while the program runs.
#pragma once

#include <map>
#include <string>

// The even staff space in logical pixels closest to 1.7 mm on a screen of
// that many logical pixels per inch, never below floor nor above 50.
int ReadableStaffSpace(double logicalDotsPerInch, int floor);

class TZoomMemory {
public:
    // The zoom for a file about to be shown: the user's zoom for it when it
    // was shown before; else, for an imported file, the zoom the user chose
    // last or, before any choice, the readable one; else the file's own.
    int ZoomFor(const std::string& path, int fileZoom, bool imported, int readable) const;
    // The user chose this zoom for the file; it becomes the default for new files.
    void Remember(const std::string& path, int zoom);

private:
    std::map<std::string, int> PerFile;
    int LastChosen = 0;
};
