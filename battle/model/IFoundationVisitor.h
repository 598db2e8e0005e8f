#pragma once
/// Double dispatch over the kinds of actors and ability effects, for the parts that must tell
/// them apart (kill gold, views, tutorials). Each kind calls only its own overload.

#include "battle/fwd.h"

namespace velmorra {

/// A visitor of actors and effects; `Accept` calls the overload of the visited kind.
class IFoundationVisitor {
 public:
  /// Visitors are destroyed by their owners.
  virtual ~IFoundationVisitor() = default;
  /// Never called by an actor; present for implementers that treat every actor alike.
  virtual void Visit(Actor& actor) = 0;
  /// Never called by an actor; present for implementers that treat every combat actor alike.
  virtual void Visit(CombatActor& actor) = 0;
  /// Called by a block.
  virtual void Visit(Block& block) = 0;
  /// Called by a unit.
  virtual void Visit(Unit& unit) = 0;
  /// Called by every collectible.
  virtual void Visit(Collectible& collectible) = 0;
  /// Called by every effect without an overload of its own.
  virtual void Visit(AbilityEffect& effect) = 0;
  /// Called by a unit attack effect.
  virtual void Visit(UnitAttackEffect& effect) = 0;
  /// Called by a unit creation effect.
  virtual void Visit(UnitCreationEffect& effect) = 0;
  /// Called by a unit healing effect.
  virtual void Visit(UnitHealingEffect& effect) = 0;
};

}  // namespace velmorra
