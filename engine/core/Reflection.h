#pragma once
/// The reflection registry: per component type its name, base, factory, serialized fields and
/// named methods. One mechanism serves data loading, template copies and calls by name.
///
/// A component type registers from its .cpp file:
///
///     static engine::Registration<Door> registration("Door");
///     void Door::Reflect(engine::TypeBuilder<Door>& type) {
///       type.Base<Switchable>().Field("openAngle", &Door::openAngle).Method("Open", &Door::Open);
///     }
///
/// A plain serializable struct declares `static void Reflect(engine::StructBuilder<S>&)` and may
/// define `OnBeforeStore()` / `OnAfterRestore()`, which run around every store and restore.

#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

#include <nlohmann/json.hpp>

#include <any>
#include <climits>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {

class Component;
class SceneObject;
using Json = nlohmann::json;

template <typename T>
class TypeBuilder;
template <typename S>
class StructBuilder;

// ---------------------------------------------------------------------------------------------
// Reading data files and copying templates

/// The state of reading one data file: where we are (for error messages), the errors found,
/// and the references that can only be resolved once every object of the file exists.
class LoadContext {
 public:
  explicit LoadContext(std::string file) : file_(std::move(file)) {}

  /// Records an error at the current object and field.
  void Error(std::string_view message);
  bool HasErrors() const { return !errors_.empty(); }
  const std::vector<std::string>& Errors() const { return errors_; }
  const std::string& File() const { return file_; }

  /// Scope helpers for the error position.
  void SetObjectPath(std::string path) { objectPath_ = std::move(path); }
  void SetField(std::string field) { field_ = std::move(field); }
  const std::string& ObjectPath() const { return objectPath_; }
  const std::string& Field() const { return field_; }

  /// A reference to resolve later. `assign` gets the object the path names and returns false
  /// when that object is unsuitable (then an error is recorded).
  struct PendingReference {
    std::string path;          // object path inside the file, or a resource path
    bool isTemplate = false;   // {"template": ...} rather than {"ref": ...}
    std::string objectPath;    // where the reference was written, for errors
    std::string field;
    std::function<bool(SceneObject*)> assign;
  };
  void ResolveLater(PendingReference reference);
  std::vector<PendingReference> TakePendingReferences() { return std::move(pending_); }
  /// A restore hook to run once every reference of the file is resolved, so the hook sees
  /// its references and may reshape what it restored.
  void AfterReferences(std::function<void()> hook) { afterReferences_.push_back(std::move(hook)); }
  /// Runs the restore hooks in reading order (inner objects first).
  void RunAfterReferenceHooks();

 private:
  std::string file_;
  std::string objectPath_;
  std::string field_;
  std::vector<std::string> errors_;
  std::vector<PendingReference> pending_;
  std::vector<std::function<void()>> afterReferences_;
};

/// Maps the objects and components of a template tree to their copies while instantiating.
class CopyContext {
 public:
  void MapObject(const SceneObject* original, SceneObject* copy) { objects_[original] = copy; }
  void MapComponent(const Component* original, Component* copy) { components_[original] = copy; }
  /// The copy of an object inside the copied tree, or the original when it lies outside.
  SceneObject* Remap(SceneObject* original) const;
  Component* Remap(Component* original) const;

 private:
  std::unordered_map<const SceneObject*, SceneObject*> objects_;
  std::unordered_map<const Component*, Component*> components_;
};

/// A component reference read from data names its component by type; finds it on an object.
Component* FindComponentByTypeName(SceneObject& object, std::string_view typeName);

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
// Field codecs: how each kind of serialized field is read from data and copied

template <typename F>
struct FieldCodec;

template <typename S>
concept ReflectedStruct = requires(StructBuilder<S>& builder) { S::Reflect(builder); } &&
                          !std::is_base_of_v<Component, S>;

namespace detail {
bool ReadBool(bool& out, const Json& j, LoadContext& ctx);
bool ReadInt(int& out, const Json& j, LoadContext& ctx);
bool ReadFloat(float& out, const Json& j, LoadContext& ctx);
bool ReadDouble(double& out, const Json& j, LoadContext& ctx);
bool ReadString(std::string& out, const Json& j, LoadContext& ctx);
bool ReadVector2(Vector2& out, const Json& j, LoadContext& ctx);
bool ReadVector3(Vector3& out, const Json& j, LoadContext& ctx);
bool ReadQuaternion(Quaternion& out, const Json& j, LoadContext& ctx);
bool ReadColor(Color& out, const Json& j, LoadContext& ctx);
/// Reads {"ref": path} or {"template": path} (or null) and arranges for `assign` to run later.
bool ReadReference(const Json& j, LoadContext& ctx, std::function<bool(SceneObject*)> assign,
                   bool allowComponentName, std::string* componentName);
}  // namespace detail

template <typename F>
struct PlainCodec {
  static void Copy(F& dst, const F& src, const CopyContext&) { dst = src; }
};

template <>
struct FieldCodec<bool> : PlainCodec<bool> {
  static bool Read(bool& out, const Json& j, LoadContext& ctx) { return detail::ReadBool(out, j, ctx); }
};
template <>
struct FieldCodec<int> : PlainCodec<int> {
  static bool Read(int& out, const Json& j, LoadContext& ctx) { return detail::ReadInt(out, j, ctx); }
};
template <>
struct FieldCodec<float> : PlainCodec<float> {
  static bool Read(float& out, const Json& j, LoadContext& ctx) { return detail::ReadFloat(out, j, ctx); }
};
template <>
struct FieldCodec<double> : PlainCodec<double> {
  static bool Read(double& out, const Json& j, LoadContext& ctx) { return detail::ReadDouble(out, j, ctx); }
};
template <>
struct FieldCodec<std::string> : PlainCodec<std::string> {
  static bool Read(std::string& out, const Json& j, LoadContext& ctx) { return detail::ReadString(out, j, ctx); }
};
template <>
struct FieldCodec<Vector2> : PlainCodec<Vector2> {
  static bool Read(Vector2& out, const Json& j, LoadContext& ctx) { return detail::ReadVector2(out, j, ctx); }
};
template <>
struct FieldCodec<Vector3> : PlainCodec<Vector3> {
  static bool Read(Vector3& out, const Json& j, LoadContext& ctx) { return detail::ReadVector3(out, j, ctx); }
};
template <>
struct FieldCodec<Quaternion> : PlainCodec<Quaternion> {
  static bool Read(Quaternion& out, const Json& j, LoadContext& ctx) {
    return detail::ReadQuaternion(out, j, ctx);
  }
};
template <>
struct FieldCodec<Color> : PlainCodec<Color> {
  static bool Read(Color& out, const Json& j, LoadContext& ctx) { return detail::ReadColor(out, j, ctx); }
};

template <typename E>
  requires std::is_enum_v<E>
struct FieldCodec<E> : PlainCodec<E> {
  static bool Read(E& out, const Json& j, LoadContext& ctx) {
    if (j.is_string()) {
      for (const auto& [name, value] : EnumNameTable<E>()) {
        if (name == j.get_ref<const std::string&>()) {
          out = value;
          return true;
        }
      }
      ctx.Error("unknown value \"" + j.get<std::string>() + "\"");
      return false;
    }
    if (j.is_number_integer() && !(j.is_number_unsigned() && j.get<unsigned long long>() > LLONG_MAX)) {
      // A number must still be one of the values; without names it must fit the type.
      const long long number = j.get<long long>();
      bool known = EnumNameTable<E>().empty() && std::in_range<std::underlying_type_t<E>>(number);
      for (const auto& [name, value] : EnumNameTable<E>()) known = known || static_cast<long long>(value) == number;
      if (known) {
        out = static_cast<E>(number);
        return true;
      }
      ctx.Error("unknown value " + std::to_string(number));
      return false;
    }
    ctx.Error("expected the name of a value");
    return false;
  }
};

template <typename X>
struct FieldCodec<std::vector<X>> {
  static bool Read(std::vector<X>& out, const Json& j, LoadContext& ctx) {
    if (!j.is_array()) {
      ctx.Error("expected a list");
      return false;
    }
    out.clear();
    out.resize(j.size());
    bool ok = true;
    for (std::size_t i = 0; i < j.size(); ++i) ok = FieldCodec<X>::Read(out[i], j[i], ctx) && ok;
    return ok;
  }
  static void Copy(std::vector<X>& dst, const std::vector<X>& src, const CopyContext& ctx) {
    dst.clear();
    dst.resize(src.size());
    for (std::size_t i = 0; i < src.size(); ++i) FieldCodec<X>::Copy(dst[i], src[i], ctx);
  }
};

template <>
struct FieldCodec<Ref<SceneObject>> {
  static bool Read(Ref<SceneObject>& out, const Json& j, LoadContext& ctx) {
    out = nullptr;
    return detail::ReadReference(
        j, ctx, [&out](SceneObject* object) { out = object; return true; }, false, nullptr);
  }
  static void Copy(Ref<SceneObject>& dst, const Ref<SceneObject>& src, const CopyContext& ctx) {
    dst = ctx.Remap(src.Get());
  }
};

template <typename T>
  requires std::is_base_of_v<Component, T>
struct FieldCodec<Ref<T>> {
  static bool Read(Ref<T>& out, const Json& j, LoadContext& ctx) {
    out = nullptr;
    auto name = std::make_shared<std::string>();
    return detail::ReadReference(
        j, ctx,
        [&out, name](SceneObject* object) {
          Component* found = name->empty() ? nullptr : FindComponentByTypeName(*object, *name);
          T* typed = name->empty() ? FirstOfType(*object) : dynamic_cast<T*>(found);
          out = typed;
          return typed != nullptr;
        },
        true, name.get());
  }
  static void Copy(Ref<T>& dst, const Ref<T>& src, const CopyContext& ctx) {
    dst = dynamic_cast<T*>(ctx.Remap(static_cast<Component*>(src.Get())));
  }
  static T* FirstOfType(SceneObject& object);
};

/// Reads and copies one serialized member of a struct or component.
template <typename Owner>
struct MemberField {
  std::string name;
  std::function<bool(Owner&, const Json&, LoadContext&)> read;
  std::function<void(Owner&, const Owner&, const CopyContext&)> copy;
};

template <typename Owner, typename F>
MemberField<Owner> MakeMemberField(std::string name, F Owner::*member) {
  return {std::move(name),
          [member](Owner& owner, const Json& j, LoadContext& ctx) { return FieldCodec<F>::Read(owner.*member, j, ctx); },
          [member](Owner& dst, const Owner& src, const CopyContext& ctx) {
            FieldCodec<F>::Copy(dst.*member, src.*member, ctx);
          }};
}

/// The fields of a plain serializable struct, built once from its Reflect.
template <typename S>
struct StructType {
  std::vector<MemberField<S>> fields;
};

template <typename S>
class StructBuilder {
 public:
  explicit StructBuilder(StructType<S>& type) : type_(type) {}
  /// A serialized member, read from data under `name`.
  template <typename F, typename C>
    requires std::is_base_of_v<C, S>
  StructBuilder& Field(std::string name, F C::*member) {
    F S::*own = static_cast<F S::*>(member);
    type_.fields.push_back(MakeMemberField<S, F>(std::move(name), own));
    return *this;
  }

 private:
  StructType<S>& type_;
};

template <typename S>
const StructType<S>& StructTypeOf() {
  static const StructType<S> type = [] {
    StructType<S> built;
    StructBuilder<S> builder(built);
    S::Reflect(builder);
    return built;
  }();
  return type;
}

template <typename S>
void RunBeforeStore(const S& s) {
  if constexpr (requires(S& m) { m.OnBeforeStore(); }) const_cast<S&>(s).OnBeforeStore();
}
template <typename S>
void RunAfterRestore(S& s) {
  if constexpr (requires(S& m) { m.OnAfterRestore(); }) s.OnAfterRestore();
}

template <ReflectedStruct S>
struct FieldCodec<S> {
  static bool Read(S& out, const Json& j, LoadContext& ctx) {
    if (!j.is_object()) {
      ctx.Error("expected an object");
      return false;
    }
    bool ok = true;
    const std::string outerField = ctx.Field();
    for (const auto& [key, value] : j.items()) {
      const MemberField<S>* field = nullptr;
      for (const auto& f : StructTypeOf<S>().fields) {
        if (f.name == key) field = &f;
      }
      ctx.SetField(outerField + "." + key);
      if (field == nullptr) {
        ctx.Error("unknown field");
        ok = false;
        continue;
      }
      ok = field->read(out, value, ctx) && ok;
    }
    ctx.SetField(outerField);
    if constexpr (requires(S& m) { m.OnAfterRestore(); }) ctx.AfterReferences([&out] { out.OnAfterRestore(); });
    return ok;
  }
  static void Copy(S& dst, const S& src, const CopyContext& ctx) {
    RunBeforeStore(src);
    for (const auto& f : StructTypeOf<S>().fields) f.copy(dst, src, ctx);
    RunAfterRestore(dst);
  }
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

  /// A serialized field under its data name.
  template <typename F, typename C>
    requires std::is_base_of_v<C, T>
  TypeBuilder& Field(std::string name, F C::*member) {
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
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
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

#include "engine/core/SceneObject.h"

namespace engine {
template <typename T>
  requires std::is_base_of_v<Component, T>
T* FieldCodec<Ref<T>>::FirstOfType(SceneObject& object) {
  return object.GetComponent<T>();
}
}  // namespace engine
