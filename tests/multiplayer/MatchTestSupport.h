/*
 * Lets tests drive the real match and network base classes in memory. MatchWorld ties the parts
 * together: it opens an engine world, puts a network in it, gives that a progression, and lists a
 * match with its seats there. What a match would send passes through its base class into
 * overridden handlers, which append to a call list that tests read. Archives travel as hashed
 * JSON, written by TestArchive and checked and read back by TestProgression. The constructor's
 * world scope ends with it, so callers open their own before using the match.
 */
#pragma once
// What the multiplayer tests share: a small block catalogue with archives in the record form
// the account saves (hashed like the real ones), a network whose local player is set by the
// test, and a match that records what it would send to the service.

#include "foundation/HashedSerializationAdapter.h"
#include "multiplayer/match/GameNetworkMatch.h"
#include "multiplayer/network/MultiplayerNetwork.h"

#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "tests/support/BattleFromData.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace mptest {

using velmorra::GameNetworkBattleResult;
using velmorra::GameNetworkMatch;
using velmorra::GameNetworkMatchTurret;
using velmorra::JSONObject;
using velmorra::JSONObjectPtr;
using velmorra::MatchPhase;

// The catalogue: five free blocks and two that cost valor.
inline const std::vector<std::string> kFreeBlocks = {"Cannon", "Wall", "Tower", "Forge", "Gate"};
// HasBlock accepts both lists and IsBlockFree just the first. An identifier in neither is dropped
// when an archive is read.
inline const std::vector<std::string> kPricedBlocks = {"Spire", "Moat"};

// The archive record as the account writes it, with its own seed.
class TestArchiveAdapter : public velmorra::HashedSerializationAdapter<int> {
 public:
  // Writing and checking both go through this class, so they share one seed; a record hashed with
  // another would not pass ReadArchive.
  std::string_view HashDefaultValue() const override { return "5a0e37f2-7c1b-4e59-9d2a-1f6b8c3e4d70"; }
  // The adapter is used for AddHash and IsHashValid alone, so the model conversions return null
  // and int merely fills the template parameter.
  std::unique_ptr<int> GetModel(const JSONObjectPtr&) const override { return nullptr; }
  JSONObjectPtr GetRepresentation(int*) const override { return nullptr; }
};

// An archive: valor points, the blocks unlocked beyond the free ones, inscribed sigils.
class TestArchive : public velmorra::MatchArchive {
 public:
  int valorPoints = 0;
  std::vector<std::string> unlocked;
  std::vector<std::string> inscribed = {"", "", ""};
  // One level for the whole archive, copied into each block entry. With nothing unlocked it is not
  // written, and a reader gets 0 back.
  int masteryLevel = 0;

  // Hashes are added from the inside out: block entries, then the sigil session, then the record.
  // Each object gets its hash after its last field, since a field added later would not be covered
  // by it.
  JSONObjectPtr Record() const override {
    auto record = std::make_shared<JSONObject>(JSONObject::Type::OBJECT);
    record->AddField("valorPoints", valorPoints);
    auto entries = std::make_shared<JSONObject>();
    for (const std::string& block : unlocked) {
      auto entry = std::make_shared<JSONObject>(JSONObject::Type::OBJECT);
      entry->AddField("blockIdentifier", std::optional<std::string>(block));
      entry->AddField("unlocked", true);
      entry->AddField("masteryLevel", masteryLevel);
      entry->AddField("masteryIdentifiers", std::make_shared<JSONObject>());
      entries->Add(TestArchiveAdapter().AddHash(entry));
    }
    record->AddField("blockEntries", entries);
    auto session = std::make_shared<JSONObject>(JSONObject::Type::OBJECT);
    session->AddField("inscribedSigils", std::make_shared<JSONObject>(inscribed));
    session->AddField("sigilEntries", std::make_shared<JSONObject>());
    record->AddField("sigilSession", TestArchiveAdapter().AddHash(session));
    return TestArchiveAdapter().AddHash(record);
  }
};

class TestProgression : public velmorra::MatchProgression {
 public:
  // Shared with whoever asks for LocalArchive, so a test can change the points or blocks here
  // after the network has been given this progression.
  std::shared_ptr<TestArchive> local = std::make_shared<TestArchive>();

  bool HasBlock(std::string_view id) const override { return IsBlockFree(id) || Has(kPricedBlocks, id); }
  bool IsBlockFree(std::string_view id) const override { return Has(kFreeBlocks, id); }
  std::shared_ptr<velmorra::MatchArchive> ReadArchive(const JSONObjectPtr& record) const override {
    // A failed hash gives null, not an empty archive, and no field is read before this check.
    if (!TestArchiveAdapter().IsHashValid(record)) return nullptr;
    auto archive = std::make_shared<TestArchive>();
    archive->valorPoints = static_cast<int>(record->GetField("valorPoints")->f);
    if (const JSONObjectPtr entries = record->GetField("blockEntries"); entries && entries->IsArray()) {
      for (const auto& entry : entries->list) {
        const JSONObjectPtr id = entry->GetField("blockIdentifier");
        // Blocks outside the catalogue are skipped without rejecting the archive: "Spire" is kept,
        // an unknown name is not.
        if (id && id->str && HasBlock(*id->str)) archive->unlocked.push_back(*id->str);
        // The last entry with a level decides. Record writes the same level into each entry, so a
        // written archive reads back unchanged.
        if (const JSONObjectPtr level = entry->GetField("masteryLevel")) archive->masteryLevel = static_cast<int>(level->f);
      }
    }
    if (const JSONObjectPtr session = record->GetField("sigilSession")) {
      if (const JSONObjectPtr slots = session->GetField("inscribedSigils"); slots && slots->IsArray()) {
        // A new archive starts with three slots; without clearing, three stored sigils would be
        // appended to give six.
        archive->inscribed.clear();
        for (const auto& slot : slots->list) archive->inscribed.push_back(slot->str.value_or(""));
      }
    }
    return archive;
  }
  std::shared_ptr<velmorra::MatchArchive> LocalArchive() const override { return local; }

 private:
  static bool Has(const std::vector<std::string>& list, std::string_view id) {
    for (const auto& item : list) {
      if (item == id) return true;
    }
    return false;
  }
};

class TestPlayer : public velmorra::GameNetworkPlayer {
 public:
  explicit TestPlayer(std::string id, std::string alias = {}) {
    SetIdentifier(std::move(id));
    SetAlias(alias);
  }
  void SetupInfo() override {}
};

// A seat whose identifier is its own text (like the service's), not the player's.
class TestParticipant : public velmorra::GameNetworkParticipant {
 public:
  // The name belongs to the seat and is separate from the player's alias. The match list tests
  // give the two different values to see which one is shown.
  TestParticipant(std::string seat, std::shared_ptr<velmorra::GameNetworkPlayer> player, std::string name = {})
      : seat_(std::move(seat)), name_(std::move(name)) {
    SetPlayer(std::move(player));
  }
  std::string ParticipantIdentifier() const override { return seat_; }
  std::string ParticipantName() const override { return name_; }
  void SetupInfo() override {}
  void EndMatch() override {}

 private:
  std::string seat_;
  std::string name_;
};

// A network whose local player is whatever the test says.
class TestNetwork : public velmorra::MultiplayerNetwork {
 public:
  static void Reflect(engine::TypeBuilder<TestNetwork>& type) { type.Base<velmorra::MultiplayerNetwork>(); }
  // Null until a test assigns it. MatchWorld does so before it creates the match.
  std::shared_ptr<velmorra::GameNetworkPlayer> localPlayer;
  std::shared_ptr<velmorra::GameNetworkPlayer> LoadLocalPlayer() override { return localPlayer; }
  using MultiplayerNetwork::NotifyAvailableMatchesLoaded;
  using MultiplayerNetwork::NotifyErrorRaised;
  using MultiplayerNetwork::NotifyNewMatchFound;
  using MultiplayerNetwork::NotifyNewMatchProcessing;
};

// A match that writes what it would send to the service into its call list.
class TestMatch : public GameNetworkMatch {
 public:
  using GameNetworkMatch::GameNetworkMatch;
  // Kept in call order, so tests can check what came first, what came last and how often a call
  // was made.
  std::vector<std::string> calls;
  std::vector<std::pair<std::string, std::string>> seats;

  // With a network the player comes from its GetPlayer; without one a fresh TestPlayer is made
  // from the identifier. The match owns the participant, and the returned pointer is just a view
  // of it.
  velmorra::GameNetworkParticipant* AddSeat(const std::string& seat, const std::string& playerId, velmorra::MultiplayerNetwork* network,
                                            std::string name = {}) {
    auto participant = std::make_unique<TestParticipant>(seat, network ? network->GetPlayer(playerId) : nullptr, name);
    if (!network) participant->SetPlayer(std::make_shared<TestPlayer>(playerId));
    MutableParticipants().push_back(std::move(participant));
    // The seat was pushed straight into the base class's list, so participants it has cached may
    // no longer fit.
    ForgetCachedParticipants();
    seats.emplace_back(seat, playerId);
    return MutableParticipants().back().get();
  }
  // A participant with no player. It is left out of `seats`, so Seats() does not report it.
  void AddEmptySeat() {
    MutableParticipants().push_back(std::make_unique<TestParticipant>("", nullptr));
    ForgetCachedParticipants();
  }
  using GameNetworkMatch::FinishAnswered;

 protected:
  void SetupInfo() override { calls.push_back("SetupInfo"); }
  void HandleSetCurrent() override { calls.push_back("SetCurrent"); }
  // Logs whoever is current when the handler runs, after the turn has moved on: "EndTurn(sB)"
  // hands over to the second seat, while a match with a lone seat gives "EndTurn()".
  void HandleEndTurn() override { calls.push_back("EndTurn(" + CurrentParticipantIdentifier() + ")"); }
  void HandleEndMatch() override { calls.push_back("EndMatch"); }
  void HandleRemoval() override { calls.push_back("Removal"); }
  void HandleDelete() override { calls.push_back("Delete"); }
  std::vector<std::pair<std::string, std::string>> Seats() const override { return seats; }
};

// A player-backed network that plays for a world: players are plain test players.
class TestPlayerNetwork : public TestNetwork {
 public:
  static void Reflect(engine::TypeBuilder<TestPlayerNetwork>& type) { type.Base<TestNetwork>(); }
  // Any identifier gives a player, without an alias, so seats can be filled with made-up players.
  std::shared_ptr<velmorra::GameNetworkPlayer> LoadPlayer(std::string_view id) override {
    return std::make_shared<TestPlayer>(std::string(id));
  }
};

// A world on the game's data.
inline engine::World::Options DataOptions() {
  engine::World::Options options;
  options.dataFolder = velmorratest::DataFolder();
  return options;
}

// The match data settings of the game's data.
inline velmorra::MatchDataLimits WorldLimits() {
  // The world is loaded once, on the first call, and is gone afterwards; the limits are kept by
  // value. Current() takes no world, hence the scope.
  static const velmorra::MatchDataLimits limits = [] {
    engine::World world(DataOptions());
    engine::WorldScope scope(world);
    return velmorra::MatchDataSettings::Current();
  }();
  return limits;
}

// One world with a test network in it, the local player "pA" and a match with seats "sA"
// (local) and, when asked, "sB".
struct MatchWorld {
  // Declared first and so destroyed last: the match and progression members are released while the
  // world still exists. The network pointer refers to a component inside it.
  engine::World world{DataOptions()};
  TestPlayerNetwork* network = nullptr;
  std::shared_ptr<TestProgression> progression = std::make_shared<TestProgression>();
  std::shared_ptr<TestMatch> match;

  // With `realProgression` the match uses the world's archive controller and catalogue.
  explicit MatchWorld(bool withOpponent = true, std::string localPlayer = "pA", bool realProgression = false) {
    engine::WorldScope scope(world);
    network = world.CreateObject("GameNetwork")->AddComponent<TestPlayerNetwork>();
    network->localPlayer = std::make_shared<TestPlayer>(localPlayer, "Ann");
    if (!realProgression) network->SetProgression(progression);
    match = std::make_shared<TestMatch>(network);
    match->SetMatchIdentifier("m1");
    // The seats do not depend on `localPlayer`: with "pB", as in MatchDuel's second world, the
    // local player holds sB.
    match->AddSeat("sA", "pA", network, "Ann");
    if (withOpponent) match->AddSeat("sB", "pB", network, "Ben");
    // Listed last, once the identifier and seats are in place, so listeners meet a complete match.
    network->AddAvailableMatch(match);
  }
  velmorra::GameNetworkParticipant* A() { return match->Participants()[0].get(); }
  // Goes by seat order, not by who is local, and is null while there is one seat.
  velmorra::GameNetworkParticipant* B() { return match->Participants().size() > 1 ? match->Participants()[1].get() : nullptr; }
};

// `blocks` counts the first one. Turret(5) gives Cannon, Wall, Tower, Forge, Gate; a sixth wraps
// around to Cannon, as 5 % 5 is 0. Zero still yields the first block.
inline GameNetworkMatchTurret Turret(int blocks, const std::string& first = "Cannon") {
  GameNetworkMatchTurret turret;
  turret.SelectedBlocks.push_back(first);
  for (int i = 1; i < blocks; ++i) turret.SelectedBlocks.push_back(kFreeBlocks[i % kFreeBlocks.size()]);
  return turret;
}

inline GameNetworkBattleResult Won(int valor, bool local) { return {GameNetworkBattleResult::Outcome::Won, valor, local}; }
inline GameNetworkBattleResult Lost(int valor, bool local) { return {GameNetworkBattleResult::Outcome::Lost, valor, local}; }

// Text and Bytes copy byte for byte without converting an encoding, so one undoes the other.
inline std::string Text(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }
inline std::vector<std::uint8_t> Bytes(std::string_view text) { return std::vector<std::uint8_t>(text.begin(), text.end()); }

}  // namespace mptest
