#pragma once
/// Playing a screen's presentation tweens: the screens' roots call it at start and whenever
/// they present themselves.

#include <concepts>
#include <type_traits>

namespace velmorra::UIExtensions {

/// A tween of the widget kit: something that plays forward (true) or backward (false).
template <typename Tween>
concept PlayableTween = requires(Tween& tween, bool forward) { tween.Play(forward); };

/// Plays every tween of `tweeners` (an array or list of tween pointers or Refs) in order,
/// forward or backward. A null collection does nothing; a null or destroyed entry is skipped.
template <typename Tweeners>
void PlayTweeners(const Tweeners* tweeners, bool forward) {
  if (tweeners == nullptr) return;
  for (const auto& tween : *tweeners) {
    if (!tween) continue;
    static_assert(PlayableTween<std::remove_cvref_t<decltype(*tween)>>, "entries must be tweens");
    tween->Play(forward);
  }
}

}  // namespace velmorra::UIExtensions
