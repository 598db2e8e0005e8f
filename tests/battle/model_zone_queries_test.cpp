// The questions a zone passes on to what stands above it: a block asks its turret, a turret
// its team, and the team its controller; a zone with nothing above, and a neutral zone,
// answer "none" (the neutral zone answers its own neutral targets).

#include "tests/battle/model_fixtures.h"
#include "tests/support/NamedCase.h"

#include <functional>

namespace velmorratest {
namespace {

using namespace velmorra;

class ZoneQueriesTest;

struct ZoneCase : testsupport::NamedCase {
  std::function<ICombatZone*(ZoneQueriesTest&)> zone;
  int opposing;        // the number of opposing targets, -1 for no list
  int neutral;         // the number of neutral targets, -1 for no list
  int neutralActors;   // the number of neutral actors, -1 for none
  bool graveyard;      // whether the dead have somewhere to go
};

/// Two teams of one turret each; the left turret holds two blocks, one neutral zone holds a
/// collectible-like fighter. Blocks and turrets are linked as the battle's beginning links
/// them.
class ZoneQueriesTest : public ModelTest, public ::testing::WithParamInterface<ZoneCase> {
 public:
  Block* keep = MakeBlock("Keep", 100, true);
  Block* archers = MakeBlock("Archers", 100);
  Turret* left = MakeTurret("Left", {keep, archers});
  Turret* right = MakeTurret("Right", {MakeBlock("Gate", 100, true)});
  Team* leftTeam = MakeTeam("Left Team", {left});
  Team* rightTeam = MakeTeam("Right Team", {right});
  NeutralZone* field = MakeNeutralZone("Field");
  Block* loose = MakeBlock("Loose", 100);
  Turret* lone = MakeTurret("Lone", {MakeBlock("Hut", 100)});

  void SetUp() override {
    field->AddActor(MakeUnit("Crystal", 10));
    controller->BeginBattle();
  }
};

TEST_P(ZoneQueriesTest, AZoneAsksWhatStandsAboveIt) {
  const ZoneCase& c = GetParam();
  ICombatZone* zone = c.zone(*this);
  ASSERT_NE(zone, nullptr);
  auto count = [](const OptionalCombatActorList& list) { return list ? static_cast<int>(list->size()) : -1; };
  EXPECT_EQ(count(zone->GetOpposingTargets()), c.opposing);
  EXPECT_EQ(count(zone->GetNeutralTargets()), c.neutral);
  SharedActorList actors = zone->GetNeutralActors();
  EXPECT_EQ(actors ? static_cast<int>(actors->size()) : -1, c.neutralActors);
  EXPECT_EQ(zone->GraveyardContainerTransform() != nullptr, c.graveyard);
}

INSTANTIATE_TEST_SUITE_P(
    Zones, ZoneQueriesTest,
    ::testing::Values(ZoneCase{{"ABlockAsksItsTurretsTeam"}, [](ZoneQueriesTest& t) { return t.archers; }, 1, 1, 1, true},
                      ZoneCase{{"ATurretAsksItsTeam"}, [](ZoneQueriesTest& t) { return t.left; }, 1, 1, 1, true},
                      ZoneCase{{"ABlockWithoutATurretHasNoAnswers"}, [](ZoneQueriesTest& t) { return t.loose; }, -1, -1, -1, false},
                      ZoneCase{{"ATurretWithoutATeamHasNoAnswers"}, [](ZoneQueriesTest& t) { return t.lone; }, -1, -1, -1, false},
                      ZoneCase{{"ANeutralZoneAnswersOnlyItsOwnNeutrals"}, [](ZoneQueriesTest& t) { return t.field; }, -1, 1, 1, true}),
    testsupport::CaseName());

TEST_F(ModelTest, ANeutralZoneBelongsToNoSide) {
  NeutralZone* zone = MakeNeutralZone("Field");
  EXPECT_EQ(zone->ContainerTurret(), nullptr);
  EXPECT_EQ(zone->Team(), nullptr);
  EXPECT_EQ(zone->GameplayController(), nullptr);
  EXPECT_EQ(zone->GetAutoTarget(nullptr), nullptr);
  EXPECT_FALSE(zone->GetAlliedTargets().has_value());
  EXPECT_EQ(zone->FloorIndex(), 0);
  EXPECT_EQ(zone->SelfCombatActor(), nullptr);
}

}  // namespace
}  // namespace velmorratest
