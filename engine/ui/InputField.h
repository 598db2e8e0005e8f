#pragma once
/// An input field: text the player types, shown by a label. A press on its widget collider
/// gives it the keyboard focus; typed text is added at the end and the backspace key removes
/// the last character (the router gives the focus to whatever is pressed). The value is only what was typed (or set): the placeholder is shown by
/// the label while the value is empty and is never part of the value. Typed text is kept to
/// valid UTF-8 without control characters (no line feeds: a field is one line).

#include "engine/core/Component.h"
#include "engine/input/InputRouter.h"

#include <string>
#include <string_view>

namespace engine {

class Label;

class InputField : public Component {
 public:
  const std::string& Value() const { return value; }
  /// Sets the value (cleaned as typed text is).
  void SetValue(std::string_view text);
  const std::string& Placeholder() const { return placeholder; }
  void SetPlaceholder(std::string text);
  Label* GetLabel() const { return label.Get(); }
  void SetLabel(Label* value);
  bool IsFocused() const { return focused_; }

  static void Reflect(TypeBuilder<InputField>& type);

 protected:
  void OnCreate() override;
  void OnFocus(bool focused);
  void OnTextInput(std::string text);
  void OnKey(Key key);

  Ref<Label> label;
  std::string value;
  std::string placeholder;

 private:
  void ShowValue();
  bool focused_ = false;
};

/// `text` with invalid UTF-8 and control characters removed.
std::string CleanTypedText(std::string_view text);

}  // namespace engine
