/*
 * Tabulates the values a stat would take level by level without applying the bonuses, by feeding
 * its current value through Simulate of each matching bonus. The collection creates one
 * progression per stat name, and a progression loads its numbers only when they are first read.
 * The setters reset neither cache, so the actor and names must be set before that first read.
 */
#include "battle/model/ActorStatProgression.h"

#include "battle/model/Actor.h"
#include "battle/model/ActorLevelBonus.h"
#include "battle/model/ActorLevelConfig.h"
#include "battle/model/CombatStat.h"

namespace velmorra {

void ActorStatProgression::SetActor(velmorra::Actor* value) { actor = value; }

const std::vector<float>& ActorStatProgression::StatValues() {
  // A failed load is cached as an empty list too, so it isn't tried again.
  if (!statValues) statValues = LoadStatValues().value_or(std::vector<float>());
  return *statValues;
}

std::optional<std::vector<float>> ActorStatProgression::LoadStatValues() const {
  velmorra::Actor* owner = actor.Get();
  if (owner == nullptr || statName.empty()) return std::nullopt;
  CombatStat* stat = owner->GetStat(statName);
  if (stat == nullptr) return std::nullopt;
  float value = stat->Amount().CompositeValue();
  std::vector<float> values;
  const ChildComponentList<ActorLevelConfig>::Entries configs = owner->LevelConfigs().Components();
  for (const auto& entry : configs) {
    ActorLevelConfig* config = entry.Get();
    if (config == nullptr) continue;
    // Matches by object name, the same name ActorLevelStatBonus::Apply uses to find its stat.
    ActorLevelBonus* bonus = config->Bonuses()[std::string_view(statName)];
    if (bonus == nullptr) continue;
    // Bonuses accumulate: a stat at 10 with bonuses 2 and 3 gives 12, 15. Configurations without a
    // bonus for the stat add no entry, so an index counts matching configurations only.
    value = bonus->Simulate(value);
    values.push_back(value);
  }
  return values;
}

float ActorStatProgression::GetValue(int level) {
  const std::vector<float>& values = StatValues();
  if (level < 0 || level >= static_cast<int>(values.size())) return 0;
  return values[static_cast<std::size_t>(level)];
}

void ActorStatProgressionCollection::SetActor(velmorra::Actor* value) { actor = value; }

std::map<std::string, ActorStatProgression>& ActorStatProgressionCollection::Progressions() {
  if (!progressions) progressions = LoadProgressions();
  return *progressions;
}

std::map<std::string, ActorStatProgression> ActorStatProgressionCollection::LoadProgressions() const {
  std::map<std::string, ActorStatProgression> loaded;
  for (const std::string& name : statNames) {
    ActorStatProgression progression;
    progression.SetActor(actor.Get());
    progression.SetStatName(name);
    // A repeated name keeps one entry, and the map is sorted by name, not in list order.
    loaded.insert_or_assign(name, std::move(progression));
  }
  return loaded;
}

float ActorStatProgressionCollection::GetStatValue(const std::string& statName, int level) {
  if (statName.empty()) return 0;
  auto& all = Progressions();
  auto it = all.find(statName);
  return it == all.end() ? 0 : it->second.GetValue(level);
}

}  // namespace velmorra
