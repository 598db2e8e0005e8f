#pragma once
/// The raising operations every game event goes through: they raise only when someone
/// listens (and, for the conditional forms, only when asked to), so call sites stay one line.

#include "foundation/Event.h"

#include <utility>

namespace velmorra::EventUtilities {

/// Raises `event` with `arguments` (the sender first) when it has a handler.
template <typename... Args, typename... Arguments>
void Notify(const Event<Args...>& event, Arguments&&... arguments) {
  if (event.HasHandlers()) event.Raise(std::forward<Arguments>(arguments)...);
}

/// Raises the argument-less `event` when `needed` is true and it has a handler.
template <typename... Args>
void NotifyIfNeeded(bool needed, const Event<Args...>& event) {
  if (needed) Notify(event);
}

/// Raises `event` with `arguments` when `needed` is true and it has a handler.
template <typename... Args, typename... Arguments>
void Notify(bool needed, const Event<Args...>& event, Arguments&&... arguments) {
  if (needed) Notify(event, std::forward<Arguments>(arguments)...);
}

}  // namespace velmorra::EventUtilities
