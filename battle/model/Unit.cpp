/*
 * Registers the unit type on top of its combat actor base and passes a unit to a visitor, ignoring
 * null.
 */
#include "battle/model/Unit.h"

#include "battle/model/IFoundationVisitor.h"

#include "engine/core/Reflection.h"

namespace velmorra {

static engine::Registration<Unit> registration("Unit");

void Unit::Reflect(engine::TypeBuilder<Unit>& type) { type.Base<CombatActor>(); }

void Unit::Accept(IFoundationVisitor* visitor) {
  if (visitor != nullptr) visitor->Visit(*this);
}

}  // namespace velmorra
