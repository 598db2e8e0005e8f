// Arbitrary bytes as the match data a peer sends with its turn, read by a device that already
// holds the match after both players built: reading must never crash, a refused state must
// leave the match as it was, and an accepted one must keep the bounds of the match data and
// write bytes that a second device takes back. Inputs whose first byte is odd get valid hashes
// on every participant record and on the whole record first, so that the reading of the
// members and the rules on the state are reached, not only the hash checks.

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "foundation/JSONObject.h"
#include "multiplayer/match/GameNetworkMatch.h"
#include "multiplayer/match/MatchDataJSONAdapter.h"
#include "multiplayer/network/MultiplayerNetwork.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using velmorra::GameNetworkMatch;
using velmorra::GameNetworkMatchTurret;
using velmorra::GameNetworkParticipant;
using velmorra::GameNetworkPlayer;
using velmorra::JSONObject;
using velmorra::JSONObjectPtr;
using velmorra::MatchPhase;

[[noreturn]] void Fail(const char* what, const std::string& detail) {
  std::fprintf(stderr, "%s\n%s\n", what, detail.c_str());
  std::abort();
}

class FuzzPlayer : public GameNetworkPlayer {
 public:
  explicit FuzzPlayer(std::string id) { SetIdentifier(std::move(id)); }
  void SetupInfo() override {}
};

class FuzzParticipant : public GameNetworkParticipant {
 public:
  FuzzParticipant(std::string seat, std::shared_ptr<GameNetworkPlayer> player) : seat_(std::move(seat)) { SetPlayer(std::move(player)); }
  std::string ParticipantIdentifier() const override { return seat_; }
  void SetupInfo() override {}
  void EndMatch() override {}

 private:
  std::string seat_;
};

class FuzzNetwork : public velmorra::MultiplayerNetwork {
 public:
  std::shared_ptr<GameNetworkPlayer> local = std::make_shared<FuzzPlayer>("pA");
  std::shared_ptr<GameNetworkPlayer> LoadLocalPlayer() override { return local; }
  std::shared_ptr<GameNetworkPlayer> LoadPlayer(std::string_view id) override { return std::make_shared<FuzzPlayer>(std::string(id)); }
};
engine::Registration<FuzzNetwork> registration("FuzzNetwork");

class FuzzMatch : public GameNetworkMatch {
 public:
  explicit FuzzMatch(velmorra::MultiplayerNetwork* network) : GameNetworkMatch(network) {
    SetMatchIdentifier("m1");
    for (const auto& [seat, player] : Seats()) {
      MutableParticipants().push_back(std::make_unique<FuzzParticipant>(seat, network->GetPlayer(player)));
    }
  }
  GameNetworkParticipant* Seat(std::size_t i) const { return Participants()[i].get(); }

 protected:
  void SetupInfo() override {}
  void HandleSetCurrent() override {}
  void HandleEndTurn() override {}
  void HandleEndMatch() override {}
  void HandleRemoval() override {}
  void HandleDelete() override {}
  std::vector<std::pair<std::string, std::string>> Seats() const override { return {{"sA", "pA"}, {"sB", "pB"}}; }
};

engine::World& FuzzWorld() {
  static engine::World* world = [] {
    engine::World::Options options;
    options.dataFolder = VELMORRA_SOURCE_DATA_DIR;
    return new engine::World(std::move(options));
  }();
  return *world;
}

FuzzNetwork& Network() {
  static FuzzNetwork* network = FuzzWorld().CreateObject("GameNetwork")->AddComponent<FuzzNetwork>();
  return *network;
}

// The match as this device holds it once both built, confirmed by the service.
std::unique_ptr<FuzzMatch> BuiltMatch() {
  auto match = std::make_unique<FuzzMatch>(&Network());
  match->SetData({});
  match->SetTurret(match->Seat(0), GameNetworkMatchTurret{{"barracks", "archery_range", "farm", "barracks", "base_block"}});
  match->SetTurret(match->Seat(1), GameNetworkMatchTurret{{"farm", "barracks", "farm", "archery_range", "barracks"}});
  match->MatchData()->SetCurrentPhase(MatchPhase::Battle);
  // The peer's archive, as it came with its turn (a copy of the local one serves).
  match->MatchData()->GetParticipantDataNoAdditions("sB")->Archive =
      Network().Progression()->ReadArchive(Network().Progression()->LocalArchive()->Record());
  match->SetDataNeedsReload();
  const std::vector<std::uint8_t> own = match->Data();
  if (!match->SetData(own)) Fail("the built match does not read", std::string(own.begin(), own.end()));
  return match;
}

std::string Summary(FuzzMatch& match) {
  std::string text = std::to_string(static_cast<int>(match.CurrentPhase()));
  if (!match.MatchData()) return text;
  for (const auto& entry : match.MatchData()->ParticipantsData()) {
    text += " " + entry->ParticipantId + "/" + entry->PlayerId + ":" +
            (entry->Turret ? std::to_string(entry->Turret->SelectedBlocks.size()) : "-") + ":" +
            std::to_string(entry->BattleResults.size()) + ":" + std::to_string(match.MatchData()->GetTotalValor(entry->ParticipantId));
  }
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static auto* quiet = new engine::LogCapture();
  quiet->Clear();
  engine::WorldScope scope(FuzzWorld());
  const velmorra::MatchDataLimits& limits = Network().Limits();
  if (limits.matchDataHashSeed.empty()) Fail("the data gives the match data no seed", "");

  std::vector<std::uint8_t> bytes;
  if (size > 0 && (data[0] & 1) != 0) {
    const JSONObjectPtr root = JSONObject::Parse(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
    if (const JSONObjectPtr entries = root->GetField("ParticipantsData"); entries && entries->IsArray()) {
      const velmorra::MatchParticipantDataJSONAdapter participant(nullptr, limits);
      for (JSONObjectPtr& entry : entries->list) {
        if (entry && entry->type == JSONObject::Type::OBJECT) participant.AddHash(entry);
      }
    }
    velmorra::MatchDataJSONAdapter(nullptr, limits).AddHash(root);
    const std::string text = root->Print();
    bytes.assign(text.begin(), text.end());
  } else {
    bytes.assign(data, data + size);
  }

  std::unique_ptr<FuzzMatch> match = BuiltMatch();
  const std::string before = Summary(*match);
  if (!match->SetData(bytes)) {
    if (Summary(*match) != before) Fail("a refused state changed the match", before + "\n" + Summary(*match));
    return 0;
  }
  // Accepted: the bounds hold, and the state writes bytes another device reads.
  const MatchPhase phase = match->CurrentPhase();
  if (phase < MatchPhase::Build || phase > MatchPhase::Result) Fail("an accepted state has no phase of play", Summary(*match));
  if (match->MatchData()->ParticipantsData().size() > 2) Fail("more than two entries", Summary(*match));
  for (const auto& entry : match->MatchData()->ParticipantsData()) {
    if (entry->BattleResults.size() > 2) Fail("more than two results", Summary(*match));
    if (match->MatchData()->GetTotalValor(entry->ParticipantId) > 2 * limits.maxBattleReward) Fail("too much valor", Summary(*match));
  }
  const std::vector<std::uint8_t> written = match->Data();
  if (velmorra::ReadMatchData(written, Network().Progression(), limits).data == nullptr) {
    Fail("an accepted state writes bytes that do not read", std::string(written.begin(), written.end()));
  }
  return 0;
}
