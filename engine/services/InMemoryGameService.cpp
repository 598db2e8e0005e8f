/*
 * Keeps the matches of all connected clients in one vector owned by the hub. A client reaches it
 * through its own Storage object, which lends the shared match rules a copy and stores that copy
 * when the change is accepted. Ids for players, seats and matches come from the hub's one random
 * stream, so the order of connects and requests decides who gets which id.
 */
#include "engine/services/InMemoryGameService.h"

#include "engine/math/Guid.h"

namespace engine {

// The hub's matches seen through the storage interface; a change works on a copy, so a
// refused change leaves the hub as it was.
class InMemoryGameServiceHub::Storage final : public MatchStorage {
 public:
  explicit Storage(InMemoryGameServiceHub& hub) : hub_(hub) {}

  std::string Update(const std::function<std::string(MatchTable&)>& change) override {
    MatchTable table(hub_.matches_);
    std::string error = change(table);
    if (error.empty()) hub_.matches_ = table.Matches();
    return error;
  }
  std::vector<StoredMatch> ReadAll() override { return hub_.matches_; }
  std::string NewId() override { return NewGuidText(hub_.random_); }

 private:
  InMemoryGameServiceHub& hub_;
};

std::shared_ptr<InMemoryGameServiceHub> InMemoryGameServiceHub::Create(std::uint64_t seed) {
  return std::shared_ptr<InMemoryGameServiceHub>(new InMemoryGameServiceHub(seed));
}

std::unique_ptr<InMemoryGameServiceClient> InMemoryGameServiceHub::Connect(GameServiceAccount account) {
  return std::make_unique<InMemoryGameServiceClient>(shared_from_this(), std::move(account));
}

// hub_ must stay declared before storage_ and playerId_, since members are initialized in
// declaration order and both read through it.
InMemoryGameServiceClient::InMemoryGameServiceClient(std::shared_ptr<InMemoryGameServiceHub> hub,
                                                     GameServiceAccount account)
    : LocalGameServiceClient(std::move(account)),
      hub_(std::move(hub)),
      storage_(std::make_unique<InMemoryGameServiceHub::Storage>(*hub_)),
      playerId_(NewGuidText(hub_->random_)) {}

// Defined here because destroying storage_ needs the complete Storage type, which the header only
// declares.
InMemoryGameServiceClient::~InMemoryGameServiceClient() = default;

MatchStorage& InMemoryGameServiceClient::Storage() { return *storage_; }

std::optional<PlayerInfo> InMemoryGameServiceClient::ResolvePlayer(std::string&) {
  return PlayerInfo{playerId_, Account().displayName};
}

}  // namespace engine
