#pragma once
/// The game network service's match side: the players met so far, the turn-based matches of
/// the local player, the new match of the last match-making, and every event and log line
/// about them. This form is passive: its operations complete at once or do nothing. The
/// working back-end is GameServiceNetwork (GameServiceNetwork.h), which talks to the world's
/// game service client; the template "Prefabs/GameNetwork" carries it.
///
/// Every log line is the service object's name followed by the text of the operation.

#include "app/GameNetwork.h"
#include "foundation/Event.h"
#include "multiplayer/match/GameNetworkMatch.h"
#include "multiplayer/match/MatchDataSettings.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
template <typename T>
class TypeBuilder;
}

namespace velmorra {

/// The game network service singleton ("GameNetwork"), match side.
class MultiplayerNetwork : public GameNetwork {
 public:
  /// The shared instance of the current world when it has the match side (the template's
  /// service does); null otherwise and once it was destroyed.
  static MultiplayerNetwork* Instance();

  /// The signed-in player, loaded on demand and cached once it could be loaded.
  GameNetworkPlayer* LocalPlayer();
  /// A local player could be loaded.
  bool IsLocalPlayerAuthenticated() { return LocalPlayer() != nullptr; }
  /// False for no player or while nobody is signed in; else whether the identifiers match.
  bool IsLocalPlayer(const GameNetworkPlayer* player);

  /// Every player met so far, by identifier.
  const std::map<std::string, std::shared_ptr<GameNetworkPlayer>, std::less<>>& KnownPlayers() const { return knownPlayers_; }
  /// The known player of that identifier, else the one LoadPlayer yields (then known); null
  /// for an empty identifier.
  std::shared_ptr<GameNetworkPlayer> GetPlayer(std::string_view identifier);

  /// The local player's matches, in the order they were added.
  const std::vector<std::shared_ptr<GameNetworkMatch>>& AvailableMatches() const { return availableMatches_; }
  /// The listed match of that identifier, else the one LoadMatch yields (then listed and
  /// announced); null for an empty identifier.
  GameNetworkMatch* GetMatch(std::string_view identifier);
  /// The listed match of that identifier, without creating one.
  GameNetworkMatch* FindMatch(std::string_view identifier) const;
  bool ContainsMatch(const GameNetworkMatch* match) const;
  /// Lists a match not yet listed and announces it.
  void AddAvailableMatch(std::shared_ptr<GameNetworkMatch> match);
  /// Drops a listed match and announces it.
  void RemoveAvailableMatch(GameNetworkMatch* match);
  /// The match made by the last successful match-making.
  GameNetworkMatch* NewMatch() const { return newMatch_.get(); }
  void SetNewMatch(std::shared_ptr<GameNetworkMatch> match) { newMatch_ = std::move(match); }

  /// What the match state needs of this world's player progression: the one installed, else
  /// the world's archive controller (installed on first use).
  const MatchProgression* Progression();
  void SetProgression(std::shared_ptr<MatchProgression> progression) { progression_ = std::move(progression); }
  /// The settings of the match data (read from the world's settings template once).
  const MatchDataLimits& Limits();

  virtual std::shared_ptr<GameNetworkPlayer> LoadLocalPlayer();
  /// Writes ".AuthenticateLocalPlayer()" and signs in at once.
  void AuthenticateLocalPlayer() override;
  /// Writes ".LoadAvailableMatches()" and reports the list loaded at once.
  virtual void LoadAvailableMatches();
  virtual std::shared_ptr<GameNetworkPlayer> LoadPlayer(std::string_view identifier);
  /// A hook no back-end fills.
  virtual void RefreshPlayersInfo() {}
  virtual std::shared_ptr<GameNetworkMatch> LoadMatch(std::string_view identifier);
  virtual void FindNewMatch() {}
  virtual void BeginListeningToMatchControlEvents() {}
  virtual void EndListeningToMatchControlEvents() {}
  virtual void ShowAchievementsView() {}
  virtual void ShowLeaderboardsView() {}

  /// (network, error text)
  Event<MultiplayerNetwork&, const std::string&> ErrorRaised;
  /// (network) no back-end raises it.
  Event<MultiplayerNetwork&> PlayersInfoRefreshed;
  /// (network)
  Event<MultiplayerNetwork&> AvailableMatchesLoaded;
  /// (network, match)
  Event<MultiplayerNetwork&, GameNetworkMatch&> AvailableMatchAdded;
  Event<MultiplayerNetwork&, GameNetworkMatch&> AvailableMatchRemoved;
  Event<MultiplayerNetwork&, GameNetworkMatch&> MatchNeedRefresh;
  /// (network, match) no back-end raises it.
  Event<MultiplayerNetwork&, GameNetworkMatch&> MatchInfoRefreshed;
  Event<MultiplayerNetwork&, GameNetworkMatch&> NewMatchProcessing;
  Event<MultiplayerNetwork&, GameNetworkMatch&> NewMatchFound;

  static void Reflect(engine::TypeBuilder<MultiplayerNetwork>& type);

 protected:
  void NotifyAvailableMatchesLoaded();
  /// Nothing for an empty error.
  void NotifyErrorRaised(const std::string& error);
  void NotifyAvailableMatchAdded(GameNetworkMatch* match);
  void NotifyAvailableMatchRemoved(GameNetworkMatch* match);
  void NotifyMatchNeedRefresh(GameNetworkMatch* match);
  void NotifyMatchInfoRefreshed(GameNetworkMatch* match);
  void NotifyPlayersInfoRefreshed();
  void NotifyNewMatchProcessing();
  void NotifyNewMatchFound();

  /// Writes the service's log line: its object name followed by the text.
  void Log(std::string_view text) const;

 private:
  std::shared_ptr<GameNetworkPlayer> localPlayer_;
  std::map<std::string, std::shared_ptr<GameNetworkPlayer>, std::less<>> knownPlayers_;
  std::vector<std::shared_ptr<GameNetworkMatch>> availableMatches_;
  std::shared_ptr<GameNetworkMatch> newMatch_;
  std::shared_ptr<MatchProgression> progression_;
  std::optional<MatchDataLimits> limits_;
};

}  // namespace velmorra
