/*
 * Answers questions about a component type by walking its chain of base pointers, and keeps the
 * map from data names to types. Lookups start at the type itself, so a derived method or field
 * hides a base one of the same name. Registration objects fill the map through Add, which stores
 * pointers and copies no TypeInfo.
 */
#include "engine/core/Reflection.h"

#include "engine/core/Component.h"
#include "engine/io/Log.h"

namespace engine {
namespace {
// A function-local static, so the map exists even when a static Registration in another .cpp file
// is constructed first.
std::map<std::string, const TypeInfo*, std::less<>>& Registry() {
  static std::map<std::string, const TypeInfo*, std::less<>> registry;
  return registry;
}
}  // namespace

void detail::LogBadMessageArgument(std::string_view method) {
  Log::Warning("message '{}' was sent with an argument of the wrong type; not delivered", method);
}

// --- types ----------------------------------------------------------------------------------

bool TypeInfo::IsA(const TypeInfo& other) const {
  // Comparing addresses suffices because TypeInfoOf keeps one TypeInfo per type.
  for (const TypeInfo* t = this; t != nullptr; t = t->base_) {
    if (t == &other) return true;
  }
  return false;
}

const MethodInfo* TypeInfo::FindMethod(std::string_view name) const {
  for (const TypeInfo* t = this; t != nullptr; t = t->base_) {
    auto it = t->methods_.find(name);
    if (it != t->methods_.end()) return &it->second;
  }
  return nullptr;
}

const MemberField<Component>* TypeInfo::FindField(std::string_view name) const {
  for (const TypeInfo* t = this; t != nullptr; t = t->base_) {
    for (const auto& f : t->fields_) {
      if (f.name == name) return &f;
    }
  }
  return nullptr;
}

void TypeInfo::ForEachField(const std::function<void(const MemberField<Component>&)>& visit) const {
  // The recursion reaches the root first; a hidden base field is still visited.
  if (base_ != nullptr) base_->ForEachField(visit);
  for (const auto& f : fields_) visit(f);
}

void TypeInfo::RunBeforeStore(const Component& c) const {
  for (const TypeInfo* t = this; t != nullptr; t = t->base_) {
    // Only the nearest hook runs; a base type's hook is not called as well.
    if (t->beforeStore_) return t->beforeStore_(c);
  }
}

void TypeInfo::RunAfterRestore(Component& c) const {
  for (const TypeInfo* t = this; t != nullptr; t = t->base_) {
    if (t->afterRestore_) return t->afterRestore_(c);
  }
}

const TypeInfo* Reflection::Find(std::string_view name) {
  auto& registry = Registry();
  auto it = registry.find(name);
  return it == registry.end() ? nullptr : it->second;
}

void Reflection::Add(const TypeInfo& type) {
  // emplace keeps the first type under a name; adding the same type again is silent.
  auto [it, added] = Registry().emplace(type.Name(), &type);
  if (!added && it->second != &type) Log::Error("two component types registered as '{}'", type.Name());
}

std::vector<std::string> Reflection::Names() {
  std::vector<std::string> names;
  for (const auto& [name, type] : Registry()) names.push_back(name);
  return names;
}

}  // namespace engine
