#pragma once
/// A component's subscription to one event of the team it is configured with. It follows
/// the team whenever the setter is called, but is live only from the component's creation
/// hook to its destroy hook: a team set before creation is listened to from creation on, a
/// team set after creation at once, and never twice; a destroyed component listens to
/// nothing. The gold and valor generators use it.

#include "battle/model/Team.h"

#include "engine/core/Object.h"

namespace velmorra {

/// `Listener`'s `Handler` on `TeamEvent` of its team.
template <typename Listener, auto TeamEvent, auto Handler>
class TeamEventSubscription {
 public:
  /// The listener's creation hook: live from now on, listening to `team`.
  void Start(Listener& listener, Team* team) {
    live = true;
    Follow(listener, team);
  }
  /// The listener's destroy hook: stops listening for good.
  void Stop(Listener& listener) {
    Leave(listener);
    live = false;
  }
  /// The listener's team changed: while live, listens to the new one instead of the old one;
  /// before the creation hook, nothing yet.
  void Follow(Listener& listener, Team* team) {
    Leave(listener);
    if (!live || team == nullptr) return;
    (team->*TeamEvent).Add(&listener, Handler);
    listened = team;
  }
  /// The team listened to now, or null.
  Team* Listened() const { return listened.Get(); }

 private:
  void Leave(Listener& listener) {
    if (Team* team = listened.Get()) (team->*TeamEvent).Remove(&listener, Handler);
    listened = nullptr;
  }

  bool live = false;
  engine::Ref<Team> listened;
};

}  // namespace velmorra
