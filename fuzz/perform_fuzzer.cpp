// Fuzz target of what follows loading: audit, performance into the event
// buffer, and seeking the staff cursors. Byte 0 as in FuzzSong.h; byte 1
// chooses the seek times.
#include "FuzzSong.h"
#include "model/StaffAudit.h"
#include "perform/MidiFileBuf.h"
#include "perform/ScoreMidiPlayer.h"

namespace {

TMidiFileBuf& Events()
{
    // A buffer that does not grow: large songs overflow it, as they would a
    // smaller song buffer, instead of performing a million events each.
    static TMidiFileBuf events(0);
    if (events.GetLastBlock() < 0)
        events.Allocate(16);
    return events;
}

}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const int seekSeed = data[1];
    TScoreLoadInfo info;
    std::unique_ptr<TMusicScore> score = fuzz::LoadChecked(fuzz::SongBytes(data[0] % 3, data + 2, size - 2), info);
    if (!score)
        return 0;
    AuditScore(score.get(), true);
    TMidiFileBuf& events = Events();
    TScoreMidiPlayer player;
    player.Attach(score.get());
    player.Perform(events);
    const int32_t count = events.EventCount();
    fuzz::Check(count >= 0 && count <= TMidiFileBuf::MaxEvents);
    for (int32_t i = 1; i < count; ++i)
        fuzz::Check(!events.EventAt(i - 1).SortsAfter(events.EventAt(i)));
    const int32_t end = count > 0 ? events.EventAt(count - 1).Time : 0;
    // Seeks forward and back over the song, and past its end.
    for (int32_t t : {end / 2, end, end + 1 + seekSeed, seekSeed * 7, 0}) {
        player.SeekTo(t);
        for (int s = 0; s < score->StaffCount(); ++s) {
            const TPlayPosition at = player.GetPlayPosition(s);
            fuzz::Check(at.ItemIndex >= -1 && at.ItemIndex < score->StaffAt(s)->ItemCount());
        }
    }
    player.Attach(nullptr);
    return 0;
}
