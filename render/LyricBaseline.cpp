// Lyric lines close to the notes.
#include "render/LyricBaseline.h"

#include "model/MusicStaff.h"
#include "model/SongNote.h"
#include "model/StaffLyrics.h"
#include "render/MusicFonts.h"
#include "render/StaffDrawInfo.h"

int LyricBaselinePosition(const TStaffDrawInfo& st, int line)
{
    const TMusicStaff* staff = st.GetStaff();
    // Without lyrics, or with lyrics placed at the top, the staff's own lyric line position is
    // used.
    if (!staff || !staff->Lyrics || staff->Lyrics->GetPlacement() == LyricsTop)
        return st.LyricLinePosition(line);
    const int lines = staff->Lines;
    // Starting low point from the line count: 5 lines give 4, fewer than 2 give 2, an even count
    // itself, an odd count one less (3 gives 2).
    int lowest = lines == 5 ? 4 : lines < 2 ? 2 : (lines % 2 == 0 ? lines : lines - 1);
    // Record 0 is skipped; only visible note and grace records can push the low point further.
    for (int i = 1; i < st.GetRecordCount(); ++i) {
        const TLayoutRecord& r = st.Record(i);
        if (r.Hidden || (r.Kind != LayoutNote && r.Kind != LayoutGrace))
            continue;
        const TNotatedItem* item = st.ItemOf(r);
        if (!item || !item->IsSongNote())
            continue;
        const TSongNote& note = *static_cast<const TSongNote*>(item);
        int bottom = note.GetBottomPosition();
        // A stem pointing down reaches about an octave below its head.
        if (!note.IsRest() && note.GetStemSign() < 0 && note.GetDuration() != DurWhole)
            bottom += 7;
        if (bottom > lowest)
            lowest = bottom;
    }
    const int height = st.Fonts().GetLyricLineHeight();
    return lowest + 2 + height / 2 + line * height;
}
