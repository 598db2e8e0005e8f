// Template copies: the fields data and templates configure survive Instantiate, and
// references inside the copied tree point at the copies.

#include "tests/battle/model_fixtures.h"

#include "battle/model/CombatDamage.h"
#include "battle/model/PercentageCombatStat.h"
#include "battle/modifiers/TimedModifier.h"

#include "engine/core/Reflection.h"

namespace velmorratest {
namespace {

using namespace velmorra;

// Guards the two things that templates and data rely on: that copying a configured block yields an
// independent block, and that component types can be found by name with their fields. The first
// test fills a block through the fixture's helpers, instantiates it and compares values and
// pointers. The second walks a table of type and field names through the reflection registry and
// needs no scene objects of its own.
class TemplateTest : public ModelTest {};

TEST_F(TemplateTest, ACopiedBlockKeepsItsConfigurationAndOwnsItsStatsAndLevels) {
  Block* original = MakeBlock("Archers", 80, true);
  original->SetAbilityBeginDelay(1.5f);
  AddStat(original, "Damage", 12);
  AddToughnessBonus(AddLevel(original, "Level 0"), 5);
  Ability* ability = AddAbility(original, "Shoot", 2, {EndlessEffect(original, "Arrow")});
  // Made without a parent, unlike the stat, level, ability and effect, which sit below the block's
  // object. That places it outside the copied tree.
  auto* modifier = MakeModifier("Mastery");
  original->AddLocalModifier(modifier);

  Block* copy = world.Instantiate(*original);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, original);
  EXPECT_FLOAT_EQ(copy->Toughness(), 80);
  EXPECT_TRUE(copy->IsBaseBlock());
  EXPECT_FLOAT_EQ(copy->AbilityBeginDelay(), 1.5f);
  EXPECT_EQ(copy->Traits(), (std::vector<ActorTrait>{ActorTrait::Block}));
  ASSERT_NE(copy->GetStat("Damage"), nullptr);
  // Equal values alone would not prove a deep copy: if the copy's stats container still pointed at
  // the original's, the value check below would pass as well.
  EXPECT_NE(copy->GetStat("Damage"), original->GetStat("Damage")) << "the copy's own stat";
  EXPECT_FLOAT_EQ(copy->GetStat("Damage")->Amount().CompositeValue(), 12);
  ASSERT_NE(copy->GetLevelConfig(0), nullptr);
  EXPECT_NE(copy->GetLevelConfig(0), original->GetLevelConfig(0));
  // The size is asserted first because the next lines index element 0.
  ASSERT_EQ(copy->Abilities().size(), 1u);
  EXPECT_NE(copy->Abilities()[0].Get(), ability);
  EXPECT_EQ(copy->Abilities()[0]->Priority(), 2);
  ASSERT_EQ(copy->LocalModifiers().size(), 1u);
  EXPECT_EQ(copy->LocalModifiers()[0].Get(), modifier) << "outside the tree: still the shared modifier";
}

TEST_F(TemplateTest, ComponentsAreRegisteredUnderTheirGameNamesWithTheirFields) {
  struct Expect {
    const char* type;
    std::vector<const char*> fields;
  };
  // Names are looked up as exact strings, so renaming a registered type or field fails here. The
  // lists are a minimum: an extra registered field goes unnoticed, and an empty list checks only
  // that the type exists.
  const Expect expected[] = {
      {"Actor", {"traits", "abilities", "abilityBeginDelay", "statsContainer", "levelConfigsContainer"}},
      {"CombatActor", {"toughness"}},
      {"Unit", {}},
      {"Block", {"isBaseBlock", "localModifiers"}},
      {"Turret", {"blockLevelUpCost", "localModifiers"}},
      {"Team", {"turrets", "graveyardContainerTransform"}},
      {"NeutralZone", {"graveyardContainerTransform"}},
      {"CombatStat", {"amount"}},
      {"PercentageCombatStat", {"statName", "applyOperator"}},
      {"ConvergingCombatStat", {"statName"}},
      {"CombatDamage", {"amount", "ownerBasedStats", "targetBasedStats"}},
      {"CombatDamageOverTime", {"modifier"}},
      {"ActorLevelConfig", {"bonusContainer"}},
      {"ActorLevelStatBonus", {"bonus"}},
      {"ActorLevelToughnessBonus", {"bonus"}},
      {"TimedModifier", {"duration", "ownerBasedDurationStats", "targetBasedDurationStats"}},
      {"DurationModifier", {"scaleFactor", "affectsPositiveModifiers", "affectsNegativeModifiers"}},
      {"BlockLevelUpCostConfig", {"baseCost", "perLevelCost"}},
      {"CollectibleGenerator", {"collectibleTable"}},
      {"CollectiblePickUpEffect", {"pickUpRate"}},
      {"CollectibleGenerationEffect", {"traits", "delay", "targeting"}},
      {"AbilityActivationModifier", {}},
      {"AbilityAutoActivationHandler", {"modifier"}},
      {"TapAbilityAccelerator",
       {"gameplayController", "ability", "traits", "block", "numberOfTaps", "quantityToAccellerate"}},
  };
  for (const Expect& e : expected) {
    SCOPED_TRACE(e.type);
    const engine::TypeInfo* type = engine::Reflection::Find(e.type);
    // A missing type ends the whole test, since its fields could not be looked up; a missing field
    // is only reported, and the loop goes on.
    ASSERT_NE(type, nullptr);
    for (const char* field : e.fields) EXPECT_NE(type->FindField(field), nullptr) << field;
  }
  // Both types are in the table above, so reaching this line means that Find returned them and the
  // results can be dereferenced.
  EXPECT_NE(engine::Reflection::Find("Block")->FindMethod("BeginAbilityGameplay"), nullptr);
  EXPECT_NE(engine::Reflection::Find("TapAbilityAccelerator")->FindMethod("OnClick"), nullptr);
}

}  // namespace
}  // namespace velmorratest
