/*
 * Passes the life steps of a context on to its modifier, handing itself along so that one modifier
 * can serve many contexts. Both ways of stopping run the ReleaseModification hook first and notify
 * the modifier afterwards. The modifier is looked up anew at each step, and the notification is
 * skipped when it is gone.
 */
#include "battle/modifiers/ModifierContext.h"

#include "battle/model/CombatActor.h"
#include "battle/modifiers/Modifier.h"

namespace velmorra {

void ModifierContext::SetOwner(Actor* value) { owner = value; }

void ModifierContext::SetTarget(CombatActor* value) { target = value; }

velmorra::Modifier* ModifierContext::Modifier() const { return modifier.Get(); }

void ModifierContext::SetModifier(velmorra::Modifier* value) { modifier = value; }

bool ModifierContext::IsNegative() const {
  velmorra::Modifier* current = Modifier();
  return current != nullptr && current->IsNegative();
}

bool ModifierContext::IsValid() const { return Owner() != nullptr && Target() != nullptr && Modifier() != nullptr; }

void ModifierContext::BeginModification(Actor* /*runner*/) {
  if (velmorra::Modifier* current = Modifier()) current->ContextBegan(*this);
}

void ModifierContext::UpdateModification(Actor* /*runner*/, float elapsedDeltaTime) {
  if (velmorra::Modifier* current = Modifier()) current->ContextUpdated(*this, elapsedDeltaTime);
}

void ModifierContext::EndModification(Actor* runner) {
  // Runs before the null check, so derived contexts take their changes back even when the modifier
  // no longer exists.
  ReleaseModification(runner);
  if (velmorra::Modifier* current = Modifier()) current->ContextEnded(*this);
}

void ModifierContext::CancelModification(Actor* runner) {
  ReleaseModification(runner);
  if (velmorra::Modifier* current = Modifier()) current->ContextCanceled(*this);
}

void ModifierContext::ReleaseModification(Actor* /*runner*/) {}

std::shared_ptr<ModifierContext> ModifierContext::SharedFromThis() {
  // An expired or unset weak pointer locks to null, where shared_from_this would throw, and the
  // cast passes that null through.
  return std::static_pointer_cast<ModifierContext>(weak_from_this().lock());
}

}  // namespace velmorra
