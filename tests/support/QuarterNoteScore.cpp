/*
 * Builds the view-test score: on each staff, every bar holds four notes at positions -2 to 1, with
 * a bar line after each bar but the last. For example, 3 bars give 14 items per staff. AuditScore
 * runs with true before the owned score is returned.
 */
#include "support/QuarterNoteScore.h"

#include "model/BarLineData.h"
#include "model/MusicNote.h"
#include "model/MusicScore.h"
#include "model/MusicStaff.h"
#include "model/StaffAudit.h"

std::unique_ptr<TMusicScore> QuarterNoteScore(int staves, int bars)
{
    auto score = std::make_unique<TMusicScore>();
    for (int s = 0; s < staves; ++s) {
        auto* staff = new TMusicStaff;
        for (int b = 0; b < bars; ++b) {
            for (int n = 0; n < 4; ++n) {
                auto* note = new TMusicNote;
                note->SetPosition(n - 2);
                staff->AppendItem(note);
            }
            if (b + 1 < bars)
                staff->AppendItem(new TBarLineData());
        }
        score->AddStaff(staff);
    }
    AuditScore(score.get(), true);
    return score;
}
