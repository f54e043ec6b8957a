// Fuzz target of the score loader, with the input presented plain, compressed
// or as raw zlib data (see FuzzSong.h).
#include "FuzzSong.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    TScoreLoadInfo info;
    fuzz::LoadChecked(fuzz::SongBytes(data[0] % 3, data + 1, size - 1), info);
    return 0;
}
