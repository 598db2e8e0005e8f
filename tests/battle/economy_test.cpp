// Gold and level-ups: the kill reward by kind and level, softened by the turret level factor
// and changed by the killer's handlers; its payment on a team's kill credit; and the
// cumulative level-up price with the block's offsets and factors, rounded down.

#include "tests/battle/model_fixtures.h"

#include "battle/gameplay/CombatGoldConfig.h"
#include "battle/gameplay/CombatGoldContext.h"
#include "battle/gameplay/CombatGoldGenerator.h"
#include "battle/model/BlockLevelUpCostConfig.h"
#include "battle/model/Collectible.h"

#include "engine/core/Log.h"
#include "tests/support/NamedCase.h"

#include <limits>

namespace velmorratest {
namespace {

using namespace velmorra;

/// Team L: turret L with L0 (base) and L1, a unit "Killer" in L1. Team R: turret R with R0
/// (base), R1 and R2. Rewards: unit 4 + 2 per level, block 10 + 5 per level, denominator 10.
class GoldTest : public ModelTest {
 protected:
  // Blocks, turrets and teams are declared in the order in which each needs the one before,
  // because member initialisers run in that order.
  Block* l0 = MakeBlock("L0", 100, true);
  Block* l1 = MakeBlock("L1", 100);
  Block* r0 = MakeBlock("R0", 100, true);
  Block* r1 = MakeBlock("R1", 100);
  Block* r2 = MakeBlock("R2", 100);
  Turret* left = MakeTurret("Turret L", {l0, l1});
  Turret* right = MakeTurret("Turret R", {r0, r1, r2});
  Team* leftTeam = MakeTeam("Team L", {left});
  Team* rightTeam = MakeTeam("Team R", {right});
  CombatGoldConfig* config = Make<CombatGoldConfig>("Gold Config");
  Unit* killer = nullptr;

  void SetUp() override {
    // The last value is the base of the level factor's divisor. The factor is 1 + (own - enemy) /
    // (10 + enemy), where both levels are the sums of the turrets' block levels.
    config->SetRewards(4, 2, 10, 5, 10);
    controller->BeginBattle();
    killer = MakeUnit("Killer", 50);
    l1->AddActor(killer);
  }
  /// A unit of `block` at `level`.
  Unit* Defender(Block* block, int level) {
    // The level belongs to the unit alone and does not count towards the turret's block level, so
    // a high defender raises the reward but not the factor.
    Unit* unit = MakeUnit("Defender", 20);
    block->AddActor(unit);
    unit->SetLevel(level);
    return unit;
  }
};

// --- the reward --------------------------------------------------------------------------------

enum class Target { Block, Unit, Collectible, None };
enum class Handler { None, AddSeven, SetToOne, TimesOneAndAHalf };

struct RewardCase : testsupport::NamedCase {
  Target target;
  int targetLevel;      // of R1, or of the unit in it
  int otherRightLevel;  // of R2: with R1's, the target turret's block level
  int leftLevel;        // of L1: the killer turret's block level
  Handler handler;
  int expected;
};

class RewardTest : public GoldTest, public ::testing::WithParamInterface<RewardCase> {};

TEST_P(RewardTest, KindAndLevelGiveTheAmountTheHandlersChangeItTheTurretsScaleIt) {
  const RewardCase& c = GetParam();
  // For a unit target the level goes to the unit and R1 stays at 0. Otherwise the case would
  // change the turret factor as well as the unit's reward.
  if (c.target != Target::Unit) r1->SetLevel(c.targetLevel);
  r2->SetLevel(c.otherRightLevel);
  l1->SetLevel(c.leftLevel);
  CombatActor* target = nullptr;
  switch (c.target) {
    case Target::Block: target = r1; break;
    case Target::Unit: target = Defender(r1, c.targetLevel); break;
    case Target::Collectible: target = Fighter<Collectible>("Coin", 1); break;
    case Target::None: break;
  }
  // The handler sits on the killer and receives the context by reference, so a new amount set here
  // is what the turret factor is then applied to.
  killer->WillGainGoldReward.AddFunction(this, [&c](Actor&, CombatGoldContext& context) {
    switch (c.handler) {
      case Handler::None: break;
      case Handler::AddSeven: context.SetAmount(context.Amount() + 7); break;
      case Handler::SetToOne: context.SetAmount(1); break;
      // Integer arithmetic: 15 × 3 / 2 = 22. Both turrets are at level 1 in that case, so the
      // factor is 1 and leaves the 22 alone.
      case Handler::TimesOneAndAHalf: context.SetAmount(context.Amount() * 3 / 2); break;
    }
  });
  // The case with the amount set to 1 fixes the order: 1 × 0.8 rounds down to 0, whereas a handler
  // that ran after the factor would leave 1.
  EXPECT_EQ(config->GetReward(killer, target), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RewardTest,
    ::testing::Values(
        // 20 × (1 + 3/13) = 24.615…: a stronger target turret pays more.
        RewardCase{"BlockOfAStrongerTurret", Target::Block, 2, 4, 3, Handler::None, 24},
        RewardCase{"BlockOfAnEqualTurret", Target::Block, 1, 2, 3, Handler::None, 15},
        // 10 × (1 − 5/15) = 6.67: a weaker one pays less, rounded down.
        RewardCase{"BlockOfAWeakerTurret", Target::Block, 0, 0, 5, Handler::None, 6},
        RewardCase{"UnitByItsLevel", Target::Unit, 3, 0, 0, Handler::None, 10},
        RewardCase{"HandlersChangeTheAmountBeforeTheFactor", Target::Block, 1, 0, 1, Handler::TimesOneAndAHalf, 22},
        RewardCase{"CollectibleIsWorthNothing", Target::Collectible, 0, 0, 4, Handler::None, 0},
        RewardCase{"CollectibleOutsideTurretsHasFactorOne", Target::Collectible, 0, 0, 4, Handler::AddSeven, 7},
        // 1 × (1 − 3/15) = 0.8.
        RewardCase{"RoundsDownToNothing", Target::Block, 0, 2, 5, Handler::SetToOne, 0},
        RewardCase{"NoTarget", Target::None, 0, 0, 0, Handler::AddSeven, 0}),
    testsupport::CaseName());

TEST_F(GoldTest, EachComputationStartsFromANewContext) {
  // R1 is at level 0 and so are both turrets, which gives the plain block reward of 10.
  config->GetReward(killer, r1);
  CombatGoldContext* first = config->Context();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->Amount(), 10);
  config->GetReward(killer, r1);
  EXPECT_EQ(config->Context()->Amount(), 10) << "not 20: the amount does not carry over";
  EXPECT_EQ(config->GetReward(nullptr, r1), 10) << "without a recipient no handler runs";
}

TEST_F(GoldTest, TheLevelFactorIsOneWithoutTurretOrEnemyOrWithAZeroDivisor) {
  r1->SetLevel(3);
  // The right turret has 3 levels against 0, which gives 3 / (10 + 0). Seen from the left it is 0
  // against 3, and the enemy's levels enlarge the divisor to 13.
  EXPECT_FLOAT_EQ(config->GetTurretLevelFactor(right), 1 + 3.0f / 10);
  EXPECT_FLOAT_EQ(config->GetTurretLevelFactor(left), 1 - 3.0f / 13);
  EXPECT_FLOAT_EQ(config->GetTurretLevelFactor(nullptr), 1);
  Turret* alone = MakeTurret("Alone", {});
  EXPECT_FLOAT_EQ(config->GetTurretLevelFactor(alone), 1) << "no team, no enemy";

  // Tuning data with a denominator of 0 against an enemy at level 0: no division by zero.
  config->SetRewards(4, 2, 10, 5, 0);
  engine::LogCapture capture;
  // The left turret's blocks are all at level 0, so the divisor is 0 + 0. The factor falls back to
  // 1 and the reward remains the block's 10.
  EXPECT_FLOAT_EQ(config->GetTurretLevelFactor(right), 1);
  EXPECT_EQ(config->GetReward(killer, r2), 10);
  EXPECT_TRUE(capture.Contains("divides by zero"));
}

TEST_F(GoldTest, HugeTuningValuesDoNotWrapTheReward) {
  // At level 2 the amount would be the largest int plus twice that again, and the factor of 1.2
  // raises it further. Only the sign is checked, not the exact clamped value.
  config->SetRewards(0, 0, std::numeric_limits<int>::max(), std::numeric_limits<int>::max(), 10);
  r1->SetLevel(2);
  engine::LogCapture capture;
  const int reward = config->GetReward(killer, r1);
  EXPECT_GE(reward, 0) << "a clamped amount, never a negative one";
}

// --- paying ------------------------------------------------------------------------------------

class GoldGeneratorTest : public GoldTest {
 protected:
  CombatGoldGenerator* generator = nullptr;

  // The generator subscribes to its team here, before a test body adds listeners of its own, so it
  // is called ahead of them.
  void SetUp() override {
    GoldTest::SetUp();
    generator = Generator(leftTeam, config);
    left->GoldValueChanged.AddFunction(this, [this](Turret& t) { log.Add("L.Gold(" + std::to_string(t.Gold()) + ")"); });
    right->GoldValueChanged.AddFunction(this, [this](Turret& t) { log.Add("R.Gold(" + std::to_string(t.Gold()) + ")"); });
  }
  /// A generator configured before its creation, as a match template instance is.
  CombatGoldGenerator* Generator(Team* team, CombatGoldConfig* rule) {
    engine::SceneObject* object = world.CreateObject("Gold Generator");
    // The object is inactive while team and config are set, so the component is created only on
    // activation, with both in place. The test with the late generator takes the other path.
    object->SetActive(false);
    auto* created = object->AddComponent<CombatGoldGenerator>();
    created->SetTeam(team);
    created->SetConfig(rule);
    object->SetActive(true);
    return created;
  }
  // The damage is far above any toughness in this fixture, where blocks have at most 100, so one
  // hit always defeats the target.
  static void Kill(CombatActor* attacker, CombatActor* target) {
    FloatLinearAttribute damage(10000);
    attacker->DealDamage(target, damage, nullptr);
  }
};

TEST_F(GoldGeneratorTest, AUnitsKillPaysItsTurretOnTheTeamsKillCredit) {
  left->SetGold(5);
  // Setting the gold already logged a change; taking the log here leaves only what the kill
  // produces.
  log.Take();
  leftTeam->TurretActorDefeatedTarget.AddFunction(this, [this](Team&, Turret&, CombatActor&, CombatActor&) { log.Add("Credit"); });
  Kill(killer, r1);
  EXPECT_EQ(log.Take(), "L.Gold(15) Credit") << "paid inside the credit, by the generator that listened first";
  // A unit at level 1 is worth 4 + 2 = 6, and 15 + 6 = 21. Its level leaves the turret factor at
  // 1.
  Kill(killer, Defender(r2, 1));
  EXPECT_EQ(left->Gold(), 21);
}

TEST_F(GoldGeneratorTest, ABlocksOwnKillAndTheOtherTeamsKillsPayNothing) {
  // The attacker is the block itself, not a unit in it, so no reward follows. The second kill is
  // made by the right team, which has no generator listening.
  Kill(l1, r1);
  Unit* enemy = Defender(r2, 0);
  Kill(enemy, l1);
  EXPECT_EQ(log.Take(), "");
  EXPECT_EQ(left->Gold(), 0);
  EXPECT_EQ(right->Gold(), 0);
}

TEST_F(GoldGeneratorTest, NothingIsPaidWithoutConfigOrTeamOrAfterDestructionOrForANonPositiveReward) {
  // The fixture's generator has to go first, or it would pay 10 for the kill below. The step lets
  // the destruction take effect.
  world.Destroy(&generator->GetSceneObject());
  world.Step();
  Generator(leftTeam, nullptr);
  Generator(nullptr, config);
  CombatGoldConfig* penalty = Make<CombatGoldConfig>("Penalty");
  penalty->SetRewards(0, 0, -5, 0, 10);
  CombatGoldGenerator* penalising = Generator(leftTeam, penalty);
  // The reward is computed as -5 when asked for directly, which shows that the payment is what
  // holds it back and not the calculation.
  EXPECT_EQ(penalising->GetGoldReward(leftTeam, left, killer, r1), -5);
  Kill(killer, r1);
  EXPECT_EQ(log.Take(), "") << "no gold change, not even a negative one";
  EXPECT_EQ(left->Gold(), 0);
}

TEST_F(GoldGeneratorTest, ANewTeamTakesTheSubscriptionAlong) {
  // The left team's kill must now go unpaid, while the right team's kill of a level 0 unit pays 4.
  // An old subscription left in place would add another entry to the log.
  generator->SetTeam(rightTeam);
  Kill(killer, r1);
  Unit* enemy = Defender(r2, 0);
  Kill(enemy, Defender(l1, 0));
  EXPECT_EQ(log.Take(), "R.Gold(4)");
}

TEST_F(GoldGeneratorTest, ATeamGivenAfterCreationIsPaidOnceFromThenOn) {
  world.Destroy(&generator->GetSceneObject());
  world.Step();
  auto* late = world.CreateObject("Late Gold Generator")->AddComponent<CombatGoldGenerator>();  // created at once
  late->SetConfig(config);
  Kill(killer, r1);
  EXPECT_EQ(log.Take(), "") << "no team yet";
  // The component already exists, so setting the team has to subscribe by itself. Setting the same
  // team again must not subscribe twice, or one kill would log L.Gold(4) and then L.Gold(8).
  late->SetTeam(leftTeam);
  late->SetTeam(leftTeam);
  Kill(killer, Defender(r2, 0));
  EXPECT_EQ(log.Take(), "L.Gold(4)") << "paid once, by the team given after creation";
}

TEST_F(GoldGeneratorTest, GoldStopsAtTheLargestIntInsteadOfWrapping) {
  // Three below the limit plus a reward of 10 would pass the largest int by 7.
  left->SetGold(std::numeric_limits<int>::max() - 3);
  Kill(killer, r1);
  EXPECT_EQ(left->Gold(), std::numeric_limits<int>::max());
}

// --- level-up prices ---------------------------------------------------------------------------

class LevelUpCostTest : public ModelTest {
 protected:
  BlockLevelUpCostConfig* cost = Make<BlockLevelUpCostConfig>("Costs");
  void SetUp() override { cost->SetCosts(10, 5); }
};

TEST_F(LevelUpCostTest, TheCostOfALevelIsCumulative) {
  // Level n adds 10 + 5n to the sum: 15, then 20, 25, 30 and 35, which gives 15, 35, 60, 90 and
  // 125. Level 0 and negative levels cost nothing.
  const int expected[] = {0, 15, 35, 60, 90, 125};
  for (int level = 0; level <= 5; ++level) EXPECT_EQ(cost->GetCost(level), expected[level]) << "level " << level;
  EXPECT_EQ(cost->GetCost(-2), 0);
}

struct PriceCase {
  const char* name;
  int blockLevel;
  // A list of pairs, not a map, because one case writes the same name twice and the later value
  // must win.
  std::vector<std::pair<std::string, float>> offsets;  // in writing order
  std::vector<std::pair<std::string, float>> factors;
  int expected;
};

TEST_F(LevelUpCostTest, TheNextLevelsCostGoesThroughTheBlocksOffsetsAndFactorsAndIsRoundedDown) {
  // In the case with both kinds, (15 + 6) × 0.3 = 6.3 gives 6; applying the factor first would
  // give 15 × 0.3 + 6 = 10.5 and so 10. The two halves on 60 give 15.
  const PriceCase cases[] = {
      {"level 0 pays cost(1)", 0, {}, {}, 15},
      {"level 1 pays cost(2), the whole cumulative value", 1, {}, {}, 35},
      {"level 2 pays cost(3)", 2, {}, {}, 60},
      {"a factor of one half, rounded down", 1, {}, {{"Discount", 0.5f}}, 17},
      {"differently named offsets add up", 0, {{"Mastery", 5}, {"Sigil", 3}}, {}, 23},
      {"a writer of the same name replaces its offset", 0, {{"Mastery", 5}, {"Mastery", 2}}, {}, 17},
      {"differently named factors multiply", 2, {}, {{"Mastery", 0.5f}, {"Sigil", 0.5f}}, 15},
      {"offsets are added before the factors apply", 0, {{"Mastery", 6}}, {{"Sigil", 0.3f}}, 6},
      {"a neutral factor leaves the price", 1, {}, {{"Ended", 1}}, 35},
  };
  for (const PriceCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new block for each case keeps the handlers of earlier cases out of the price.
    Block* block = MakeBlock("Archers", 100);
    block->SetLevel(c.blockLevel);
    block->WillComputeLevelUpCost.AddFunction(this, [&c](Actor&, FloatLinearAttribute& price) {
      for (const auto& [name, value] : c.offsets) price.SetOffset(name, value);
      for (const auto& [name, value] : c.factors) price.SetFactor(name, value);
    });
    EXPECT_EQ(cost->GetCost(block), c.expected);
  }
  EXPECT_EQ(cost->GetCost(nullptr), 0);
}

TEST_F(LevelUpCostTest, APriceNoIntCanHoldIsLoggedAndOutOfReach) {
  Block* block = MakeBlock("Archers", 100);
  // Converting NaN to int is undefined in C++, so the price must be caught before the conversion.
  // The largest int takes its place, and the log names the block.
  block->WillComputeLevelUpCost.AddFunction(this, [](Actor&, FloatLinearAttribute& price) {
    price.SetFactor("Broken", std::numeric_limits<float>::quiet_NaN());
  });
  engine::LogCapture capture;
  EXPECT_EQ(cost->GetCost(block), std::numeric_limits<int>::max());
  EXPECT_TRUE(capture.Contains("Archers"));
}

TEST_F(LevelUpCostTest, TheTurretPaysTheModifiedPrice) {
  Block* archers = MakeBlock("Archers", 100);
  // The block is given level configs so that it has levels to rise to.
  for (int n = 0; n < 3; ++n) AddLevel(archers, "Level " + std::to_string(n));
  Turret* turret = MakeTurret("Turret", {MakeBlock("Wall", 100, true), archers});
  MakeTeam("Team", {turret});
  turret->SetBlockLevelUpCost(cost);
  controller->BeginBattle();
  archers->WillComputeLevelUpCost.AddFunction(this, [](Actor&, FloatLinearAttribute& price) { price.SetFactor("Discount", 0.5f); });
  turret->SetGold(7);
  turret->LevelUpBlock(archers);  // floor(15 × 0.5) = 7
  EXPECT_EQ(archers->Level(), 1);
  EXPECT_EQ(turret->Gold(), 0);
  turret->SetGold(16);
  // The refusal leaves everything as it was: neither the level nor the 16 gold changes.
  turret->LevelUpBlock(archers);  // floor(35 × 0.5) = 17: one short
  EXPECT_EQ(archers->Level(), 1);
  EXPECT_EQ(turret->Gold(), 16);
}

}  // namespace
}  // namespace velmorratest
