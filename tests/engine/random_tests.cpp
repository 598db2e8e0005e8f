/*
 * Pins the exact output of the seeded generator and checks the rules built on it: integer ranges
 * that leave out their maximum, float ranges that include both ends, weighted choices and GUID
 * texts. Each test seeds its own Random, so no test depends on another. Within a test the draws
 * form one sequential stream, so an added or removed draw shifts the results after it. Several
 * tests use this by keeping an untouched twin with the same seed, which shows whether a call
 * consumed a draw.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "engine/math/Guid.h"
#include "engine/math/Random.h"

namespace engine {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// These numbers are part of the engine's contract: replays, tests and two devices playing one
// match all depend on them. Changing the generator means changing them on purpose.
TEST(RandomStream, SeedFortyTwoGivesThePinnedSequence) {
  Random random(42);
  const uint32_t expected[] = {1776835114u, 4165204688u, 17111135u, 2317295270u, 2792088233u};
  for (uint32_t value : expected) EXPECT_EQ(random.NextUInt(), value);

  // A fresh stream with the same seed shows that a float costs one draw and follows the word's
  // size: 1776835114 / 2^32 is about 0.4137, and the second word gives about 0.9698.
  Random floats(42);
  EXPECT_FLOAT_EQ(floats.Value(), 0.413701683f);
  EXPECT_FLOAT_EQ(floats.Value(), 0.9697873f);

  Random ints(42);
  // The same words scaled to the range and cut down: 0.4137 × 100 gives 41, 0.9698 × 100 gives 96,
  // and 17111135 / 2^32 × 100 is below 1, so 0.
  for (int value : {41, 96, 0, 53, 65, 59}) EXPECT_EQ(ints.Range(0, 100), value);

  EXPECT_EQ(Random(0).NextUInt(), 3737715805u);  // seed 0 is an ordinary seed
}

TEST(RandomStream, SeedRestartsTheStreamAndSeedsDiffer) {
  Random a(7), b(8);
  std::vector<uint32_t> first;
  for (int i = 0; i < 16; ++i) first.push_back(a.NextUInt());
  a.Seed(7);
  int same = 0;
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(a.NextUInt(), first[i]);
    // b is never reseeded, so this compares the streams of the neighbouring seeds 7 and 8 position
    // by position.
    if (b.NextUInt() == first[i]) ++same;
  }
  EXPECT_EQ(same, 0);
}

TEST(RandomRange, IntsStayInsideTheHalfOpenRangeAndReachBothEnds) {
  struct Case {
    int min, max;
  };
  const Case cases[] = {{0, 2}, {-3, 4}, {10, 11}, {-100, -90}};
  Random random(1);
  for (const auto& c : cases) {
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
      const int r = random.Range(c.min, c.max);
      ASSERT_GE(r, c.min);
      ASSERT_LT(r, c.max);
      seen.insert(r);
    }
    // All values were inside the range, so a count of max − min means that each one turned up,
    // both ends included. For {-3, 4} that is 7 values.
    EXPECT_EQ(seen.size(), static_cast<size_t>(c.max - c.min)) << c.min << ".." << c.max;
  }
}

TEST(RandomRange, IntsCoverTheWholeIntRangeWithoutOverflow) {
  Random random(3);
  constexpr int kMin = std::numeric_limits<int>::min(), kMax = std::numeric_limits<int>::max();
  bool negative = false, positive = false;
  for (int i = 0; i < 200; ++i) {
    // The width kMax − kMin is 2^32 − 1, which does not fit in an int.
    const int r = random.Range(kMin, kMax);
    EXPECT_LT(r, kMax);
    (r < 0 ? negative : positive) = true;
  }
  EXPECT_TRUE(negative && positive);
}

TEST(RandomRange, AnEmptyIntRangeGivesItsMinimumWithoutADraw) {
  Random random(5), untouched(5);
  EXPECT_EQ(random.Range(4, 4), 4);
  // Reversed bounds count as empty too and give the first argument, unlike the float overload,
  // which accepts them in either order.
  EXPECT_EQ(random.Range(9, 2), 9);
  EXPECT_EQ(random.NextUInt(), untouched.NextUInt());
}

TEST(RandomRange, IntsAreEvenlySpread) {
  // A range that does not divide 2^32 evenly is where modulo bias would show.
  Random random(11);
  std::array<int, 6> counts{};
  constexpr int kDraws = 60000;
  for (int i = 0; i < kDraws; ++i) ++counts[random.Range(0, 6)];
  // 10000 is expected in each slot with 1000 allowed either way, about eleven standard deviations.
  for (int count : counts) EXPECT_NEAR(count, kDraws / 6, kDraws / 60);
}

TEST(RandomValue, FloatsStayInsideTheirClosedRange) {
  Random random(9);
  // Each starts at the opposite end, so the first draws replace both.
  float lowest = 1, highest = 0;
  for (int i = 0; i < 5000; ++i) {
    const float v = random.Value();
    ASSERT_GE(v, 0.0f);
    ASSERT_LE(v, 1.0f);
    lowest = std::min(lowest, v);
    highest = std::max(highest, v);
    const float r = random.Range(-2.5f, 7.0f);
    ASSERT_GE(r, -2.5f);
    ASSERT_LE(r, 7.0f);
    const float reversed = random.Range(0.3f, 0.1f);
    ASSERT_GE(reversed, 0.1f);
    ASSERT_LE(reversed, 0.3f);
    // The width of this range is twice the largest float and would become infinite in float
    // arithmetic.
    const float huge = random.Range(-std::numeric_limits<float>::max(), std::numeric_limits<float>::max());
    ASSERT_TRUE(std::isfinite(huge));
  }
  EXPECT_LT(lowest, 0.01f);
  EXPECT_GT(highest, 0.99f);
  EXPECT_EQ(random.Range(2.0f, 2.0f), 2.0f);
  // With an infinite bound the result is the first argument, even when that is itself infinite.
  EXPECT_EQ(random.Range(1.0f, kInf), 1.0f);
  EXPECT_EQ(random.Range(-kInf, 1.0f), -kInf);
}

TEST(RandomWeightedChoice, NothingWhenNoWeightIsUsable) {
  Random random(2), untouched(2);
  const std::vector<std::vector<float>> cases = {{}, {0.0f}, {-1.0f, 0.0f}, {kNaN, kInf, -kInf}};
  for (const auto& weights : cases) EXPECT_EQ(random.WeightedChoice(weights), std::nullopt);
  EXPECT_EQ(random.NextUInt(), untouched.NextUInt());
}

TEST(RandomWeightedChoice, UnusableWeightsAreNeverChosen) {
  Random random(4);
  const std::vector<float> weights = {0.0f, kNaN, 2.0f, -5.0f, kInf, 0.5f, 0.0f};
  std::set<size_t> chosen;
  for (int i = 0; i < 3000; ++i) chosen.insert(random.WeightedChoice(weights).value());
  // Only 2.0 and 0.5 are finite and positive. Index 5 should take a fifth of the draws, about 600
  // of 3000.
  EXPECT_EQ(chosen, (std::set<size_t>{2, 5}));
  EXPECT_EQ(random.WeightedChoice(std::vector<float>{0.0f, 0.0f, 3.0f}), 2u);
}

TEST(RandomWeightedChoice, ChoosesInProportionToTheWeights) {
  Random random(6);
  const std::vector<float> weights = {1.0f, 0.0f, 3.0f, 6.0f};
  std::array<int, 4> counts{};
  constexpr int kDraws = 50000;
  for (int i = 0; i < kDraws; ++i) ++counts[random.WeightedChoice(weights).value()];
  EXPECT_EQ(counts[1], 0);
  EXPECT_NEAR(counts[0], kDraws * 0.1, kDraws * 0.01);
  EXPECT_NEAR(counts[2], kDraws * 0.3, kDraws * 0.01);
  EXPECT_NEAR(counts[3], kDraws * 0.6, kDraws * 0.01);
}

TEST(RandomWeightedChoice, WeightsNearTheFloatLimitDoNotOverflow) {
  Random random(8);
  const float big = std::numeric_limits<float>::max();
  // Summed as floats these weights reach infinity, which would spoil the proportions.
  const std::vector<float> weights = {big, big, big};
  std::set<size_t> chosen;
  for (int i = 0; i < 300; ++i) chosen.insert(random.WeightedChoice(weights).value());
  EXPECT_EQ(chosen, (std::set<size_t>{0, 1, 2}));
}

TEST(GuidText, NewTextsAreVersionFourAndDeterministic) {
  Random random(42);
  // The words of seed 42 appear low byte first: 1776835114 is 0x69e85a2a and is written 2a5ae869.
  // The third word starts with byte 5f, which becomes 9f once the variant bits are set.
  EXPECT_EQ(NewGuidText(random), "2a5ae869-d0fa-43f8-9f18-0501a61e1f8a");
  std::set<std::string> seen;
  for (int i = 0; i < 500; ++i) {
    const std::string text = NewGuidText(random);
    ASSERT_TRUE(IsGuidText(text)) << text;
    EXPECT_EQ(text[14], '4') << text;
    // The variant's top two bits are 10, which leaves 8, 9, a or b for this digit.
    EXPECT_NE(std::string("89ab").find(text[19]), std::string::npos) << text;
    seen.insert(text);
  }
  EXPECT_EQ(seen.size(), 500u);
}

TEST(GuidText, RecognisesOnlyTheLowerCaseHyphenatedForm) {
  struct Case {
    const char* text;
    bool valid;
  };
  // The all-zero text passes although its version digit is 0, so only the form is checked. The
  // text with a misplaced hyphen still has 36 characters, so a length check alone would let it
  // through.
  const Case cases[] = {
      {"00000000-0000-0000-0000-000000000000", true},
      {"0123abcd-ef01-2345-6789-abcdef012345", true},
      {"0123ABCD-EF01-2345-6789-ABCDEF012345", false},
      {"0123abcd-ef01-2345-6789-abcdef01234", false},
      {"0123abcd-ef01-2345-6789-abcdef0123456", false},
      {"0123abcdef01-2345-6789-abcdef012345-", false},
      {"0123abcd_ef01_2345_6789_abcdef012345", false},
      {"0123abcg-ef01-2345-6789-abcdef012345", false},
      {"{0123abc-ef01-2345-6789-abcdef012345}", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsGuidText(c.text), c.valid) << c.text;
}

}  // namespace
}  // namespace engine
