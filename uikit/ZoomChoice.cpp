// Readable and remembered zooms.
#include "uikit/ZoomChoice.h"

#include <cmath>

namespace {

constexpr double StaffSpaceMm = 1.7;
constexpr double MmPerInch = 25.4;
constexpr int LargestZoom = 50;

}   // namespace

int ReadableStaffSpace(double logicalDotsPerInch, int floor)
{
    // Screens that report no size count as 96 dpi.
    if (!(logicalDotsPerInch >= 50 && logicalDotsPerInch <= 1000))
        logicalDotsPerInch = 96;
    const double pixels = StaffSpaceMm * logicalDotsPerInch / MmPerInch;
    // Rounds to the nearest even pixel count; at 96 dpi, 1.7 mm is about 6.43 pixels, so half is
    // 3.21, which rounds to 3, giving 6.
    int even = 2 * static_cast<int>(std::lround(pixels / 2));
    // An odd floor is raised to the next even number, so a floor of 7 gives 8.
    if (even < floor)
        even = floor + (floor % 2);
    return even > LargestZoom ? LargestZoom : even;
}

int TZoomMemory::ZoomFor(const std::string& path, int fileZoom, bool imported, int readable) const
{
    if (auto it = PerFile.find(path); it != PerFile.end())
        return it->second;
    if (!imported)
        return fileZoom;
    // LastChosen stays 0 until Remember is first called.
    return LastChosen > 0 ? LastChosen : readable;
}

void TZoomMemory::Remember(const std::string& path, int zoom)
{
    PerFile[path] = zoom;
    LastChosen = zoom;
}
