// Who may destroy the model's scene-owned objects: only the scene. Code that deletes a
// plain actor itself, or keeps one by value, does not compile; the world destroys actors,
// turrets and level configurations as it destroys any component.

#include "tests/battle/model_fixtures.h"

#include "battle/model/ActorLevelConfig.h"

#include <type_traits>

namespace velmorratest {
namespace {

using namespace velmorra;

static_assert(!std::is_destructible_v<Actor>, "only the scene destroys actors");
static_assert(!std::is_destructible_v<Turret>, "only the scene destroys turrets");
static_assert(!std::is_destructible_v<ActorLevelConfig>, "only the scene destroys level configurations");

class LifetimeTest : public ModelTest {};

TEST_F(LifetimeTest, TheWorldDestroysActorsTurretsAndLevelConfigurations) {
  Turret* turret = MakeTurret("Turret", {});
  Unit* unit = MakeUnit("Unit", 10);
  auto* plain = Make<Actor>("Plain");
  const engine::Ref<Actor> plainRef = plain;
  ActorLevelConfig* level = AddLevel(unit, "Level 1");
  const engine::Ref<Turret> turretRef = turret;
  const engine::Ref<Unit> unitRef = unit;
  const engine::Ref<ActorLevelConfig> levelRef = level;
  world.Destroy(&turret->GetSceneObject());
  world.Destroy(&unit->GetSceneObject());  // the level configuration goes with its actor
  world.Destroy(plain);
  world.Step();
  EXPECT_FALSE(plainRef);
  EXPECT_FALSE(turretRef);
  EXPECT_FALSE(unitRef);
  EXPECT_FALSE(levelRef);
}

// Data still places them: the registry makes a type whose destructor only the world calls.
TEST_F(LifetimeTest, TheRegistryStillMakesTurretsAndLevelConfigurationsFromData) {
  EXPECT_FALSE(engine::TypeInfoOf<Turret>().IsAbstract());
  EXPECT_FALSE(engine::TypeInfoOf<ActorLevelConfig>().IsAbstract());
  EXPECT_FALSE(engine::TypeInfoOf<Unit>().IsAbstract());
}

}  // namespace
}  // namespace velmorratest
