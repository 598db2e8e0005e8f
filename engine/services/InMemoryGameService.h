#pragma once
/// The in-memory game service for tests: one hub holds the matches, and every client connected
/// to it is one device with its own player. Two worlds in one process, each with its own
/// client, play a match through one hub exactly as two phones would through a real service.

#include "engine/math/Random.h"
#include "engine/services/LocalGameService.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class InMemoryGameServiceClient;

/// The shared state of the in-memory service. Create it with Create(); each client keeps it
/// alive, so it lives as long as its last client or its last other owner. Not thread-safe.
class InMemoryGameServiceHub : public std::enable_shared_from_this<InMemoryGameServiceHub> {
 public:
  /// A new, empty hub. Ids come from a stream with this seed, so runs repeat exactly.
  static std::shared_ptr<InMemoryGameServiceHub> Create(std::uint64_t seed = 1);

  /// A new device with a new player (a fresh player id) on this hub.
  std::unique_ptr<InMemoryGameServiceClient> Connect(GameServiceAccount account = {});

 private:
  friend class InMemoryGameServiceClient;
  class Storage;
  explicit InMemoryGameServiceHub(std::uint64_t seed) : random_(seed) {}

  std::vector<StoredMatch> matches_;
  Random random_;
};

/// One device on an in-memory hub.
class InMemoryGameServiceClient final : public LocalGameServiceClient {
 public:
  InMemoryGameServiceClient(std::shared_ptr<InMemoryGameServiceHub> hub, GameServiceAccount account);
  ~InMemoryGameServiceClient() override;

 protected:
  MatchStorage& Storage() override;
  std::optional<PlayerInfo> ResolvePlayer(std::string& error) override;

 private:
  std::shared_ptr<InMemoryGameServiceHub> hub_;
  std::unique_ptr<InMemoryGameServiceHub::Storage> storage_;
  std::string playerId_;
};

}  // namespace engine
