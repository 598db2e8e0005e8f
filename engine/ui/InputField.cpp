/*
 * Keeps a single-line value and mirrors it to a label. Text that is loaded, set or typed passes
 * through CleanTypedText before it is stored, so the value stays valid UTF-8, which OnKey relies
 * on to remove whole characters. Each change ends in ShowValue, while typing and backspace are
 * ignored without focus.
 */
#include "engine/ui/InputField.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/ui/Label.h"

#include <cstdint>

namespace engine {

static Registration<InputField> registration("InputField");

void InputField::Reflect(TypeBuilder<InputField>& type) {
  type.Base<Component>()
      .Field("label", &InputField::label)
      .Field("value", &InputField::value)
      .Field("placeholder", &InputField::placeholder)
      .Method("OnFocus", &InputField::OnFocus)
      .Method("OnTextInput", &InputField::OnTextInput)
      .Method("OnKey", &InputField::OnKey);
}

std::string CleanTypedText(std::string_view text) {
  std::string clean;
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    std::uint32_t code = 0;
    // Lead bytes outside these ranges, such as stray continuation bytes, leave the length at 0 and
    // are rejected.
    if (lead < 0x80) {
      length = 1;
      code = lead;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
      code = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      code = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      code = lead & 0x07u;
    }
    // Checked before the loop so a sequence cut off at the end is never read past.
    bool valid = length > 0 && i + length <= text.size();
    for (std::size_t k = 1; valid && k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      valid = (next & 0xC0u) == 0x80u;
      // Each continuation byte adds six bits: C3 A9 gives (3 << 6) | 0x29 = 0xE9.
      code = (code << 6) | (next & 0x3Fu);
    }
    // Overlong forms, surrogates and code points beyond U+10FFFF are not valid UTF-8.
    if (valid) {
      valid = !(length == 3 && code < 0x800) && !(length == 4 && (code < 0x10000 || code > 0x10FFFF)) &&
              !(code >= 0xD800 && code <= 0xDFFF);
    }
    if (!valid) {
      // Skips one byte, not the claimed length, so a valid character right after a broken lead
      // survives.
      ++i;
      continue;
    }
    const bool control = code < 0x20 || code == 0x7F || (code >= 0x80 && code < 0xA0);
    if (!control) clean.append(text.substr(i, length));
    i += length;
  }
  return clean;
}

void InputField::OnCreate() {
  value = CleanTypedText(value);
  ShowValue();
}

void InputField::SetValue(std::string_view text) {
  value = CleanTypedText(text);
  ShowValue();
}

void InputField::SetPlaceholder(std::string text) {
  placeholder = std::move(text);
  ShowValue();
}

void InputField::SetLabel(Label* newLabel) {
  label = newLabel;
  ShowValue();
}

void InputField::ShowValue() {
  if (Label* shown = label.Get()) shown->SetText(value.empty() ? placeholder : value);
}

void InputField::OnFocus(bool focused) { focused_ = focused; }

void InputField::OnTextInput(std::string text) {
  if (!focused_) return;
  // Cleaned per call, so a character's bytes must arrive together.
  value += CleanTypedText(text);
  ShowValue();
}

void InputField::OnKey(Key key) {
  if (!focused_ || key != Key::Backspace || value.empty()) return;
  // Back to the start of the last UTF-8 sequence.
  std::size_t end = value.size() - 1;
  while (end > 0 && (static_cast<unsigned char>(value[end]) & 0xC0u) == 0x80u) --end;
  // For bytes 61 C3 A9, `end` steps from 2 back to 1 and only 61 remains.
  value.erase(end);
  ShowValue();
}

}  // namespace engine
