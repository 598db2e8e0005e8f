/*
 * Calls component methods by the name stored in a binding. Invoke resolves the target and looks
 * the method up in its type information at each call, so a binding holds no method pointer that
 * could go stale. InvokeAll runs a whole list through Invoke and afterwards removes the one-shot
 * entries from the caller's list, which must therefore outlive the calls.
 */
#include "engine/ui/MethodBinding.h"

#include "engine/core/FieldCodecs.h"
#include "engine/io/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

#include <algorithm>
#include <any>

namespace engine {

MethodBinding::MethodBinding(Component* target, std::string method, SceneObject* argument, bool oneShot)
    : target(target), method(std::move(method)), argument(argument), oneShot(oneShot) {}

void MethodBinding::Reflect(StructBuilder<MethodBinding>& type) {
  type.Field("target", &MethodBinding::target)
      .Field("method", &MethodBinding::method)
      .Field("argument", &MethodBinding::argument)
      .Field("oneShot", &MethodBinding::oneShot);
}

bool MethodBinding::Invoke() const {
  Component* component = target.Get();
  if (component == nullptr || method.empty()) return false;
  const MethodInfo* info = component->GetTypeInfo().FindMethod(method);
  if (info == nullptr) {
    // Once per target and method: a broken binding pressed repeatedly must not flood the log.
    struct Reported {
      std::vector<std::pair<std::uint64_t, std::string>> pairs;
    };
    // The list of reported pairs lives in the world's state, so each world reports a broken
    // binding for itself.
    auto& reported = component->GetWorld().State<Reported>().pairs;
    std::pair<std::uint64_t, std::string> key{component->InstanceId(), method};
    if (std::find(reported.begin(), reported.end(), key) == reported.end()) {
      reported.push_back(std::move(key));
      Log::Error("ui: '{}' ({}) has no method '{}' to call", component->GetSceneObject().Path(),
                 component->GetTypeInfo().Name(), method);
    }
    return false;
  }
  if (info->takesArgument) {
    // The std::any holds a SceneObject pointer even when that pointer is null, so the method
    // receives a null argument and not an empty std::any.
    info->call(*component, std::any(argument.Get()));
  } else {
    info->call(*component, {});
  }
  return true;
}

void InvokeAll(std::vector<MethodBinding>& bindings) {
  // Iterating the list itself would break as soon as a called method added or removed a binding.
  const std::vector<MethodBinding> calls = bindings;
  bool anyOneShot = false;
  for (const MethodBinding& binding : calls) {
    binding.Invoke();
    anyOneShot = anyOneShot || binding.oneShot;
  }
  if (!anyOneShot) return;
  // Drop the one-shots that ran; bindings added during the calls stay.
  for (const MethodBinding& ran : calls) {
    if (!ran.oneShot) continue;
    // Looked up by value because positions may have shifted. For [A one-shot, B], where A's call
    // appends C, the copy is [A, B]; only A is erased and [B, C] remains. One entry goes per
    // one-shot in the copy, and one already removed by a call is simply not found.
    auto it = std::find_if(bindings.begin(), bindings.end(), [&](const MethodBinding& b) {
      return b.oneShot && b.target == ran.target && b.method == ran.method && b.argument == ran.argument;
    });
    if (it != bindings.end()) bindings.erase(it);
  }
}

}  // namespace engine
