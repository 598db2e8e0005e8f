#pragma once
/// A design aid: actor templates and stat names whose per-level values the tuning tools
/// print as comma-separated text (`ActorDataCollectionCsvAdapter`). Nothing in the game
/// reads it.

#include "battle/fwd.h"
#include "battle/model/ActorStatProgression.h"

#include "engine/core/Component.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace engine {
template <typename T>
class TypeBuilder;
}

namespace velmorra {

/// The actors and stats to describe.
class ActorDataCollection : public engine::Component {
 public:
  /// Each listed actor with the progressions of the listed stats.
  using ProgressionsByActor = std::vector<std::pair<engine::Ref<velmorra::Actor>, ActorStatProgressionCollection>>;

  /// The actors (templates) to describe, in output order.
  const std::vector<engine::Ref<Actor>>& Actors() const { return actors; }
  /// Configures the actors (collections built in code); call Clear for a rebuild.
  void SetActors(std::vector<engine::Ref<Actor>> value) { actors = std::move(value); }
  /// The stats to describe, in output order.
  const std::vector<std::string>& StatNames() const { return statNames; }
  /// Configures the stat names; call Clear for a rebuild.
  void SetStatNames(std::vector<std::string> value) { statNames = std::move(value); }

  /// Per actor, a progression collection over StatNames; built on first access and kept
  /// (a repeated actor keeps one entry, the later one).
  ProgressionsByActor& ActorStatsProgessions();
  /// The progressions of `actor`, or null for an actor not listed.
  ActorStatProgressionCollection* GetActorStatsProgessions(const Actor* actor);
  /// Drops the progressions, so the next access builds them again.
  void Clear() { actorStatsProgessions.reset(); }

  /// Registers the serialized fields ("actors", "statNames").
  static void Reflect(engine::TypeBuilder<ActorDataCollection>& type);

 private:
  std::vector<engine::Ref<Actor>> actors;
  std::vector<std::string> statNames;
  std::optional<ProgressionsByActor> actorStatsProgessions;
};

}  // namespace velmorra
