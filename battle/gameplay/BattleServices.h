#pragma once
/// What the end of a battle needs from subsystems that sit above the battle model (music,
/// the archive, story missions, the match controller and the player account). The battle
/// model cannot include them, so each of them implements one of these small interfaces and
/// plugs itself into the current world's `BattleServices` when it is created. A service that
/// is not plugged in is skipped by the end of the battle, which says so once per world and
/// service (not at every battle); nothing here pretends to be the real thing.

#include "battle/model/InterfaceRef.h"

#include <array>
#include <cstdint>

namespace engine {
class World;
}

namespace velmorra {

/// The final music of a battle. Implemented by the music controller.
class IBattleMusic {
 public:
  /// Stops the background music source.
  virtual void StopMusic() = 0;
  /// Plays the battle victory clip once.
  virtual void PlayBattleVictoryMusic() = 0;
  /// Plays the battle defeat clip once.
  virtual void PlayBattleDefeatMusic() = 0;

 protected:
  ~IBattleMusic() = default;
};

/// The local player's valor balance. Implemented by the archive controller.
class IValorArchive {
 public:
  /// The valor points of the local archive.
  virtual int ValorPoints() const = 0;
  /// Stores new valor points in the local archive.
  virtual void SetValorPoints(int value) = 0;

 protected:
  ~IValorArchive() = default;
};

/// Whether this battle replays a story mission already won. Implemented by the story
/// missions controller.
class IStoryMissionProgress {
 public:
  /// True only when the chosen match is a story mission that the local player already completed.
  virtual bool IsCurrentStoryMissionCompleted() const = 0;

 protected:
  ~IStoryMissionProgress() = default;
};

/// The category of the chosen match. Implemented by the match controller.
class IMatchCategorySource {
 public:
  /// The match template's category as its number: None 0, Tutorial 1, Quickmatch 2, Story 3,
  /// Multiplayer 4.
  virtual std::int32_t MatchCategory() const = 0;

 protected:
  ~IMatchCategorySource() = default;
};

/// The local account's match statistics. Implemented by the player account controller
/// (forwarding to its account).
class IMatchStatistics {
 public:
  /// Counts one match of `category` (the number of `IMatchCategorySource`), won or lost.
  virtual void IncreaseMatchesStatistic(std::int32_t category, bool playerWon) = 0;

 protected:
  ~IMatchStatistics() = default;
};

/// The services of one world. Each reads null until its subsystem plugs in, and again once
/// the engine object behind it is destroyed, so a singleton that dies never leaves a
/// dangling service behind.
struct BattleServices {
  /// Final music.
  InterfaceRef<IBattleMusic> music;
  /// Valor balance.
  InterfaceRef<IValorArchive> archive;
  /// Story mission progress.
  InterfaceRef<IStoryMissionProgress> storyMissions;
  /// Category of the chosen match.
  InterfaceRef<IMatchCategorySource> matchCategory;
  /// Match statistics.
  InterfaceRef<IMatchStatistics> statistics;

  /// The services, in the order the end of a battle asks for them.
  enum class Service { Music, StoryMissions, Archive, MatchCategory, Statistics };

  /// Writes once per world that `service` is missing and what the battle does without it;
  /// later calls for the same service write nothing.
  void SayMissing(Service service);

  /// The services of `world` (created empty on first use).
  static BattleServices& Of(engine::World& world);

 private:
  std::array<bool, 5> saidMissing{};
};

}  // namespace velmorra
