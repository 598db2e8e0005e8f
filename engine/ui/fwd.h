/*
 * Lets headers name the UI types in pointers, references and signatures without including their
 * definitions.
 */
#pragma once
// Forward declarations of engine/ui.

namespace engine {
class Button;
class ChildLayout;
class Grid;
class InputField;
class Label;
class Localization;
class Panel;
class ProgressBar;
class ScrollView;
class Slider;
class Sprite;
class Table;
class TextureWidget;
class Toggle;
class Tween;
class TweenAlpha;
class TweenColor;
class TweenPosition;
class TweenScale;
class UIRoot;
class UISystem;
class Widget;
class WidgetCollider;
struct Anchor;
struct MethodBinding;
struct UIPlacement;
struct UIRect;
// With no base given the underlying type is int, and the full definition must keep it.
enum class Pivot;
template <typename... Args>
class Callbacks;
template <typename V>
class RangeTween;
}  // namespace engine
