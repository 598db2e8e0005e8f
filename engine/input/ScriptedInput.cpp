/*
 * Queues input steps and plays them into the router, one Advance per Feed call. The builder
 * methods append a Step to a deque and return the script for chaining; Feed works on the front
 * step and pops it when Advance reports its end. A step's phase counts the frames it has had: in
 * phase 0 Resolve turns paths into screen points, and later phases move, release or wait. A step
 * that cannot be resolved is recorded by Fail and ends at once, so the script carries on. The
 * world must outlive the script, whose destructor still asks for its router.
 */
#include "engine/input/ScriptedInput.h"

#include "engine/io/Log.h"
#include "engine/core/World.h"

#include <algorithm>
#include <cmath>

namespace engine {

SceneObject* FindObjectByPath(World& world, std::string_view path) {
  const std::size_t slash = path.find('/');
  // "HUD/Pause Button" splits into the root "HUD" and the rest "Pause Button". Without a slash the
  // position is npos, so the whole path is the root name and the rest is empty; "HUD/" also means
  // the root itself.
  const std::string_view rootName = path.substr(0, slash);
  const std::string_view rest = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  SceneObject* found = nullptr;
  world.ForEachRoot([&](SceneObject& root) {
    // A root of the right name that lacks the child leaves the result null, so the next root of
    // that name gets its turn.
    if (found != nullptr || root.Name() != rootName) return;
    found = rest.empty() ? &root : root.FindChild(rest);
  });
  return found;
}

ScriptedInput::ScriptedInput(World& world) : world_(world) { InputRouter::Of(world).AddSource(*this); }

ScriptedInput::~ScriptedInput() { InputRouter::Of(world_).RemoveSource(*this); }

ScriptedInput& ScriptedInput::PressWidget(std::string path) {
  Step step(Step::Kind::Press);
  step.path = std::move(path);
  steps_.push_back(std::move(step));
  return *this;
}

ScriptedInput& ScriptedInput::TapObject(std::string path) {
  Step step(Step::Kind::Tap);
  step.path = std::move(path);
  steps_.push_back(std::move(step));
  return *this;
}

ScriptedInput& ScriptedInput::TapAt(Vector2 screenPoint) {
  Step step(Step::Kind::TapPoint);
  step.from = screenPoint;
  steps_.push_back(std::move(step));
  return *this;
}

ScriptedInput& ScriptedInput::Drag(std::string fromPath, std::string toPath, int moves) {
  Step step(Step::Kind::Drag);
  step.path = std::move(fromPath);
  step.toPath = std::move(toPath);
  // With 0 moves Advance would release at the end point without having moved there.
  step.moves = std::max(moves, 1);
  steps_.push_back(std::move(step));
  return *this;
}

ScriptedInput& ScriptedInput::DragBetween(Vector2 from, Vector2 to, int moves) {
  Step step(Step::Kind::DragPoints);
  step.from = from;
  step.to = to;
  step.moves = std::max(moves, 1);
  steps_.push_back(std::move(step));
  return *this;
}

ScriptedInput& ScriptedInput::Type(std::string text) {
  Step step(Step::Kind::Type);
  step.text = std::move(text);
  steps_.push_back(std::move(step));
  return *this;
}

ScriptedInput& ScriptedInput::Back() {
  steps_.push_back(Step{Step::Kind::Back});
  return *this;
}

ScriptedInput& ScriptedInput::Wait(float seconds) {
  Step step(Step::Kind::Wait);
  // An infinite or NaN wait would not end, since the clock can never compare as having reached it;
  // both become 0.
  step.seconds = std::isfinite(seconds) ? std::max(seconds, 0.0f) : 0.0f;
  steps_.push_back(std::move(step));
  return *this;
}

ScriptedInput& ScriptedInput::PauseApplication() {
  steps_.push_back(Step{Step::Kind::Pause});
  return *this;
}

ScriptedInput& ScriptedInput::ResumeApplication() {
  steps_.push_back(Step{Step::Kind::Resume});
  return *this;
}

bool ScriptedInput::Run(int maxFrames) {
  for (int frame = 0; frame < maxFrames && !Done() && !world_.HasQuit(); ++frame) world_.Step();
  // Failed steps have left the queue too, so true does not mean that all input was delivered:
  // Errors() tells.
  return Done();
}

void ScriptedInput::Feed(InputRouter& router) {
  if (steps_.empty()) return;
  // One step at most is advanced per call, which is why the next one begins a frame later.
  if (Advance(steps_.front(), router)) steps_.pop_front();
}

void ScriptedInput::Fail(std::string message) {
  Log::Error("scripted input: {}", message);
  errors_.push_back(std::move(message));
}

std::optional<Vector2> ScriptedInput::PointOf(const std::string& path, bool widgetOnly, InputRouter& router) {
  SceneObject* object = FindObjectByPath(world_, path);
  if (object == nullptr) {
    Fail("there is no object at '" + path + "'");
    return std::nullopt;
  }
  // A widget's point wins over the battlefield's. Either source may be absent, which counts as not
  // finding the object there.
  if (UITouchLayer* ui = router.GetUILayer()) {
    if (auto point = ui->ScreenPointOf(*object)) return point;
  }
  if (!widgetOnly) {
    if (BattlefieldPicker* picker = router.GetBattlefieldPicker()) {
      if (auto point = picker->ScreenPointOf(*object)) return point;
    }
  }
  Fail("'" + path + "' is not on the screen" + (widgetOnly ? " as a widget with a collider" : ""));
  return std::nullopt;
}

bool ScriptedInput::Resolve(Step& step, InputRouter& router) {
  switch (step.kind) {
    case Step::Kind::Press:
    case Step::Kind::Tap: {
      auto point = PointOf(step.path, step.kind == Step::Kind::Press, router);
      if (!point) return false;
      step.from = *point;
      return true;
    }
    case Step::Kind::Drag: {
      // Both ends are looked up before the pointer goes down, so a missing target cannot leave a
      // press without its release. The points then stay fixed, even if the objects move during the
      // drag.
      auto from = PointOf(step.path, false, router);
      if (!from) return false;
      auto to = PointOf(step.toPath, false, router);
      if (!to) return false;
      step.from = *from;
      step.to = *to;
      return true;
    }
    default: return true;
  }
}

bool ScriptedInput::Advance(Step& step, InputRouter& router) {
  // True here means "ended", not "succeeded": the step is dropped before it has sent any event.
  if (step.phase == 0 && !Resolve(step, router)) return true;
  const int phase = step.phase++;
  switch (step.kind) {
    case Step::Kind::Press:
    case Step::Kind::Tap:
    case Step::Kind::TapPoint:
      if (phase == 0) {
        router.PointerMove(step.from);
        router.PointerDown(step.from);
        return false;
      }
      router.PointerUp(step.from);
      return true;
    case Step::Kind::Drag:
    case Step::Kind::DragPoints:
      if (phase == 0) {
        router.PointerMove(step.from);
        router.PointerDown(step.from);
        return false;
      }
      if (phase <= step.moves) {
        // With 4 moves, phases 1 to 4 give t = 0.25, 0.5, 0.75 and 1, and phase 5 releases: six
        // frames with the press.
        const float t = static_cast<float>(phase) / static_cast<float>(step.moves);
        router.PointerMove(Vector2::LerpUnclamped(step.from, step.to, t));
        return false;
      }
      router.PointerUp(step.to);
      return true;
    case Step::Kind::Type:
      router.TextInput(step.text);
      return true;
    case Step::Kind::Back:
      if (phase == 0) {
        router.KeyDown(Key::Escape);
        return false;
      }
      router.KeyUp(Key::Escape);
      return true;
    case Step::Kind::Wait:
      // The end time is set when the step begins, not when it was queued. Because of the phase
      // test below, even Wait(0) lasts until its second frame.
      if (phase == 0) step.until = world_.Time().unscaledTime + step.seconds;
      // Frames step a float delta: allow for the rounding of their sum.
      return world_.Time().unscaledTime + 1e-6 >= step.until && phase > 0;
    case Step::Kind::Pause:
      router.Minimised(true);
      return true;
    case Step::Kind::Resume:
      router.Minimised(false);
      return true;
  }
  return true;
}

}  // namespace engine
