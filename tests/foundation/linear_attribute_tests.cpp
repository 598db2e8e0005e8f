// Linear attributes: composites, staleness and DidUpdate, copies, the pool, data reading.

#include "engine/core/Reflection.h"
#include "foundation/LinearAttribute.h"
#include "tests/support/NamedCase.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using velmorra::FloatLinearAttribute;
using velmorra::FloatLinearPoolAttribute;
using velmorra::LinearAttribute;
using velmorra::Vector3LinearAttribute;

// Counts DidUpdate raises of one attribute.
struct UpdateCounter {
  int count = 0;
  // Stays null until the first raise. Tests compare the address and do not read through it.
  const LinearAttribute<float>* lastSender = nullptr;
  void DidUpdate(LinearAttribute<float>& attribute) {
    ++count;
    lastSender = &attribute;
  }
  // The handler is bound to this counter's address, so the counter has to stay in place and alive
  // for as long as the watched attribute can raise.
  void Watch(FloatLinearAttribute& attribute) { attribute.DidUpdate.Add(this, &UpdateCounter::DidUpdate); }
};

// An aggregate with a base: the case name fills the base and comes first in the braces, followed
// by base, offsets, factors and expected.
struct CompositeCase : testsupport::NamedCase {
  float base;
  // Pairs in a vector rather than a map, so that a case can write one name twice and fix the order
  // of the writes.
  std::vector<std::pair<std::string, float>> offsets;  // written in this order
  std::vector<std::pair<std::string, float>> factors;
  float expected;
};

class CompositeTest : public ::testing::TestWithParam<CompositeCase> {};

// The composite is the base plus the sum of the offsets, multiplied by each factor in turn.
// OffsetsThenFactor gives (10 + 5 - 3) * 0.5 = 6. The comparison is exact, which works because the
// cases use values that a float holds without rounding, or whose rounding is the point of the
// case.
TEST_P(CompositeTest, ComputesBasePlusOffsetsTimesFactors) {
  const CompositeCase& param = GetParam();
  FloatLinearAttribute attribute(param.base);
  for (const auto& [name, value] : param.offsets) attribute.SetOffset(name, value);
  for (const auto& [name, value] : param.factors) attribute.SetFactor(name, value);
  EXPECT_EQ(attribute.CompositeValue(), param.expected);
  // Reading the composite clears the stale flag, so this check has to follow the read.
  EXPECT_FALSE(attribute.NeedsUpdate());
}

// In OffsetSetBackToZero the third write replaces "a", giving (10 + 0 - 3) * 0.5 = 3.5. In
// SinglePrecisionOrder 2^24 + 1 rounds back to 2^24 twice, and adding -2^24 leaves 0. A sum in
// double precision, or one that added the small offsets first, would give 2, so the case pins both
// the type and the order of the additions.
INSTANTIATE_TEST_SUITE_P(
    Cases, CompositeTest,
    ::testing::Values(
        CompositeCase{"BaseOnly", 10, {}, {}, 10},
        CompositeCase{"OffsetsThenFactor", 10, {{"a", 5}, {"b", -3}}, {{"f", 0.5f}}, 6},
        // A contributor that ends writes its neutral value; the others stay.
        CompositeCase{"OffsetSetBackToZero", 10, {{"a", 5}, {"b", -3}, {"a", 0}}, {{"f", 0.5f}}, 3.5f},
        CompositeCase{"SameNameReplaces", 1, {{"a", 5}, {"a", 7}}, {}, 8},
        CompositeCase{"FactorsMultiply", 2, {}, {{"f", 3}, {"g", 4}}, 24},
        CompositeCase{"ZeroFactorWins", 10, {{"a", 5}}, {{"f", 2}, {"zero", 0}}, 0},
        // Single precision, left to right: each +1 is lost against 2^24.
        CompositeCase{"SinglePrecision", 16777216, {{"a", 1}, {"b", 1}}, {}, 16777216},
        CompositeCase{"SinglePrecisionOrder", 16777216, {{"a", 1}, {"b", 1}, {"c", -16777216}}, {}, 0}),
    testsupport::CaseName());

// Float addition depends on its order, so a rewritten name must not move to the end: the composite
// could then change although the set of offsets did not.
TEST(LinearAttribute, OverwritingANameKeepsItsPlaceInTheOrder) {
  FloatLinearAttribute attribute;
  attribute.SetOffset("first", 1);
  attribute.SetOffset("second", 2);
  attribute.SetOffset("first", 3);
  std::vector<std::string> names;
  // The cast to int keeps the decimals of std::to_string out of the expected text.
  for (const auto& [name, value] : attribute.Offsets()) names.push_back(name + "=" + std::to_string(static_cast<int>(value)));
  EXPECT_EQ(names, (std::vector<std::string>{"first=3", "second=2"}));
}

TEST(LinearAttribute, AbsentNamesReadAsZero) {
  FloatLinearAttribute attribute(4);
  attribute.SetFactor("f", 2);
  EXPECT_EQ(attribute.GetOffset("missing"), 0.0f);
  EXPECT_EQ(attribute.GetFactor("missing"), 0.0f);  // reads 0 but contributes nothing
  EXPECT_EQ(attribute.GetFactor("f"), 2.0f);
  // 4 * 2 = 8. Had the lookup of "missing" stored a zero factor, the composite would be 0.
  EXPECT_EQ(attribute.CompositeValue(), 8.0f);

  Vector3LinearAttribute vector;
  EXPECT_EQ(vector.GetOffset("missing"), engine::Vector3::Zero());
  EXPECT_EQ(vector.GetFactor("missing"), engine::Vector3::Zero());
}

// A write raises even when the value stays the same, so listeners cannot take a raise as proof of
// a change. The accessors Offsets and Factors count as writes because they hand out a dictionary
// the caller can edit.
TEST(LinearAttribute, EveryWriteRaisesDidUpdateOnceAndReadingRaisesNothing) {
  FloatLinearAttribute attribute(10);
  UpdateCounter counter;
  counter.Watch(attribute);

  struct Step {
    const char* label;
    std::function<void()> act;
    int raises;
  };
  // The steps share one attribute and run in this order. "mark stale while stale" relies on the
  // read of Factors just before it, which has left the attribute stale, and the last step reads
  // names written earlier.
  const std::vector<Step> steps = {
      {"read composite", [&] { (void)attribute.CompositeValue(); }, 0},
      {"set base", [&] { attribute.SetBaseValue(10); }, 1},
      {"set same base again", [&] { attribute.SetBaseValue(10); }, 1},
      {"set offset", [&] { attribute.SetOffset("a", 1); }, 1},
      {"set same offset again", [&] { attribute.SetOffset("a", 1); }, 1},
      {"set factor", [&] { attribute.SetFactor("f", 2); }, 1},
      {"read composite twice", [&] { (void)attribute.CompositeValue(); (void)attribute.CompositeValue(); }, 0},
      {"read Offsets", [&] { (void)attribute.Offsets(); }, 1},
      {"read Factors", [&] { (void)attribute.Factors(); }, 1},
      {"mark stale while stale", [&] { attribute.SetNeedsUpdate(true); }, 1},
      {"clear stale flag", [&] { attribute.SetNeedsUpdate(false); }, 0},
      {"set two offsets at once", [&] {
         // SetOffsets passes on two entries and raises for each of them, not once for the whole
         // dictionary.
         FloatLinearAttribute::Dictionary more;
         more.Set("b", 1);
         more.Set("c", 1);
         attribute.SetOffsets(more);
       }, 2},
      {"get offset and factor", [&] { (void)attribute.GetOffset("a"); (void)attribute.GetFactor("f"); }, 0},
  };
  for (const Step& step : steps) {
    // Reset per step, so each expected number covers that step alone.
    counter.count = 0;
    step.act();
    EXPECT_EQ(counter.count, step.raises) << step.label;
  }
  EXPECT_EQ(counter.lastSender, &attribute);
}

TEST(LinearAttribute, EditingTheDictionaryInPlaceIsSeenByTheComposite) {
  FloatLinearAttribute attribute(1);
  // Puts 1 into the cache. Without this read the test would pass even if handing out the
  // dictionary did not mark the attribute stale.
  EXPECT_EQ(attribute.CompositeValue(), 1.0f);
  attribute.Offsets()["a"] = 4;  // reading Offsets marked it stale
  // 1 + 4 = 5. A composite still served from the cache would be 1.
  EXPECT_EQ(attribute.CompositeValue(), 5.0f);
}

// The source starts at (10 + 2) * 3 = 36. Later writes to either side must not show in the other,
// so both dictionaries have to be separate after the copy.
TEST(LinearAttribute, CopyIsIndependentAndReadsItsSourceTwice) {
  FloatLinearAttribute source(10);
  source.SetOffset("a", 2);
  source.SetFactor("f", 3);
  UpdateCounter sourceCounter;
  sourceCounter.Watch(source);

  FloatLinearAttribute copy(source);
  // Copying goes through the two accessors that raise, so listeners of the source hear two updates
  // although its values stay the same. The check stands before the later writes to the source,
  // which would add to the count.
  EXPECT_EQ(sourceCounter.count, 2);  // its factors and offsets were read
  EXPECT_EQ(copy.CompositeValue(), source.CompositeValue());
  EXPECT_EQ(copy.CompositeValue(), 36.0f);
  EXPECT_FALSE(copy.DidUpdate.HasHandlers());  // listeners stay with their sender

  // The source becomes (10 + 0) * 3 * 0.5 = 15. The copy keeps offset "a" at 2 and later becomes
  // (0 + 2 + 1) * 3 = 9.
  source.SetOffset("a", 0);
  source.SetFactor("g", 0.5f);
  EXPECT_EQ(copy.CompositeValue(), 36.0f);
  copy.SetBaseValue(0);
  copy.SetOffset("b", 1);
  EXPECT_EQ(source.CompositeValue(), 15.0f);
  EXPECT_EQ(copy.CompositeValue(), 9.0f);
  EXPECT_EQ(copy.GetOffset("b"), 1.0f);
  EXPECT_EQ(source.GetOffset("b"), 0.0f);
}

TEST(LinearAttribute, AssignmentReplacesContributionsAndKeepsOwnListeners) {
  FloatLinearAttribute source(2);
  source.SetOffset("a", 1);
  FloatLinearAttribute target(100);
  target.SetOffset("old", 50);
  // A zero factor that survived the assignment would hold the composite at 0, and the offset "old"
  // would add 50. The expected 3 is reached when both are gone: 2 + 1.
  target.SetFactor("oldFactor", 0);
  UpdateCounter targetCounter;
  // Attached after the setup writes, so the count covers the assignment alone.
  targetCounter.Watch(target);

  target = source;
  EXPECT_EQ(target.CompositeValue(), 3.0f);
  EXPECT_EQ(target.GetOffset("old"), 0.0f);
  // Asks for at least one raise and leaves the exact number open, since assignment may raise once
  // per value it replaces.
  EXPECT_GT(targetCounter.count, 0);
  EXPECT_TRUE(target.DidUpdate.HasHandlers());
  source.SetOffset("a", 10);
  EXPECT_EQ(target.CompositeValue(), 3.0f);
}

// Each axis is computed on its own: (1 + 1) * 2 = 4, (2 + 1) * 0.5 = 1.5 and (3 + 1) * 1 = 4.
TEST(LinearAttribute, VectorFormAddsAndScalesPerAxis) {
  Vector3LinearAttribute attribute;
  attribute.SetBaseValue({1, 2, 3});
  attribute.SetOffset("a", {1, 1, 1});
  attribute.SetFactor("f", {2, 0.5f, 1});
  EXPECT_EQ(attribute.CompositeValue(), (engine::Vector3{4, 1.5f, 4}));
  Vector3LinearAttribute copy(attribute);
  // Replaces the factor "f" in the source after the copy was made. The copy keeps its own factor
  // and its old result.
  attribute.SetFactor("f", {0, 0, 0});
  EXPECT_EQ(copy.CompositeValue(), (engine::Vector3{4, 1.5f, 4}));
  EXPECT_EQ(attribute.CompositeValue(), engine::Vector3::Zero());
}

// --- reading from data and template copies ----------------------------------------------------

TEST(LinearAttributeData, ReadsBaseValueAndIsStaleAfterwards) {
  FloatLinearAttribute attribute;
  EXPECT_EQ(attribute.CompositeValue(), 0.0f);  // caches 0
  engine::LoadContext context("test");
  ASSERT_TRUE(engine::FieldCodec<FloatLinearAttribute>::Read(attribute, engine::Json::parse(R"({"baseValue": 7.5})"), context));
  // Has to run before the composite is read. The 0 cached above would otherwise be a possible
  // answer in place of 7.5.
  context.RunAfterReferenceHooks();  // what the data loader does once the file's references are resolved
  EXPECT_EQ(attribute.CompositeValue(), 7.5f);

  // A fresh context, so that an error found in it can come from this read alone.
  engine::LoadContext broken("test");
  EXPECT_FALSE(engine::FieldCodec<FloatLinearAttribute>::Read(attribute, engine::Json::parse(R"({"offsets": 1})"), broken));
  EXPECT_TRUE(broken.HasErrors());
}

TEST(LinearAttributeData, TemplateCopyDropsTheCacheOfTheCopy) {
  FloatLinearAttribute original(12);
  FloatLinearAttribute copy;
  // Fills the cache of the target with 0. If the copy took over the base value but kept this
  // cache, the next read would give 0 instead of 12.
  EXPECT_EQ(copy.CompositeValue(), 0.0f);
  engine::FieldCodec<FloatLinearAttribute>::Copy(copy, original, engine::CopyContext());
  EXPECT_EQ(copy.CompositeValue(), 12.0f);
}

// --- the pool ---------------------------------------------------------------------------------

FloatLinearPoolAttribute Pool(float total, float defaultPercentage) {
  // Builds a pool the way data does: the total is an attribute of its own, so its base value sits
  // one level deeper than the default percentage.
  FloatLinearPoolAttribute pool;
  engine::LoadContext context("test");
  engine::Json data = {{"total", {{"baseValue", total}}}, {"defaultPercentage", defaultPercentage}};
  // ASSERT_TRUE needs a function that returns void. This helper returns the pool, so a failed read
  // is recorded and the test goes on.
  EXPECT_TRUE(engine::FieldCodec<FloatLinearPoolAttribute>::Read(pool, data, context));
  return pool;
}

// The first read takes 200 * 0.25 = 50 and stores it, so a later change of the total does not move
// it. Reset drops the stored value, and the next read takes (200 + 200) * 0.25 = 100.
TEST(FloatLinearPoolAttribute, TakesTheDefaultShareUntilWrittenAndAgainAfterReset) {
  FloatLinearPoolAttribute pool = Pool(200, 0.25f);
  EXPECT_EQ(FloatLinearPoolAttribute().CurrentValue(), 0.0f);  // nothing to take a share of
  EXPECT_EQ(pool.CurrentValue(), 50.0f);
  pool.Total().SetOffset("bonus", 200);
  EXPECT_EQ(pool.CurrentValue(), 50.0f);  // taken once, kept
  pool.SetCurrentValue(-5);
  EXPECT_EQ(pool.CurrentValue(), -5.0f);  // stored as written
  pool.Reset();
  EXPECT_EQ(pool.CurrentValue(), 100.0f);  // the share of the changed total
}

TEST(FloatLinearPoolAttribute, SnapshotMakesTheCurrentShareTheDefault) {
  FloatLinearPoolAttribute pool = Pool(200, 0.25f);
  pool.SetCurrentValue(30);
  // The new default is current divided by total, 30 / 200 = 0.15. After Reset the pool computes
  // 0.15 * 200 and is back at 30, up to rounding, hence the tolerant comparisons.
  pool.SnapshotDefaultPercentage();
  EXPECT_FLOAT_EQ(pool.DefaultPercentage(), 0.15f);
  pool.Reset();
  EXPECT_FLOAT_EQ(pool.CurrentValue(), 30.0f);

  // An empty total has no share to compute: the old one stays instead of NaN or infinity.
  FloatLinearPoolAttribute empty = Pool(0, 0.5f);
  empty.SetCurrentValue(10);
  empty.SnapshotDefaultPercentage();
  EXPECT_EQ(empty.DefaultPercentage(), 0.5f);
}

}  // namespace
