// Shared by the song fuzz targets: the first input byte chooses how the rest
// reaches the loader (0 plain, 1 compressed into a "[QMZ]" container, 2 behind
// the container marker as raw, possibly damaged, zlib data); the next bytes
// may be taken as parameters by the target.
#pragma once

#include "fileio/QKXRamStreams.h"
#include "songfile/ScoreLoader.h"
#include "model/MusicScore.h"
#include "model/MusicStaff.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>
#include <zlib.h>

namespace fuzz {

inline void Check(bool ok)
{
    if (!ok)
        std::abort();
}

inline std::vector<uint8_t> SongBytes(int mode, const uint8_t* data, size_t size)
{
    std::vector<uint8_t> out;
    if (mode == 1 || mode == 2)
        out = {'[', 'Q', 'M', 'Z', ']', 0};
    if (mode == 1) {
        uLongf len = compressBound(static_cast<uLong>(size));
        std::vector<uint8_t> packed(len);
        if (compress2(packed.data(), &len, data, static_cast<uLong>(size), 1) == Z_OK)
            out.insert(out.end(), packed.begin(), packed.begin() + static_cast<std::ptrdiff_t>(len));
        return out;
    }
    out.insert(out.end(), data, data + size);
    return out;
}

// Loads and checks what every loaded score must hold.
inline std::unique_ptr<TMusicScore> LoadChecked(const std::vector<uint8_t>& bytes, TScoreLoadInfo& info)
{
    std::vector<uint8_t> copy = bytes;
    TQKXFlatRamStream in(copy.data(), static_cast<uint32_t>(copy.size()), static_cast<uint32_t>(copy.size()));
    std::unique_ptr<TMusicScore> score(LoadScoreFromStream(in, info));
    const bool mayHaveScore =
        info.Status == New || info.Status == Current || info.Status == Older || info.Status == ReadError;
    Check((score != nullptr) == mayHaveScore && info.Status >= 0 && info.Status <= 7);
    Check(info.Limit[0] == 0 || info.Status == ReadError);
    if (!score)
        return score;
    Check(score->StaffCount() >= 1 && score->StaffCount() <= TScoreLimits().Staves + 1);
    for (int s = 0; s < score->StaffCount(); ++s) {
        const TMusicStaff* staff = score->StaffAt(s);
        Check(staff->ItemCount() >= 2 && staff->ItemCount() <= TMusicStaff::StaffItemLimit);
        Check(staff->UpperBoundary <= -int(staff->Lines) && staff->UpperBoundary >= -100 &&
              staff->LowerBoundary >= int(staff->Lines) && staff->LowerBoundary <= 100 && staff->Lines <= 32);
    }
    return score;
}

}   // namespace fuzz
