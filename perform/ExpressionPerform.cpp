// Play of patches, styles, tempos, dynamics, MIDI instructions and pedal marks.
#include <algorithm>
#include <cstdlib>

#include "model/DynamicLevelData.h"
#include "model/DynamicVariance.h"
#include "model/GenericControl.h"
#include "model/MidiPlayState.h"
#include "model/PatchData.h"
#include "model/PatchInfo.h"
#include "model/SustainPedal.h"
#include "model/TempoData.h"
#include "model/TempoVariance.h"
#include "perform/ItemPerform.h"
#include "perform/MidiFileBuf.h"

namespace {

// Standard MIDI controller numbers: 7 is channel volume, and 0 and 32 carry the high and low seven
// bits of a bank select.
constexpr int VolumeController = 7;
constexpr int BankSelectMsb = 0;
constexpr int BankSelectLsb = 32;

// Steps i = 0 .. n-1 spread evenly over span ticks from t0; a step is sent
// only when it falls later than the one sent before (so step 0 never is), and
// the sweep stops at the first step that reaches t0 + span, or once no step
// from there on can reach the buffer.
template <class Send>
void SweepSteps(const TMidiFileBuf& events, int32_t t0, int32_t span, int n, Send send)
{
    if (n <= 0 || span <= 0)
        return;
    // Steps are spaced evenly. For example, span 100 and n 4 give x 25, so the steps fall at t0,
    // t0+25, t0+50 and t0+75. When n exceeds span, several steps truncate to the same tick and
    // only the first of them is sent.
    const float x = float(span) / float(n);
    const int64_t end = int64_t(t0) + span;
    int64_t last = t0;
    for (int i = 0; i < n; ++i) {
        const int64_t t = t0 + int64_t(float(i) * x);
        if (t >= end)
            break;
        if (t > last) {
            if (PerformanceDropsFrom(events, int32_t(t)))
                return;
            send(int32_t(t), i);
            last = t;
        }
    }
}

// Zero counts as rising, so a zero difference gives a step of +1.
int Sign(int v) { return v < 0 ? -1 : 1; }

void SendControlValue(const TGenericControl& control, TMidiPlayState& state, TMidiFileBuf& events, int32_t time,
                      int value)
{
    switch (control.GetController()) {
    case ControlTempo: AddPerformedTempo(events, time, value); break;
    case ControlPitchBend: {
        // Pitch bend is a 14-bit value sent as low seven bits, then high seven bits. For example,
        // 8192 is sent as 0 and 64.
        const int v = std::clamp(value, 0, 16383);
        AddChannelMessage(events, state, time, MsgPitchBend, v % 128, v / 128);
        break;
    }
    default:
        AddChannelMessage(events, state, time, MsgControlChange, control.GetControllerNumber(),
                          std::clamp(value, 0, 127));
        break;
    }
}

}   // namespace

void PerformPatch(const TPatchInfo& patch, TMidiPlayState& state, TMidiFileBuf& events)
{
    // A patch of 0 sends nothing, not even the bank select.
    if (patch.Patch == 0)
        return;
    const int32_t t = state.CurrentTime;
    if (patch.UseBank) {
        // A bank of 200 is sent as MSB 1 and LSB 72.
        const int bank = std::clamp(patch.Bank, 0, 16383);
        AddChannelMessage(events, state, t, MsgControlChange, BankSelectMsb, bank / 128);
        AddChannelMessage(events, state, t, MsgControlChange, BankSelectLsb, bank % 128);
    }
    // Patches are numbered 1 to 128, while MIDI program numbers run from 0 to 127.
    AddChannelMessage(events, state, t, MsgProgramChange, std::clamp(patch.Patch, 1, 128) - 1, 0);
}

void PerformTempo(const TTempoData& tempo, TMidiPlayState& state, TMidiFileBuf& events)
{
    AddPerformedTempo(events, state.CurrentTime, tempo.GetTempo());
}

void PerformTempoVariance(const TTempoVariance& variance, TMidiPlayState& state, TMidiFileBuf& events)
{
    const int32_t t0 = state.CurrentTime;
    switch (variance.GetKind()) {
    case VarianceBreathMark:
        if (variance.GetHold() > 0)
            AddPerformedPause(events, t0, variance.GetHold());
        return;
    // A fermata pause starts one tick after a breath mark's would.
    case VarianceFermata:
        // One tick late, so that the notes starting here sound through the pause.
        if (variance.GetHold() > 0)
            AddPerformedPause(events, t0 + 1, variance.GetHold());
        return;
    default: break;
    }
    const int s = variance.GetStartTempo();
    const int e = variance.GetEndTempo();
    // Only a gradual tempo change with a nonzero span and two different tempos reaches the sweep.
    if (variance.GetSpan() == 0 || s == e)
        return;
    const int g = Sign(e - s);
    // Each step changes the tempo by one unit. For example, a start of 120, an end of 100 and a
    // span of 480 give 20 steps 24 ticks apart, sending 119, 118 and so on.
    SweepSteps(events, t0, variance.GetSpan(), std::abs(e - s),
               [&](int32_t t, int i) { AddPerformedTempo(events, t, s + i * g); });
}

void PerformDynamicLevel(const TDynamicLevelData& level, TMidiPlayState& state, TMidiFileBuf& events)
{
    // Through int8_t, stored values above 127 become negative, and any negative volume sends
    // nothing.
    const int volume = int8_t(level.GetVolume());
    if (volume >= 0)
        AddChannelMessage(events, state, state.CurrentTime, MsgControlChange, VolumeController, volume);
}

void PerformDynamicVariance(const TDynamicVariance& variance, TMidiPlayState& state, TMidiFileBuf& events)
{
    const int a = int8_t(variance.GetStartVolume());
    // Only the start volume is read as signed, so a negative start cancels the whole sweep.
    if (variance.GetSpan() == 0 || a < 0)
        return;
    const int b = variance.GetEndVolume();
    const int g = Sign(b - a);
    SweepSteps(events, state.CurrentTime, variance.GetSpan(), std::abs(b - a), [&](int32_t t, int i) {
        AddChannelMessage(events, state, t, MsgControlChange, VolumeController, std::clamp(a + i * g, 0, 127));
    });
}

void PerformControl(const TGenericControl& control, TMidiPlayState& state, TMidiFileBuf& events)
{
    const int unit = control.GetUnitTicks();
    int32_t t = state.CurrentTime;
    // In this mode every active point is sent. Inactive points are skipped, and each delay counts
    // from the last active point before it.
    if (control.GetMode() != ControlLinearSweep) {
        for (int i = 0; i < TGenericControl::PointCount; ++i) {
            if (!control.IsPointActive(i))
                continue;
            t += control.GetPointDelay(i) * unit;
            SendControlValue(control, state, events, t, control.GetPointValue(i));
        }
        return;
    }
    // A linear sweep ends at the first inactive point, and any points after it are never sent.
    for (int i = 0; i < TGenericControl::PointCount && control.IsPointActive(i); ++i) {
        t += control.GetPointDelay(i) * unit;
        const int v = control.GetPointValue(i);
        SendControlValue(control, state, events, t, v);
        if (i + 1 >= TGenericControl::PointCount || !control.IsPointActive(i + 1))
            break;
        // The next point's time ends the ramp. Its own value is sent on the next pass of the loop,
        // not by the sweep.
        const int32_t e = t + control.GetPointDelay(i + 1) * unit;
        const int dv = control.GetPointValue(i + 1) - v;
        const int s = control.GetStep();
        if (e == t || dv == 0 || s == 0)
            continue;
        // For example, a value of 0 rising to 64 with step 8 gives 8 steps. The sweep sends 8
        // through 56 between the two points.
        const int n = std::abs(dv) / s;
        if (n <= 0)
            continue;
        const int step = dv < 0 ? -s : s;
        SweepSteps(events, t, e - t, n,
                   [&](int32_t tk, int k) { SendControlValue(control, state, events, tk, v + k * step); });
    }
}

void PerformPedal(const TSustainPedal& pedal, TMidiPlayState& state, TMidiFileBuf& events)
{
    // The sustain pedal is sent as fully down (127) or fully up (0).
    AddChannelMessage(events, state, state.CurrentTime, MsgControlChange, TMidiSongEvent::SustainController,
                      pedal.IsDown() ? 127 : 0);
}
