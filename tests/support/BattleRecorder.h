#pragma once
// Writes what happens in a battle into an event log, one timed line per event, and counts
// the events too frequent to log: turrets filled floor by floor, builders finishing, the
// battle controller's phases, units joining and falling, hits, kills, gold, level-ups,
// collectibles appearing and picked up (with what each pick-up gave), power-ups, turrets
// and teams going out of combat and the rewards. Two battles with the same seed write the
// same log. Test helper; it must outlive the world it listens to.

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {
class World;
}

namespace velmorra {
class Actor;
class Block;
class Builder;
class CombatActor;
class FloatLinearAttribute;
class GameplayController;
class GameplayControllerBase;
class ICombatZone;
class MatchConfig;
class Team;
class Turret;
class Context;
}  // namespace velmorra

namespace velmorratest {

/// The event log of one battle.
class BattleRecorder {
 public:
  explicit BattleRecorder(engine::World& world) : world_(world) {}
  BattleRecorder(const BattleRecorder&) = delete;
  BattleRecorder& operator=(const BattleRecorder&) = delete;

  /// Listens to the live copy's teams, turrets, builders and neutral zones and to the battle
  /// controller it is bound to (before building starts).
  void Attach(velmorra::MatchConfig& match, velmorra::GameplayController& controller);

  /// Adds a line of the test's own (a service that was called, for one).
  void Note(const std::string& text) { Line(text); }

  /// The log, one line per event: seconds of game time, then what happened.
  const std::vector<std::string>& Lines() const { return lines_; }
  /// The whole log as one text.
  std::string Text() const;
  /// How often an event happened: "cooldown expired", "unit hit unit", "continuous damage",
  /// "picked up Gold Coins" and one entry per logged kind ("kill", "level-up", ...).
  int Count(const std::string& what) const;
  /// The first line containing `fragment`, or -1.
  int Find(const std::string& fragment, int from = 0) const;

 private:
  void Line(const std::string& text);
  void Counted(const std::string& what) { ++counts_[what]; }
  std::string Label(const velmorra::Actor* actor) const;
  void ListenToTurret(velmorra::Turret& turret);
  void ListenToBuilder(velmorra::Builder& builder, velmorra::Turret* turret);
  void ListenToZone(velmorra::ICombatZone& zone, const std::string& label);
  void ListenToCombatActor(velmorra::CombatActor& actor);
  void RecordNewFloors(velmorra::Turret& turret);
  void CollectibleTookDamage(velmorra::CombatActor& collectible, velmorra::FloatLinearAttribute& damage, velmorra::Context* context);
  void ActorTookDamage(velmorra::CombatActor& target, velmorra::FloatLinearAttribute& damage, velmorra::Context* context);

  engine::World& world_;
  std::vector<std::string> lines_;
  std::map<std::string, int> counts_;
  std::unordered_map<const velmorra::Actor*, std::string> labels_;
  std::unordered_map<const velmorra::Turret*, int> floorsSeen_;
  std::unordered_map<const velmorra::Turret*, int> gold_;
  const velmorra::CombatActor* dealer_ = nullptr;        // between WillDealDamage and DidDealDamage
  const velmorra::Turret* lastGrantTurret_ = nullptr;    // the turret of the line just written
  std::vector<const velmorra::CombatActor*> unclaimedHeals_;  // healed since the last line, by no healer
};

}  // namespace velmorratest
