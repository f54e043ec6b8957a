// The score view under the wheel on the dense band of render_bench (16 staves
// of beamed sixteenths with lyrics, 1920 x 1080, zoom 8): one notch of the
// wheel sideways (40 pixels) and one Ctrl+wheel zoom step around the middle,
// each with the full paint that follows it.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdlib>
#include <memory>
#include <string>

#include "model/BarLineData.h"
#include "model/ClefData.h"
#include "model/MusicNote.h"
#include "model/MusicScore.h"
#include "model/StaffAudit.h"
#include "platform/qt/MusicFontLoader.h"
#include "platform/qt/QtDeviceContext.h"
#include "render/ScoreViewState.h"
#include "render/StaffColorHandles.h"

namespace {

constexpr int Width = 1920, Height = 1080, Staves = 16, Bars = 64, Notch = 40;

void StartGui()
{
    static int argc = 1;
    static char name[] = "qmbench";
    static char* argv[] = {name, nullptr};
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    if (!QGuiApplication::instance())
        new QGuiApplication(argc, argv);
    static bool font = LoadMusicFont();
    (void)font;
}

TMusicScore* MakeScore()
{
    auto* score = new TMusicScore;
    score->Zoom = 8;
    for (int s = 0; s < Staves; ++s) {
        auto* staff = new TMusicStaff;
        staff->AppendItem(new TClefData(s % 2 ? ClefBass : ClefTreble));
        std::string text;
        for (int b = 0; b < Bars; ++b) {
            for (int n = 0; n < 16; ++n) {
                auto* note = new TMusicNote;
                note->SetDuration(DurSixteenth);
                note->SetPosition((n * 3 + b) % 9 - 4);
                note->SetBeamState(n % 4 == 0 ? GroupFirst : n % 4 == 3 ? GroupEnd : GroupMiddle);
                staff->AppendItem(note);
                text += (n % 2 ? "la " : "Tra-");
            }
            staff->AppendItem(new TBarLineData());
        }
        staff->Lyrics = std::make_unique<TStaffLyrics>();
        staff->Lyrics->AppendLine()->ParseLine(text.c_str(), false, false);
        score->AddStaff(staff);
    }
    AuditScore(score, true);
    return score;
}

struct TWheelView {
    TWheelView() : Score(MakeScore()), Image(Width, Height, QImage::Format_RGB32)
    {
        View = std::make_unique<TScoreViewState>(Score.get(), &Colors, &Screen, Width, Height);
        View->SetHost(&Host);
        View->SetScore(Score.get());
    }
    void Paint()
    {
        Image.fill(Qt::white);
        QPainter p(&Image);
        TQtDeviceContext dc(&p);
        View->Paint(dc, 0, Width);
    }

    std::unique_ptr<TMusicScore> Score;
    QImage Image;
    TNullViewHost Host;
    TQtDeviceContext Screen;
    TStaffColorHandles Colors;
    std::unique_ptr<TScoreViewState> View;
};

TWheelView& Wheel()
{
    StartGui();
    static TWheelView* view = new TWheelView;
    return *view;
}

// Notches on through the first half of the song, then back to the start.
void BM_ViewWheelNotch(benchmark::State& state)
{
    TWheelView& w = Wheel();
    w.View->HScroll(ScrollThumbPosition, 0);
    int notches = 0;
    for (auto _ : state) {
        if (++notches % 200 == 0) {
            state.PauseTiming();
            w.View->HScroll(ScrollThumbPosition, 0);
            state.ResumeTiming();
        }
        w.View->ScrollPixels(Notch);
        w.Paint();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ViewWheelNotch)->Unit(benchmark::kMillisecond);

// Zoom 8 <-> 10 around the middle of the view, in the middle of the song.
void BM_ViewZoomAroundPointer(benchmark::State& state)
{
    TWheelView& w = Wheel();
    w.View->SetZoom(8);
    w.View->HScroll(ScrollThumbPosition, w.View->HScrollMaximum() / 2);
    int step = 0;
    for (auto _ : state) {
        w.View->ZoomAround(step++ % 2 ? 8 : 10, Width / 2, Height / 2);
        w.Paint();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ViewZoomAroundPointer)->Unit(benchmark::kMillisecond);

}   // namespace
