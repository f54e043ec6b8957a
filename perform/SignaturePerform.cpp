// Play of key signatures and time signatures.
#include "model/KeyData.h"
#include "model/MidiPlayState.h"
#include "model/TimeSignatureData.h"
#include "perform/ItemPerform.h"
#include "perform/MidiFileBuf.h"

// Emits a key signature event only at time 0 or when the signed key differs from the one the play
// state holds; this function does not change the state itself.
void PerformKey(const TKeyData& key, TMidiPlayState& state, TMidiFileBuf& events)
{
    const int k = key.GetSignedKey();
    if (state.CurrentTime == 0 || k != state.GetKey())
        AddPerformedKeySignature(events, state.CurrentTime, k);
}

void PerformTimeSignature(const TTimeSignatureData& sig, TMidiPlayState& state, TMidiFileBuf& events)
{
    // At time 0 a signature is always written; later only a change in beats or exponent writes
    // one, e.g. 3 beats against a state holding 4.
    if (state.CurrentTime == 0 || sig.GetBeats() != int(state.Beats) || sig.GetExponent() != int(state.BeatUnit))
        AddPerformedTimeSignature(events, state.CurrentTime, sig.GetBeats(), sig.GetExponent());
}
