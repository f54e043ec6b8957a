// Writes a small compressed song file that claims 400 full staves of one
// repeated note (about 50 MB once inflated), for the loader's limits figures.
#include "model/MusicNote.h"
#include "model/MusicScore.h"
#include "model/MusicStaff.h"
#include "support/LargeSong.h"
#include "support/SongWriter.h"

#include <cstdio>
#include <memory>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: qm-make-bomb-song OUT.qms\n");
        return 64;
    }
    constexpr int Staves = 400;
    std::unique_ptr<TMusicScore> score(MakeLargeSong(1, 0));
    for (int i = 2; i < TMusicStaff::StaffItemLimit; ++i)
        score->StaffAt(0)->AppendItem(new TMusicNote);
    for (int s = 1; s < Staves; ++s) {
        auto* staff = new TMusicStaff;
        for (int i = 2; i < TMusicStaff::StaffItemLimit; ++i)
            staff->AppendItem(new TMusicNote);
        score->AddStaff(staff);
    }
    const std::vector<uint8_t> bytes = SongFileBytes(*score, 16, true);
    FILE* f = std::fopen(argv[1], "wb");
    if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) {
        std::fprintf(stderr, "qm-make-bomb-song: cannot write %s\n", argv[1]);
        return 1;
    }
    std::fclose(f);
    return 0;
}
