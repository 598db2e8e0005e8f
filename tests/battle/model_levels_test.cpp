// Level configurations, their bonuses, the level write of actors and the stat progressions.

#include "tests/battle/model_fixtures.h"

#include "battle/model/ActorStatProgression.h"

namespace velmorratest {
namespace {

using namespace velmorra;

// Checks how level configurations change a unit's stats and toughness: applied singly, through a
// level write, or read ahead into a progression table. Each test hangs configurations with bonuses
// under a unit and compares the resulting numbers. Stat bonuses are offsets under a key, while
// toughness bonuses are plain additions that pile up. A configuration is found by its position in
// the sorted list, not by the number in its name.
class LevelTest : public ModelTest {
 protected:
  // Levels 0 to 4; level n gives the stat bonus "Damage" n × 10 and 5 toughness.
  void GiveLevels(Actor* actor, int count) {
    for (int n = 0; n < count; ++n) {
      ActorLevelConfig* config = AddLevel(actor, "Level " + std::to_string(n));
      AddStatBonus(config, "Damage", 10.0f * static_cast<float>(n));
      AddToughnessBonus(config, 5);
    }
  }
};

TEST_F(LevelTest, StatBonusesAreKeyedOffsetsAndToughnessBonusesAddUp) {
  Unit* unit = Fighter("Unit", 100);
  AddStat(unit, "Damage", 10);
  GiveLevels(unit, 3);
  ActorLevelConfig* level2 = unit->GetLevelConfig(2);
  ASSERT_NE(level2, nullptr);
  EXPECT_EQ(level2->Name(), "Level 2");

  // The stat offset is stored under the key "Level 2 Damage", so the second call overwrites it and
  // the stat stays at 10 + 20 = 30, while toughness goes 100, 105, 110.
  unit->ApplyLevelConfig(2);
  unit->ApplyLevelConfig(2);
  CombatStat* damage = unit->GetStat("Damage");
  EXPECT_FLOAT_EQ(damage->Amount().GetOffset("Level 2 Damage"), 20);
  EXPECT_FLOAT_EQ(damage->Amount().CompositeValue(), 30) << "re-applying a level keeps the stat";
  EXPECT_FLOAT_EQ(unit->Toughness(), 110) << "each application adds its toughness again";
  EXPECT_FLOAT_EQ(unit->CurrentToughness(), 110);

  unit->ApplyLevelConfig(1);
  EXPECT_FLOAT_EQ(damage->Amount().CompositeValue(), 40) << "bonuses of different levels add up";
}

TEST_F(LevelTest, BonusesThatCannotApplyChangeNothing) {
  Unit* unit = Fighter("Unit", 100);
  AddStat(unit, "Damage", 10);
  ActorLevelConfig* config = AddLevel(unit, "Level 0");
  AddStatBonus(config, "Speed", 3);          // no such stat
  AddToughnessBonus(config, 0);              // not positive
  AddToughnessBonus(config, -4);
  int toughnessWrites = 0;
  unit->DidSetCurrentToughness.AddFunction(this, [&](CombatActor&) { ++toughnessWrites; });
  config->Apply(unit);
  EXPECT_FLOAT_EQ(unit->Toughness(), 100);
  EXPECT_EQ(toughnessWrites, 0);
  EXPECT_FLOAT_EQ(unit->GetStat("Damage")->Amount().CompositeValue(), 10);

  // A toughness bonus on a plain actor (a turret) does nothing; neither do missing arguments.
  auto* turret = Make<Turret>("Turret");
  // Both bonuses also hang under config, but config is not applied again, so only these direct
  // calls could change the unit.
  AddToughnessBonus(config, 50)->Apply(turret, config);
  AddToughnessBonus(config, 50)->Apply(unit, nullptr);
  EXPECT_FLOAT_EQ(unit->Toughness(), 100);
}

TEST_F(LevelTest, LevelWriteAppliesEveryLevelReachedOnceAndInOrder) {
  Unit* unit = Fighter("Unit", 100);
  // Level n adds n toughness, so the toughness written tells which level ran.
  for (int n = 0; n < 5; ++n) AddToughnessBonus(AddLevel(unit, "Level " + std::to_string(n)), static_cast<float>(n));
  CallLog log;
  unit->DidSetCurrentToughness.AddFunction(this, [&](CombatActor& a) { log.Add(LoggingModifier::Format(a.Toughness())); });
  // Level 0's bonus is 0 and writes nothing, so the log cannot show whether level 0 ran.
  unit->SetLevel(1);
  EXPECT_EQ(log.Take(), "101");
  // The totals run on from 101: 101 + 2 = 103, 103 + 3 = 106, 106 + 4 = 110. A skipped or swapped
  // level would log other numbers.
  unit->SetLevel(4);
  EXPECT_EQ(log.Take(), "103 106 110") << "levels 2, 3 and 4, in order";
  EXPECT_EQ(unit->Level(), 4);
  unit->SetLevel(4);
  unit->SetLevel(2);
  EXPECT_EQ(log.Take(), "") << "the current or a lower level does nothing";
  EXPECT_EQ(unit->Level(), 4);
}

TEST_F(LevelTest, LevelConfigsOutsideTheListApplyNothing) {
  Unit* unit = Fighter("Unit", 100);
  GiveLevels(unit, 2);
  EXPECT_EQ(unit->GetLevelConfig(-1), nullptr);
  EXPECT_EQ(unit->GetLevelConfig(2), nullptr);
  unit->ApplyLevelConfig(7);
  unit->SetLevel(9);  // only level 1 exists beyond 0
  // Only level 1's 5 is added; a write that also applied level 0 would give 110.
  EXPECT_FLOAT_EQ(unit->Toughness(), 105);
}

TEST_F(LevelTest, LevelConfigsAreOrderedNaturally) {
  Unit* unit = Make<Unit>("Unit");
  // Neither creation order nor plain text order passes: text order would put "Level 10" before
  // "Level 2".
  for (const char* name : {"Level 10", "Level 2", "Level 1"}) AddLevel(unit, name);
  EXPECT_EQ(unit->GetLevelConfig(0)->Name(), "Level 1");
  EXPECT_EQ(unit->GetLevelConfig(1)->Name(), "Level 2");
  EXPECT_EQ(unit->GetLevelConfig(2)->Name(), "Level 10");
}

TEST_F(LevelTest, ProgressionTabulatesOnlyConfigsWithABonusForTheStat) {
  Unit* unit = Make<Unit>("Unit");
  AddStat(unit, "Damage", 10);
  // Has no "Damage" bonus and so gets no row: index 0 of the table is "Level 1" with 10 + 5 = 15,
  // and index 1 adds the next 5 for 20.
  AddLevel(unit, "Level 0");
  AddStatBonus(AddLevel(unit, "Level 1"), "Damage", 5);
  AddStatBonus(AddLevel(unit, "Level 2"), "Damage", 5);

  ActorStatProgression progression;
  progression.SetActor(unit);
  progression.SetStatName("Damage");
  EXPECT_EQ(progression.StatValues(), (std::vector<float>{15, 20}));
  EXPECT_FLOAT_EQ(progression.GetValue(0), 15);
  EXPECT_FLOAT_EQ(progression.GetValue(1), 20);
  EXPECT_FLOAT_EQ(progression.GetValue(2), 0);
  EXPECT_FLOAT_EQ(progression.GetValue(-1), 0);

  // Loaded once: later changes do not show.
  unit->GetStat("Damage")->Amount().SetBaseValue(100);
  EXPECT_FLOAT_EQ(progression.GetValue(0), 15);

  ActorStatProgressionCollection collection;
  collection.SetActor(unit);
  collection.SetStatNames({"Damage", "Speed", "Damage"});
  // The repeated "Damage" is folded into one progression, while "Speed" keeps its own although the
  // unit has no such stat.
  EXPECT_EQ(collection.Progressions().size(), 2u);
  // This collection loads after the base became 100, so it sees 100 + 5 + 5 = 110 where the
  // earlier progression still holds its old values.
  EXPECT_FLOAT_EQ(collection.GetStatValue("Damage", 1), 110);
  EXPECT_FLOAT_EQ(collection.GetStatValue("Speed", 0), 0) << "an actor without the stat yields 0";
  EXPECT_FLOAT_EQ(collection.GetStatValue("", 0), 0);
  EXPECT_FLOAT_EQ(collection.GetStatValue("Armor", 0), 0);
}

}  // namespace
}  // namespace velmorratest
