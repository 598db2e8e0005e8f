#pragma once
// Forward declarations of engine/input.

namespace engine {
class BattlefieldPicker;
class InputRouter;
class InputSource;
class ScriptedInput;
class UITouchLayer;
struct Touch;
struct UIHit;
enum class Key;
}  // namespace engine
