// The band's drawn boxes through the measuring device context: the left
// margin after scrolling, beam slopes, text collisions and chord ties.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "support/ExampleSongs.h"
#include "support/LargeSong.h"
#include "model/ChordData.h"
#include "model/MusicNote.h"
#include "model/MusicScore.h"
#include "model/MusicStaff.h"
#include "model/StaffAudit.h"
#include "render/LayoutBoxes.h"
#include "render/MeasuringDC.h"
#include "support/RecordingDC.h"
#include "render/ScoreViewState.h"
#include "render/StaffColorHandles.h"
#include "RenderFixture.h"

namespace {

// Wraps a score view with its own measuring screen, colour handles and null host. Members are
// built in declaration order, so Screen, Colors and Host already exist when View's initializer
// takes their addresses. A zoom of 0 or less keeps the view's default zoom.
struct TBandView {
    explicit TBandView(TMusicScore* score, int zoom = 0, int width = 1024, int height = 768)
        : View(score, &Colors, &Screen, width, height)
    {
        AuditScore(score, true);
        View.SetHost(&Host);
        View.SetShowNames(true);
        View.SetScore(score);
        if (zoom > 0)
            View.SetZoom(zoom);
    }
    // Paints the full view width, 0 to GetViewWidth, once onto a fresh measuring context while a
    // recorder is alive, then returns what the recorder holds. Each call repaints the current
    // scroll position.
    std::vector<TLayoutBox> Boxes()
    {
        TBoxRecorder recorder;
        TMeasuringDC dc;
        View.Paint(dc, 0, View.GetViewWidth());
        return recorder.Boxes();
    }
    // Steps a bar forward; false at the end.
    bool NextBar()
    {
        // Scrolling at the last page leaves the time unchanged, so comparing ticks before and
        // after a forward page scroll is the only end test.
        const int before = View.GetPosition().GetTime();
        View.HScroll(ScrollPageForward, 0);
        return View.GetPosition().GetTime() != before;
    }

    // Must stay declared above View; moving these below it would hand View pointers to members not
    // yet constructed.
    TMeasuringDC Screen;
    TStaffColorHandles Colors;
    TNullViewHost Host;
    TScoreViewState View;
};

// Keeps the boxes of one kind in their drawing order, so the i-th bar line of one staff can be
// paired with the i-th bar line of another.
std::vector<TLayoutBox> OfKind(const std::vector<TLayoutBox>& boxes, TBoxKind kind)
{
    std::vector<TLayoutBox> out;
    for (const TLayoutBox& b : boxes)
        if (b.Kind == kind)
            out.push_back(b);
    return out;
}

// Kinds that must not collide in TextsDoNotOverlap; clefs, heads, stems, beams and other glyphs
// are left out of that check.
bool IsTextKind(TBoxKind k)
{
    return k == TBoxKind::Text || k == TBoxKind::Dynamic || k == TBoxKind::Tempo || k == TBoxKind::Lyric ||
        k == TBoxKind::Ending || k == TBoxKind::BarNumber || k == TBoxKind::StaffName;
}

// Parts of one drawn thing (an ending's label and bracket).
bool SamePiece(const TLayoutBox& a, const TLayoutBox& b)
{
    // Item must be non-negative, so two margin boxes with Item -1 of the same kind and staff are
    // still checked against each other.
    return a.Kind == b.Kind && a.Staff == b.Staff && a.Item == b.Item && a.Item >= 0;
}

std::string Describe(const TLayoutBox& b)
{
    // Failure text, for example "tie staff 0 item 1 at 120,40 30x8".
    return std::string(BoxKindName(b.Kind)) + " staff " + std::to_string(b.Staff) + " item " + std::to_string(b.Item) +
        " at " + std::to_string(b.X) + "," + std::to_string(b.Y) + " " + std::to_string(b.W) + "x" +
        std::to_string(b.H);
}

// Make returns a new score that the test takes into a unique_ptr; Zoom 0 keeps the default.
struct TSongCase {
    const char* Name;
    TMusicScore* (*Make)();
    int Zoom;
};

// Lets gtest print the case by its name instead of its bytes.
void PrintTo(const TSongCase& c, std::ostream* os) { *os << c.Name; }

// Gives MakeLargeSong the no-argument signature that TSongCase::Make needs.
TMusicScore* SmallLargeSong() { return MakeLargeSong(4, 400); }

const TSongCase Songs[] = {
    {"greensleeves", MakeGreensleeves, 0},         {"ode", MakeOdeToJoy, 0},         {"ode-zoom4", MakeOdeToJoy, 4},
    {"greensleeves-zoom10", MakeGreensleeves, 10}, {"generated", SmallLargeSong, 8},
};

class BandBoxes : public testing::TestWithParam<TSongCase> { };

// NextBar runs before each body, so the unscrolled view is never checked. Once NextBar returns
// true, steps++ < 40 allows at most 40 checked pages; a 41st successful scroll is made but not
// checked.
TEST_P(BandBoxes, AfterEveryScrollEachStaffShowsClefAndNameInTheMargin)
{
    std::unique_ptr<TMusicScore> score(GetParam().Make());
    TBandView band(score.get(), GetParam().Zoom);
    int steps = 0;
    while (band.NextBar() && steps++ < 40) {
        const std::vector<TLayoutBox> boxes = band.Boxes();
        const int margin = band.View.GetMargin();
        const auto& draw = band.View.DrawInfo();
        for (int i = 0; i < draw.StaffCount(); ++i) {
            const int staff = draw.StaffInfo(i)->GetStaffIndex();
            bool clef = false, name = false;
            for (const TLayoutBox& b : boxes) {
                // Only boxes with Item -1 that lie wholly between x = 0 and the margin count; a
                // clef scrolled partly out of the margin fails the staff.
                if (b.Staff != staff || b.Item != -1 || b.X < 0 || b.Right() > margin)
                    continue;
                clef |= b.Kind == TBoxKind::Clef;
                name |= b.Kind == TBoxKind::StaffName;
            }
            EXPECT_TRUE(clef) << "staff " << staff << " at tick " << band.View.GetPosition().GetTime();
            EXPECT_TRUE(name) << "staff " << staff << " at tick " << band.View.GetPosition().GetTime();
        }
    }
    // At least three successful scrolls, so a song that barely scrolls cannot pass this test with
    // no checks.
    EXPECT_GT(steps, 2);
}

TEST_P(BandBoxes, NoBeamRisesMoreThanOneStaffSpace)
{
    std::unique_ptr<TMusicScore> score(GetParam().Make());
    TBandView band(score.get(), GetParam().Zoom);
    int beams = 0, steps = 0;
    // do-while, unlike the margin test, also checks the first page before any scroll.
    do {
        for (const TLayoutBox& b : OfKind(band.Boxes(), TBoxKind::Beam)) {
            ++beams;
            ASSERT_TRUE(b.HasLine);
            // The rise is the vertical distance between the beam's two line ends. With a staff
            // space of 10, ends at Y 40 and 52 fail and ends at 40 and 50 pass.
            EXPECT_LE(std::abs(b.Y2 - b.Y1), band.View.StaffSpace()) << Describe(b);
        }
    } while (band.NextBar() && steps++ < 40);
    // Only the generated song is required to contain beams, so the slope check cannot pass there
    // with nothing checked.
    if (std::string(GetParam().Name) == "generated") {
        EXPECT_GT(beams, 0);
    }
}

TEST_P(BandBoxes, TextsDoNotOverlap)
{
    std::unique_ptr<TMusicScore> score(GetParam().Make());
    // A 1600 by 1200 view gives texts more room, so any collision it finds comes from placement
    // rather than a crowded view.
    TBandView band(score.get(), GetParam().Zoom, 1600, 1200);
    int steps = 0;
    do {
        std::vector<TLayoutBox> texts;
        // Texts only partly inside the view still count; boxes wholly left of 0 or right of the
        // view width are dropped.
        for (const TLayoutBox& b : band.Boxes())
            if (IsTextKind(b.Kind) && b.Right() > 0 && b.X < band.View.GetViewWidth())
                texts.push_back(b);
        // Each pair is compared once (j > i). Pieces of one drawn item, such as an ending's label
        // and bracket, may touch each other.
        for (size_t i = 0; i < texts.size(); ++i)
            for (size_t j = i + 1; j < texts.size(); ++j)
                if (!SamePiece(texts[i], texts[j])) {
                    EXPECT_FALSE(texts[i].Overlaps(texts[j])) << Describe(texts[i]) << " / " << Describe(texts[j])
                                                              << " at tick " << band.View.GetPosition().GetTime();
                }
    } while (band.NextBar() && steps++ < 40);
}

// gtest parameter names allow only letters, digits and underscores, so "ode-zoom4" becomes
// "ode_zoom4".
INSTANTIATE_TEST_SUITE_P(Songs, BandBoxes, testing::ValuesIn(Songs), [](const testing::TestParamInfo<TSongCase>& info) {
    std::string n = info.param.Name;
    for (char& c : n)
        if (c == '-')
            c = '_';
    return n;
});

// Staff positions of the chord's notes, and whether each note is dotted.
struct TTieCase {
    const char* Name;
    std::vector<int> Positions;
    bool Dotted;
};

void PrintTo(const TTieCase& c, std::ostream* os) { *os << c.Name; }

class ChordTies : public testing::TestWithParam<TTieCase> { };

TEST_P(ChordTies, StartRightOfHeadsAndDotsAndDoNotCross)
{
    const TTieCase& c = GetParam();
    // Two tied chords.
    auto score = std::make_unique<TMusicScore>();
    auto* staff = new TMusicStaff;
    score->AddStaff(staff);
    int firstItem = -1;
    // Pass 0 builds the chord whose notes tie out; pass 1 builds the chord whose notes tie in.
    // Each note gets the same duration and dotting.
    for (int k = 0; k < 2; ++k) {
        auto* chord = new TChordData;
        for (int p : c.Positions) {
            TMusicNote* n = renderfixture::Note(p, DurQuarter);
            if (c.Dotted)
                n->SetAttribute(AttrDotted);
            n->SetAttribute(k == 0 ? AttrTieOut : AttrTieIn);
            chord->AddChordNote(n);
        }
        chord->UpdateChord();
        staff->AppendItem(chord);
        // Taken just after the first chord is appended; the boxes of the first chord's dots, heads
        // and ties carry this value in Item.
        if (k == 0)
            firstItem = staff->LastIndex() - 1;
    }
    TBandView band(score.get(), 10);
    const std::vector<TLayoutBox> boxes = band.Boxes();
    // Starts at INT_MIN so the first dot or head always raises it. It ends as the furthest right
    // edge of the first chord's dots and heads.
    int inkRight = INT_MIN;
    std::vector<TLayoutBox> ties;
    for (const TLayoutBox& b : boxes) {
        if (b.Item != firstItem)
            continue;
        if (b.Kind == TBoxKind::Dot)
            inkRight = std::max(inkRight, b.Right());
        if (b.Kind == TBoxKind::Tie)
            ties.push_back(b);
    }
    // One tie per chord note; a missing or extra tie would make the pair checks below meaningless.
    ASSERT_EQ(ties.size(), c.Positions.size());
    // A head counts as one staff space wide from its X, so with a staff space of 10, a head at X
    // 200 pushes inkRight to 210.
    for (const TLayoutBox& b : boxes)
        if (b.Item == firstItem && b.Kind == TBoxKind::Note)
            inkRight = std::max(inkRight, b.X + band.View.StaffSpace());
    for (const TLayoutBox& t : ties)
        EXPECT_GE(t.X, inkRight) << Describe(t);
    // All ties of the chord share one start and one width; only their heights may differ.
    for (size_t i = 0; i < ties.size(); ++i)
        for (size_t j = i + 1; j < ties.size(); ++j) {
            const TLayoutBox &a = ties[i], &b = ties[j];
            EXPECT_EQ(a.X, b.X);
            EXPECT_EQ(a.W, b.W);
            // Ties of one direction are parallel and apart; of two directions, the upper lies above.
            EXPECT_NE(a.Y, b.Y) << Describe(a) << " / " << Describe(b);
        }
}

INSTANTIATE_TEST_SUITE_P(Chords, ChordTies,
                         testing::Values(TTieCase{"triad", {0, -2, -4}, false},
                                         TTieCase{"dotted_triad", {0, -2, -4}, true}, TTieCase{"second", {1, 0}, true},
                                         TTieCase{"wide", {4, -3, -9, -11}, true}),
                         [](const testing::TestParamInfo<TTieCase>& info) { return std::string(info.param.Name); });

// The measuring context must give the same black-box widths as the recording context for the music
// face at height -40, and the same width for the text "44".
TEST(MeasuringDC, MeasuresTheMusicFontLikeTheRecordingContext)
{
    TMeasuringDC measuring;
    TRecordingDC recording;
    TLogFont music;
    music.SetFaceName("QMSV15");
    music.Height = -40;
    auto a = measuring.CreateFont(music);
    auto b = recording.CreateFont(music);
    measuring.SelectFont(a.get());
    recording.SelectFont(b.get());
    for (unsigned char c : std::string("abcijkfdetsz0123456789"))
        EXPECT_EQ(measuring.GetCharBlackBoxWidth(c), recording.GetCharBlackBoxWidth(c)) << c;
    EXPECT_EQ(measuring.GetTextExtent("44").Width, recording.GetTextExtent("44").Width);
}

// Widths must grow with longer text, with wider letters and with bold weight; a context that
// returned a fixed width would fail each check.
TEST(MeasuringDC, TextWidthGrowsWithTextAndBoldness)
{
    TMeasuringDC dc;
    TLogFont plain;
    plain.SetFaceName("Times New Roman");
    plain.Height = -20;
    TLogFont bold = plain;
    bold.Weight = FontWeightBold;
    auto p = dc.CreateFont(plain);
    auto b = dc.CreateFont(bold);
    dc.SelectFont(p.get());
    const int w = dc.GetTextExtent("Allegro").Width;
    EXPECT_GT(dc.GetTextExtent("Allegro moderato").Width, w);
    EXPECT_LT(dc.GetTextExtent("iii").Width, dc.GetTextExtent("WWW").Width);
    dc.SelectFont(b.get());
    EXPECT_GT(dc.GetTextExtent("Allegro").Width, w);
}

}   // namespace

namespace {

// Two staves with BarConnection 1 and 2, each holding three bars of four notes and a bar line,
// with the upper notes at -2 and the lower at 2.
TEST(BracedStaves, BarLinesRunThroughBothStavesAndTheBraceSpansThem)
{
    auto score = std::make_unique<TMusicScore>();
    for (int k = 0; k < 2; ++k) {
        auto* staff = new TMusicStaff;
        staff->BarConnection = k == 0 ? 1 : 2;
        score->AddStaff(staff);
        for (int bar = 0; bar < 3; ++bar) {
            for (int q = 0; q < 4; ++q)
                staff->AppendItem(renderfixture::Note(k == 0 ? -2 : 2));
            staff->AppendItem(new TBarLineData);
        }
    }
    TBandView band(score.get(), 8);
    const std::vector<TLayoutBox> boxes = band.Boxes();
    std::vector<TLayoutBox> upper, lower;
    // Item > 0 keeps bar lines drawn for score items and drops margin boxes (Item -1) and item 0.
    for (const TLayoutBox& b : OfKind(boxes, TBoxKind::BarLine))
        if (b.Item > 0)
            (b.Staff == 0 ? upper : lower).push_back(b);
    ASSERT_FALSE(upper.empty());
    ASSERT_EQ(upper.size(), lower.size());
    for (size_t i = 0; i < upper.size(); ++i) {
        EXPECT_EQ(upper[i].X, lower[i].X);
        // The upper bar line must reach down at least to the top of the lower one, so a connected
        // line shows no gap between the staves.
        EXPECT_GE(upper[i].Bottom(), lower[i].Y) << Describe(upper[i]) << " / " << Describe(lower[i]);
    }
    const std::vector<TLayoutBox> braces = OfKind(boxes, TBoxKind::Brace);
    ASSERT_FALSE(braces.empty());
    EXPECT_LE(braces.front().Y, upper.front().Y);
    // The brace may stop one pixel short of the lower bar line's bottom edge.
    EXPECT_GE(braces.front().Bottom() + 1, lower.front().Bottom());
}

}   // namespace

namespace {

// Repeats on every page, the unscrolled one included. The staff is the one of the last lyric box
// found.
TEST(LyricLines, StandSteadyJustBelowTheLowestNoteOfTheirStaff)
{
    std::unique_ptr<TMusicScore> score(MakeGreensleeves());
    TBandView band(score.get(), 8, 1600, 800);
    int steps = 0, checked = 0;
    do {
        const std::vector<TLayoutBox> boxes = band.Boxes();
        std::set<int> lyricTops;
        int lyricTop = INT_MAX, inkBottom = INT_MIN, staff = -1;
        for (const TLayoutBox& b : boxes)
            if (b.Kind == TBoxKind::Lyric) {
                staff = b.Staff;
                lyricTops.insert(b.Y);
                lyricTop = std::min(lyricTop, b.Y);
            }
        // continue in a do-while jumps to the loop condition, so a page without lyrics still
        // scrolls and counts toward the 40-step cap.
        if (staff < 0)
            continue;
        for (const TLayoutBox& b : boxes)
            if (b.Staff == staff && b.Item >= 0 &&
                (b.Kind == TBoxKind::Note || b.Kind == TBoxKind::Stem || b.Kind == TBoxKind::Rest))
                inkBottom = std::max(inkBottom, b.Bottom());
        ++checked;
        // Each lyric line keeps one Y across the page; more distinct tops than lines means
        // syllables of one line drifted.
        EXPECT_LE(lyricTops.size(), score->StaffAt(staff)->Lyrics->LineCount());
        EXPECT_GE(lyricTop, inkBottom);
        // The lyrics start no higher than the lowest head, stem or rest and at most three staff
        // spaces below it. With a staff space of 8 and ink ending at 120, the top must lie between
        // 120 and 144.
        EXPECT_LE(lyricTop, inkBottom + 3 * band.View.StaffSpace());
    } while (band.NextBar() && steps++ < 40);
    EXPECT_GT(checked, 2);
}

}   // namespace
