#pragma once
/// Double dispatch over the kinds of actors and ability effects, for the parts that must tell
/// them apart (kill gold, views, tutorials). Each kind calls only its own overload.

#include "battle/fwd.h"

namespace velmorra {

/// A visitor of actors and effects; `Accept` calls the overload of the visited kind. Every
/// overload does nothing by default, so a visitor overrides only the kinds it cares about.
class IFoundationVisitor {
 public:
  /// Visitors are destroyed by their owners.
  virtual ~IFoundationVisitor() = default;
  /// Never called by an actor; present for implementers that treat every actor alike.
  virtual void Visit(Actor& /*actor*/) {}
  /// Never called by an actor; present for implementers that treat every combat actor alike.
  virtual void Visit(CombatActor& /*actor*/) {}
  /// Called by a block.
  virtual void Visit(Block& /*block*/) {}
  /// Called by a unit.
  virtual void Visit(Unit& /*unit*/) {}
  /// Called by every collectible.
  virtual void Visit(Collectible& /*collectible*/) {}
  /// Called by every effect without an overload of its own.
  virtual void Visit(AbilityEffect& /*effect*/) {}
  /// Called by a unit attack effect.
  virtual void Visit(UnitAttackEffect& /*effect*/) {}
  /// Called by a unit creation effect.
  virtual void Visit(UnitCreationEffect& /*effect*/) {}
  /// Called by a unit healing effect.
  virtual void Visit(UnitHealingEffect& /*effect*/) {}
};

}  // namespace velmorra
