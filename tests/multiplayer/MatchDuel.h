#pragma once
// Two devices' views of one match without a service: each side's match object in its own
// world, and the bytes handed from one to the other, turn by turn.

#include "tests/multiplayer/MatchTestSupport.h"

#include <functional>

namespace mptest {

struct MatchDuel {
  MatchWorld a{true, "pA"};
  MatchWorld b{true, "pB"};
  std::vector<std::uint8_t> last;

  MatchDuel() {
    a.progression->local->valorPoints = 40;
    b.progression->local->valorPoints = 120;
    b.progression->local->unlocked = {"Spire"};
    Within(a, [&] { a.match->SetData({}); });
    Within(b, [&] { b.match->SetData({}); });
  }

  static void Within(MatchWorld& w, const std::function<void()>& act) {
    engine::WorldScope scope(w.world);
    act();
  }
  // The bytes of `from`'s turn, as the service confirms them back to it.
  std::vector<std::uint8_t> Sent(MatchWorld& from) {
    Within(from, [&] {
      last = from.match->Data();
      from.match->SetData(last);
    });
    return last;
  }
  bool Receive(MatchWorld& to, const std::vector<std::uint8_t>& bytes) {
    bool taken = false;
    Within(to, [&] { taken = to.match->SetData(bytes); });
    return taken;
  }
  // B's turret, with the block B bought.
  static GameNetworkMatchTurret BTurret() { return GameNetworkMatchTurret{{"Gate", "Spire", "Wall", "Tower", "Forge"}}; }
  // Building: A builds and ends the turn; B receives, builds and ends it (phase Battle).
  void BuildBoth() {
    Within(a, [&] {
      a.match->SetTurret(a.A(), Turret(5));
      a.match->EndTurn();
    });
    ASSERT_TRUE(Receive(b, Sent(a)));
    Within(b, [&] {
      b.match->SetTurret(b.B(), BTurret());
      b.match->EndTurn();
    });
  }
  // A's battle turn: A's turret won 35, B's lost with 10.
  void BattleA() {
    Within(a, [&] {
      a.match->AddBattleResult(a.A(), Won(35, true));
      a.match->AddBattleResult(a.B(), Lost(10, false));
      a.match->EndTurn();
    });
  }
  // B's battle turn: B's turret won 30, A's lost with 12.
  void BattleB() {
    Within(b, [&] {
      b.match->AddBattleResult(b.B(), Won(30, true));
      b.match->AddBattleResult(b.A(), Lost(12, false));
      b.match->EndTurn();
    });
  }
};

}  // namespace mptest
