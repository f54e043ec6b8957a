// The measuring device context of the headless layout measures as the
// window does: the same widths and heights for the score's fonts.
#include "platform/qt/QtDeviceContext.h"
#include "render/MeasuringDC.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// One font description per test instance: the face name, the Height passed unchanged to TLogFont,
// and the bold and italic flags that choose the weight and the italic setting.
struct TFontCase {
    const char* Face;
    int Height;
    bool Bold, Italic;
};

class MeasuringMatchesWindow : public testing::TestWithParam<TFontCase> { };

TEST_P(MeasuringMatchesWindow, TextWidthsAndHeights)
{
    const TFontCase& c = GetParam();
    TLogFont lf;
    lf.SetFaceName(c.Face);
    lf.Height = c.Height;
    lf.Weight = c.Bold ? FontWeightBold : FontWeightNormal;
    lf.Italic = c.Italic;
    TQtDeviceContext window;
    TMeasuringDC measuring;
    // Both contexts get the same TLogFont, so any difference in the measures comes from the
    // contexts themselves.
    auto a = window.CreateFont(lf);
    auto b = measuring.CreateFont(lf);
    window.SelectFont(a.get());
    measuring.SelectFont(b.get());
    // The tolerance is 1 + length / 20 pixels. For "Allegro moderato", 16 characters, that is 1 +
    // 0 = 1. The longest sample here has 16 characters, so every sample gets one pixel, and a
    // 40-character string would get three.
    for (const std::string text :
         {"mf", "dolce", "Allegro moderato", "Ev-ery", " 12 ", "D.S. al Fine", "Melody", "(2)", "WWWWWWWWWW"}) {
        const int want = window.GetTextExtent(text).Width, got = measuring.GetTextExtent(text).Width;
        // One pixel for rounding, plus one per twenty characters.
        EXPECT_LE(std::abs(want - got), 1 + static_cast<int>(text.size()) / 20) << text << " " << c.Face;
    }
    // The line height is checked once per font, after the widths, with the same fonts still
    // selected.
    EXPECT_LE(std::abs(window.GetTextMetrics().Height - measuring.GetTextMetrics().Height), 1);
}

// Five cases are Times New Roman at several sizes and styles. The last is the music face QMSV15 at
// -40.
INSTANTIATE_TEST_SUITE_P(
    Fonts, MeasuringMatchesWindow,
    testing::Values(TFontCase{"Times New Roman", -20, false, false}, TFontCase{"Times New Roman", -20, true, true},
                    TFontCase{"Times New Roman", -16, true, false}, TFontCase{"Times New Roman", -14, false, false},
                    TFontCase{"Times New Roman", -40, false, true}, TFontCase{"QMSV15", -40, false, false}));

}   // namespace
