// The match data with the game's own progression: the archives travel as the records the
// account is saved with, the turrets name blocks of the game's catalogue, and the text of a
// fresh and of a finished match is exact, hashes included.

#include "tests/multiplayer/MatchTestSupport.h"

#include "multiplayer/match/ArchiveMatchProgression.h"
#include "progression/Archive.h"
#include "progression/ArchiveController.h"

namespace mptest {
namespace {

using velmorra::ArchiveController;

// The adjacent literals are joined by the compiler and break in the middle of words, so an edit
// must keep the joined text exact. A missing turret leaves its key out, while an empty result list
// is still written as [].
constexpr const char* kFreshMatch =
    R"({"CurrentPhase":1,"ParticipantsData":[{"ParticipantId":"sA","PlayerId":"pA","Archive":{"valorPoints")"
    R"(:40,"blockEntries":{},"sigilSession":{"inscribedSigils":["","",""],"sigilEntries":{},"hash":"1108046)"
    R"(000"},"hash":"642401685"},"BattleResults":[],"hash":"-200430061"}],"hash":"1509215768"})";
// Block entries are written as {} when there are none, as for A, but as an array once there is
// one, as for B. Won is written as 1 and Lost as 2.
constexpr const char* kFinishedMatch =
    R"({"CurrentPhase":3,"ParticipantsData":[{"ParticipantId":"sA","PlayerId":"pA","Archive":{"valorPoints")"
    R"(:40,"blockEntries":{},"sigilSession":{"inscribedSigils":["","",""],"sigilEntries":{},"hash":"1108046)"
    R"(000"},"hash":"642401685"},"Turret":["barracks","archery_range","farm","barracks","base_block"],"Batt)"
    R"(leResults":[{"BattleOutcome":1,"ValorPointReward":35,"IsLocalBattle":true},{"BattleOutcome":2,"Valor)"
    R"(PointReward":12,"IsLocalBattle":false}],"hash":"-1795827417"},{"ParticipantId":"sB","PlayerId":"pB",)"
    R"("Archive":{"valorPoints":120,"blockEntries":[{"blockIdentifier":"catapult","unlocked":true,"masteryL)"
    R"(evel":0,"masteryIdentifiers":{},"hash":"-679031065"}],"sigilSession":{"inscribedSigils":["","",""],")"
    R"(sigilEntries":{},"hash":"1108046000"},"hash":"949285619"},"Turret":["catapult","barracks","farm","ar)"
    R"(chery_range","barracks"],"BattleResults":[{"BattleOutcome":2,"ValorPointReward":10,"IsLocalBattle":f)"
    R"(alse},{"BattleOutcome":1,"ValorPointReward":30,"IsLocalBattle":true}],"hash":"823433534"}],"hash":"-)"
    R"(789807842"})";

// Two worlds stand for two devices, and only the bytes passed by Send connect them.
struct RealDuel {
  MatchWorld a{true, "pA", true};
  MatchWorld b{true, "pB", true};

  RealDuel() {
    // SharedController follows the open WorldScope, so the same call reaches a different account
    // in each world: 40 points for A and 120 for B.
    Within(a, [] { ArchiveController::SharedController()->SetValorPoints(40); });
    Within(b, [] {
      ArchiveController* archive = ArchiveController::SharedController();
      archive->SetValorPoints(120);
      // B's turret uses the catapult, and the receiver refuses blocks the sender hasn't unlocked.
      // The other blocks in the two turrets need no unlocking.
      archive->UnlockItem(archive->GetBlockItem("catapult"), true);
    });
    Within(a, [&] { a.match->SetData({}); });
    Within(b, [&] { b.match->SetData({}); });
  }
  static void Within(MatchWorld& w, const std::function<void()>& act) {
    engine::WorldScope scope(w.world);
    act();
  }
  // The sender reads its own bytes back before the receiver gets them, so both worlds continue
  // from the same written state. A refusal on the receiving side fails the test and prints the
  // text with its fault.
  std::vector<std::uint8_t> Send(MatchWorld& from, MatchWorld& to) {
    std::vector<std::uint8_t> bytes;
    Within(from, [&] {
      bytes = from.match->Data();
      from.match->SetData(bytes);
    });
    bool taken = false;
    Within(to, [&] { taken = to.match->SetData(bytes); });
    EXPECT_TRUE(taken) << Text(bytes) << " " << ToString(to.match->LastFault());
    return bytes;
  }
};

// Five blocks are enough for a finished turret, and a block may appear twice.
const GameNetworkMatchTurret kTurretA{{"barracks", "archery_range", "farm", "barracks", "base_block"}};
const GameNetworkMatchTurret kTurretB{{"catapult", "barracks", "farm", "archery_range", "barracks"}};

// Only A's entry appears: writing the data includes the local participant although no turret was
// set, and B hasn't acted yet.
TEST(ProgressionMatchTest, FreshMatchText) {
  RealDuel duel;
  std::string text;
  RealDuel::Within(duel.a, [&] { text = Text(duel.a.match->Data()); });
  EXPECT_EQ(text, kFreshMatch);
}

// The turns run A builds, B builds, A fights, B fights, and each is sent before the other side
// acts. The fighter records the result for both players, so A ends with 35 and 12 and B with 10
// and 30, in that order.
TEST(ProgressionMatchTest, FinishedMatchTextAndTheArchivesItCarries) {
  RealDuel duel;
  RealDuel::Within(duel.a, [&] {
    duel.a.match->SetTurret(duel.a.A(), kTurretA);
    duel.a.match->EndTurn();
  });
  duel.Send(duel.a, duel.b);
  RealDuel::Within(duel.b, [&] {
    duel.b.match->SetTurret(duel.b.B(), kTurretB);
    duel.b.match->EndTurn();
  });
  duel.Send(duel.b, duel.a);
  RealDuel::Within(duel.a, [&] {
    duel.a.match->AddBattleResult(duel.a.A(), Won(35, true));
    duel.a.match->AddBattleResult(duel.a.B(), Lost(10, false));
    duel.a.match->EndTurn();
  });
  duel.Send(duel.a, duel.b);
  RealDuel::Within(duel.b, [&] {
    duel.b.match->AddBattleResult(duel.b.B(), Won(30, true));
    duel.b.match->AddBattleResult(duel.b.A(), Lost(12, false));
    duel.b.match->EndTurn();
  });
  const auto bytes = duel.Send(duel.b, duel.a);
  EXPECT_EQ(Text(bytes), kFinishedMatch);

  RealDuel::Within(duel.a, [&] {
    auto& match = *duel.a.match;
    EXPECT_EQ(match.CurrentPhase(), MatchPhase::Result);
    // The cast gives null if the match holds another kind of archive, so it is asserted before
    // use.
    auto remote = std::dynamic_pointer_cast<velmorra::ProgressionMatchArchive>(match.GetArchive(duel.a.B()));
    ASSERT_NE(remote, nullptr);
    // A's own account has 40 points, so 120 shows that B's archive travelled in the text.
    EXPECT_EQ(remote->Archive()->ValorPoints(), 120);
    auto local = std::dynamic_pointer_cast<velmorra::ProgressionMatchArchive>(match.GetArchive(duel.a.A()));
    ASSERT_NE(local, nullptr);
    // The addresses are compared because a copy read from the text would hold equal values and go
    // unnoticed.
    EXPECT_EQ(local->Archive(), &ArchiveController::SharedController()->Archive()) << "the local entry is the live archive";
    EXPECT_EQ(match.GetTurret(duel.a.B())->SelectedBlocks, kTurretB.SelectedBlocks);
    EXPECT_EQ(Text(match.Data()), kFinishedMatch) << "the state read writes the same text";
  });
}

// A's device lets the locked block through; it is the receiver that checks the turret against the
// archive sent with it. Send isn't used here because it expects the turn to be taken.
TEST(ProgressionMatchTest, ABlockTheSenderHasNotUnlockedIsRefused) {
  RealDuel duel;
  RealDuel::Within(duel.a, [&] {
    duel.a.match->SetTurret(duel.a.A(), GameNetworkMatchTurret{{"mage_tower", "barracks", "farm", "barracks", "farm"}});
    duel.a.match->EndTurn();
  });
  std::vector<std::uint8_t> bytes;
  RealDuel::Within(duel.a, [&] { bytes = duel.a.match->Data(); });
  RealDuel::Within(duel.b, [&] {
    EXPECT_FALSE(duel.b.match->SetData(bytes));
    EXPECT_EQ(duel.b.match->LastFault(), velmorra::MatchDataFault::TurretBlockLocked);
  });
}

}  // namespace
}  // namespace mptest
