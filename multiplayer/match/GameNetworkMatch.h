#pragma once
/// A head-to-head match as the game models it: two participants, each a player of the
/// service, and the match state that travels with every turn (GameNetworkMatchData.h). The
/// phase engine in EndTurn decides who plays next and when the match moves from building to
/// battle and from battle to its result. The classes here are abstract; the back-end of the
/// game service (multiplayer/network/GameServiceNetwork.h) talks to the service.
///
/// Received state is read strictly: besides its hashes it must pass the rules of
/// MatchDataValidator.h against the state this match held; refused state deletes the match on
/// the service and drops it from the list, and changes nothing else.

#include "foundation/Event.h"
#include "multiplayer/match/GameNetworkMatchData.h"
#include "multiplayer/match/MatchDataValidator.h"

#include "engine/core/Object.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velmorra {

class GameNetworkMatch;
class MultiplayerNetwork;

/// A player of the service.
class GameNetworkPlayer {
 public:
  virtual ~GameNetworkPlayer() = default;

  /// The service's identifier of the player.
  const std::string& Identifier() const { return identifier_; }
  void SetIdentifier(std::string identifier) { identifier_ = std::move(identifier); }
  /// The display name, stored without surrounding quotes.
  const std::string& Alias() const { return alias_; }
  void SetAlias(std::string_view alias);
  /// The name of the player's picture; empty while the service gave none.
  const std::string& ProfilePhoto() const { return profilePhoto_; }
  void SetProfilePhoto(std::string photo) { profilePhoto_ = std::move(photo); }

  /// Refreshes the player from the back-end's record.
  virtual void SetupInfo() = 0;

 private:
  std::string identifier_;
  std::string alias_;
  std::string profilePhoto_;
};

/// A seat of a match.
class GameNetworkParticipant {
 public:
  enum class ParticipationStatus : std::int32_t { None = 0, Invited = 1, Declined = 2, Matching = 3, Active = 4, Done = 5 };
  enum class MatchOutcome : std::int32_t { None = 0, Quit = 1, Won = 2, Lost = 3, Tied = 4, TimeExpired = 5 };

  virtual ~GameNetworkParticipant() = default;

  const std::shared_ptr<GameNetworkPlayer>& Player() const { return player_; }
  void SetPlayer(std::shared_ptr<GameNetworkPlayer> player) { player_ = std::move(player); }
  ParticipationStatus Status() const { return status_; }
  void SetStatus(ParticipationStatus status) { status_ = status; }
  MatchOutcome Outcome() const { return outcome_; }
  void SetOutcome(MatchOutcome outcome) { outcome_ = outcome; }

  /// The service's identifier of the seat; here the player's identifier (empty without one).
  virtual std::string ParticipantIdentifier() const;
  /// The name shown for the seat; here the player's alias (empty without one).
  virtual std::string ParticipantName() const;
  /// Refreshes the participant from the back-end's record.
  virtual void SetupInfo() = 0;
  /// Prepares the participant's result for finishing the match.
  virtual void EndMatch() = 0;

 private:
  std::shared_ptr<GameNetworkPlayer> player_;
  ParticipationStatus status_ = ParticipationStatus::None;
  MatchOutcome outcome_ = MatchOutcome::None;
};

/// A two-player turn-based match.
class GameNetworkMatch {
 public:
  using MatchPhase = velmorra::MatchPhase;
  using Participant = GameNetworkParticipant;

  /// A match of that service (which gives the local player, the progression and the list).
  explicit GameNetworkMatch(MultiplayerNetwork* network);
  virtual ~GameNetworkMatch();
  GameNetworkMatch(const GameNetworkMatch&) = delete;
  GameNetworkMatch& operator=(const GameNetworkMatch&) = delete;

  const std::string& MatchIdentifier() const { return matchIdentifier_; }
  /// Sets the identifier and raises Changed.
  void SetMatchIdentifier(std::string identifier);

  const std::vector<std::unique_ptr<Participant>>& Participants() const { return participants_; }
  /// The participant whose turn it is (null while the turn waits for auto-matching).
  Participant* CurrentParticipant() const { return currentParticipant_; }
  /// Sets the current participant and raises Changed.
  void SetCurrentParticipant(Participant* participant);
  /// The current participant's identifier; empty without one.
  std::string CurrentParticipantIdentifier() const;
  /// The participant of the signed-in player, cached once found.
  Participant* LocalParticipant();
  /// The first participant that is not local, cached once found; null while the second seat
  /// is open.
  Participant* RemoteParticipant();
  /// The first participant whose player has that (non-empty) identifier.
  Participant* GetParticipant(std::string_view playerIdentifier) const;

  /// The match state; null before any data was read.
  GameNetworkMatchData* MatchData() const { return matchData_.get(); }
  /// The state's phase; None without state.
  MatchPhase CurrentPhase() const { return matchData_ ? matchData_->CurrentPhase() : MatchPhase::None; }
  /// The state's wire form: the cached bytes, else the state written again (with the local
  /// archive in place); empty without state.
  const std::vector<std::uint8_t>& Data();
  /// Reads received bytes: none makes a new match (Build, no entries); a state that reads and
  /// passes the rules becomes the state; anything else deletes the match. Returns whether the
  /// bytes were taken.
  bool SetData(const std::vector<std::uint8_t>& bytes);
  /// The rule the last refused state broke (None when it did not read at all).
  MatchDataFault LastFault() const { return lastFault_; }

  /// The participant's archive (the local one is the live archive); null without state.
  std::shared_ptr<MatchArchive> GetArchive(Participant* participant);
  /// The participant's stored turret; null without one.
  GameNetworkMatchTurret* GetTurret(Participant* participant);
  /// Stores the participant's turret (replacing the earlier one).
  void SetTurret(Participant* participant, GameNetworkMatchTurret turret);
  /// Records one battle result for the participant.
  void AddBattleResult(Participant* participant, GameNetworkBattleResult result);
  /// The participant's results; null without state or participant.
  const std::vector<GameNetworkBattleResult>* GetParticipantBattleResults(Participant* participant);
  /// The valor the participant's results add up to; 0 without state or participant.
  int GetTotalValor(Participant* participant);

  /// Makes this the match being played (the head-to-head templates call it).
  void SetCurrent() { HandleSetCurrent(); }
  /// Ends the local player's turn: the phase engine, then the turn is sent.
  void EndTurn();
  /// Computes every participant's outcome when any is still None.
  void CalculateOutcomesIfNeeded();
  /// Finishes the match on the service (after its results were seen). It leaves the list once
  /// the service confirms the finish (FinishConfirmed); a refused finish keeps it listed.
  void Remove();
  /// Deletes the match on the service and drops it from the list.
  void Delete();

  /// The quitting helpers: they act only when the local participant is Done.
  bool HandleQuit();
  bool DidEndTurnAfterQuitting();
  bool DidHandleMatchEnding();
  /// Drops the cached bytes and raises Changed.
  void SetDataNeedsReload();

  /// (match) any field changed.
  Event<GameNetworkMatch&> Changed;
  /// (match) at the end of EndTurn.
  Event<GameNetworkMatch&> TurnEnded;
  /// (match) before the match is finished or deleted on the service.
  Event<GameNetworkMatch&> WillBeRemoved;
  /// (match) the service confirmed that the local player finished the match; raised once.
  Event<GameNetworkMatch&> FinishConfirmed;

  /// True from Remove until the service answered the finish.
  bool IsFinishing() const { return finishing_; }
  /// True once the service confirmed the finish.
  bool IsFinished() const { return finished_; }

 protected:
  /// Refreshes identifier, data, participants and current participant from the back-end.
  virtual void SetupInfo() = 0;
  virtual void HandleSetCurrent() = 0;
  /// Sends Data and passes the turn to CurrentParticipantIdentifier.
  virtual void HandleEndTurn() = 0;
  /// Sends Data of a match in its result phase, keeping the turn.
  virtual void HandleEndMatch() = 0;
  /// Finishes the match on the service with each participant's outcome.
  virtual void HandleRemoval() = 0;
  /// Deletes the match on the service.
  virtual void HandleDelete() = 0;

  /// The seats as the back-end's record has them, (participant id, player id).
  virtual std::vector<std::pair<std::string, std::string>> Seats() const = 0;

  /// For back-ends: the service answered the finish.
  void FinishAnswered(bool succeeded);
  /// For back-ends: a removal that sent nothing to the service; the match just leaves the list.
  void RemovedWithoutFinish();
  /// For back-ends: the participants, to set up.
  std::vector<std::unique_ptr<Participant>>& MutableParticipants() { return participants_; }
  /// For back-ends: forgets the cached local and remote participants.
  void ForgetCachedParticipants();
  MultiplayerNetwork* Network() const { return network_.Get(); }
  /// The local archive is the entry's archive of the local participant.
  void EnsureLocalArchive();

 private:
  GameNetworkMatchParticipantData* Entry(Participant* participant);
  void DataChanged();
  void Confirm(const std::vector<std::uint8_t>& bytes);
  void SetupNextTurnAfterBuilding();
  void SetupNextTurnAfterFighting();
  void ComputeOutcomes();
  const MatchProgression* Progression() const;

  engine::Ref<MultiplayerNetwork> network_;
  std::string matchIdentifier_;
  std::vector<std::unique_ptr<Participant>> participants_;
  Participant* currentParticipant_ = nullptr;
  Participant* localParticipant_ = nullptr;
  Participant* remoteParticipant_ = nullptr;
  std::optional<std::vector<std::uint8_t>> data_;
  std::vector<std::uint8_t> noData_;
  std::unique_ptr<GameNetworkMatchData> matchData_;
  // The state the service last confirmed, and its bytes: received data is checked against it,
  // and a refused turn returns to it.
  std::unique_ptr<GameNetworkMatchData> confirmed_;
  std::vector<std::uint8_t> confirmedBytes_;
  MatchDataFault lastFault_ = MatchDataFault::None;
  bool finishing_ = false;
  bool finished_ = false;
  bool removed_ = false;
};

}  // namespace velmorra
