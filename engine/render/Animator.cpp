/*
 * Plays one clip at a time from a table and sends its timed events to the object's components.
 * OnAfterRestore puts the table into the ranges and order that stepping relies on. Triggers only
 * queue up in pending_; OnUpdate takes the oldest, switches clips through Enter, then walks the
 * scaled frame time and raises the events it passes. An event's receiver can change the playing
 * state, so RaiseEvents tells its caller whether to go on.
 */
#include "engine/render/Animator.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

#include <algorithm>
#include <cmath>

namespace engine {

static Registration<Animator> animatorRegistration("Animator");

namespace {
// A looping clip raises its events at most this many times per step, so a tiny clip under a
// huge frame cannot stall the frame.
constexpr int kMaxLoopsPerStep = 16;
}  // namespace

void AnimationEvent::Reflect(StructBuilder<AnimationEvent>& type) { type.Field("time", &AnimationEvent::time).Field("name", &AnimationEvent::name); }

void AnimationClip::Reflect(StructBuilder<AnimationClip>& type) {
  type.Field("name", &AnimationClip::name)
      .Field("trigger", &AnimationClip::trigger)
      .Field("duration", &AnimationClip::duration)
      .Field("loop", &AnimationClip::loop)
      .Field("events", &AnimationClip::events);
}

void Animator::Reflect(TypeBuilder<Animator>& type) {
  type.Field("clips", &Animator::clips)
      .Field("defaultClip", &Animator::defaultClip)
      .Field("speed", &Animator::speed)
      .ExecutionOrder(1000);
}

void Animator::OnAfterRestore() {
  for (AnimationClip& clip : clips) {
    // The duration is repaired first because the loop check and the event clamp below both use it;
    // std::clamp needs an upper bound that is not below 0.
    if (!std::isfinite(clip.duration) || clip.duration < 0.0f) {
      Log::Warning("animator: clip '{}' has a duration of {}; using 0", clip.name, clip.duration);
      clip.duration = 0.0f;
    }
    // A looping clip of length 0 would use up none of the step, so each frame would spin through
    // rounds until the loop limit.
    if (clip.loop && clip.duration <= 0.0f) {
      Log::Warning("animator: clip '{}' cannot loop without a duration; it plays once", clip.name);
      clip.loop = false;
    }
    for (AnimationEvent& event : clip.events) {
      const float time = std::isfinite(event.time) ? std::clamp(event.time, 0.0f, clip.duration) : 0.0f;
      // A NaN time becomes 0 and still counts as changed, since NaN compares unequal to
      // everything, so it is logged too.
      if (time != event.time) {
        Log::Warning("animator: event '{}' of clip '{}' at {} s lies outside the clip; raised at {} s", event.name, clip.name,
                     event.time, time);
        event.time = time;
      }
    }
    // The stable sort keeps events with equal times in their data order, which is then the order
    // they are raised in.
    std::stable_sort(clip.events.begin(), clip.events.end(), [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
  }
  if (!defaultClip.empty() && FindClip(defaultClip) < 0) {
    Log::Warning("animator: there is no default clip '{}'; the first clip plays by default", defaultClip);
    defaultClip.clear();
  }
  if (!std::isfinite(speed) || speed < 0.0f) {
    Log::Warning("animator: speed {} is not a number of at least 0; using 1", speed);
    speed = 1.0f;
  }
}

int Animator::FindClip(std::string_view name) const {
  for (std::size_t i = 0; i < clips.size(); ++i) {
    if (clips[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

const AnimationClip* Animator::CurrentClip() const {
  return current_ >= 0 && current_ < static_cast<int>(clips.size()) ? &clips[static_cast<std::size_t>(current_)] : nullptr;
}

void Animator::SetTrigger(std::string_view trigger) {
  const bool known = std::any_of(clips.begin(), clips.end(), [&](const AnimationClip& c) { return !c.trigger.empty() && c.trigger == trigger; });
  if (!known) {
    if (std::find(reported_.begin(), reported_.end(), trigger) == reported_.end()) {
      Log::Warning("animator of '{}' has no clip for the trigger '{}'", GetSceneObject().Path(), trigger);
      reported_.emplace_back(trigger);
    }
    return;
  }
  // A trigger that is already waiting keeps its place in the queue and is not added twice.
  if (!IsTriggerSet(trigger)) pending_.emplace_back(trigger);
}

void Animator::ResetTrigger(std::string_view trigger) { std::erase(pending_, trigger); }

bool Animator::IsTriggerSet(std::string_view trigger) const { return std::find(pending_.begin(), pending_.end(), trigger) != pending_.end(); }

void Animator::SetSpeed(float value) {
  if (!std::isfinite(value) || value < 0.0f) {
    Log::Warning("animator of '{}' refused the speed {}", GetSceneObject().Path(), value);
    return;
  }
  speed = value;
}

void Animator::OnEnable() {
  // Every activation starts from the default clip, as a figure that appears anew would.
  pending_.clear();
  // FindClip gives -1 for a missing default, which max turns into the first clip; -1 is kept only
  // for an empty table.
  Enter(clips.empty() ? -1 : std::max(FindClip(defaultClip), 0));
}

void Animator::Enter(int clip) {
  current_ = clip;
  clipTime_ = 0.0f;
  entering_ = clip >= 0;
}

// Returns false when a receiver disabled the animator or switched its clip; the caller must then
// stop, because its own view of the clip and time is out of date.
bool Animator::RaiseEvents(float from, float to, bool includeFrom) {
  // Receivers may set triggers or the speed, or deactivate the object; nothing changes the
  // table itself, so the loop can walk it.
  const int clip = current_;
  const std::vector<AnimationEvent>& events = clips[static_cast<std::size_t>(clip)].events;
  for (std::size_t i = 0; i < events.size(); ++i) {
    const float t = events[i].time;
    // The start is normally left out because the step that ended there has already raised its
    // events: steps 0.1 to 0.2 and 0.2 to 0.3 raise an event at 0.2 once.
    if ((includeFrom ? t >= from : t > from) && t <= to) {
      std::string name = events[i].name;
      GetSceneObject().SendMessage(EventMessage, std::any(std::move(name)));
      if (!IsActiveAndEnabled() || current_ != clip) return false;  // a receiver stopped the animation
    }
  }
  return true;
}

void Animator::OnUpdate() {
  if (clips.empty()) return;
  // One trigger is used per update, so two set in the same frame start their clips on successive
  // updates. When clips share a trigger, the first in the table wins.
  if (!pending_.empty()) {
    const std::string trigger = pending_.front();
    pending_.erase(pending_.begin());
    for (std::size_t i = 0; i < clips.size(); ++i) {
      if (clips[i].trigger == trigger) {
        Enter(static_cast<int>(i));
        break;
      }
    }
  }
  if (current_ < 0) return;
  // Events at time 0 need this separate pass, as the steps below leave out their starting point.
  // It runs even at speed 0.
  if (entering_) {
    entering_ = false;
    if (!RaiseEvents(0.0f, 0.0f, true)) return;
  }
  // The step is fixed here, so a speed set by an event's receiver takes effect on the next update.
  float step = GetWorld().Time().deltaTime * speed;
  // Each pass plays to the end of the clip at most. With a 1 s loop at 0.9 and a step of 0.3, the
  // first pass raises events up to 1.0 and leaves 0.2 for the next round. Time left after the last
  // allowed round is dropped.
  for (int loops = 0; step > 0.0f && loops < kMaxLoopsPerStep; ++loops) {
    const AnimationClip& clip = clips[static_cast<std::size_t>(current_)];
    const float from = clipTime_;
    const float to = from + step;
    if (to < clip.duration) {
      // The time moves before the events go out, so a receiver that reads ClipTime() sees the end
      // of this step.
      clipTime_ = to;
      RaiseEvents(from, to, false);
      return;
    }
    // The clip ends within this step.
    step = to - clip.duration;
    clipTime_ = clip.duration;
    if (!RaiseEvents(from, clip.duration, false)) return;
    if (clip.loop) {
      clipTime_ = 0.0f;
      // An event at the very start belongs to the next round.
      if (!RaiseEvents(0.0f, 0.0f, true)) return;
      continue;
    }
    const int fallback = std::max(FindClip(defaultClip), 0);
    Enter(fallback);
    // The start events of the default clip are raised right here, so the flag is cleared to keep
    // the next update from raising them again.
    entering_ = false;
    if (!RaiseEvents(0.0f, 0.0f, true)) return;
    // The rest of the step is not carried into the default clip: it starts on the next frame.
    return;
  }
}

}  // namespace engine
