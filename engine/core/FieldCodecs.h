#pragma once
/// Reading and copying the values of serialized fields: one codec per kind of field (numbers,
/// texts, vectors, colours, enumerations, lists, references, plain structs), the load context
/// that collects the errors of one data file with their place, and the plain serializable
/// structs. The data loader reads fields through these codecs; instantiation copies them.
///
/// Include this header in every .cpp file that registers fields (`TypeBuilder::Field`,
/// `StructBuilder::Field`). A plain serializable struct declares
/// `static void Reflect(engine::StructBuilder<S>&)` and may define `OnBeforeStore()` /
/// `OnAfterRestore()`, which run around every store and restore.
///
/// A new kind of field gets a specialisation `FieldCodec<F>` with
/// `static bool Read(F&, const Json&, LoadContext&)` (false after recording an error) and
/// `static void Copy(F&, const F&, const CopyContext&)`. Codecs read JSON only through the
/// helpers in `detail`, so that this header never needs the JSON library itself.

#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Templates.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

/// The state of reading one data file: where we are (for error messages), the errors found,
/// and the references that can only be resolved once every object of the file exists.
class LoadContext {
 public:
  explicit LoadContext(std::string file) : file_(std::move(file)) {}

  /// Records an error at the current object and field.
  void Error(std::string_view message);
  /// Records an error about the file as a whole (it could not be read as a document).
  void FileError(std::string_view message);
  bool HasErrors() const { return !errors_.empty(); }
  const std::vector<std::string>& Errors() const { return errors_; }
  const std::string& File() const { return file_; }

  /// The path of the object being read, from the file's top ("House/Door").
  const std::string& ObjectPath() const { return objectPath_; }
  /// Replaces the object path (resolving a reference recorded elsewhere).
  void SetObjectPath(std::string path) { objectPath_ = std::move(path); }
  /// Appends an object's name to the object path; returns the mark that LeaveObject takes to
  /// cut it off again. One path is kept for the whole file, never a copy per level.
  std::size_t EnterObject(std::string_view name);
  void LeaveObject(std::size_t mark) { objectPath_.resize(mark); }

  /// The field being read, for error messages ("Recorder.target").
  const std::string& Field() const { return field_; }
  void SetField(std::string field) { field_ = std::move(field); }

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

/// A component reference read from data names its component by type; finds it on an object.
Component* FindComponentByTypeName(SceneObject& object, std::string_view typeName);

// ---------------------------------------------------------------------------------------------
// Reading JSON values (the only code that looks inside the document)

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

/// The number of elements of a list; false, with an error, when `j` is no list.
bool ReadListSize(const Json& j, std::size_t& size, LoadContext& ctx);
/// An element of a list whose size ReadListSize gave.
const Json& ListElement(const Json& j, std::size_t index);

/// An enumeration value as written: its name, or its number.
struct EnumValueText {
  bool isName = false;
  std::string name;
  long long number = 0;
};
/// False, with an error, when `j` is neither a name nor a whole number.
bool ReadEnumValue(EnumValueText& out, const Json& j, LoadContext& ctx);

/// False, with an error, when `j` is no object.
bool ExpectObject(const Json& j, LoadContext& ctx);
/// Calls `read` for each member of an object, in the document's order; true when every call was.
bool ReadMembers(const Json& j, const std::function<bool(const std::string& key, const Json& value)>& read);
}  // namespace detail

// ---------------------------------------------------------------------------------------------
// Codecs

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

/// An enumeration reads by the names RegisterEnumNames gave it, or by number when the number
/// is one of its values (without names: when it fits the type).
template <typename E>
  requires std::is_enum_v<E>
struct FieldCodec<E> : PlainCodec<E> {
  static bool Read(E& out, const Json& j, LoadContext& ctx) {
    detail::EnumValueText written;
    if (!detail::ReadEnumValue(written, j, ctx)) return false;
    const auto& names = EnumNameTable<E>();
    if (written.isName) {
      for (const auto& [name, value] : names) {
        if (name == written.name) {
          out = value;
          return true;
        }
      }
      ctx.Error("unknown value \"" + written.name + "\"");
      return false;
    }
    bool known = names.empty() && std::in_range<std::underlying_type_t<E>>(written.number);
    for (const auto& [name, value] : names) known = known || static_cast<long long>(value) == written.number;
    if (!known) {
      ctx.Error("unknown value " + std::to_string(written.number));
      return false;
    }
    out = static_cast<E>(written.number);
    return true;
  }
};

template <typename X>
struct FieldCodec<std::vector<X>> {
  static bool Read(std::vector<X>& out, const Json& j, LoadContext& ctx) {
    std::size_t size = 0;
    if (!detail::ReadListSize(j, size, ctx)) return false;
    out.clear();
    out.resize(size);
    bool ok = true;
    for (std::size_t i = 0; i < size; ++i) ok = FieldCodec<X>::Read(out[i], detail::ListElement(j, i), ctx) && ok;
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

/// A component reference: to the first T on the named object, or to its component of the
/// type given under "component".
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
          T* typed = name->empty() ? object->GetComponent<T>() : dynamic_cast<T*>(found);
          out = typed;
          return typed != nullptr;
        },
        true, name.get());
  }
  static void Copy(Ref<T>& dst, const Ref<T>& src, const CopyContext& ctx) {
    dst = dynamic_cast<T*>(ctx.Remap(static_cast<Component*>(src.Get())));
  }
};

// ---------------------------------------------------------------------------------------------
// Plain serializable structs

template <typename S>
concept ReflectedStruct = requires(StructBuilder<S>& builder) { S::Reflect(builder); } &&
                          !std::is_base_of_v<Component, S>;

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
    if (!detail::ExpectObject(j, ctx)) return false;
    const std::string outerField = ctx.Field();
    bool ok = detail::ReadMembers(j, [&](const std::string& key, const Json& value) {
      const MemberField<S>* field = nullptr;
      for (const auto& f : StructTypeOf<S>().fields) {
        if (f.name == key) field = &f;
      }
      ctx.SetField(outerField + "." + key);
      if (field == nullptr) {
        ctx.Error("unknown field");
        return false;
      }
      return field->read(out, value, ctx);
    });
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

}  // namespace engine
