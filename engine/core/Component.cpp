/*
 * Forwards a component's requests to whoever can carry them out: name, transform and messages to
 * the owning object, changes of the enabled flag to its lifecycle, delayed calls and routines to
 * its world. The owner is used unchecked, so a component must be attached before these calls.
 * Without a world, delayed calls and routines do nothing and the queries answer false.
 */
#include "engine/core/Component.h"

#include "engine/core/Lifecycle.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

namespace engine {

static Registration<Component> registration("Component");

void Component::Reflect(TypeBuilder<Component>&) {}

Component::~Component() = default;

const std::string& Component::Name() const { return owner_->Name(); }
Transform& Component::GetTransform() const { return owner_->GetTransform(); }

// An override must not call this base version: it would drop the update hook of a component that
// has one.
void Component::OnUpdate() { owner_->GetLifecycle().DropHook(*this, Lifecycle::Phase::Update); }
void Component::OnLateUpdate() { owner_->GetLifecycle().DropHook(*this, Lifecycle::Phase::LateUpdate); }

bool Component::IsActiveAndEnabled() const { return enabled_ && owner_->ActiveInHierarchy(); }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  // Stored before the lifecycle is told, so a hook that reads the flag or calls SetEnabled again
  // sees the new value.
  enabled_ = enabled;
  // On an inactive object, or before OnCreate has run, only the flag changes and no hook is
  // called.
  if (!owner_->ActiveInHierarchy() || !created_) return;
  if (enabled) {
    owner_->GetLifecycle().Enable(*this);
  } else {
    owner_->GetLifecycle().Disable(*this);
  }
}

void Component::Invoke(std::string_view method, float delay) {
  if (World* world = owner_->GetWorld()) world->ScheduleCall(*this, method, delay);
}
void Component::CancelInvoke(std::string_view method) {
  if (World* world = owner_->GetWorld()) world->CancelCalls(*this, method);
}
void Component::CancelInvoke() {
  // No method name stands for every method of this component.
  if (World* world = owner_->GetWorld()) world->CancelCalls(*this, std::nullopt);
}
bool Component::IsInvoking(std::string_view method) const {
  World* world = owner_->GetWorld();
  return world != nullptr && world->HasPendingCall(*this, method);
}
bool Component::IsInvoking() const {
  World* world = owner_->GetWorld();
  return world != nullptr && world->HasPendingCall(*this, std::nullopt);
}

void Component::StartRoutine(std::string name, Routine routine) {
  if (World* world = owner_->GetWorld()) world->StartRoutine(*this, std::move(name), std::move(routine));
}
void Component::StopRoutine(std::string_view name) {
  if (World* world = owner_->GetWorld()) world->StopRoutines(*this, name);
}
void Component::StopAllRoutines() {
  if (World* world = owner_->GetWorld()) world->StopRoutines(*this, std::nullopt);
}

int Component::SendMessage(std::string_view method, const std::any& argument) const {
  return owner_->SendMessage(method, argument);
}

}  // namespace engine
