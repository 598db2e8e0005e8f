// The game service stand-ins, both behind one interface: a whole match between two devices,
// the order in which answers and notices arrive, and every refused request.

#include "tests/services/ServiceTestSupport.h"

#include "engine/core/Log.h"
#include "engine/math/Guid.h"
#include "engine/math/Random.h"

#include <functional>

namespace servicetest {
namespace {

using engine::GameServiceEventKind;
using engine::ParticipantOutcome;
using engine::ParticipantResult;

// Puts the in-memory hub and the file store through the same requests and compares the answers as
// text, so both must agree down to revision numbers and error wording. A request returns only its
// id; the answer comes out of a later Poll, which can also bring changes made by other devices.
// AnswerOf demands exactly one event, so tests take pending notices with Poll first, unless the
// answer itself carries the change. The second half runs a table of refused requests: a shared
// match is set up, each case moves it on and makes its request, and every player's list must stay
// as it was.
class GameServiceTest : public ::testing::TestWithParam<ServiceKind> {
 protected:
  ScratchFolder folder_;
  Devices devices_{GetParam(), folder_.Path()};
};

// Ends each test's name with the service it ran on instead of a bare index.
std::string KindCaseName(const ::testing::TestParamInfo<ServiceKind>& info) { return KindName(info.param); }

TEST_P(GameServiceTest, TwoDevicesPlayAWholeMatch) {
  auto alice = devices_.Connect("Alice");
  auto bob = devices_.Connect("Bob");
  SignIn(*alice);
  SignIn(*bob);

  // Alice makes a match: no opponent yet, her turn first.
  auto made = AnswerOf(*alice, alice->AutoMatch());
  ASSERT_TRUE(made.match);
  const std::string id = made.match->matchId;
  EXPECT_TRUE(engine::IsGuidText(id));
  // The revision starts at 1 and rises by one with each accepted change, which makes it a running
  // count for the whole test: the first turn gives 2, Bob's joining 3, and Alice's closing Finish
  // 8.
  EXPECT_EQ(Describe(made), "MatchMade ok: AutoMatching turn=Alice data='' seats=Alice:Joined rev=1");
  EXPECT_TRUE(made.match->IsLocalTurn());

  // Her first turn goes to auto-matching; Bob's auto-match pairs him with her match.
  EXPECT_EQ(Describe(AnswerOf(*alice, alice->TakeTurn(id, Bytes("built A"), ""))),
            "TurnTaken ok: AutoMatching turn=nobody data='built A' seats=Alice:Joined rev=2");
  // Alice passed "" as the next participant, which leaves the turn with nobody and the match open.
  // Bob's request therefore makes no match of its own: he takes the second seat, gets the turn,
  // and the match becomes Active.
  auto joined = AnswerOf(*bob, bob->AutoMatch());
  ASSERT_TRUE(joined.match);
  EXPECT_EQ(joined.match->matchId, id);
  EXPECT_EQ(Describe(joined), "MatchMade ok: Active turn=Bob data='built A' seats=Alice:Joined,Bob:Joined rev=3");
  // Seats stand in the order in which they were taken, so the first is Alice's. Turns are passed
  // by these participant ids and not by player ids.
  const std::string alicePid = joined.match->participants[0].participantId;
  const std::string bobPid = joined.match->localParticipantId;
  // Alice asked for nothing here; what another device did arrives as a MatchChanged event.
  EXPECT_EQ(PollText(*alice), "MatchChanged ok: Active turn=Bob data='built A' seats=Alice:Joined,Bob:Joined rev=3");

  // Turns alternate; each device hears of the other's turn with its bytes.
  AnswerOf(*bob, bob->TakeTurn(id, Bytes("built B"), alicePid));
  EXPECT_EQ(PollText(*alice), "MatchChanged ok: Active turn=Alice data='built B' seats=Alice:Joined,Bob:Joined rev=4");
  AnswerOf(*alice, alice->TakeTurn(id, Bytes("fought A"), bobPid));
  EXPECT_EQ(PollText(*bob), "MatchChanged ok: Active turn=Bob data='fought A' seats=Alice:Joined,Bob:Joined rev=5");
  // Bob's last battle keeps the turn with him, then he finishes first.
  AnswerOf(*bob, bob->TakeTurn(id, Bytes("fought B"), bobPid));
  const std::vector<ParticipantOutcome> results{{bobPid, ParticipantResult::Win}, {alicePid, ParticipantResult::Loss}};
  // Bob hands in results for both seats, but only his own becomes Finished; Alice's stays Joined
  // with her Loss already recorded. The match as a whole is Complete from this moment.
  EXPECT_EQ(Describe(AnswerOf(*bob, bob->Finish(id, Bytes("final"), results))),
            "MatchFinished ok: Complete turn=nobody data='final' seats=Alice:Joined:Loss,Bob:Finished:Win rev=7");
  EXPECT_EQ(PollText(*alice),
            "MatchChanged ok: Complete turn=nobody data='final' seats=Alice:Joined:Loss,Bob:Finished:Win rev=7");
  // Alice may still finish the completed match because her own seat has not done so. Only her
  // seat's status and the revision change.
  EXPECT_EQ(Describe(AnswerOf(*alice, alice->Finish(id, Bytes("final"), results))),
            "MatchFinished ok: Complete turn=nobody data='final' seats=Alice:Finished:Loss,Bob:Finished:Win rev=8");
  EXPECT_EQ(PollText(*bob),
            "MatchChanged ok: Complete turn=nobody data='final' seats=Alice:Finished:Loss,Bob:Finished:Win rev=8");

  // Both lists hold the one match, each with its own seat marked.
  auto aliceList = AnswerOf(*alice, alice->LoadMatches());
  auto bobList = AnswerOf(*bob, bob->LoadMatches());
  ASSERT_EQ(aliceList.matches.size(), 1u);
  ASSERT_EQ(bobList.matches.size(), 1u);
  EXPECT_EQ(aliceList.matches[0].localParticipantId, alicePid);
  EXPECT_EQ(bobList.matches[0].localParticipantId, bobPid);
  // The local seat is the one field that differs between the two devices. With it made equal in
  // Alice's copy, the comparison below covers all the rest of the record.
  aliceList.matches[0].localParticipantId = bobPid;
  EXPECT_EQ(aliceList.matches[0], bobList.matches[0]);
  EXPECT_EQ(PollText(*alice), "");
}

TEST_P(GameServiceTest, MatchDataIsDeliveredByteForByte) {
  auto alice = devices_.Connect("Alice");
  auto bob = devices_.Connect("Bob");
  SignIn(*alice);
  SignIn(*bob);
  const std::string id = AnswerOf(*alice, alice->AutoMatch()).match->matchId;
  std::vector<std::uint8_t> everyByte;
  // Covers all 256 values, among them zero, which would cut off a C string, and 255, which never
  // occurs in UTF-8. The counter is an int because an unsigned byte could not fall below zero and
  // end the loop.
  for (int b = 255; b >= 0; --b) everyByte.push_back(static_cast<std::uint8_t>(b));
  AnswerOf(*alice, alice->TakeTurn(id, everyByte, ""));
  const auto joined = AnswerOf(*bob, bob->AutoMatch());
  EXPECT_EQ(joined.match->data, everyByte);

  // Exactly at the limit and still accepted; the TurnWithTooMuchData case below sends one byte
  // more and is refused.
  const std::vector<std::uint8_t> largest(engine::kMaxMatchDataBytes, 0x5a);
  AnswerOf(*bob, bob->TakeTurn(id, largest, joined.match->participants[0].participantId));
  const auto changed = alice->Poll();
  // Alice has not polled since Bob joined, so his joining and his turn reach her as a single
  // notice with the latest data.
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_EQ(changed[0].match->data, largest);
}

TEST_P(GameServiceTest, CancellingEndsTheMatchForBoth) {
  auto [alice, bob, id, alicePid, bobPid] = StartJoinedMatch(devices_);
  // Cancelling takes the turn away but keeps the match data, and both seats stay Joined.
  EXPECT_EQ(Describe(AnswerOf(*bob, bob->Cancel(id))),
            "MatchCanceled ok: Canceled turn=nobody data='built A' seats=Alice:Joined,Bob:Joined rev=4");
  EXPECT_EQ(PollText(*alice), "MatchChanged ok: Canceled turn=nobody data='built A' seats=Alice:Joined,Bob:Joined rev=4");
  EXPECT_EQ(Describe(AnswerOf(*alice, alice->TakeTurn(id, Bytes("x"), ""))),
            "TurnTaken failed: match " + id + " was canceled");
}

TEST_P(GameServiceTest, LeavingCancelsTheMatchAndMarksTheSeat) {
  auto [alice, bob, id, alicePid, bobPid] = StartJoinedMatch(devices_);
  // Alice can leave although it is Bob's turn. One departure cancels the match for both, yet only
  // her seat is marked Left.
  EXPECT_EQ(Describe(AnswerOf(*alice, alice->Leave(id))),
            "MatchLeft ok: Canceled turn=nobody data='built A' seats=Alice:Left,Bob:Joined rev=4");
  EXPECT_EQ(PollText(*bob), "MatchChanged ok: Canceled turn=nobody data='built A' seats=Alice:Left,Bob:Joined rev=4");
}

TEST_P(GameServiceTest, AutoMatchingPairsWithTheOldestWaitingMatchOfAnotherPlayer) {
  auto alice = devices_.Connect("Alice");
  auto bob = devices_.Connect("Bob");
  auto carol = devices_.Connect("Carol");
  SignIn(*alice);
  SignIn(*bob);
  SignIn(*carol);
  // Alice's own second request never pairs with her first match; a match whose first turn was
  // not taken yet is not offered to anyone.
  const std::string first = AnswerOf(*alice, alice->AutoMatch()).match->matchId;
  // Alice's match exists already, but she has not passed her first turn, so Bob is given a match
  // of his own instead of her second seat.
  const std::string notYetOffered = AnswerOf(*bob, bob->AutoMatch()).match->matchId;
  AnswerOf(*alice, alice->TakeTurn(first, Bytes("a"), ""));
  // Now her first match is waiting for an opponent, but it is her own, so she gets another new
  // one.
  const std::string second = AnswerOf(*alice, alice->AutoMatch()).match->matchId;
  EXPECT_NE(second, first);
  AnswerOf(*alice, alice->TakeTurn(second, Bytes("a2"), ""));

  // Two matches of Alice are open at this point, and Carol is given the older one first.
  EXPECT_EQ(AnswerOf(*carol, carol->AutoMatch()).match->matchId, first);
  EXPECT_EQ(AnswerOf(*carol, carol->AutoMatch()).match->matchId, second);
  // Both open matches are taken. Bob's is still on its first turn and not on offer, so Carol gets
  // a new match that waits for an opponent itself.
  const auto made = AnswerOf(*carol, carol->AutoMatch());
  EXPECT_NE(made.match->matchId, notYetOffered);
  EXPECT_EQ(made.match->status, engine::MatchStatus::AutoMatching);
}

TEST_P(GameServiceTest, AnswersComeOnlyFromPollInRequestOrderThenChanges) {
  auto alice = devices_.Connect("Alice");
  auto bob = devices_.Connect("Bob");
  const engine::RequestId signIn = alice->SignIn();
  EXPECT_FALSE(alice->IsSignedIn());  // nothing happens before the answer is taken
  EXPECT_FALSE(alice->LocalPlayer());
  EXPECT_EQ(PollText(*alice), "SignedIn ok: Alice");
  EXPECT_EQ(alice->LocalPlayer()->displayName, "Alice");
  SignIn(*bob);

  const std::string id = AnswerOf(*alice, alice->AutoMatch()).match->matchId;
  AnswerOf(*alice, alice->TakeTurn(id, Bytes("built A"), ""));
  const auto joined = AnswerOf(*bob, bob->AutoMatch());
  const std::string alicePid = joined.match->participants[0].participantId;
  // Alice is not polled after this on purpose: she is now two changes behind, Bob's joining at
  // revision 3 and this turn at revision 4.
  AnswerOf(*bob, bob->TakeTurn(id, Bytes("built B"), alicePid));

  // Two requests, then one Poll: both answers in order, and the change Bob made before them
  // is carried by the answers rather than reported on its own.
  const engine::RequestId load = alice->LoadMatches();
  // Allowed although Alice has not yet heard that it is her turn: the service judges the request
  // by the stored match and not by what the device was last told.
  const engine::RequestId turn = alice->TakeTurn(id, Bytes("fought A"), joined.match->localParticipantId);
  // Request ids rise within a client, even with other requests in between.
  EXPECT_GT(load, signIn);
  EXPECT_GT(turn, load);
  const auto events = alice->Poll();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].request, load);
  EXPECT_EQ(events[1].request, turn);
  EXPECT_EQ(Describe(events[1]), "TurnTaken ok: Active turn=Bob data='fought A' seats=Alice:Joined,Bob:Joined rev=5");

  // Several changes by the other device between two polls are one notice with the latest state.
  const std::string bobPid = joined.match->localParticipantId;
  EXPECT_EQ(PollText(*bob), "MatchChanged ok: Active turn=Bob data='fought A' seats=Alice:Joined,Bob:Joined rev=5");
  AnswerOf(*bob, bob->TakeTurn(id, Bytes("fought B"), bobPid));
  // The turn before this one kept the turn with Bob, which is why he can move twice in a row.
  // Alice then sees revision 7 at once and never hears of revision 6.
  AnswerOf(*bob, bob->TakeTurn(id, Bytes("fought B again"), alicePid));
  EXPECT_EQ(PollText(*alice),
            "MatchChanged ok: Active turn=Alice data='fought B again' seats=Alice:Joined,Bob:Joined rev=7");

  // A change that a load has already shown is not reported again.
  AnswerOf(*alice, alice->TakeTurn(id, Bytes("x"), bobPid));
  // Takes the notice of Alice's turn, so that nothing from before is pending on Bob's side.
  bob->Poll();
  AnswerOf(*bob, bob->TakeTurn(id, Bytes("y"), alicePid));
  const engine::RequestId again = alice->LoadMatches();
  const auto loaded = alice->Poll();
  // Bob's last turn came before this load, so the loaded list shows it already. It may not appear
  // as a notice of its own, neither in this Poll nor in the next.
  ASSERT_EQ(loaded.size(), 1u);
  EXPECT_EQ(loaded[0].request, again);
  EXPECT_EQ(PollText(*alice), "");
}

TEST_P(GameServiceTest, ASignInThatIsConfiguredToFailSignsNobodyIn) {
  // The second argument goes into the account as the sign-in error, and the service has to hand it
  // back word for word.
  auto alice = devices_.Connect("Alice", "the service is down for maintenance");
  EXPECT_EQ(Describe(AnswerOf(*alice, alice->SignIn())), "SignedIn failed: the service is down for maintenance");
  EXPECT_FALSE(alice->IsSignedIn());
  EXPECT_FALSE(alice->LocalPlayer());
  // After the failed sign-in a request still gets an answer of its own kind, only a failed one.
  EXPECT_EQ(Describe(AnswerOf(*alice, alice->AutoMatch())), "MatchMade failed: not signed in");
}

TEST_P(GameServiceTest, AchievementsScoresAndScreensAreRecordedWhileSignedIn) {
  auto alice = devices_.Connect("Alice");
  engine::LogCapture log;
  alice->UnlockAchievement("rookie");  // before sign-in: dropped
  SignIn(*alice);
  alice->UnlockAchievement("rookie");
  alice->UnlockAchievement("rookie");
  alice->UnlockAchievement("bad id with blanks");
  alice->SubmitScore("won_matches", 12);
  alice->SubmitScore("", 3);
  alice->ShowScreen(engine::ServiceScreen::Leaderboards);
  alice->ShowScreen(engine::ServiceScreen::MatchInbox);

  // Of the four unlocks the first came before sign-in and the last has a malformed id. The
  // repeated one stays, because the list records requests and not distinct achievements.
  EXPECT_EQ(alice->AchievementUnlocks(), (std::vector<std::string>{"rookie", "rookie"}));
  // The score for the empty leaderboard id is dropped and logged, so one of the two submissions is
  // left.
  EXPECT_EQ(alice->ScoreSubmissions(), (std::vector<engine::ScoreSubmission>{{"won_matches", 12}}));
  EXPECT_EQ(alice->ScreenRequests(),
            (std::vector<engine::ServiceScreen>{engine::ServiceScreen::Leaderboards, engine::ServiceScreen::MatchInbox}));
  EXPECT_TRUE(log.Contains("achievement unlock dropped: not signed in"));
  EXPECT_TRUE(log.Contains("malformed achievement id \"bad id with blanks\""));
  EXPECT_TRUE(log.Contains("malformed leaderboard id \"\""));
  EXPECT_EQ(PollText(*alice), "");  // none of them has an answer
}

// Runs every test of the fixture once on each service.
INSTANTIATE_TEST_SUITE_P(Services, GameServiceTest,
                         ::testing::Values(ServiceKind::InMemoryHub, ServiceKind::FileStore), KindCaseName);

// --- refused requests ------------------------------------------------------------------------

// A match between Alice and Bob in which it is Bob's turn, and a third player who has no seat.
struct RefusalFixture {
  // Bob and Alice are signed in by StartJoinedMatch, so only Carol is left to do here.
  explicit RefusalFixture(Devices& devices) : match(StartJoinedMatch(devices)), carol(devices.Connect("Carol")) {
    SignIn(*carol);
  }
  // Has to come first: the references below bind to its members, and members are initialised in
  // the order they are declared.
  JoinedMatch match;
  std::unique_ptr<engine::LocalGameServiceClient>& alice = match.alice;
  std::unique_ptr<engine::LocalGameServiceClient>& bob = match.bob;
  std::unique_ptr<engine::LocalGameServiceClient> carol;
  // A reference and not const, so that a prepare step can point the case at another match. The
  // expected error is filled in from it afterwards.
  std::string& id = match.id;
  const std::string& alicePid = match.alicePid;
  const std::string& bobPid = match.bobPid;

  void FinishForBob() {
    // The empty result list is accepted, so the match completes with no result recorded for either
    // seat.
    AnswerOf(*bob, bob->Finish(id, Bytes("final"), std::vector<ParticipantOutcome>{}));
    alice->Poll();
  }
};

struct RefusalCase {
  // Follows the service kind in the test's name, so it may hold only letters, digits and
  // underscores and must be unique in the table.
  std::string name;
  // Brings the match to where the request is refused (may be empty).
  std::function<void(RefusalFixture&)> prepare;
  // Makes the refused request; returns the client that made it and its request.
  std::function<std::pair<engine::GameServiceClient*, engine::RequestId>(RefusalFixture&)> request;
  // The expected error; "{match}" stands for the match id.
  std::string error;
};

// A well-formed id that none of the matches or seats has. The fixed seed makes each call return
// the same text, so a case can use it both in the request and in the expected error.
std::string Unknown() {
  engine::Random random(99);
  return engine::NewGuidText(random);
}

const std::vector<RefusalCase>& RefusalCases() {
  using F = RefusalFixture;
  // These three steps are shared by several cases. They capture nothing, so the copies kept in the
  // static table remain valid after this function returns.
  const auto finishForBob = [](F& f) { f.FinishForBob(); };
  const auto carolWaits = [](F& f) {
    // From here on the case is about Carol's own waiting match and no longer about the one between
    // Alice and Bob.
    f.id = AnswerOf(*f.carol, f.carol->AutoMatch()).match->matchId;
    AnswerOf(*f.carol, f.carol->TakeTurn(f.id, Bytes("c"), ""));
  };
  const auto aliceCancels = [](F& f) {
    // Alice may cancel although it is Bob's turn.
    AnswerOf(*f.alice, f.alice->Cancel(f.id));
    f.bob->Poll();
  };
  // Built once, on the first call, which happens while the tests are being registered; test names
  // and test bodies then use the same entries by index.
  static const std::vector<RefusalCase> cases = {
      {"TurnByTheParticipantNotOnTurn", {},
       [](F& f) { return std::pair{f.alice.get(), f.alice->TakeTurn(f.id, Bytes("x"), f.bobPid)}; },
       "it is not this player's turn in match {match}"},
      {"TurnBeforeTheOpponentCame", carolWaits,
       [](F& f) { return std::pair{f.carol.get(), f.carol->TakeTurn(f.id, Bytes("again"), "")}; },
       "match {match} is waiting for an opponent"},
      {"TurnOnAnUnknownMatch", [](F& f) { f.id = Unknown(); },
       [](F& f) { return std::pair{f.bob.get(), f.bob->TakeTurn(f.id, Bytes("x"), f.alicePid)}; },
       "unknown match {match}"},
      {"TurnOnAMalformedMatchId", {},
       [](F& f) { return std::pair{f.bob.get(), f.bob->TakeTurn("../../etc/passwd", Bytes("x"), f.alicePid)}; },
       "malformed match id \"../../etc/passwd\""},
      {"TurnOnAFinishedMatch", finishForBob,
       [](F& f) { return std::pair{f.bob.get(), f.bob->TakeTurn(f.id, Bytes("x"), f.alicePid)}; },
       "match {match} is finished"},
      {"TurnOnACanceledMatch", aliceCancels,
       [](F& f) { return std::pair{f.bob.get(), f.bob->TakeTurn(f.id, Bytes("x"), f.alicePid)}; },
       "match {match} was canceled"},
      {"TurnByAPlayerWithoutASeat", {},
       [](F& f) { return std::pair{f.carol.get(), f.carol->TakeTurn(f.id, Bytes("x"), f.alicePid)}; },
       "this player has no seat in match {match}"},
      {"TurnToAnUnknownParticipant", {},
       [](F& f) { return std::pair{f.bob.get(), f.bob->TakeTurn(f.id, Bytes("x"), Unknown())}; },
       "next participant \"" + Unknown() + "\" has no seat in match {match}"},
      {"TurnToAutoMatchingWhenBothSeatsAreTaken", {},
       [](F& f) { return std::pair{f.bob.get(), f.bob->TakeTurn(f.id, Bytes("x"), "")}; },
       "match {match} has no open seat to pass the turn to"},
      {"TurnWithTooMuchData", {},
       [](F& f) {
         // One byte over the limit: 131072 + 1 gives the 131073 in the message. The content is all
         // zeros and plays no part.
         return std::pair{f.bob.get(),
                          f.bob->TakeTurn(f.id, std::vector<std::uint8_t>(engine::kMaxMatchDataBytes + 1), f.alicePid)};
       },
       "match data of 131073 bytes is larger than the limit of 131072"},
      {"FinishTwice", finishForBob, [](F& f) { return std::pair{f.bob.get(), f.bob->Finish(f.id, Bytes("x"), {})}; },
       "this player already finished match {match}"},
      {"FinishBeforeAnOpponentCame", carolWaits,
       [](F& f) { return std::pair{f.carol.get(), f.carol->Finish(f.id, Bytes("x"), {})}; },
       "match {match} has no opponent yet"},
      {"FinishWithAResultForAStranger", {},
       [](F& f) {
         // The unknown id has to sink the whole request: Bob's own finish may not go through with
         // only this entry left out.
         const std::vector<ParticipantOutcome> results{{Unknown(), ParticipantResult::Win}};
         return std::pair{f.bob.get(), f.bob->Finish(f.id, Bytes("x"), results)};
       },
       "result for participant \"" + Unknown() + "\" who has no seat in match {match}"},
      {"CancelAFinishedMatch", finishForBob, [](F& f) { return std::pair{f.alice.get(), f.alice->Cancel(f.id)}; },
       "match {match} is finished"},
      {"LeaveACanceledMatch", aliceCancels, [](F& f) { return std::pair{f.alice.get(), f.alice->Leave(f.id)}; },
       "match {match} was canceled"},
  };
  return cases;
}

// The parameter pairs a service with an index into RefusalCases(), so each case is checked on both
// services.
class RefusalTest : public ::testing::TestWithParam<std::tuple<ServiceKind, std::size_t>> {
 protected:
  ScratchFolder folder_;
  Devices devices_{std::get<0>(GetParam()), folder_.Path()};
};

TEST_P(RefusalTest, IsAnsweredWithTheServiceErrorAndChangesNothing) {
  const RefusalCase& refusal = RefusalCases()[std::get<1>(GetParam())];
  RefusalFixture f(devices_);
  // A case with no preparation holds an empty std::function, and calling that would throw.
  if (refusal.prepare) refusal.prepare(f);
  // What each player's list holds before the refused request.
  std::vector<std::vector<engine::MatchRecord>> before;
  // Loading also brings each device up to date, so whatever a device reports later can only come
  // from the refused request.
  for (auto* client : {f.alice.get(), f.bob.get(), f.carol.get()}) before.push_back(AnswerOf(*client, client->LoadMatches()).matches);

  auto [client, request] = refusal.request(f);
  std::string expected = refusal.error;
  // Done after the preparation, which may have changed f.id. The 7 is the length of "{match}"; an
  // error without the placeholder, such as the one for a malformed id, is compared as it stands.
  if (const auto at = expected.find("{match}"); at != std::string::npos) expected.replace(at, 7, f.id);
  const auto events = client->Poll();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].request, request);
  EXPECT_FALSE(events[0].succeeded);
  EXPECT_EQ(events[0].error, expected);
  // The refused answer carries no match record, so a caller has to look at succeeded before it
  // uses the match.
  EXPECT_FALSE(events[0].match);

  // Nothing changed, and nobody hears of a change.
  std::size_t i = 0;
  for (auto* other : {f.alice.get(), f.bob.get(), f.carol.get()}) {
    EXPECT_EQ(PollText(*other), "");
    // The clients come in the same order as when the lists were taken, so i matches each with its
    // own. Whole records are compared, revision included, so even a change that left the rest
    // alike would be noticed.
    EXPECT_EQ(AnswerOf(*other, other->LoadMatches()).matches, before[i++]);
  }
}

INSTANTIATE_TEST_SUITE_P(Services, RefusalTest,
                         ::testing::Combine(::testing::Values(ServiceKind::InMemoryHub, ServiceKind::FileStore),
                                            ::testing::Range<std::size_t>(0, RefusalCases().size())),
                         [](const ::testing::TestParamInfo<std::tuple<ServiceKind, std::size_t>>& info) {
                           // Gives names such as "InMemoryHub_FinishTwice".
                           return KindName(std::get<0>(info.param)) + "_" +
                                  RefusalCases()[std::get<1>(info.param)].name;
                         });

TEST(GameServiceRequests, BeforeSignInEveryRequestFailsWithItsOwnAnswer) {
  auto hub = engine::InMemoryGameServiceHub::Create();
  auto client = hub->Connect({"Alice", ""});
  // Well formed, so the missing sign-in is the only thing wrong with the requests that use it.
  const std::string id = Unknown();
  // The six requests are made without a Poll in between. One Poll then has to bring six answers in
  // that order, each of the kind that belongs to its request.
  client->LoadMatches();
  client->AutoMatch();
  client->TakeTurn(id, Bytes("x"), "");
  client->Finish(id, Bytes("x"), {});
  client->Cancel(id);
  client->Leave(id);
  EXPECT_EQ(PollText(*client),
            "MatchesLoaded failed: not signed in | MatchMade failed: not signed in | TurnTaken failed: not signed in | "
            "MatchFinished failed: not signed in | MatchCanceled failed: not signed in | MatchLeft failed: not signed in");
}

TEST(GameServiceRequests, ABadDisplayNameIsReplaced) {
  engine::LogCapture log;
  auto hub = engine::InMemoryGameServiceHub::Create();
  // The line break makes the name unusable. The client replaces it and still signs in, where a
  // refusal would have failed SignIn below.
  auto client = hub->Connect({"line\nbreak", ""});
  SignIn(*client);
  EXPECT_EQ(client->LocalPlayer()->displayName, "Player");
  // The log shows a "?" where the line break was, so the bad name cannot split the entry in two.
  EXPECT_TRUE(log.Contains("display name \"line?break\" is not"));
}

}  // namespace
}  // namespace servicetest
