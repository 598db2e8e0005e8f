/*
 * Builds object trees from JSON in two passes. ReadObject walks the document recursively, creating
 * inert objects and filling component fields, while references to other objects are only queued in
 * the load context. Finish then resolves that queue against the complete tree and, if nothing went
 * wrong, runs the hooks of the restored components. Most problems are recorded in the context and
 * reading goes on, so one load can report many errors; a single one is enough to make the whole
 * load return nothing.
 */
#include "engine/core/DataLoader.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "engine/io/DataFile.h"
#include "engine/io/Log.h"

#include <nlohmann/json.hpp>

#include <set>
#include <utility>

namespace engine {

// The state of one load, passed down through all the readers. The fields read are keyed by
// component address, so two components of one type on the same object count separately.
struct DataLoader::FileState {
  explicit FileState(const std::string& label) : ctx(label) {}
  LoadContext ctx;
  bool isScene = false;
  // Fields already read: a second read of a list would free the elements that the first
  // read's references are still waiting to fill, so a field may be set once per file.
  std::set<std::pair<const Component*, std::string>> fieldsRead;
};

namespace {
// The name an object goes by in error messages, before it is read.
std::string_view NameOf(const Json& j, std::string_view fallback) {
  if (!j.is_object()) return fallback;
  auto name = j.find("name");
  // The view points into the document's own string, so it holds as long as the document does. A
  // copied string would be gone on return.
  return name != j.end() && name->is_string() ? std::string_view(name->get_ref<const std::string&>()) : fallback;
}

bool ReadTransform(const Json& j, Transform& transform, LoadContext& ctx) {
  if (!j.is_object()) {
    ctx.Error("expected {\"position\", \"rotation\", \"scale\"}");
    return false;
  }
  bool ok = true;
  for (const auto& [key, value] : j.items()) {
    // Errors then name the exact part, such as 'transform.position'.
    ctx.SetField("transform." + key);
    if (key == "position") {
      Vector3 p = transform.LocalPosition();
      // The read stands before `&& ok`, so it still runs after an earlier key failed and each bad
      // key gets its own error.
      ok = FieldCodec<Vector3>::Read(p, value, ctx) && ok;
      transform.SetLocalPosition(p);
    } else if (key == "rotation") {
      Quaternion q = transform.LocalRotation();
      ok = FieldCodec<Quaternion>::Read(q, value, ctx) && ok;
      transform.SetLocalRotation(q);
    } else if (key == "scale") {
      Vector3 s = transform.LocalScale();
      ok = FieldCodec<Vector3>::Read(s, value, ctx) && ok;
      transform.SetLocalScale(s);
    } else {
      ctx.Error("unknown transform key");
      ok = false;
    }
  }
  ctx.SetField("");
  return ok;
}
}  // namespace

// An empty list of objects is a valid scene and gives an empty vector; only errors give nullopt.
std::optional<std::vector<SceneObjectPtr>> DataLoader::LoadScene(std::string_view text, const std::string& fileLabel) {
  FileState state(fileLabel);
  state.isScene = true;
  lastErrors_.clear();
  Json document;
  std::string error;
  std::vector<SceneObjectPtr> roots;
  const Json* objects = nullptr;
  if (!ParseDataDocument(text, document, error)) {
    state.ctx.FileError(error);
  } else if (document.is_array()) {
    objects = &document;
  } else if (auto it = document.find("objects"); document.is_object() && it != document.end() && it->is_array()) {
    objects = &*it;
  } else {
    state.ctx.Error("a scene file is a list of objects or {\"objects\": [...]}");
  }
  if (objects != nullptr) {
    for (const auto& entry : *objects) {
      // A scene's roots are named by themselves.
      const std::size_t mark = state.ctx.EnterObject(NameOf(entry, ""));
      SceneObjectPtr root = ReadObject(entry, state, 1);
      state.ctx.LeaveObject(mark);
      if (root) roots.push_back(std::move(root));
    }
  }
  // All roots are read before any reference is resolved, because an object may refer to a root
  // that comes later in the file.
  std::vector<SceneObject*> raw;
  for (auto& r : roots) raw.push_back(r.get());
  // Called even when parsing failed, since this is where the errors are logged and kept for
  // LastErrors. On failure the roots already read are released on return.
  if (!Finish(state, raw)) return std::nullopt;
  return roots;
}

SceneObjectPtr DataLoader::LoadTemplate(std::string_view text, const std::string& fileLabel,
                                        const std::function<void(SceneObject*)>& registerAs) {
  FileState state(fileLabel);
  lastErrors_.clear();
  Json document;
  std::string error;
  SceneObjectPtr root;
  if (!ParseDataDocument(text, document, error)) {
    state.ctx.FileError(error);
  } else {
    root = ReadObject(document, state, 1);  // a template's root is "" in its own paths
  }
  // This happens even if reading has recorded errors. The callback's pointer is good only if the
  // load then succeeds: on failure the root is released when this method returns.
  if (root && registerAs) registerAs(root.get());
  // Finish stands first so that errors are published even when there is no root; it accepts a null
  // one.
  if (!Finish(state, {root.get()}) || !root) return nullptr;
  return root;
}

// Makes the object, either new or as an inert copy of a placed template, then applies the
// remaining keys to it in the same way for both. Null means that no object could be made. Once
// there is one, it is returned even if some of its keys were wrong, so that its other keys and
// children are checked too; Finish rejects the file afterwards.
SceneObjectPtr DataLoader::ReadObject(const Json& j, FileState& state, int depth) {
  LoadContext& ctx = state.ctx;
  ctx.SetField("");
  if (!j.is_object()) {
    ctx.Error("expected an object");
    return nullptr;
  }

  SceneObjectPtr object;
  const auto placed = j.find("template");
  if (placed != j.end()) {
    if (!placed->is_string()) {
      ctx.SetField("template");
      ctx.Error("expected a resource path");
      return nullptr;
    }
    const SceneObject* original = resources_.LoadTemplate(placed->get_ref<const std::string&>());
    if (original == nullptr) {
      ctx.SetField("template");
      ctx.Error("unknown template '" + placed->get<std::string>() + "'");
      return nullptr;
    }
    object = world_.CopyInert(*original);
  } else {
    // Only a new object must have a name here; a placed template brings its own, which "name" may
    // replace.
    auto name = j.find("name");
    if (name == j.end() || !name->is_string()) {
      ctx.SetField("name");
      ctx.Error("every object needs a name");
      return nullptr;
    }
    object.reset(new SceneObject(&world_, name->get<std::string>()));
  }

  for (const auto& [key, value] : j.items()) {
    ctx.SetField(key);
    if (key == "template") continue;
    if (key == "name") {
      if (value.is_string()) {
        object->name_ = value.get<std::string>();
      } else {
        ctx.Error("expected a text");
      }
    } else if (key == "active") {
      bool active = true;
      // Written to the field directly, so that reading a file sets off no enable or disable hooks.
      if (FieldCodec<bool>::Read(active, value, ctx)) object->activeSelf_ = active;
    } else if (key == "transform") {
      ReadTransform(value, object->transform_, ctx);
    } else if (key == "components") {
      if (!value.is_array()) {
        ctx.Error("expected a list of components");
        continue;
      }
      // On a placed template the entries change components that the copy already has; on a new
      // object each entry adds one.
      ReadComponents(value, *object, state, placed != j.end());
    } else if (key == "children") {
      // Children are added to those the template copy already has.
      ReadChildren(value, *object, state, depth);
    } else if (key == "overrides" && placed != j.end()) {
      // Without "template" there is nothing to override, and the key is reported as unknown.
      ReadOverrides(value, *object, state);
    } else {
      ctx.Error("unknown key");
    }
  }
  return object;
}

void DataLoader::ReadChildren(const Json& list, SceneObject& object, FileState& state, int depth) {
  LoadContext& ctx = state.ctx;
  if (!list.is_array()) {
    ctx.Error("expected a list of objects");
    return;
  }
  // With a limit of 100, an object at depth 100 is still read, and may have an empty list, but no
  // children. The check comes before the recursion, so a deep file cannot exhaust the stack here.
  if (depth >= kMaxObjectDepth && !list.empty()) {
    ctx.Error("objects nest deeper than " + std::to_string(kMaxObjectDepth) + " levels");
    return;
  }
  for (const auto& child : list) {
    // A child without a readable name appears as "?" in errors, for example 'Menu/?'.
    const std::size_t mark = ctx.EnterObject(NameOf(child, "?"));
    SceneObjectPtr read = ReadObject(child, state, depth + 1);
    ctx.LeaveObject(mark);
    if (read) object.AddChild(std::move(read));
  }
}

void DataLoader::ReadOverrides(const Json& list, SceneObject& object, FileState& state) {
  LoadContext& ctx = state.ctx;
  if (!list.is_array()) {
    ctx.Error("expected a list of overrides");
    return;
  }
  for (const auto& entry : list) {
    // Set again for each entry, because reading the previous one left the name of a component
    // field here.
    ctx.SetField("overrides");
    const auto path = entry.is_object() ? entry.find("path") : entry.end();
    const auto type = entry.is_object() ? entry.find("type") : entry.end();
    if (!entry.is_object() || path == entry.end() || !path->is_string() || type == entry.end() || !type->is_string()) {
      ctx.Error("an override needs \"path\" and \"type\"");
      continue;
    }
    const std::string& target = path->get_ref<const std::string&>();
    SceneObject* child = target.empty() ? &object : object.FindChild(target);
    if (child == nullptr) {
      ctx.Error("the template has no object '" + target + "'");
      continue;
    }
    // An override of the placed object itself adds no step to the path; the mark is then the
    // current length, so leaving removes nothing.
    const std::size_t mark = target.empty() ? ctx.ObjectPath().size() : ctx.EnterObject(target);
    // If the target has no component of this type, the entry adds one, as in "components".
    ReadComponent(entry, *child, state, true, true);
    ctx.LeaveObject(mark);
  }
}

void DataLoader::ReadComponents(const Json& list, SceneObject& object, FileState& state, bool overriding) {
  for (const auto& entry : list) ReadComponent(entry, object, state, overriding, false);
}

void DataLoader::ReadComponent(const Json& entry, SceneObject& object, FileState& state, bool overriding,
                               bool isOverrideEntry) {
  LoadContext& ctx = state.ctx;
  ctx.SetField("components");
  const auto typeName = entry.is_object() ? entry.find("type") : entry.end();
  if (!entry.is_object() || typeName == entry.end() || !typeName->is_string()) {
    ctx.Error("every component needs a \"type\"");
    return;
  }
  const TypeInfo* type = Reflection::Find(typeName->get_ref<const std::string&>());
  if (type == nullptr) {
    ctx.Error("unknown component type '" + typeName->get<std::string>() + "'");
    return;
  }
  Component* component = nullptr;
  // The match is on the exact type, not on a base type, and the first one wins. If an object has
  // two components of the same type, entries reach only the first.
  if (overriding) {
    for (const auto& c : object.components_) {
      if (&c->GetTypeInfo() == type) {
        component = c.get();
        break;
      }
    }
  }
  const auto enabled = entry.find("enabled");
  const bool enabledGiven = enabled != entry.end() && enabled->is_boolean();
  if (component == nullptr) {
    // Create gives null for a type that cannot be instantiated. A new component is enabled unless
    // the entry says otherwise, while an existing one keeps its flag when the entry is silent.
    component = type->Create();
    if (component == nullptr) {
      ctx.Error("the component type '" + type->Name() + "' is abstract");
      return;
    }
    object.AttachInert(component, *type, enabledGiven ? enabled->get<bool>() : true);
  } else if (enabledGiven) {
    component->enabled_ = enabled->get<bool>();
  }
  ApplyFields(*component, entry, state, isOverrideEntry);
}

void DataLoader::ApplyFields(Component& component, const Json& j, FileState& state, bool isOverrideEntry) {
  LoadContext& ctx = state.ctx;
  const TypeInfo& type = component.GetTypeInfo();
  for (const auto& [key, value] : j.items()) {
    // These keys describe the entry itself and have been handled by the callers; every other key
    // must be a reflected field.
    if (key == "type" || key == "enabled" || (isOverrideEntry && key == "path")) continue;
    ctx.SetField(type.Name() + "." + key);
    const MemberField<Component>* field = type.FindField(key);
    if (field == nullptr) {
      ctx.Error("the type '" + type.Name() + "' has no field '" + key + "'");
      continue;
    }
    // This also catches a field set through both "components" and "overrides" on the same
    // component. The pair is recorded before the read, so a failed first read counts as well.
    if (!state.fieldsRead.emplace(&component, key).second) {
      ctx.Error("set twice in this file");
      continue;
    }
    field->read(component, value, ctx);
  }
  // Runs only once Finish has filled the references, so the hook can use them. The captured
  // component must stay alive until then, which the tree under construction ensures. One hook is
  // queued per entry, so a component named by two entries gets two.
  ctx.AfterReferences([&component, &type] { type.RunAfterRestore(component); });
}

// Resolves the queued references, publishes the errors, and runs the restore hooks only if there
// were none. Returns whether the file may be used.
bool DataLoader::Finish(FileState& state, const std::vector<SceneObject*>& roots) {
  LoadContext& ctx = state.ctx;
  for (auto& reference : ctx.TakePendingReferences()) {
    // Puts the context back to where the reference was read, so an error names that object and
    // field and not the last ones in the file.
    ctx.SetObjectPath(reference.objectPath);
    ctx.SetField(reference.field);
    SceneObject* target = nullptr;
    if (reference.isTemplate) {
      // The reference points at the loaded template itself, not at a copy; the cast is there
      // because `assign` takes a mutable pointer.
      target = const_cast<SceneObject*>(resources_.LoadTemplate(reference.path));
      if (target == nullptr) {
        ctx.Error("no template at '" + reference.path + "'");
        continue;
      }
    } else if (state.isScene) {
      std::string_view path = reference.path;
      std::size_t slash = path.find('/');
      // For "Menu/Panel/Title" the top is "Menu" and the rest, "Panel/Title", is looked up below
      // that root. Without a slash the top is the whole path and the root itself is the target.
      std::string_view top = path.substr(0, slash);
      for (SceneObject* root : roots) {
        if (root != nullptr && root->Name() == top) {
          target = slash == std::string_view::npos ? root : root->FindChild(path.substr(slash + 1));
          // The first root of that name decides; if it lacks the child, later roots of the same
          // name are not tried.
          break;
        }
      }
    } else if (!roots.empty() && roots.front() != nullptr) {
      target = reference.path.empty() ? roots.front() : roots.front()->FindChild(reference.path);
    }
    if (target == nullptr) {
      ctx.Error("dangling reference to '" + reference.path + "'");
      continue;
    }
    // The object exists, but `assign` could not find in it what the field needs.
    if (!reference.assign(target)) {
      ctx.Error("'" + reference.path + "' has no component of the referenced type");
    }
  }
  lastErrors_ = ctx.Errors();
  for (const auto& error : lastErrors_) Log::Error("data: {}", error);
  if (!lastErrors_.empty()) return false;
  ctx.RunAfterReferenceHooks();
  return true;
}

}  // namespace engine
