/*
 * Checks the play state that the performer updates item by item. It covers resetting and copying
 * the state, reading the key signature from letter masks, bar accidentals overriding the key,
 * advancing time with a velocity ramp, and tie sets indexed by position. Letters are the indices A
 * to G used as bit numbers in the sharp, flat and double masks, and Letters() builds such masks.
 * The accidental cases pair code 0 with sharps, 1 with flats, 3 with double sharps and 4 with
 * double flats, while 2 leaves the letter in no set.
 */
#include "model/MidiPlayState.h"

#include <gtest/gtest.h>

namespace {

// Letter indices double as bit numbers: A is bit 0 and G is bit 6, so a full set of letters is
// 0x7F.
constexpr int A = 0, B = 1, C = 2, D = 3, E = 4, F = 5, G = 6;

// For example, Letters({F, C}) sets bits 5 and 2, giving 0x24; repeating a letter changes nothing.
uint16_t Letters(std::initializer_list<int> letters)
{
    uint16_t mask = 0;
    for (int l : letters)
        mask |= uint16_t(1u << l);
    return mask;
}

TEST(PlayStateTest, ResetRestoresDefaultsButKeepsChannelDeviceAndSpare)
{
    TMidiPlayState s;
    s.Channel = 9;
    s.Device = 3;
    s.Spare = 1;
    s.CurrentTime = 5000;
    s.Clef = 2;
    s.Transposition = -12;
    s.Velocity = 40;
    s.Beats = 3;
    s.BeatUnit = 3;
    s.Style = 18;
    s.RepeatsSuppressed = 1;
    s.Jumped = 1;
    s.Mode = 2;
    s.Slur = 3;
    s.ClefOctave = 1;
    s.RampTicks = 100;
    s.TargetVelocity = 90;
    s.LocalPass = 3;
    s.MasterPass = 2;
    s.MasterRepeatCount = 8;
    s.GraceCount = 2;
    s.KeySharps = Letters({F, C});
    s.KeyFlats = 1;
    s.BarSharps = s.BarFlats = s.BarDoubleFlats = s.BarDoubleSharps = 0x7F;
    s.SetUpTie(0, true);
    // Position -100 is the lowest that the down tie set accepts, so Reset must clear even its
    // first bit.
    s.SetDownTie(-100, true);

    // Besides Channel, Device and Spare, every field checked below returns to a default, such as
    // velocity 110, four beats, BeatUnit 2 and both passes at 1.
    s.Reset();

    EXPECT_EQ(s.Channel, 9u);
    EXPECT_EQ(s.Device, 3u);
    EXPECT_EQ(s.Spare, 1u);
    EXPECT_EQ(s.CurrentTime, 0);
    EXPECT_EQ(s.Clef, 0u);
    EXPECT_EQ(s.Transposition, 0);
    EXPECT_EQ(s.Velocity, 110u);
    EXPECT_EQ(s.Beats, 4u);
    EXPECT_EQ(s.BeatUnit, 2u);
    EXPECT_EQ(s.Style, 0);
    EXPECT_EQ(s.RepeatsSuppressed, 0u);
    EXPECT_EQ(s.Jumped, 0u);
    EXPECT_EQ(s.Mode, 0u);
    EXPECT_EQ(s.Slur, 0u);
    EXPECT_EQ(s.ClefOctave, 0u);
    EXPECT_EQ(s.RampTicks, 0u);
    EXPECT_EQ(s.TargetVelocity, 0u);
    EXPECT_EQ(s.LocalPass, 1);
    EXPECT_EQ(s.MasterPass, 1);
    EXPECT_EQ(s.MasterRepeatCount, 2u);
    EXPECT_EQ(s.GraceCount, 0u);
    EXPECT_EQ(s.KeySharps, 0);
    EXPECT_EQ(s.KeyFlats, 0);
    EXPECT_EQ(s.BarSharps | s.BarFlats | s.BarDoubleFlats | s.BarDoubleSharps, 0);
    EXPECT_TRUE(s.UpTies.none());
    EXPECT_TRUE(s.DownTies.none());
    EXPECT_EQ(s.GetPass(), 1);
    EXPECT_EQ(s.GetKey(), 0);
    // With no key and no bar accidentals, every letter reads 2, the code that puts a letter in no
    // set.
    for (int letter = A; letter <= G; ++letter)
        EXPECT_EQ(s.GetAccidental(letter), 2) << letter;
}

TEST(PlayStateTest, CopyCarriesWholeState)
{
    TMidiPlayState s;
    s.CurrentTime = 768;
    s.KeySharps = Letters({F});
    s.SetUpTie(12, true);
    s.LocalPass = 2;
    // The later changes to s must not show in copy, its tie bits included.
    TMidiPlayState copy = s;
    s.SetUpTie(12, false);
    s.CurrentTime = 0;
    EXPECT_TRUE(copy.HasUpTie(12));
    EXPECT_EQ(copy.CurrentTime, 768);
    // GetKey reads 1 from the F sharp, and GetPass reads 2 from LocalPass.
    EXPECT_EQ(copy.GetKey(), 1);
    EXPECT_EQ(copy.GetPass(), 2);
}

// One pair of key masks with the signed count expected from it.
struct KeyCase {
    uint16_t sharps;
    uint16_t flats;
    int key;
};

class PlayStateKeyTest : public ::testing::TestWithParam<KeyCase> { };

TEST_P(PlayStateKeyTest, SignedCount)
{
    const KeyCase& k = GetParam();
    TMidiPlayState s;
    s.KeySharps = k.sharps;
    s.KeyFlats = k.flats;
    EXPECT_EQ(s.GetKey(), k.key);
    // The member and the free function must agree for every mask pair.
    EXPECT_EQ(SignedKeyCount(k.sharps, k.flats), k.key);
}

// Sharps count as an unbroken run in the order F C G D A E B, and flats in the order B E A D G C
// F; each run stops at the first missing letter. The longer run wins, with sharps positive and
// flats negative. For example, F C G against B E is 3 against 2, giving 3, while F against B E
// gives -2.
INSTANTIATE_TEST_SUITE_P(Keys, PlayStateKeyTest,
                         ::testing::Values(KeyCase{0, 0, 0}, KeyCase{Letters({F}), 0, 1},
                                           KeyCase{Letters({F, C, G}), 0, 3},
                                           KeyCase{Letters({F, G}), 0, 1},   // C missing ends the run
                                           KeyCase{Letters({C, G}), 0, 0},   // F missing: no sharps counted
                                           KeyCase{Letters({F, C, G, D, A, E, B}), 0, 7}, KeyCase{0x7F, 0, 7},
                                           KeyCase{0xFF80, 0, 0},   // bits above G are not letters
                                           KeyCase{0, Letters({B}), -1}, KeyCase{0, Letters({B, E, A}), -3},
                                           KeyCase{0, Letters({B, E, A, D, G, C, F}), -7},
                                           KeyCase{0, Letters({B, A}), -1},          // E missing ends the run
                                           KeyCase{Letters({F}), Letters({B}), 1},   // a tie favours the sharps
                                           KeyCase{Letters({F}), Letters({B, E}), -2},
                                           KeyCase{Letters({F, C, G}), Letters({B, E}), 3}));

TEST(PlayStateTest, KeyCountsFollowTheOrders)
{
    const int sharpOrder[7] = {F, C, G, D, A, E, B};
    const int flatOrder[7] = {B, E, A, D, G, C, F};
    unsigned sharps = 0, flats = 0;
    // Each round checks the count before adding the next letter, so n letters taken in order must
    // count n.
    for (int n = 0; n < 7; ++n) {
        EXPECT_EQ(CountKeySharps(sharps), n);
        EXPECT_EQ(CountKeyFlats(flats), n);
        sharps |= 1u << sharpOrder[n];
        flats |= 1u << flatOrder[n];
    }
    EXPECT_EQ(CountKeySharps(sharps), 7);
    EXPECT_EQ(CountKeyFlats(flats), 7);
    // A sharps mask read over the flat order counts nothing (B is not set).
    EXPECT_EQ(CountKeyFlats(Letters({F, C, G})), 0);
}

TEST(PlayStateTest, GetPassIsTheLargerPass)
{
    TMidiPlayState s;
    s.LocalPass = 3;
    s.MasterPass = 2;
    // GetPass returns the larger of the two counters: max(3, 2) is 3, and with negatives max(-5,
    // -2) is -2.
    EXPECT_EQ(s.GetPass(), 3);
    s.LocalPass = 1;
    EXPECT_EQ(s.GetPass(), 2);
    s.LocalPass = -5;
    s.MasterPass = -2;
    EXPECT_EQ(s.GetPass(), -2);
}

// code goes to SetBarAccidental, and answer is the expected GetAccidental. field is the one set
// that must then hold the letter, or nullptr for none.
struct AccidentalCase {
    int code;
    int answer;
    uint16_t TMidiPlayState::*field;
};

class PlayStateAccidentalTest : public ::testing::TestWithParam<AccidentalCase> { };

TEST_P(PlayStateAccidentalTest, SetPutsLetterIntoOneSetOnly)
{
    const AccidentalCase& c = GetParam();
    TMidiPlayState s;
    // Every set starts with D, so the test proves the setter also removes the letter from the
    // other sets.
    s.BarSharps = s.BarFlats = s.BarDoubleSharps = s.BarDoubleFlats = Letters({D});
    s.SetBarAccidental(D, c.code);
    EXPECT_EQ(s.GetAccidental(D), c.answer);
    uint16_t TMidiPlayState::*all[4] = {&TMidiPlayState::BarSharps, &TMidiPlayState::BarFlats,
                                        &TMidiPlayState::BarDoubleSharps, &TMidiPlayState::BarDoubleFlats};
    for (auto field : all)
        EXPECT_EQ(s.*field, field == c.field ? Letters({D}) : 0);
}

INSTANTIATE_TEST_SUITE_P(Codes, PlayStateAccidentalTest,
                         ::testing::Values(AccidentalCase{0, 0, &TMidiPlayState::BarSharps},
                                           AccidentalCase{1, 1, &TMidiPlayState::BarFlats},
                                           AccidentalCase{2, 2, nullptr},
                                           AccidentalCase{3, 3, &TMidiPlayState::BarDoubleSharps},
                                           AccidentalCase{4, 4, &TMidiPlayState::BarDoubleFlats}));

TEST(PlayStateTest, GetAccidentalPrecedence)
{
    // Sets overlapping by hand answer in the order sharp, flat, double sharp, double flat.
    TMidiPlayState s;
    // Each step adds E to a set of higher precedence, so the answer changes every time: 4, then 3,
    // then 1, then 0.
    s.BarDoubleFlats = Letters({E});
    EXPECT_EQ(s.GetAccidental(E), 4);
    s.BarDoubleSharps = Letters({E});
    EXPECT_EQ(s.GetAccidental(E), 3);
    s.BarFlats = Letters({E});
    EXPECT_EQ(s.GetAccidental(E), 1);
    s.BarSharps = Letters({E});
    EXPECT_EQ(s.GetAccidental(E), 0);
}

TEST(PlayStateTest, UnknownCodeOrLetterChangesNothing)
{
    TMidiPlayState s;
    s.BarSharps = Letters({F});
    // Codes outside 0 to 4 leave the sets as they were.
    for (int code : {-1, 5, 99}) {
        s.SetBarAccidental(F, code);
        EXPECT_EQ(s.BarSharps, Letters({F})) << code;
    }
    // The setter ignores letters outside 0 to 6, and the getter answers 2 for them.
    s.SetBarAccidental(7, 1);
    s.SetBarAccidental(-1, 1);
    EXPECT_EQ(s.BarFlats, 0);
    EXPECT_EQ(s.GetAccidental(7), 2);
    EXPECT_EQ(s.GetAccidental(-3), 2);
}

TEST(PlayStateTest, ResetBarAccidentalsRestoresKey)
{
    TMidiPlayState s;
    s.KeySharps = Letters({F, C});
    s.KeyFlats = 0;
    // The reset copies the key's masks into BarSharps and BarFlats and clears both double sets.
    s.ResetBarAccidentals();
    // Code 3 moves C into BarDoubleSharps only, overriding the key's C sharp until the next reset
    // brings it back.
    s.SetBarAccidental(C, 3);
    EXPECT_EQ(s.GetAccidental(C), 3);
    s.ResetBarAccidentals();
    EXPECT_EQ(s.BarDoubleSharps, 0);
    EXPECT_EQ(s.BarDoubleFlats, 0);
    EXPECT_EQ(s.GetAccidental(C), 0);
    EXPECT_EQ(s.GetAccidental(F), 0);
    EXPECT_EQ(s.GetAccidental(G), 2);

    s.KeySharps = 0;
    s.KeyFlats = Letters({B, E});
    // A double flat left over from the bar must be cleared by the reset, so A reads 2 afterwards.
    s.BarDoubleFlats = Letters({A});
    s.ResetBarAccidentals();
    EXPECT_EQ(s.BarSharps, 0);
    EXPECT_EQ(s.BarFlats, Letters({B, E}));
    EXPECT_EQ(s.GetAccidental(A), 2);
}

TEST(PlayStateTest, NaturalOverridesKeyUntilBarReset)
{
    TMidiPlayState s;
    s.KeySharps = Letters({F});
    s.ResetBarAccidentals();
    EXPECT_EQ(s.GetAccidental(F), 0);
    // Code 2 takes F out of the bar's sharps, while KeySharps itself stays as it was.
    s.SetBarAccidental(F, 2);
    EXPECT_EQ(s.GetAccidental(F), 2);
    EXPECT_EQ(s.KeySharps, Letters({F}));
    s.ResetBarAccidentals();
    EXPECT_EQ(s.GetAccidental(F), 0);
}

TEST(PlayStateTest, AdvanceTimeWithoutRamp)
{
    TMidiPlayState s;
    s.Velocity = 64;
    s.TargetVelocity = 100;   // no ramp running: target ignored
    // The steps add up: 192 + 96 = 288.
    s.AdvanceTime(192);
    s.AdvanceTime(96);
    EXPECT_EQ(s.CurrentTime, 288);
    EXPECT_EQ(s.Velocity, 64u);
}

// velocity, target and ramp set up the state, and ticks is the step; the last two fields are the
// expected velocity and the ramp left.
struct RampCase {
    int velocity;
    int target;
    int ramp;
    int ticks;
    int velocityAfter;
    int rampAfter;
};

class PlayStateRampTest : public ::testing::TestWithParam<RampCase> { };

TEST_P(PlayStateRampTest, Step)
{
    const RampCase& c = GetParam();
    TMidiPlayState s;
    s.CurrentTime = 1000;
    s.Velocity = uint32_t(c.velocity);
    s.TargetVelocity = uint32_t(c.target);
    s.RampTicks = uint32_t(c.ramp);
    // Velocity moves by (target - velocity) * ticks / ramp, computed in single precision, capped
    // at the whole ramp and truncated towards zero; the ramp shrinks by ticks. For the first case,
    // 40 * 96 / 192 = 20, so 60 becomes 80 with 96 ticks left. Being at the target ends the ramp
    // even with no time.
    s.AdvanceTime(c.ticks);
    EXPECT_EQ(int(s.Velocity), c.velocityAfter);
    EXPECT_EQ(int(s.RampTicks), c.rampAfter);
    EXPECT_EQ(s.CurrentTime, 1000 + c.ticks);
}

INSTANTIATE_TEST_SUITE_P(
    Ramps, PlayStateRampTest,
    ::testing::Values(RampCase{60, 100, 192, 96, 80, 96},     // half way
                      RampCase{60, 100, 96, 96, 100, 0},      // reaches the target exactly
                      RampCase{60, 100, 96, 500, 100, 0},     // longer step than the ramp
                      RampCase{100, 40, 300, 100, 80, 200},   // falling ramp
                      RampCase{100, 41, 300, 100, 81, 200},   // -59/3 truncates towards zero
                      RampCase{10, 100, 10, 7, 73, 3},        // 90 * 0.7f rounds up to 63 in single precision
                      RampCase{10, 120, 11, 3, 40, 8},        // 110 * (3/11)f is 30 in single precision
                      RampCase{50, 51, 100, 10, 50, 90},      // too small to move yet
                      RampCase{80, 80, 500, 10, 80, 0},       // at the target: ramp ends
                      RampCase{80, 80, 500, 0, 80, 0}, RampCase{60, 100, 192, 0, 60, 192}));   // no time, no movement

TEST(PlayStateTest, RampReachesTargetOverManySteps)
{
    TMidiPlayState s;
    s.Velocity = 30;
    s.TargetVelocity = 127;
    // 16 steps of 48 ticks use up exactly the 768 ramp ticks. The velocity must never fall on the
    // way, and it must end at 127 with no ramp left.
    s.RampTicks = 768;
    int last = 30;
    for (int i = 0; i < 16; ++i) {
        s.AdvanceTime(48);
        EXPECT_GE(int(s.Velocity), last);
        last = int(s.Velocity);
    }
    EXPECT_EQ(s.Velocity, 127u);
    EXPECT_EQ(s.RampTicks, 0u);
    EXPECT_EQ(s.CurrentTime, 768);
}

TEST(PlayStateTest, TieSetsByPosition)
{
    TMidiPlayState s;
    // Positions map to bits by adding 100: -100 is bit 0 and 123 is bit 223, so each set covers
    // -100 to 123.
    s.SetUpTie(-100, true);
    s.SetUpTie(123, true);
    s.SetDownTie(0, true);
    EXPECT_TRUE(s.HasUpTie(-100));
    EXPECT_TRUE(s.HasUpTie(123));
    EXPECT_FALSE(s.HasDownTie(-100));
    EXPECT_TRUE(s.DownTies.test(100));
    EXPECT_TRUE(s.UpTies.test(0));
    EXPECT_TRUE(s.UpTies.test(223));
    s.SetUpTie(123, false);
    EXPECT_FALSE(s.HasUpTie(123));
    // Positions outside the set are ignored.
    s.SetUpTie(124, true);
    s.SetDownTie(-101, true);
    EXPECT_FALSE(s.HasUpTie(124));
    EXPECT_FALSE(s.HasDownTie(-101));
    // One bit remains in each set: -100 in the up set and 0 in the down set.
    EXPECT_EQ(s.UpTies.count(), 1u);
    EXPECT_EQ(s.DownTies.count(), 1u);
}

}   // namespace
