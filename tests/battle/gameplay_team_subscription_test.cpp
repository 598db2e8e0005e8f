// The gold and valor generators listen to the team they are given whenever it is given:
// before their creation hook (from creation on), after it (at once), moved or cleared; never
// twice, and nothing once destroyed.

#include "tests/battle/model_fixtures.h"
#include "tests/support/NamedCase.h"

#include "battle/gameplay/CombatGoldGenerator.h"
#include "battle/gameplay/ValorPointsGenerator.h"
#include "battle/model/Team.h"

#include <string>
#include <vector>

namespace velmorratest {
namespace {

using namespace velmorra;

/// One step of wiring a generator: give it a team (or none), create it, destroy it.
enum class Wire { Left, Right, None, Create, Destroy };

struct WiringCase : testsupport::NamedCase {
  std::vector<Wire> steps;  // the generator's object is inactive (not yet created) at first
  const char* listening;    // the handlers each team's event has: "L<n> R<n>"
};

class TeamSubscriptionTest : public ModelTest, public ::testing::WithParamInterface<WiringCase> {
 protected:
  Team* left = MakeTeam("Left", {});
  Team* right = MakeTeam("Right", {});

  /// Runs the steps on a generator of type G; `give` hands it a team.
  template <typename G, typename Give>
  void Run(Give give) {
    engine::SceneObject* object = world.CreateObject("Generator");
    object->SetActive(false);
    G* generator = object->AddComponent<G>();
    for (Wire step : GetParam().steps) {
      switch (step) {
        case Wire::Left: give(*generator, left); break;
        case Wire::Right: give(*generator, right); break;
        case Wire::None: give(*generator, nullptr); break;
        case Wire::Create: object->SetActive(true); break;
        case Wire::Destroy: world.Destroy(object); world.Step(); break;
      }
    }
  }
  template <typename E>
  static std::string Listening(const E& onLeft, const E& onRight) {
    return "L" + std::to_string(onLeft.HandlerCount()) + " R" + std::to_string(onRight.HandlerCount());
  }
};

TEST_P(TeamSubscriptionTest, TheGoldGeneratorListensToTheTeamItWasLastGiven) {
  Run<CombatGoldGenerator>([](CombatGoldGenerator& g, Team* team) { g.SetTeam(team); });
  EXPECT_EQ(Listening(left->TurretActorDefeatedTarget, right->TurretActorDefeatedTarget), GetParam().listening);
}

TEST_P(TeamSubscriptionTest, TheValorGeneratorListensToTheTeamItWasLastGiven) {
  Run<ValorPointsGenerator>([](ValorPointsGenerator& g, Team* team) { g.Configure(team, nullptr); });
  EXPECT_EQ(Listening(left->TurretGameplayEnded, right->TurretGameplayEnded), GetParam().listening);
}

using W = Wire;
INSTANTIATE_TEST_SUITE_P(
    Wiring, TeamSubscriptionTest,
    ::testing::Values(WiringCase{{"GivenBeforeCreation"}, {W::Left, W::Create}, "L1 R0"},
                      WiringCase{{"NotListeningBeforeCreation"}, {W::Left}, "L0 R0"},
                      WiringCase{{"GivenAfterCreation"}, {W::Create, W::Left}, "L1 R0"},
                      WiringCase{{"GivenTwiceBeforeCreation"}, {W::Right, W::Left, W::Create}, "L1 R0"},
                      WiringCase{{"GivenAgainAfterCreation"}, {W::Left, W::Create, W::Left}, "L1 R0"},
                      WiringCase{{"MovedAfterCreation"}, {W::Left, W::Create, W::Right}, "L0 R1"},
                      WiringCase{{"ClearedAfterCreation"}, {W::Left, W::Create, W::None}, "L0 R0"},
                      WiringCase{{"NothingOnceDestroyed"}, {W::Left, W::Create, W::Destroy}, "L0 R0"}),
    testsupport::CaseName());

}  // namespace
}  // namespace velmorratest
