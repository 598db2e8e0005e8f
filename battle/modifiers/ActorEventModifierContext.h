#pragma once
/// The shared shape of a modifier context that follows one event of one actor while it runs:
/// from its begin it listens to that event of its runner (or of its target), and its release
/// at cancel or end stops listening, so an ended context never hears the event again. What
/// the context does with each raise is its own `ActorEventRaised`.

#include "battle/model/CombatActor.h"
#include "battle/modifiers/TypedModifierContext.h"
#include "foundation/Event.h"

#include "engine/core/Object.h"

namespace velmorra {

/// Whose event a context follows.
enum class FollowedActor { Runner, Target };

template <typename ModifierT, auto ActorEvent, FollowedActor Followed = FollowedActor::Runner,
          typename Base = ModifierContext, typename EventMember = decltype(ActorEvent)>
class ActorEventModifierContext;

/// Listens to `ActorEvent`, an event member of `Source` (an actor kind), on the runner or the
/// target; a runner or target that is not a `Source` is not listened to.
template <typename ModifierT, auto ActorEvent, FollowedActor Followed, typename Base, typename Source, typename... Args>
class ActorEventModifierContext<ModifierT, ActorEvent, Followed, Base, Event<Args...> Source::*>
    : public TypedModifierContext<ModifierT, Base> {
 public:
  /// The base begin, then listening to the followed actor's event.
  void BeginModification(Actor* runner) override {
    Base::BeginModification(runner);
    Actor* followed = Followed == FollowedActor::Runner ? runner : static_cast<Actor*>(this->Target());
    auto* source = dynamic_cast<Source*>(followed);
    if (source == nullptr) return;
    (source->*ActorEvent).Add(this, &ActorEventModifierContext::ActorEventRaised);
    listened = source;
  }

  /// The actor listened to, or null before the begin and after the release.
  Source* Listened() const { return listened.Get(); }

 protected:
  /// One raise of the followed event, with its arguments.
  virtual void ActorEventRaised(Args... args) = 0;

  /// Stops listening (the second run, at the end after a cancel, finds nothing), then the
  /// base release.
  void ReleaseModification(Actor* runner) override {
    if (Source* source = listened.Get()) (source->*ActorEvent).Remove(this, &ActorEventModifierContext::ActorEventRaised);
    listened = nullptr;
    Base::ReleaseModification(runner);
  }

 private:
  engine::Ref<Source> listened;
};

}  // namespace velmorra
