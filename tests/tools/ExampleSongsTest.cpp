// The shipped examples are exactly what the generator writes, and they load.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>

#include "model/MusicScore.h"
#include "songfile/ScoreLoader.h"
#include "support/ExampleSongs.h"
#include "support/SongWriter.h"

namespace {

// Reads the whole file as bytes; a missing file gives an empty vector, which then fails the
// comparison.
std::vector<uint8_t> ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}   // namespace

TEST(ExampleSongs, ShippedFilesMatchTheGenerator)
{
    // Each example is rebuilt from its generator with its recorded version and compression and
    // must match the file under examples byte for byte.
    for (const TExampleSong& song : ExampleSongs()) {
        std::unique_ptr<TMusicScore> score(song.Make());
        const std::string path = std::string(QM_SOURCE_DIR) + "/examples/" + song.FileName;
        EXPECT_EQ(ReadFile(path), SongFileBytes(*score, song.Version, song.Compressed))
            << song.FileName << " is stale: run build/release/tests/qm-make-examples";
    }
}

TEST(ExampleSongs, LoadWithAGoodStatus)
{
    for (const TExampleSong& song : ExampleSongs()) {
        const std::string path = std::string(QM_SOURCE_DIR) + "/examples/" + song.FileName;
        TScoreLoadInfo info{};
        std::unique_ptr<TMusicScore> score(LoadScore(path.c_str(), info));
        ASSERT_TRUE(score) << song.FileName;
        // Version 16 must load as Current and any other version as Older; each example must have
        // two staves.
        EXPECT_EQ(info.Status, song.Version == 16 ? Current : Older) << song.FileName;
        EXPECT_EQ(score->StaffCount(), 2);
    }
}
