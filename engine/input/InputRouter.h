#pragma once
/// The input router of a world: it turns the raw events of a backend (or of scripted input)
/// into notices on the scene objects they concern.
///
/// The flow. A backend calls PointerDown, PointerMove, KeyDown... whenever its events arrive;
/// they are queued and delivered, in arrival order, at the input stage that begins the next
/// frame (see engine/core/World.h). A press asks the widgets first (the UI touch layer: the
/// topmost widget collider in drawing order takes it; an open window or a blocker covers what
/// lies beneath, and a modal window takes every touch it covers even where it has no
/// collider), then the battlefield picker. The object found keeps the touch until the release:
///
///   press        "OnPress"(true) to the pressed object, which also gets the keyboard focus
///   move         beyond the drag threshold: "OnDragStart" to the pressed object; from then
///                on "OnDrag"(delta) to the dragged object at every move
///   release      "OnDragEnd" to the dragged object when a drag began, then "OnPress"(false)
///                to the pressed object, then "OnClick" to it when no drag began and the
///                release is over the same object
///   wheel        "OnScroll"(notches) to the widget under the pointer
///   hover        "OnHover"(true / false) when the pointer enters or leaves a widget unpressed
///   keys, text   "OnKey"(Key) and "OnTextInput"(text) to the focused object; "OnFocus"(bool)
///                when the focus moves
///
/// The dragged object is the object that took "OnDragStart" (the pressed one, or the nearest
/// ancestor with a receiver); a receiver may redirect it with SetDraggedObject (a drag that
/// moves a clone instead of the item touched) or clear it. Drag, drag-end and scroll notices
/// climb from their object to its ancestors until a component receives them, so a list's
/// cells scroll their list. A notice reaches the active and enabled components of the object
/// whose type registered a method of that name; receivers take their argument by value
/// (bool, float, Vector2, Key, std::string). Drag deltas are in screen pixels with x to the
/// right and y up, the UI's orientation: delta × UIRoot::PixelSizeAdjustment() is the
/// movement in UI units. Positions are in screen pixels with the origin at the top-left corner
/// and y down, as in Canvas2D.
///
/// Minimising the window or losing the focus sends the application-paused notice
/// (World::PauseApplication(true)); getting both back sends PauseApplication(false).

#include "engine/core/Object.h"
#include "engine/input/BattlefieldPicker.h"
#include "engine/input/UITouchLayer.h"
#include "engine/math/Vector.h"

#include <any>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class InputRouter;
class SceneObject;
class World;

/// The keys the game listens to (Escape is the back key).
enum class Key { Escape, Backspace, Return };

/// The names of the notices the router delivers.
namespace InputNotice {
inline constexpr const char* Press = "OnPress";
inline constexpr const char* Click = "OnClick";
inline constexpr const char* Hover = "OnHover";
inline constexpr const char* DragStart = "OnDragStart";
inline constexpr const char* Drag = "OnDrag";
inline constexpr const char* DragEnd = "OnDragEnd";
inline constexpr const char* Scroll = "OnScroll";
inline constexpr const char* Focus = "OnFocus";
inline constexpr const char* Text = "OnTextInput";
inline constexpr const char* KeyPress = "OnKey";
}  // namespace InputNotice

/// The pointer between a press and its release (the mouse is one touch).
struct Touch {
  /// Where the pointer is now, in screen pixels.
  Vector2 position;
  /// Where the press began.
  Vector2 pressPosition;
  /// The object that took the press (a widget or a battlefield object), or null.
  Ref<SceneObject> pressed;
  /// The object that receives the drag notices, or null.
  Ref<SceneObject> dragged;
  /// True once the pointer moved further than the drag threshold from the press.
  bool dragging = false;
};

/// Something that feeds events into the router at the start of every input stage
/// (scripted input does; a backend simply calls the event operations).
class InputSource {
 public:
  virtual void Feed(InputRouter& router) = 0;

 protected:
  ~InputSource() = default;
};

class InputRouter {
 public:
  /// The router of a world, created (and hooked into the frame) on first use.
  static InputRouter& Of(World& world);

  InputRouter() = default;
  InputRouter(const InputRouter&) = delete;
  InputRouter& operator=(const InputRouter&) = delete;

  // --- raw events, delivered at the next input stage -----------------------------------------
  void PointerDown(Vector2 screenPoint);
  void PointerMove(Vector2 screenPoint);
  void PointerUp(Vector2 screenPoint);
  /// The wheel turned by `notches` (positive: away from the player, towards the top).
  void Wheel(Vector2 screenPoint, float notches);
  /// A key went down (a key held down may repeat: the focused object hears each repeat).
  void KeyDown(Key key);
  void KeyUp(Key key);
  /// Typed text (UTF-8).
  void TextInput(std::string utf8);
  /// The window got or lost the keyboard focus.
  void FocusChanged(bool hasFocus);
  /// The window was minimised or restored.
  void Minimised(bool minimised);

  // --- what this frame's input stage saw -------------------------------------------------------
  /// True when the key went down in this frame.
  bool KeyWentDown(Key key) const { return wentDown_.count(key) > 0; }
  bool IsKeyHeld(Key key) const { return held_.count(key) > 0; }
  /// True when the back key (Escape; the Android back button) went down in this frame.
  bool BackWentDown() const { return KeyWentDown(Key::Escape); }
  /// The last pointer position seen, in screen pixels.
  Vector2 PointerPosition() const { return pointer_; }
  /// The touch in progress, or null between a release and the next press.
  const Touch* CurrentTouch() const { return touch_ ? &*touch_ : nullptr; }
  /// Makes `object` (or nothing) receive the rest of the current drag's notices.
  void SetDraggedObject(SceneObject* object);
  /// The widget under the unpressed pointer, or null.
  SceneObject* Hovered() const { return hovered_.Get(); }
  /// The object that receives keys and text, or null.
  SceneObject* Focused() const { return focused_.Get(); }
  /// Moves the keyboard focus (the old object hears "OnFocus"(false), the new one (true)).
  void SetFocus(SceneObject* object);
  /// True while the application is minimised or without the focus.
  bool IsApplicationPaused() const { return minimised_ || !hasFocus_; }

  /// How far (screen pixels) a press must move before it becomes a drag and no click.
  float DragThreshold() const { return dragThreshold_; }
  void SetDragThreshold(float pixels);

  // --- what lies under a point -----------------------------------------------------------------
  /// The widgets asked first; engine/ui installs itself. Null: no widgets.
  void SetUILayer(UITouchLayer* layer) { uiLayer_ = layer; }
  UITouchLayer* GetUILayer() const { return uiLayer_; }
  /// The battlefield asked when no widget takes a touch; the renderer installs it. Null: none.
  void SetBattlefieldPicker(BattlefieldPicker* picker) { picker_ = picker; }
  BattlefieldPicker* GetBattlefieldPicker() const { return picker_; }
  /// The object that would take a press at `screenPoint` now, or null.
  SceneObject* ObjectAt(Vector2 screenPoint);

  /// Sources fed at the start of every input stage, in the order they were added.
  void AddSource(InputSource& source);
  void RemoveSource(InputSource& source);

 private:
  struct Event {
    enum class Kind { Down, Move, Up, Wheel, KeyDown, KeyUp, Text, Focus, Minimise };
    Kind kind;
    Vector2 point;
    float amount = 0;
    Key key = Key::Escape;
    std::string text;
    bool flag = false;
  };
  void Queue(Event::Kind kind, Vector2 point, float amount = 0, Key key = Key::Escape, std::string text = {},
             bool flag = false) {
    queue_.push_back({kind, point, amount, key, std::move(text), flag});
  }

  void RunInputStage();
  void Dispatch(const Event& event);
  void Press(Vector2 point);
  void Move(Vector2 point);
  void Release(Vector2 point);
  void Scroll(Vector2 point, float notches);
  void ApplyPause(bool minimised, bool hasFocus);
  void UpdateHover();

  World* world_ = nullptr;
  std::vector<Event> queue_;
  std::vector<InputSource*> sources_;
  std::set<Key> held_;
  std::set<Key> wentDown_;
  Vector2 pointer_;
  bool pointerMoved_ = false;
  std::optional<Touch> touch_;
  bool draggedRedirected_ = false;
  Ref<SceneObject> hovered_;
  Ref<SceneObject> focused_;
  bool minimised_ = false;
  bool hasFocus_ = true;
  float dragThreshold_ = 10.0f;
  UITouchLayer* uiLayer_ = nullptr;
  BattlefieldPicker* picker_ = nullptr;
};

/// Delivers a notice to the active and enabled components of `object` that receive it;
/// returns how many did.
int DeliverNotice(SceneObject& object, std::string_view method, const std::any& argument = {});
/// Delivers a notice to `object`, or to its nearest ancestor with a receiver; returns the
/// object that received it, or null.
SceneObject* DeliverNoticeUpwards(SceneObject* object, std::string_view method, const std::any& argument = {});

}  // namespace engine
