#pragma once
/// The type registry: per component type its data name, base type, factory, serialized fields,
/// named methods and execution order. One registry serves data loading, template copies and
/// calls by name. How a field's value is read from data and copied is not the registry's
/// business: that is the field codecs' (engine/core/FieldCodecs.h).
///
/// A component type registers from its .cpp file, which includes the codecs for its fields:
///
///     #include "engine/core/FieldCodecs.h"
///
///     static engine::Registration<Door> registration("Door");
///     void Door::Reflect(engine::TypeBuilder<Door>& type) {
///       type.Base<Switchable>().Field("openAngle", &Door::openAngle).Method("Open", &Door::Open);
///     }
///
/// No RTTI tricks and no code generation: the registration block is all there is.

#include "engine/fwd.h"

#include <any>
#include <cassert>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

// ---------------------------------------------------------------------------------------------
// Enumerations by name

template <typename E>
std::vector<std::pair<std::string, E>>& EnumNameTable() {
  static std::vector<std::pair<std::string, E>> table;
  return table;
}

/// Registers the data names of an enumeration (call from a static initialiser or Reflect).
template <typename E>
bool RegisterEnumNames(std::initializer_list<std::pair<std::string, E>> names) {
  EnumNameTable<E>() = names;
  return true;
}

/// The data name of an enumeration value, or its number as text when it has none.
template <typename E>
std::string EnumName(E value) {
  for (const auto& [name, v] : EnumNameTable<E>()) {
    if (v == value) return name;
  }
  return std::to_string(static_cast<long long>(value));
}

// ---------------------------------------------------------------------------------------------
// Serialized fields

/// How the values of one field type are read from data and copied into a template's copy.
/// Every kind of field has one, in engine/core/FieldCodecs.h, which the .cpp file that
/// registers the field includes.
template <typename F>
struct FieldCodec;

/// One serialized member of a component type or plain struct: its data name, and how its
/// value is read from data and copied (references inside the copied tree remapped).
template <typename Owner>
struct MemberField {
  std::string name;
  std::function<bool(Owner&, const Json&, LoadContext&)> read;
  std::function<void(Owner&, const Owner&, const CopyContext&)> copy;
};

// ---------------------------------------------------------------------------------------------
// Component types

/// A method callable by name: with no argument, or with one passed as std::any.
struct MethodInfo {
  std::string name;
  bool takesArgument = false;
  std::function<void(Component&, const std::any&)> call;
};

/// Everything the engine knows of one component type.
class TypeInfo {
 public:
  const std::string& Name() const { return name_; }
  const TypeInfo* Base() const { return base_; }
  /// True when this type is `other` or derives from it.
  bool IsA(const TypeInfo& other) const;
  /// Creates a fresh instance with constructor values, or null for abstract types.
  Component* Create() const { return factory_ ? factory_() : nullptr; }
  bool IsAbstract() const { return !factory_; }
  int ExecutionOrder() const { return executionOrder_; }

  /// A method of this type or a base, by name.
  const MethodInfo* FindMethod(std::string_view name) const;
  /// A serialized field of this type or a base, by data name.
  const MemberField<Component>* FindField(std::string_view name) const;
  /// Every serialized field, base types first.
  void ForEachField(const std::function<void(const MemberField<Component>&)>& visit) const;

  /// The type's OnBeforeStore / OnAfterRestore (of the nearest type that has one), which run
  /// around every copy and after every read from data.
  void RunBeforeStore(const Component& c) const;
  void RunAfterRestore(Component& c) const;

 private:
  template <typename T>
  friend class TypeBuilder;
  template <typename T>
  friend const TypeInfo& TypeInfoOf();
  template <typename T>
  friend class Registration;

  std::string name_;
  const TypeInfo* base_ = nullptr;
  std::function<Component*()> factory_;
  std::vector<MemberField<Component>> fields_;
  std::map<std::string, MethodInfo, std::less<>> methods_;
  int executionOrder_ = 0;
  bool executionOrderSet_ = false;
  std::function<void(const Component&)> beforeStore_;
  std::function<void(Component&)> afterRestore_;
};

/// The registry of component types by data name.
class Reflection {
 public:
  /// The registered type with that data name, or null.
  static const TypeInfo* Find(std::string_view name);
  static void Add(const TypeInfo& type);
  /// Every registered type name, sorted.
  static std::vector<std::string> Names();
};

/// Fills a TypeInfo from a component type's Reflect.
template <typename T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  template <typename B>
    requires std::is_base_of_v<B, T>
  TypeBuilder& Base();

  /// A serialized field under its data name. Its type's codec comes from
  /// engine/core/FieldCodecs.h, which the registering .cpp file includes.
  template <typename F, typename C>
    requires std::is_base_of_v<C, T>
  TypeBuilder& Field(std::string name, F C::*member) {
    // "type" and "enabled" are the keys of a component entry itself in a data file: a field
    // of that name could never be written.
    assert(name != "type" && name != "enabled" && "a component field cannot be named like a component key");
    F T::*own = static_cast<F T::*>(member);
    info_.fields_.push_back({std::move(name),
                             [own](Component& c, const Json& j, LoadContext& ctx) {
                               return FieldCodec<F>::Read(static_cast<T&>(c).*own, j, ctx);
                             },
                             [own](Component& dst, const Component& src, const CopyContext& ctx) {
                               FieldCodec<F>::Copy(static_cast<T&>(dst).*own, static_cast<const T&>(src).*own, ctx);
                             }});
    return *this;
  }

  /// A method callable by name (delayed calls, messages, animation events, UI bindings).
  template <typename C>
    requires std::is_base_of_v<C, T>
  TypeBuilder& Method(std::string name, void (C::*method)()) {
    info_.methods_[name] = {name, false, [method](Component& c, const std::any&) { (static_cast<T&>(c).*method)(); }};
    return *this;
  }
  /// A method with one argument. Reference and pointer arguments of class type arrive as a
  /// pointer in the std::any; value arguments as the value.
  template <typename C, typename A>
    requires std::is_base_of_v<C, T>
  TypeBuilder& Method(std::string name, void (C::*method)(A));

  /// Start and update order relative to other types (lower first; default 0).
  TypeBuilder& ExecutionOrder(int order) {
    info_.executionOrder_ = order;
    info_.executionOrderSet_ = true;
    return *this;
  }

 private:
  TypeInfo& info_;
};

namespace detail {
void LogBadMessageArgument(std::string_view method);
}

template <typename T>
template <typename C, typename A>
  requires std::is_base_of_v<C, T>
TypeBuilder<T>& TypeBuilder<T>::Method(std::string name, void (C::*method)(A)) {
  using Plain = std::remove_cvref_t<std::remove_pointer_t<std::remove_cvref_t<A>>>;
  std::string label = name;
  info_.methods_[name] = {name, true, [method, label](Component& c, const std::any& arg) {
                            T& self = static_cast<T&>(c);
                            if constexpr (std::is_pointer_v<std::remove_cvref_t<A>>) {
                              if (!arg.has_value()) return (self.*method)(nullptr);
                              if (auto p = std::any_cast<Plain*>(&arg)) return (self.*method)(*p);
                            } else if constexpr (std::is_reference_v<A> && std::is_class_v<Plain> &&
                                                 !std::is_same_v<Plain, std::string>) {
                              if (auto p = std::any_cast<Plain*>(&arg); p && *p) return (self.*method)(**p);
                            } else {
                              if (auto p = std::any_cast<Plain>(&arg)) return (self.*method)(*p);
                            }
                            detail::LogBadMessageArgument(label);
                          }};
  return *this;
}

template <typename T>
concept HasOwnReflect = requires(TypeBuilder<T>& builder) {
  { static_cast<void (*)(TypeBuilder<T>&)>(&T::Reflect) };
};

namespace detail {
template <typename B>
B* ReflectOwner(void (*)(TypeBuilder<B>&));
}

/// The type information of T, built on first use. A type without a Reflect of its own shares
/// the fields and methods of its nearest reflected base.
template <typename T>
const TypeInfo& TypeInfoOf() {
  static TypeInfo info = [] {
    TypeInfo built;
    // Made from data when `new T()` compiles; the object is destroyed as a Component, so a
    // type may keep its own destructor from everyone but the world.
    if constexpr (!std::is_abstract_v<T> && requires { new T(); }) {
      built.factory_ = [] { return static_cast<Component*>(new T()); };
    }
    if constexpr (HasOwnReflect<T>) {
      TypeBuilder<T> builder(built);
      T::Reflect(builder);
      if constexpr (requires(const T& t) { t.OnBeforeStore(); }) {
        built.beforeStore_ = [](const Component& c) { const_cast<T&>(static_cast<const T&>(c)).OnBeforeStore(); };
      }
      if constexpr (requires(T& t) { t.OnAfterRestore(); }) {
        built.afterRestore_ = [](Component& c) { static_cast<T&>(c).OnAfterRestore(); };
      }
    } else {
      using B = std::remove_pointer_t<decltype(detail::ReflectOwner(&T::Reflect))>;
      built.base_ = &TypeInfoOf<B>();
      built.executionOrder_ = built.base_->ExecutionOrder();
    }
    return built;
  }();
  return info;
}

template <typename T>
template <typename B>
  requires std::is_base_of_v<B, T>
TypeBuilder<T>& TypeBuilder<T>::Base() {
  info_.base_ = &TypeInfoOf<B>();
  if (!info_.executionOrderSet_) info_.executionOrder_ = info_.base_->ExecutionOrder();
  return *this;
}

/// Registers T under its data name; define one as a static in the type's .cpp file.
template <typename T>
class Registration {
 public:
  explicit Registration(std::string name) {
    auto& info = const_cast<TypeInfo&>(TypeInfoOf<T>());
    info.name_ = std::move(name);
    Reflection::Add(info);
  }
};

}  // namespace engine
