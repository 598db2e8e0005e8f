/*
 * Supplies the default behaviour of a modifier: plain contexts, no reaction to their begin or
 * updates, and one event shared by both ways a context can stop.
 */
#include "battle/modifiers/Modifier.h"

#include "battle/modifiers/ModifierContext.h"
#include "foundation/EventUtilities.h"

#include "engine/core/Reflection.h"

namespace velmorra {

static engine::Registration<Modifier> registration("Modifier");

void Modifier::Reflect(engine::TypeBuilder<Modifier>& type) { type.Base<engine::Component>(); }

std::shared_ptr<ModifierContext> Modifier::CreateContext() {
  auto context = std::make_shared<ModifierContext>();
  // Owner and target are still null after this, so IsValid stays false until the caller sets them.
  context->SetModifier(this);
  return context;
}

void Modifier::ContextBegan(ModifierContext& /*context*/) {}

void Modifier::ContextUpdated(ModifierContext& /*context*/, float /*elapsedDeltaTime*/) {}

void Modifier::ContextEnded(ModifierContext& /*context*/) { EventUtilities::Notify(ModifierContextEnded, *this); }

// Because an end follows a cancel, listeners hear of a cancelled context twice.
void Modifier::ContextCanceled(ModifierContext& /*context*/) { EventUtilities::Notify(ModifierContextEnded, *this); }

}  // namespace velmorra
