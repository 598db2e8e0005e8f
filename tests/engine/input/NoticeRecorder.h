#pragma once
// A component that writes every input notice it receives into a call log ("Name.Notice(...)"),
// and can act on a drag start (redirect the drag) or a drag (clear it).

#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "engine/input/InputRouter.h"
#include "tests/support/CallLog.h"

#include <functional>
#include <sstream>
#include <string>

namespace inputtest {

class NoticeRecorder : public engine::Component {
 public:
  static void Reflect(engine::TypeBuilder<NoticeRecorder>& type);

  testsupport::CallLog* log = nullptr;
  std::function<void(NoticeRecorder&)> onDragStart;
  std::function<void(NoticeRecorder&)> onDrag;

  void OnPress(bool pressed) { Write(std::string("Press(") + (pressed ? "true" : "false") + ")"); }
  void OnClick() { Write("Click"); }
  void OnHover(bool over) { Write(std::string("Hover(") + (over ? "true" : "false") + ")"); }
  void OnDragStart() {
    Write("DragStart");
    if (onDragStart) onDragStart(*this);
  }
  void OnDrag(engine::Vector2 delta) {
    std::ostringstream out;
    out << "Drag(" << delta.x << "," << delta.y << ")";
    Write(out.str());
    if (onDrag) onDrag(*this);
  }
  void OnDragEnd() { Write("DragEnd"); }
  void OnScroll(float notches) {
    std::ostringstream out;
    out << "Scroll(" << notches << ")";
    Write(out.str());
  }
  void OnFocus(bool focused) { Write(std::string("Focus(") + (focused ? "true" : "false") + ")"); }
  void OnKey(engine::Key key) { Write("Key(" + std::to_string(static_cast<int>(key)) + ")"); }
  void OnTextInput(std::string text) { Write("Text(" + text + ")"); }

 private:
  void Write(const std::string& what) {
    if (log != nullptr) log->Add(Name() + "." + what);
  }
};

/// Hears presses and clicks only, so that drags and the wheel climb past it.
class PressRecorder : public engine::Component {
 public:
  static void Reflect(engine::TypeBuilder<PressRecorder>& type);
  testsupport::CallLog* log = nullptr;
  void OnPress(bool pressed) {
    if (log != nullptr) log->Add(Name() + (pressed ? ".Press(true)" : ".Press(false)"));
  }
  void OnClick() {
    if (log != nullptr) log->Add(Name() + ".Click");
  }
};

}  // namespace inputtest
