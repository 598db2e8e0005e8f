/*
 * Queued window events become named notices on scene objects. At the input stage sources add their
 * events, the queue is emptied through Dispatch into one handler per kind, and hover is settled
 * last. The handlers share the pointer position, the current touch and the focus, and reach
 * components through DeliverNotice or its climbing variant. Receivers run inside these calls and
 * may change that state, so it is read again after a notice before it is relied on.
 */
#include "engine/input/InputRouter.h"

#include "engine/io/Log.h"
#include "engine/core/World.h"

#include <algorithm>
#include <any>
#include <cmath>

namespace engine {

namespace {

bool Receives(const Component& component, std::string_view method) {
  return component.IsActiveAndEnabled() && component.GetTypeInfo().FindMethod(method) != nullptr;
}

}  // namespace

int DeliverNotice(SceneObject& object, std::string_view method, const std::any& argument) {
  // Through references: a receiver may destroy or deactivate the others.
  std::vector<Ref<Component>> receivers;
  // Receivers are collected before any is called, so a component added by a receiver does not hear
  // this notice. The filter also guarantees that FindMethod is not null when called below.
  for (const auto& c : object.Components()) {
    if (Receives(*c, method)) receivers.emplace_back(c.get());
  }
  int delivered = 0;
  for (const auto& ref : receivers) {
    Component* c = ref.Get();
    if (c == nullptr || !c->IsActiveAndEnabled()) continue;
    c->GetTypeInfo().FindMethod(method)->call(*c, argument);
    ++delivered;
  }
  return delivered;
}

// A null object delivers nothing and returns null, so callers pass their references unchecked.
SceneObject* DeliverNoticeUpwards(SceneObject* object, std::string_view method, const std::any& argument) {
  // Objects are destroyed at the end of the frame, so the climb cannot lose its way.
  for (SceneObject* o = object; o != nullptr; o = o->Parent()) {
    if (DeliverNotice(*o, method, argument) > 0) return o;
  }
  return nullptr;
}

InputRouter& InputRouter::Of(World& world) {
  InputRouter& router = world.State<InputRouter>();
  // A null world marks a router just created, so the pass is installed only once. Its captured
  // reference stays good because the world keeps the state as long as it lives.
  if (router.world_ == nullptr) {
    router.world_ = &world;
    world.AddFramePass(World::FrameStage::Input, [&router] { router.RunInputStage(); });
  }
  return router;
}

// --- raw events ---------------------------------------------------------------------------------

void InputRouter::PointerDown(Vector2 p) { Queue(Event::Kind::Down, p); }
void InputRouter::PointerMove(Vector2 p) { Queue(Event::Kind::Move, p); }
void InputRouter::PointerUp(Vector2 p) { Queue(Event::Kind::Up, p); }
void InputRouter::Wheel(Vector2 p, float notches) { Queue(Event::Kind::Wheel, p, notches); }
void InputRouter::KeyDown(Key key) { Queue(Event::Kind::KeyDown, {}, 0, key); }
void InputRouter::KeyUp(Key key) { Queue(Event::Kind::KeyUp, {}, 0, key); }
// The key is only a filler to reach the text parameter; Dispatch does not read it for this kind.
void InputRouter::TextInput(std::string utf8) { Queue(Event::Kind::Text, {}, 0, Key::Escape, std::move(utf8)); }
void InputRouter::FocusChanged(bool hasFocus) { Queue(Event::Kind::Focus, {}, 0, Key::Escape, {}, hasFocus); }
void InputRouter::Minimised(bool minimised) { Queue(Event::Kind::Minimise, {}, 0, Key::Escape, {}, minimised); }

void InputRouter::SetDragThreshold(float pixels) {
  // Zero is accepted: any movement then starts a drag.
  if (!std::isfinite(pixels) || pixels < 0.0f) {
    Log::Warning("input: drag threshold {} ignored", pixels);
    return;
  }
  dragThreshold_ = pixels;
}

void InputRouter::AddSource(InputSource& source) { sources_.push_back(&source); }
void InputRouter::RemoveSource(InputSource& source) { std::erase(sources_, &source); }

// --- the input stage ----------------------------------------------------------------------------

void InputRouter::RunInputStage() {
  wentDown_.clear();
  // Iterates over a copy because Feed may add or remove sources. One removed meanwhile is skipped;
  // one added waits for the next stage.
  for (InputSource* source : std::vector<InputSource*>(sources_)) {
    if (std::find(sources_.begin(), sources_.end(), source) != sources_.end()) source->Feed(*this);
  }
  // Taken out first: receivers may queue events of their own (they wait for the next frame).
  std::vector<Event> events = std::move(queue_);
  queue_.clear();
  for (const Event& event : events) Dispatch(event);
  UpdateHover();
}

void InputRouter::Dispatch(const Event& event) {
  switch (event.kind) {
    case Event::Kind::Down: Press(event.point); break;
    case Event::Kind::Move: Move(event.point); break;
    case Event::Kind::Up: Release(event.point); break;
    case Event::Kind::Wheel: Scroll(event.point, event.amount); break;
    case Event::Kind::KeyDown:
      // Only a key not already held counts as going down, while each repeat still sends the
      // notice. Down, down, up in one frame gives one entry here, two notices and a key no longer
      // held.
      if (held_.insert(event.key).second) wentDown_.insert(event.key);
      if (SceneObject* focused = focused_.Get()) DeliverNotice(*focused, InputNotice::KeyPress, event.key);
      break;
    case Event::Kind::KeyUp: held_.erase(event.key); break;
    case Event::Kind::Text:
      if (SceneObject* focused = focused_.Get()) DeliverNotice(*focused, InputNotice::Text, event.text);
      break;
    case Event::Kind::Focus: ApplyPause(minimised_, event.flag); break;
    case Event::Kind::Minimise: ApplyPause(event.flag, hasFocus_); break;
  }
}

SceneObject* InputRouter::ObjectAt(Vector2 point) {
  if (uiLayer_ != nullptr) {
    UIHit hit = uiLayer_->HitTest(point);
    // A swallowed hit without an object returns null here, so the battlefield is not asked.
    if (hit.object != nullptr || hit.swallowed) return hit.object;
  }
  return picker_ != nullptr ? picker_->ObjectAt(point) : nullptr;
}

void InputRouter::SetFocus(SceneObject* object) {
  SceneObject* old = focused_.Get();
  if (old == object) return;
  focused_ = object;
  if (old != nullptr) DeliverNotice(*old, InputNotice::Focus, false);
  // The old object's receiver may have moved the focus again.
  if (object != nullptr && focused_.Get() == object) DeliverNotice(*object, InputNotice::Focus, true);
}

void InputRouter::SetDraggedObject(SceneObject* object) {
  if (!touch_) return;
  touch_->dragged = object;
  // Set even for a null object, so that Move does not replace a cleared target with the receiver
  // of the drag start.
  draggedRedirected_ = true;
}

void InputRouter::Press(Vector2 point) {
  if (touch_) Release(touch_->position);  // a release we never heard of
  pointer_ = point;
  SceneObject* target = ObjectAt(point);
  touch_ = Touch{point, point, target, target, false};
  SetFocus(target);
  if (SceneObject* pressed = touch_->pressed.Get()) DeliverNotice(*pressed, InputNotice::Press, true);
}

void InputRouter::Move(Vector2 point) {
  // Measured from the last pointer position, not from the press. With threshold 10, a press at x
  // 100 and moves to 106 and 112 start the drag on the second move, whose drag delta is 6, not 12.
  const Vector2 delta = point - pointer_;
  pointer_ = point;
  pointerMoved_ = true;
  if (!touch_) return;
  touch_->position = point;
  if (!touch_->dragging && Vector2::Distance(point, touch_->pressPosition) > dragThreshold_) {
    touch_->dragging = true;
    draggedRedirected_ = false;
    SceneObject* receiver = DeliverNoticeUpwards(touch_->pressed.Get(), InputNotice::DragStart);
    if (!touch_) return;
    if (!draggedRedirected_ && receiver != nullptr) touch_->dragged = receiver;
  }
  if (touch_->dragging) {
    // Screen y grows downwards, the UI's upwards. (0 - y, not -y: no negative zero.)
    DeliverNoticeUpwards(touch_->dragged.Get(), InputNotice::Drag, Vector2{delta.x, 0.0f - delta.y});
  }
}

void InputRouter::Release(Vector2 point) {
  if (!touch_) {
    pointer_ = point;
    return;
  }
  // A release elsewhere counts as a move first, so a jump beyond the threshold becomes a drag and
  // gives no click.
  if (point != touch_->position) Move(point);
  if (!touch_) return;
  Touch ended = *touch_;
  // Cleared before the notices, so receivers see no current touch and SetDraggedObject has no
  // effect.
  touch_.reset();
  if (ended.dragging) DeliverNoticeUpwards(ended.dragged.Get(), InputNotice::DragEnd);
  SceneObject* pressed = ended.pressed.Get();
  if (pressed == nullptr) return;
  DeliverNotice(*pressed, InputNotice::Press, false);
  if (!ended.dragging && ObjectAt(point) == pressed) DeliverNotice(*pressed, InputNotice::Click);
}

void InputRouter::Scroll(Vector2 point, float notches) {
  pointer_ = point;
  if (!std::isfinite(notches) || notches == 0.0f || uiLayer_ == nullptr) return;
  UIHit hit = uiLayer_->HitTest(point);
  DeliverNoticeUpwards(hit.object, InputNotice::Scroll, notches);
}

void InputRouter::UpdateHover() {
  // Moves made during a touch leave the flag set, so hover catches up once the touch has ended.
  if (!pointerMoved_ || touch_) return;
  pointerMoved_ = false;
  SceneObject* now = uiLayer_ != nullptr ? uiLayer_->HitTest(pointer_).object : nullptr;
  SceneObject* old = hovered_.Get();
  if (now == old) return;
  hovered_ = now;
  if (old != nullptr) DeliverNotice(*old, InputNotice::Hover, false);
  if (now != nullptr && hovered_.Get() == now) DeliverNotice(*now, InputNotice::Hover, true);
}

void InputRouter::ApplyPause(bool minimised, bool hasFocus) {
  const bool wasPaused = IsApplicationPaused();
  minimised_ = minimised;
  hasFocus_ = hasFocus;
  const bool paused = IsApplicationPaused();
  // Only a change of the combined state is reported: minimise, focus lost, restore, focus gained
  // gives one pause at the first and one resume at the last.
  if (paused != wasPaused && world_ != nullptr) world_->PauseApplication(paused);
}

}  // namespace engine
