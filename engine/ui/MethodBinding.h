#pragma once
/// A call bound in data: a named method of a component, with no argument or one scene object.
/// Buttons, toggles, sliders and tweens hold lists of them (what a press, a change or the end
/// of a tween calls):
///
///     "onClick": [{"target": {"ref": "Menu", "component": "PlayMenu"}, "method": "OnPlayPressed"},
///                 {"target": {"ref": "Sigils", "component": "SigilPage"}, "method": "OnItemPressed",
///                  "argument": {"ref": "Sigils/Slot 2"}, "oneShot": true}]
///
/// The method is found by name in the target's reflected type; a method with an argument gets
/// the argument object (or null). A binding whose target is gone does nothing; one whose
/// method does not exist is logged once.

#include "engine/core/Object.h"

#include <string>
#include <vector>

namespace engine {

class Component;
class SceneObject;
template <typename S>
class StructBuilder;

struct MethodBinding {
  MethodBinding() = default;
  /// A binding made in code.
  MethodBinding(Component* target, std::string method, SceneObject* argument = nullptr, bool oneShot = false);

  /// The component whose method is called.
  Ref<Component> target;
  /// The name the method is registered under.
  std::string method;
  /// The object handed to a method that takes one, or null.
  Ref<SceneObject> argument;
  /// Removed from its list after its first call.
  bool oneShot = false;

  static void Reflect(StructBuilder<MethodBinding>& type);

  /// Calls the method; false when there is no live target or no such method.
  bool Invoke() const;
};

/// Calls every binding of the list in order through a copy (a call may change the list), then
/// drops the one-shot bindings that ran.
void InvokeAll(std::vector<MethodBinding>& bindings);

}  // namespace engine
