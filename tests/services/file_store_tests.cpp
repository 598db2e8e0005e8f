// The file-backed store on its own: files it did not write, files a killed writer left, the
// lock, and the player file that keeps a profile's identity.

#include "tests/services/ServiceTestSupport.h"

#include "engine/core/Log.h"
#include "engine/math/Guid.h"
#include "engine/math/Random.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <functional>
#include <nlohmann/json.hpp>

namespace servicetest {
namespace {

using Json = nlohmann::json;

using testsupport::ReadBytes;
using testsupport::WriteBytes;

// Plays matches on the file-backed service and alters its store folder by hand, to see what the
// clients make of it. The clients of one test share a store folder, while each profile has its own
// player file. StartMatch() brings Alice and Bob to revision 3 with Bob on turn; a test then
// spoils, adds or locks files, and the next Poll or request shows how a device reacts. Log
// captures are opened after that set-up, so their counts cover only what the test itself provokes.
class FileStoreTest : public ::testing::Test {
 protected:
  ScratchFolder folder_;
  // Built from folder_, so it has to be declared after it.
  Devices devices_{ServiceKind::FileStore, folder_.Path()};

  // The tests rely on this layout: one file per match, named after the match id, in "matches"
  // under the store folder.
  fs::path Matches() const { return devices_.StoreFolder() / "matches"; }
  fs::path MatchFile(const std::string& id) const { return Matches() / (id + ".json"); }

  JoinedMatch StartMatch() { return StartJoinedMatch(devices_); }
};

// --- files the store did not write ------------------------------------------------------------

struct BadFileCase {
  // Becomes part of the test's name, so it may hold only letters, digits and underscores and must
  // be unique in the list.
  std::string name;
  // Spoils the match file of a running match (the Json of the good file is given).
  std::function<void(const fs::path& file, Json good)> spoil;
  // A piece of the expected log line that gives the reason, so a file refused for some other
  // reason fails the test.
  std::string logged;
};

// A well-formed id that belongs to nothing in the match, so a file carrying it is refused for
// naming a stranger and not for its form. The fixed seed gives the same id on every call.
std::string OtherId() {
  engine::Random random(7);
  return engine::NewGuidText(random);
}

const std::vector<BadFileCase>& BadFileCases() {
  // Built on first use, because the test registration below already calls this function while
  // static objects are being initialised. The registration, the test names and the test bodies all
  // index this one list.
  static const std::vector<BadFileCase> cases = {
      {"TornInTheMiddle", [](const fs::path& file, Json good) { WriteBytes(file, good.dump().substr(0, 90)); },
       "it is not valid JSON"},
      {"Empty", [](const fs::path& file, Json) { WriteBytes(file, ""); }, "it is not valid JSON"},
      {"NotAnObject", [](const fs::path& file, Json) { WriteBytes(file, "[1,2,3]"); }, "the top level is not an object"},
      {"OtherFormat", [](const fs::path& file, Json good) { good["format"] = 2; WriteBytes(file, good.dump()); },
       "\"format\" is missing or not 1"},
      {"IdOfAnotherFile", [](const fs::path& file, Json good) { good["matchId"] = OtherId(); WriteBytes(file, good.dump()); },
       "\"matchId\" is not the id of its file name"},
      {"RevisionNotANumber", [](const fs::path& file, Json good) { good["revision"] = "7"; WriteBytes(file, good.dump()); },
       "\"revision\" is not a positive integer"},
      {"UnknownStatus", [](const fs::path& file, Json good) { good["status"] = "Paused"; WriteBytes(file, good.dump()); },
       "\"status\" is not a match status"},
      {"PlayerIdIsAPath",
       [](const fs::path& file, Json good) {
         good["participants"][0]["playerId"] = "../../secrets";
         WriteBytes(file, good.dump());
       },
       "a participant's ids are not of the store's form"},
      {"ThreeSeats",
       [](const fs::path& file, Json good) {
         // The third seat is a copy of the first, so the list also holds a duplicate; the expected
         // message shows that the number of seats is judged first.
         good["participants"].push_back(good["participants"][0]);
         WriteBytes(file, good.dump());
       },
       "\"participants\" is not a list of one or two seats"},
      {"TwoSeatsOfOnePlayer",
       [](const fs::path& file, Json good) {
         // Only the player is shared; the two participant ids stay different, so this reaches the
         // player half of the check.
         good["participants"][1]["playerId"] = good["participants"][0]["playerId"];
         WriteBytes(file, good.dump());
       },
       "two seats share a participant or a player"},
      {"ActiveWithOneSeat",
       [](const fs::path& file, Json good) {
         good["participants"].erase(1);
         // The removed seat was Bob's and the turn was his. Without clearing it the file would
         // also name a missing seat, and the case would no longer be about the number of seats
         // alone.
         good["pendingParticipantId"] = "";
         WriteBytes(file, good.dump());
       },
       "the number of seats does not fit the status"},
      {"TurnOfAStranger",
       [](const fs::path& file, Json good) { good["pendingParticipantId"] = OtherId(); WriteBytes(file, good.dump()); },
       "\"pendingParticipantId\" names no seat of the match"},
      {"DataNotBase64", [](const fs::path& file, Json good) { good["data"] = "not base64!"; WriteBytes(file, good.dump()); },
       "\"data\" is not match data in base64"},
      {"NameWithAControlCharacter",
       [](const fs::path& file, Json good) {
         good["participants"][0]["displayName"] = "Ann\x1b[2J";
         WriteBytes(file, good.dump());
       },
       "a participant's \"displayName\" is not a name"},
      // The JSON parser would take the NUL for the end and accept the record before it.
      {"NulAfterTheRecord", [](const fs::path& file, Json good) { WriteBytes(file, good.dump() + '\0' + "{}"); },
       "it holds a NUL byte at offset"},
      {"Oversized", [](const fs::path& file, Json) { WriteBytes(file, std::string(2 * 1024 * 1024, ' ')); },
       "it is larger than 1048576 bytes"},
      {"SymbolicLink",
       [](const fs::path& file, Json good) {
         // Two levels up is the store folder itself, so the target does not lie among the match
         // files, where its name would be logged as well. The target is a good record, which
         // leaves the link as the only reason to refuse.
         const fs::path elsewhere = file.parent_path().parent_path() / "elsewhere.json";
         WriteBytes(elsewhere, good.dump());
         fs::remove(file);
         fs::create_symlink(elsewhere, file);
       },
       "it is not a regular file"},
      {"Fifo",
       [](const fs::path& file, Json) {
         fs::remove(file);
         // Opening a FIFO for reading normally blocks until a writer comes, so a reader that
         // opened it without care would hang the test here.
         ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0);
       },
       "it is not a regular file"},
      {"Folder",
       [](const fs::path& file, Json) {
         fs::remove(file);
         fs::create_directory(file);
       },
       "it is not a regular file"},
  };
  return cases;
}

// The parameter is an index into BadFileCases().
class BadMatchFileTest : public FileStoreTest, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(BadMatchFileTest, IsRefusedOnceWithALogLineAndNeverCrashesTheReader) {
  const BadFileCase& bad = BadFileCases()[GetParam()];
  JoinedMatch pair = StartMatch();
  const fs::path file = MatchFile(pair.id);
  // Parsed while the file is still good, so each case starts from a valid record and changes just
  // what it is about.
  const Json good = Json::parse(ReadBytes(file));

  engine::LogCapture log;
  bad.spoil(file, good);
  // Bob's device polls a few times: the match is no longer his to see, and the file is
  // reported once, not on every poll.
  EXPECT_EQ(PollText(*pair.bob), "");
  EXPECT_EQ(PollText(*pair.bob), "");
  // The load succeeds with an empty list: one bad file does not make the whole listing fail.
  EXPECT_EQ(Describe(AnswerOf(*pair.bob, pair.bob->LoadMatches())), "MatchesLoaded ok");
  EXPECT_EQ(Describe(AnswerOf(*pair.bob, pair.bob->TakeTurn(pair.id, Bytes("x"), pair.alicePid))),
            "TurnTaken failed: unknown match " + pair.id);
  // Two polls, a load and a turn have all met the file by now, yet there is one entry.
  EXPECT_EQ(log.Count("refused match file"), 1) << log.Text();
  EXPECT_TRUE(log.Contains(bad.logged)) << log.Text();

  // The store goes on working for other matches.
  const auto made = AnswerOf(*pair.bob, pair.bob->AutoMatch());
  ASSERT_TRUE(made.succeeded) << made.error;
  // A new id shows that a fresh match can be made beside the spoilt file.
  EXPECT_NE(made.match->matchId, pair.id);
}

// The range follows the size of the list, so a new entry there becomes a test without a change
// here.
INSTANTIATE_TEST_SUITE_P(Files, BadMatchFileTest, ::testing::Range<std::size_t>(0, BadFileCases().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& info) { return BadFileCases()[info.param].name; });

TEST_F(FileStoreTest, AFileMendedAfterARefusalIsReadAgain) {
  JoinedMatch pair = StartMatch();
  const std::string good = ReadBytes(MatchFile(pair.id));
  engine::LogCapture log;
  WriteBytes(MatchFile(pair.id), good.substr(0, 40));
  EXPECT_EQ(PollText(*pair.bob), "");
  WriteBytes(MatchFile(pair.id), good);
  // The restored bytes are the same as before the damage, so the refusal must not stick to the
  // file name. AnswerOf also insists on a single event, so the match's return may not be reported
  // on its own.
  EXPECT_TRUE(AnswerOf(*pair.bob, pair.bob->TakeTurn(pair.id, Bytes("built B"), pair.alicePid)).succeeded);
}

TEST_F(FileStoreTest, NamesThatAreNotMatchFilesAreIgnoredWithOneLogLine) {
  JoinedMatch pair = StartMatch();
  engine::LogCapture log;
  WriteBytes(Matches() / "notes.json", "{}");
  WriteBytes(Matches() / "ABCDEF01-0000-4000-8000-000000000000.json", "{}");  // upper case is not the form
  fs::create_directory(Matches() / "sub");
  EXPECT_EQ(PollText(*pair.bob), "");
  EXPECT_EQ(PollText(*pair.bob), "");
  // The strange names do not hide the real match, which is still the one entry in the list.
  EXPECT_EQ(AnswerOf(*pair.bob, pair.bob->LoadMatches()).matches.size(), 1u);
  EXPECT_EQ(log.Count("not a match file name"), 3) << log.Text();  // once per name and device
  EXPECT_EQ(PollText(*pair.alice), "");
  // Alice's device meets the same three names for the first time and logs them itself, so 3
  // becomes 6.
  EXPECT_EQ(log.Count("not a match file name"), 6) << log.Text();
}

// --- what a killed writer leaves --------------------------------------------------------------

TEST_F(FileStoreTest, AHalfWrittenTemporaryFileIsNeverReadAndTheNextWriterRemovesIt) {
  JoinedMatch pair = StartMatch();
  // A writer killed before its rename leaves a partial temporary file beside the match.
  const fs::path stale = Matches() / ("." + pair.id + ".json.0badc0de.tmp");
  WriteBytes(stale, "{\"format\":1,\"matchId\":");
  engine::LogCapture log;
  EXPECT_EQ(PollText(*pair.alice), "");
  // Polling only reads and leaves the temporary file alone; it is Bob's turn, the next write to
  // this match, that clears it.
  EXPECT_TRUE(fs::exists(stale));
  EXPECT_TRUE(AnswerOf(*pair.bob, pair.bob->TakeTurn(pair.id, Bytes("built B"), pair.alicePid)).succeeded);
  EXPECT_FALSE(fs::exists(stale));
  EXPECT_EQ(PollText(*pair.alice),
            "MatchChanged ok: Active turn=Alice data='built B' seats=Alice:Joined,Bob:Joined rev=4");
  // The temporary file's name is not logged as a strange one either, unlike the names in the test
  // before.
  EXPECT_EQ(log.Text(), "");
  // Only the match file itself is left: every write went through a temporary file and a rename.
  std::vector<std::string> names;
  // The iterator also returns names that begin with a dot, so a leftover temporary file would show
  // up here.
  for (const auto& entry : fs::directory_iterator(Matches())) names.push_back(entry.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{pair.id + ".json"});
}

TEST_F(FileStoreTest, WhileAnotherProcessHoldsTheLockARequestFailsAndChangesNothing) {
  JoinedMatch pair = StartMatch();
  // Opened without O_CREAT, so this works only because the store has already made its lock file.
  const int fd = ::open((devices_.StoreFolder() / "lock").c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);  // a second open file description: as another process would
  const std::string before = ReadBytes(MatchFile(pair.id));
  // The lock belongs to the open file description, so it shuts out the store even inside this one
  // process. Devices sets a lock timeout of 100 ms, which keeps the wait short.
  EXPECT_EQ(Describe(AnswerOf(*pair.bob, pair.bob->TakeTurn(pair.id, Bytes("built B"), pair.alicePid))),
            "TurnTaken failed: the match store is busy");
  EXPECT_EQ(ReadBytes(MatchFile(pair.id)), before);
  ::close(fd);
  // Closing the descriptor released the lock. The same request now passes, so the failed one used
  // up neither the turn nor the revision.
  EXPECT_TRUE(AnswerOf(*pair.bob, pair.bob->TakeTurn(pair.id, Bytes("built B"), pair.alicePid)).succeeded);
}

// --- the player file ---------------------------------------------------------------------------

TEST_F(FileStoreTest, APlayerKeepsItsIdAndItsMatchesAcrossRestarts) {
  std::string id, playerId;
  {
    // Both clients are destroyed at the end of this block, so whatever the next Bob knows has to
    // come from the files.
    JoinedMatch pair = StartMatch();
    id = pair.id;
    playerId = pair.bob->LocalPlayer()->id;
  }
  // The same name leads to the same player file, and through it to the old identity.
  auto bob = devices_.Connect("Bob");
  SignIn(*bob);
  EXPECT_EQ(bob->LocalPlayer()->id, playerId);
  EXPECT_TRUE(engine::IsGuidText(playerId));
  const auto list = AnswerOf(*bob, bob->LoadMatches());
  ASSERT_EQ(list.matches.size(), 1u);
  EXPECT_EQ(list.matches[0].matchId, id);
  EXPECT_TRUE(list.matches[0].IsLocalTurn());
  // What stood at sign-in is not reported as a change.
  EXPECT_EQ(PollText(*bob), "");
}

TEST_F(FileStoreTest, ASpoiltPlayerFileFailsTheSignInAndIsLeftAsItIs) {
  // Has to be the path that Devices::Connect gives to Alice's client.
  const fs::path file = folder_.Path() / "Alice" / "game-service-player.json";
  fs::create_directories(file.parent_path());
  // The format is right and only the id is malformed, so the file fails on its content and not as
  // broken JSON.
  WriteBytes(file, "{\"format\":1,\"playerId\":\"../../x\"}");
  engine::LogCapture log;
  auto alice = devices_.Connect("Alice");
  const auto answer = AnswerOf(*alice, alice->SignIn());
  EXPECT_FALSE(answer.succeeded);
  EXPECT_EQ(answer.error, "the player file '" + file.string() + "' cannot be used (it is not a player file); it was left as it is");
  // Writing a new identity over the file would cut the profile off from whatever the old one held.
  EXPECT_EQ(ReadBytes(file), "{\"format\":1,\"playerId\":\"../../x\"}");
  EXPECT_FALSE(alice->IsSignedIn());
  EXPECT_TRUE(log.Contains("cannot be used"));
}

TEST_F(FileStoreTest, TwoClientsOfOneProfileShareOnePlayer) {
  auto first = devices_.Connect("Alice");
  auto second = devices_.Connect("Alice");
  // Both requests are made before either client polls. No player file exists at the start, so one
  // client has to create the identity and the other has to end up with the same one.
  const auto a = first->SignIn();
  const auto b = second->SignIn();
  EXPECT_EQ(AnswerOf(*first, a).player, AnswerOf(*second, b).player);
}

}  // namespace
}  // namespace servicetest
