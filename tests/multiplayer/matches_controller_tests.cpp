// The match list's model: one entry per listed match, dropped and built anew on every change
// the service reports; each entry's opponent name, picture, turn and whether an opponent joined.

#include "tests/multiplayer/MatchTestSupport.h"
#include "tests/support/NamedCase.h"

#include "engine/ui/Localization.h"
#include "multiplayer/controller/MultiplayerMatchesController.h"

namespace mptest {
namespace {

using velmorra::MultiplayerMatchEntry;
using velmorra::MultiplayerMatchesController;

// Adds the match list controller and a count of its updates. The base has already listed its match
// when the listener is attached, so `updates` starts at 0 for the tests.
struct ControllerWorld : MatchWorld {
  MultiplayerMatchesController* controller = nullptr;
  int updates = 0;

  explicit ControllerWorld(bool withOpponent = true) : MatchWorld(withOpponent) {
    engine::WorldScope scope(world);
    controller = MultiplayerMatchesController::SharedController();
    controller->MatchEntriesUpdated.AddFunction(this, [this](MultiplayerMatchesController&) { ++updates; });
  }
  ~ControllerWorld() {
    // This runs before the base destroys the world. The listener captures `this`, so it must go
    // now, and the check avoids touching a controller that is no longer there.
    engine::WorldScope scope(world);
    if (MultiplayerMatchesController::IsSharedControllerCreated()) controller->MatchEntriesUpdated.RemoveAll(this);
  }
  // Takes the text from the world's localization, so the tests do not depend on its wording.
  std::string Placeholder() { return engine::Localization::Of(world).Get(MultiplayerMatchEntry::unknownPlayerLocalizationKey); }
};

TEST(MatchesControllerTest, TheListIsBuiltOnceAndDroppedOnEveryReportedChange) {
  ControllerWorld w;
  engine::WorldScope scope(w.world);
  const auto* first = &w.controller->MultiplayerMatchEntries();
  ASSERT_EQ(first->size(), 1u);
  // Good until the next change drops the list; the test does not use `entry` or `first` after the
  // second match is added.
  MultiplayerMatchEntry* entry = (*first)[0].get();
  EXPECT_EQ(entry->GameNetworkMatch(), w.match.get());
  EXPECT_EQ((&w.controller->MultiplayerMatchEntries())->front().get(), entry) << "same list, same entries";

  // A second match is listed: the list is dropped and its entries let go of their matches.
  auto second = std::make_shared<TestMatch>(w.network);
  second->SetMatchIdentifier("m2");
  w.network->AddAvailableMatch(second);
  EXPECT_EQ(w.updates, 1);
  const auto& rebuilt = w.controller->MultiplayerMatchEntries();
  ASSERT_EQ(rebuilt.size(), 2u);
  EXPECT_EQ(rebuilt[1]->GameNetworkMatch(), second.get());

  // The removal and the load report count separately: one update from adding, one from removing
  // and one from loading make 3.
  w.network->RemoveAvailableMatch(second.get());
  w.network->NotifyAvailableMatchesLoaded();
  EXPECT_EQ(w.updates, 3);
  EXPECT_EQ(w.controller->MultiplayerMatchEntries().size(), 1u);
}

TEST(MatchesControllerTest, NoMatchesGiveAnEmptyListAndStillUpdates) {
  ControllerWorld w;
  engine::WorldScope scope(w.world);
  w.network->RemoveAvailableMatch(w.match.get());
  EXPECT_TRUE(w.controller->MultiplayerMatchEntries().empty());
  // The first update came from the removal. This load has no matches to show but must still tell
  // listeners, giving 2.
  w.network->NotifyAvailableMatchesLoaded();
  EXPECT_EQ(w.updates, 2);
}

struct EntryCase : testsupport::NamedCase {
  bool opponent;
  const char* alias;      // the opponent player's alias
  const char* seatName;   // the participant's display name
  const char* photo;
  bool opponentsTurn;
  const char* expectedName;  // null: the placeholder
  bool expectedFound;
  bool expectedTurn;
};

class MatchEntryTest : public ::testing::TestWithParam<EntryCase> {};

TEST_P(MatchEntryTest, ShowsTheOpponent) {
  const EntryCase& c = GetParam();
  // Starts with the local seat alone, so each case decides whether an opponent joins.
  ControllerWorld w(false);
  engine::WorldScope scope(w.world);
  if (c.opponent) {
    auto* seat = w.match->AddSeat("sB", "pB", w.network, c.seatName);
    seat->Player()->SetAlias(c.alias);
    seat->Player()->SetProfilePhoto(c.photo);
  }
  // The opponent gets the turn if the case asks for it and the seat exists; otherwise it is the
  // local player's.
  w.match->SetCurrentParticipant(c.opponentsTurn && w.B() ? w.B() : w.A());
  const auto& entries = w.controller->MultiplayerMatchEntries();
  ASSERT_EQ(entries.size(), 1u);
  const MultiplayerMatchEntry& entry = *entries[0];
  // The alias comes first, then the seat's name, then the placeholder: "Ben" wins over "Seat
  // name", which appears once the alias is empty.
  EXPECT_EQ(entry.OpponentName(), c.expectedName ? std::string(c.expectedName) : w.Placeholder());
  EXPECT_EQ(entry.OpponentFound(), c.expectedFound);
  EXPECT_EQ(entry.IsPlayerTurn(), c.expectedTurn);
  EXPECT_EQ(entry.OpponentPicture(), c.opponent ? c.photo : "");
}

INSTANTIATE_TEST_SUITE_P(
    Entries, MatchEntryTest,
    ::testing::Values(EntryCase{"StillLooking", false, "", "", "", false, nullptr, false, true},
                      EntryCase{"OpponentByAlias", true, "Ben", "Seat name", "ben.png", true, "Ben", true, false},
                      EntryCase{"EmptyAliasShowsTheSeatName", true, "", "Seat name", "", false, "Seat name", true, true},
                      EntryCase{"NoNameAtAllShowsThePlaceholder", true, "", "", "", false, nullptr, true, true}),
    testsupport::CaseName());

TEST(MatchEntryTest, AnOpponentFoundStaysFoundAndChangesRedraw) {
  ControllerWorld w(false);
  engine::WorldScope scope(w.world);
  // Taken before the opponent joins and used to the end: adding a seat changes this entry and does
  // not drop the list.
  MultiplayerMatchEntry& entry = *w.controller->MultiplayerMatchEntries()[0];
  EXPECT_FALSE(entry.OpponentFound());
  int changes = 0;
  // The counter's address serves as the listener's key, which the removal at the end uses again.
  entry.Changed.AddFunction(&changes, [&](MultiplayerMatchEntry&) { ++changes; });
  w.match->AddSeat("sB", "pB", w.network, "Ben");
  w.match->SetCurrentParticipant(w.B());
  // Joining and the change of turn may each notify, so the test asks for at least one redraw, not
  // an exact number.
  EXPECT_GT(changes, 0);
  EXPECT_TRUE(entry.OpponentFound());
  EXPECT_EQ(entry.OpponentName(), "Ben");
  EXPECT_FALSE(entry.IsPlayerTurn());
  // A current participant without a player is nobody's turn.
  w.match->AddEmptySeat();
  w.match->SetCurrentParticipant(w.match->Participants().back().get());
  EXPECT_FALSE(entry.IsPlayerTurn());
  EXPECT_TRUE(entry.OpponentFound());
  // `changes` is destroyed before `w`, so the listener must be gone before a late notification
  // could write to it.
  entry.Changed.RemoveAll(&changes);
}

}  // namespace
}  // namespace mptest
