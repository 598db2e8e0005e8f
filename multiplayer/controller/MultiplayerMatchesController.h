#pragma once
/// The model behind the multiplayer view's match list: one entry per match the game network
/// service lists, rebuilt after every change the service reports. The list is never edited in
/// place: a change drops it (MatchEntriesUpdated), and the next read builds new entries.

#include "foundation/Event.h"

#include "engine/core/Component.h"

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

class GameNetworkMatch;
class GameNetworkParticipant;
class MultiplayerNetwork;

/// The view model of one match: the opponent's name and picture, whether an opponent joined,
/// whether it is the local player's turn.
class MultiplayerMatchEntry {
 public:
  /// The placeholder name while there is no opponent.
  static constexpr std::string_view unknownPlayerLocalizationKey = "PlayNews_MultiplayerUnknownOpponent";

  /// An entry that reads the local player and localised texts from `network`'s world.
  explicit MultiplayerMatchEntry(MultiplayerNetwork* network);
  ~MultiplayerMatchEntry();
  MultiplayerMatchEntry(const MultiplayerMatchEntry&) = delete;
  MultiplayerMatchEntry& operator=(const MultiplayerMatchEntry&) = delete;

  /// The match; setting it stops listening to the old one, derives the data and listens to
  /// the new one. The entry keeps the match alive while it is bound.
  velmorra::GameNetworkMatch* GameNetworkMatch() const { return match_.get(); }
  void SetGameNetworkMatch(std::shared_ptr<velmorra::GameNetworkMatch> match);

  const std::string& OpponentName() const { return opponentName_; }
  void SetOpponentName(std::string name);
  /// The opponent's picture; empty for none.
  const std::string& OpponentPicture() const { return opponentPicture_; }
  void SetOpponentPicture(std::string picture);
  bool IsPlayerTurn() const { return isPlayerTurn_; }
  void SetIsPlayerTurn(bool value);
  bool OpponentFound() const { return opponentFound_; }
  void SetOpponentFound(bool value);
  void NotifyChanged();

  void SetupData();
  void SetupOpponentNameAndPicture(const std::vector<std::unique_ptr<GameNetworkParticipant>>& participants);
  void SetupIsPlayerTurn(GameNetworkParticipant* participant);
  bool StillLookingForAnOpponent(const std::vector<std::unique_ptr<GameNetworkParticipant>>& participants);
  void SetupOpponentName(GameNetworkParticipant* participant);
  void SetupOpponentPicture(GameNetworkParticipant* participant);

  void GameNetworkMatchChanged(velmorra::GameNetworkMatch& match);
  void PlayersInfoWasRefreshed(MultiplayerNetwork& network);

  /// (entry) after every change.
  Event<MultiplayerMatchEntry&> Changed;

 private:
  void BeginListeningToMatchEvents();
  void EndListeningToMatchEvents();
  void BeginListeningToPlayerEvents();
  void EndListeningToPlayerEvents();
  std::string PlaceholderName() const;

  engine::Ref<MultiplayerNetwork> network_;
  std::string opponentName_;
  std::string opponentPicture_;
  bool isPlayerTurn_ = false;
  bool opponentFound_ = false;
  std::shared_ptr<velmorra::GameNetworkMatch> match_;
};

/// The persistent list of match entries ("Multiplayer Matches Controller").
class MultiplayerMatchesController : public engine::Component {
 public:
  static constexpr std::string_view PrefabName = "Multiplayer Matches Controller";

  static MultiplayerMatchesController* SharedController();
  static bool IsSharedControllerCreated();

  /// The current list, built when there is none.
  const std::vector<std::unique_ptr<MultiplayerMatchEntry>>& MultiplayerMatchEntries();
  /// A new list of one entry per listed match.
  std::vector<std::unique_ptr<MultiplayerMatchEntry>> LoadMatches();
  void AddMatches(std::vector<std::unique_ptr<MultiplayerMatchEntry>>& list);
  /// Drops the list (its entries let go of their matches) and raises MatchEntriesUpdated.
  void AvailableMatchesNeedRefresh();
  /// Detaches every entry, keeping the list.
  void UnloadMatches();

  void GameNetworkAvailableMatchesLoaded(MultiplayerNetwork& network);
  void GameNetworkAvailableMatchesChanged(MultiplayerNetwork& network, velmorra::GameNetworkMatch& match);
  void BeginListeningToGameNetworkEvents();
  void EndListeningToGameNetworkEvents();

  /// (controller) the list was dropped.
  Event<MultiplayerMatchesController&> MatchEntriesUpdated;

  static void Reflect(engine::TypeBuilder<MultiplayerMatchesController>& type);

 protected:
  void OnCreate() override;
  void OnEnable() override { BeginListeningToGameNetworkEvents(); }
  void OnDisable() override { EndListeningToGameNetworkEvents(); }
  void OnDestroy() override;

 private:
  std::optional<std::vector<std::unique_ptr<MultiplayerMatchEntry>>> entries_;
  engine::Ref<MultiplayerNetwork> listened_;
};

}  // namespace velmorra
