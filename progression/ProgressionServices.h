#pragma once
/// What progression needs from the match flow, which sits above it: the story missions must
/// know the chosen match template and hear when a live match ends. The match controller
/// implements `IChosenMatch`, plugs it into the world's `ProgressionServices` when it is
/// created, and raises `MatchInstanceEnded` when a live copy of a match template ends (after
/// the battle's own end sequence, the way it raises its instance's `MatchIsEnded`).

#include "progression/MatchOutcomes.h"

#include "battle/model/InterfaceRef.h"
#include "foundation/Event.h"

namespace engine {
class Component;
class World;
}  // namespace engine

namespace velmorra {

/// The chosen match template. Implemented by the match controller.
class IChosenMatch {
 public:
  /// The chosen match template's root component (its `MatchConfig`, of the template itself,
  /// never a live copy); null when none is chosen.
  virtual const engine::Component* ChosenMatchConfig() const = 0;
  /// That template's category; None when none is chosen.
  virtual MatchCategory ChosenMatchCategory() const = 0;

 protected:
  ~IChosenMatch() = default;
};

/// The match-flow services of one world.
struct ProgressionServices {
  /// The chosen template; null until the match controller plugs in (and once it is gone).
  InterfaceRef<IChosenMatch> chosenMatch;
  /// (live match copy's root component, its category, whether the local player won) raised
  /// by the match flow once per live match when it ends.
  Event<const engine::Component&, MatchCategory, bool> MatchInstanceEnded;

  /// The services of `world` (created empty on first use).
  static ProgressionServices& Of(engine::World& world);
};

}  // namespace velmorra
