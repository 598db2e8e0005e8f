/*
 * Turns JSON values into field values and collects what goes wrong. The readers of numbers, texts,
 * vectors and colours share one contract: they either set their output and return true, or record
 * an error in the LoadContext, return false and leave the output as it was. The context knows the
 * current object and field, so the readers need only say what they expected. References cannot be
 * filled while the tree is incomplete; ReadReference queues them with a function that assigns the
 * target later.
 */
#include "engine/core/FieldCodecs.h"

#include "engine/core/Component.h"

#include <nlohmann/json.hpp>

#include <climits>
#include <cmath>
#include <limits>

namespace engine {
namespace {
using detail::ReadFloat;

// Reads `count` numbers from a list of exactly that length or from an object with the given names.
// Names missing from the object leave their slots alone, so the caller must fill `out` beforehand
// if it accepts objects. A failure can leave some slots written, which is why the callers pass a
// local array and copy it only on success.
bool ReadFloats(const Json& j, float* out, std::size_t count, const char* names[], LoadContext& ctx) {
  if (j.is_array() && j.size() == count) {
    for (std::size_t i = 0; i < count; ++i) {
      if (!j[i].is_number()) {
        ctx.Error("expected numbers");
        return false;
      }
      if (!ReadFloat(out[i], j[i], ctx)) return false;
    }
    return true;
  }
  if (j.is_object()) {
    for (std::size_t i = 0; i < count; ++i) {
      auto it = j.find(names[i]);
      if (it == j.end()) continue;
      if (!it->is_number()) {
        ctx.Error("expected numbers");
        return false;
      }
      if (!ReadFloat(out[i], *it, ctx)) return false;
    }
    return true;
  }
  ctx.Error("expected a list of " + std::to_string(count) + " numbers");
  return false;
}
}  // namespace

// --- the load context -----------------------------------------------------------------

void LoadContext::Error(std::string_view message) {
  std::string line = file_;
  line += ": object '" + (objectPath_.empty() ? std::string("<root>") : objectPath_) + "'";
  if (!field_.empty()) line += ": field '" + field_ + "'";
  line += ": ";
  line += message;
  errors_.push_back(std::move(line));
}

// For problems with the document as a whole, when no object or field can be named.
void LoadContext::FileError(std::string_view message) {
  std::string line = file_;
  line += ": ";
  line += message;
  errors_.push_back(std::move(line));
}

// Returns the path's length before the name was added, which the caller hands back to LeaveObject.
// Entering "Title" under "Menu" gives "Menu/Title" and returns 4.
std::size_t LoadContext::EnterObject(std::string_view name) {
  const std::size_t mark = objectPath_.size();
  if (!objectPath_.empty()) objectPath_ += '/';
  objectPath_ += name;
  return mark;
}

void LoadContext::ResolveLater(PendingReference reference) {
  // Copied now, because the context will have moved on to other objects by the time the reference
  // is resolved.
  reference.objectPath = objectPath_;
  reference.field = field_;
  pending_.push_back(std::move(reference));
}

void LoadContext::RunAfterReferenceHooks() {
  // The list is moved out first, so a hook that queues another does not disturb this loop; the new
  // one waits for the next call.
  auto hooks = std::move(afterReferences_);
  afterReferences_.clear();
  for (auto& hook : hooks) hook();
}

// Gives the first component that is of the named type by IsA, or null if the type is unknown or
// the object has none.
Component* FindComponentByTypeName(SceneObject& object, std::string_view typeName) {
  const TypeInfo* wanted = Reflection::Find(typeName);
  if (wanted == nullptr) return nullptr;
  for (const auto& c : object.Components()) {
    if (c->GetTypeInfo().IsA(*wanted)) return c.get();
  }
  return nullptr;
}

// --- field readers --------------------------------------------------------------------------

namespace detail {

bool ReadBool(bool& out, const Json& j, LoadContext& ctx) {
  if (!j.is_boolean()) {
    ctx.Error("expected true or false");
    return false;
  }
  out = j.get<bool>();
  return true;
}

bool ReadInt(int& out, const Json& j, LoadContext& ctx) {
  if (j.is_number_unsigned()) {
    // Read as unsigned: past the signed 64-bit range a signed read would wrap.
    if (j.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())) {
      out = static_cast<int>(j.get<std::uint64_t>());
      return true;
    }
  } else if (j.is_number_integer()) {
    // The parser keeps whole numbers without a minus sign unsigned, so from a file it is the
    // negative ones that arrive here.
    long long v = j.get<long long>();
    if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()) {
      out = static_cast<int>(v);
      return true;
    }
  } else if (j.is_number_float()) {
    double v = j.get<double>();
    // 3.0 and 1e3 count as whole numbers, 2.5 does not. The range is tested before the cast,
    // because converting a double that does not fit an int is undefined.
    if (std::isfinite(v) && v == std::floor(v) && v >= std::numeric_limits<int>::min() &&
        v <= std::numeric_limits<int>::max()) {
      out = static_cast<int>(v);
      return true;
    }
  }
  ctx.Error("expected a whole number within range");
  return false;
}

bool ReadFloat(float& out, const Json& j, LoadContext& ctx) {
  if (!j.is_number()) {
    ctx.Error("expected a number");
    return false;
  }
  double v = j.get<double>();
  // Checked as a double before narrowing: 1e39 is a valid double but larger than any finite float.
  if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max()) {
    ctx.Error("number out of range");
    return false;
  }
  out = static_cast<float>(v);
  return true;
}

bool ReadDouble(double& out, const Json& j, LoadContext& ctx) {
  if (!j.is_number()) {
    ctx.Error("expected a number");
    return false;
  }
  out = j.get<double>();
  return true;
}

bool ReadString(std::string& out, const Json& j, LoadContext& ctx) {
  if (!j.is_string()) {
    ctx.Error("expected a text");
    return false;
  }
  out = j.get<std::string>();
  return true;
}

bool ReadVector2(Vector2& out, const Json& j, LoadContext& ctx) {
  // Starts from the current value, so an object may name just some axes: (1, 2) read with {"y": 5}
  // becomes (1, 5).
  float v[2] = {out.x, out.y};
  const char* names[] = {"x", "y"};
  if (!ReadFloats(j, v, 2, names, ctx)) return false;
  out = {v[0], v[1]};
  return true;
}

bool ReadVector3(Vector3& out, const Json& j, LoadContext& ctx) {
  float v[3] = {out.x, out.y, out.z};
  const char* names[] = {"x", "y", "z"};
  if (!ReadFloats(j, v, 3, names, ctx)) return false;
  out = {v[0], v[1], v[2]};
  return true;
}

bool ReadQuaternion(Quaternion& out, const Json& j, LoadContext& ctx) {
  // Three numbers are Euler angles in degrees, four are the quaternion itself.
  if (j.is_array() && j.size() == 4) {
    float v[4];
    const char* names[] = {"x", "y", "z", "w"};
    if (!ReadFloats(j, v, 4, names, ctx)) return false;
    // Normalised, so the file's four numbers need not have length one.
    out = Quaternion{v[0], v[1], v[2], v[3]}.Normalized();
    return true;
  }
  // The angles start from a new vector and not from `out`, so an axis left out does not keep the
  // old rotation.
  Vector3 euler;
  if (!ReadVector3(euler, j, ctx)) return false;
  out = Quaternion::Euler(euler.x, euler.y, euler.z);
  return true;
}

bool ReadColor(Color& out, const Json& j, LoadContext& ctx) {
  if (j.is_string()) {
    if (auto c = Color::FromHex(j.get<std::string>())) {
      out = *c;
      return true;
    }
    ctx.Error("expected a colour as #rrggbb or #rrggbbaa");
    return false;
  }
  if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
    // Alpha starts at 1, so a list of three numbers gives an opaque colour: [1, 0, 0] becomes (1,
    // 0, 0, 1).
    float v[4] = {0, 0, 0, 1};
    const char* names[] = {"r", "g", "b", "a"};
    if (!ReadFloats(j, v, j.size(), names, ctx)) return false;
    out = Color{v[0], v[1], v[2], v[3]};
    return true;
  }
  ctx.Error("expected a colour");
  return false;
}

// Checks the form of a reference and queues it; true does not yet mean that the target exists.
// When `allowComponentName` is set, `componentName` must not be null.
bool ReadReference(const Json& j, LoadContext& ctx, std::function<bool(SceneObject*)> assign,
                   bool allowComponentName, std::string* componentName) {
  // Null is accepted without calling `assign`, so the field keeps the value it had.
  if (j.is_null()) return true;
  if (!j.is_object()) {
    ctx.Error("expected {\"ref\": path}, {\"template\": path} or null");
    return false;
  }
  LoadContext::PendingReference reference;
  for (const auto& [key, value] : j.items()) {
    if ((key == "ref" || key == "template") && value.is_string()) {
      reference.path = value.get<std::string>();
      reference.isTemplate = key == "template";
    } else if (key == "component" && allowComponentName && value.is_string()) {
      *componentName = value.get<std::string>();
      if (Reflection::Find(*componentName) == nullptr) {
        ctx.Error("unknown component type '" + *componentName + "'");
        return false;
      }
    } else {
      ctx.Error("unexpected '" + key + "' in a reference");
      return false;
    }
  }
  // An empty path alone is no error, since "ref" may name a template's root that way. What fails
  // here is an object with neither key, such as one with only "component".
  if (reference.path.empty() && !reference.isTemplate && !j.contains("ref")) {
    ctx.Error("a reference needs \"ref\" or \"template\"");
    return false;
  }
  reference.assign = std::move(assign);
  ctx.ResolveLater(std::move(reference));
  return true;
}

bool ReadListSize(const Json& j, std::size_t& size, LoadContext& ctx) {
  if (!j.is_array()) {
    ctx.Error("expected a list");
    return false;
  }
  size = j.size();
  return true;
}

// The index must be below the size ReadListSize gave; nothing is checked here.
const Json& ListElement(const Json& j, std::size_t index) { return j[index]; }

// Only separates a name from a number; whether the enumeration has such a value is left to the
// caller. Numbers written with a fraction, even 1.0, are refused.
bool ReadEnumValue(EnumValueText& out, const Json& j, LoadContext& ctx) {
  if (j.is_string()) {
    out.isName = true;
    out.name = j.get<std::string>();
    return true;
  }
  // Past the signed 64-bit range the parser keeps a number unsigned; no enumeration goes there.
  if (j.is_number_integer() && !(j.is_number_unsigned() && j.get<unsigned long long>() > LLONG_MAX)) {
    out.isName = false;
    out.number = j.get<long long>();
    return true;
  }
  ctx.Error("expected the name of a value");
  return false;
}

bool ExpectObject(const Json& j, LoadContext& ctx) {
  if (j.is_object()) return true;
  ctx.Error("expected an object");
  return false;
}

bool ReadMembers(const Json& j, const std::function<bool(const std::string& key, const Json& value)>& read) {
  bool ok = true;
  // `read` is called before `ok` is looked at, so every member is read and can report its own
  // error after one has failed.
  for (const auto& [key, value] : j.items()) ok = read(key, value) && ok;
  return ok;
}

}  // namespace detail


}  // namespace engine
