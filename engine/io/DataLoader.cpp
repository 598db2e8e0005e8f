/*
 * Turns JSON text into trees of inert scene objects in two passes. The first walks the document
 * recursively, creating or copying objects, attaching components and reading their fields, while
 * references to other objects are only queued in the load context. The second, Finish, resolves
 * that queue once the whole tree exists, so a reference may point at something that appears later
 * in the text. Problems are collected in the same context rather than thrown, so reading goes on
 * after most of them and one load can report several. A single collected error makes the load
 * yield nothing.
 */
#include "engine/io/DataLoader.h"

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "engine/io/Resources.h"

#include <set>
#include <utility>

namespace engine {

struct DataLoader::FileState {
  explicit FileState(const std::string& label) : ctx(label) {}
  // Carries the current object path and field for messages, the collected errors, the queued
  // references and the hooks that run after them.
  LoadContext ctx;
  // Decides how Finish reads a reference path: from a root's name in a scene, from below the
  // single root in a template.
  bool isScene = false;
  // Fields already read: a second read of a list would free the elements that the first
  // read's references are still waiting to fill, so a field may be set once per file.
  std::set<std::pair<const Component*, std::string>> fieldsRead;
};

namespace {
// Paths start at the file's top: a template's root is "" and its children are named from
// there; a scene's roots are named by themselves.
std::string ChildPath(const std::string& parent, const std::string& name) {
  return parent.empty() ? name : parent + "/" + name;
}

// Keys that are absent leave the transform as it was, so a placed template keeps the parts of its
// own transform that the file doesn't mention. ReadObject ignores the result; a failure counts
// through the error left in the context.
bool ReadTransform(const Json& j, Transform& transform, LoadContext& ctx) {
  if (!j.is_object()) {
    ctx.Error("expected {\"position\", \"rotation\", \"scale\"}");
    return false;
  }
  bool ok = true;
  for (const auto& [key, value] : j.items()) {
    ctx.SetField("transform." + key);
    if (key == "position") {
      Vector3 p = transform.LocalPosition();
      // The read stands before `&& ok` so that it still runs after an earlier key failed, and its
      // errors are reported too.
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

std::optional<std::vector<SceneObjectPtr>> DataLoader::LoadScene(std::string_view text, const std::string& fileLabel) {
  FileState state(fileLabel);
  state.isScene = true;
  lastErrors_.clear();
  // With exceptions turned off, malformed text gives a discarded value, which is tested below.
  Json document = Json::parse(text, nullptr, false);
  std::vector<SceneObjectPtr> roots;
  const Json* objects = nullptr;
  if (document.is_discarded()) {
    state.ctx.Error("not valid JSON");
  } else if (document.is_array()) {
    objects = &document;
  } else if (document.is_object() && document.contains("objects") && document["objects"].is_array()) {
    objects = &document["objects"];
  } else {
    state.ctx.Error("a scene file is a list of objects or {\"objects\": [...]}");
  }
  if (objects != nullptr) {
    for (const auto& entry : *objects) {
      // This name only labels the path in messages. ReadObject checks the real one and reports it
      // when it is needed but missing.
      std::string name = entry.is_object() && entry.contains("name") && entry["name"].is_string()
                             ? entry["name"].get<std::string>()
                             : std::string();
      // A root that fails is skipped, but its error stays in the context, so Finish still refuses
      // the scene.
      if (auto root = ReadObject(entry, nullptr, state, name)) roots.push_back(std::move(root));
    }
  }
  std::vector<SceneObject*> raw;
  for (auto& r : roots) raw.push_back(r.get());
  // Finish also runs when parsing failed, because it is what logs the errors and fills
  // lastErrors_. An empty list without errors is a valid scene and returns an empty vector, not
  // nullopt.
  if (!Finish(state, raw)) return std::nullopt;
  return roots;
}

SceneObjectPtr DataLoader::LoadTemplate(std::string_view text, const std::string& fileLabel,
                                        const std::function<void(SceneObject*)>& registerAs) {
  FileState state(fileLabel);
  lastErrors_.clear();
  Json document = Json::parse(text, nullptr, false);
  SceneObjectPtr root;
  if (document.is_discarded()) {
    state.ctx.Error("not valid JSON");
  } else {
    root = ReadObject(document, nullptr, state, "");
  }
  // Must come before Finish, which may ask the resources for this very template. The pointer is
  // handed out before success is known: if the load fails, the root is destroyed on return.
  if (root && registerAs) registerAs(root.get());
  // Finish comes first in the condition so that errors are logged even without a root; it accepts
  // the null pointer in its list.
  if (!Finish(state, {root.get()}) || !root) return nullptr;
  return root;
}

// Returns null only when no object can be made. Later problems leave an incomplete object in the
// tree, which is never handed out because Finish sees their errors.
SceneObjectPtr DataLoader::ReadObject(const Json& j, SceneObject* parent, FileState& state, const std::string& path) {
  LoadContext& ctx = state.ctx;
  ctx.SetObjectPath(path);
  ctx.SetField("");
  if (!j.is_object()) {
    ctx.Error("expected an object");
    return nullptr;
  }

  SceneObjectPtr object;
  if (auto it = j.find("template"); it != j.end()) {
    if (!it->is_string()) {
      ctx.SetField("template");
      ctx.Error("expected a resource path");
      return nullptr;
    }
    const SceneObject* original = resources_.LoadTemplate(it->get<std::string>());
    if (original == nullptr) {
      ctx.SetField("template");
      ctx.Error("unknown template '" + it->get<std::string>() + "'");
      return nullptr;
    }
    // Works on a copy, since the changes below belong to this placement and must not reach the
    // shared template.
    object = world_.CopyInert(*original);
  } else {
    auto name = j.find("name");
    if (name == j.end() || !name->is_string()) {
      ctx.SetField("name");
      ctx.Error("every object needs a name");
      return nullptr;
    }
    object.reset(new SceneObject(&world_, name->get<std::string>()));
  }
  object->parent_ = parent;

  for (const auto& [key, value] : j.items()) {
    // Set again for each key, because reading children, components or overrides moves the context
    // to other paths and fields.
    ctx.SetObjectPath(path);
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
      if (FieldCodec<bool>::Read(active, value, ctx)) object->activeSelf_ = active;
    } else if (key == "transform") {
      ReadTransform(value, object->transform_, ctx);
    } else if (key == "components") {
      if (!value.is_array()) {
        ctx.Error("expected a list of components");
        continue;
      }
      // Only a placed template already has components to override; a plain object gets a new one
      // per entry.
      ReadComponents(value, *object, state, path, j.contains("template"));
    } else if (key == "children") {
      if (!value.is_array()) {
        ctx.Error("expected a list of objects");
        continue;
      }
      for (const auto& child : value) {
        std::string childName = child.is_object() && child.contains("name") && child["name"].is_string()
                                    ? child["name"].get<std::string>()
                                    : std::string("?");
        if (auto c = ReadObject(child, object.get(), state, ChildPath(path, childName))) {
          object->children_.push_back(std::move(c));
        }
      }
    } else if (key == "overrides" && j.contains("template")) {
      if (!value.is_array()) {
        ctx.Error("expected a list of overrides");
        continue;
      }
      for (const auto& entry : value) {
        ctx.SetObjectPath(path);
        ctx.SetField("overrides");
        if (!entry.is_object() || !entry.contains("path") || !entry["path"].is_string() || !entry.contains("type") ||
            !entry["type"].is_string()) {
          ctx.Error("an override needs \"path\" and \"type\"");
          continue;
        }
        std::string target = entry["path"].get<std::string>();
        // An empty path targets the placed object itself. For an object at "Room", the target
        // "Door/Handle" is reported as "Room/Door/Handle".
        SceneObject* child = target.empty() ? object.get() : object->FindChild(target);
        std::string childPath = target.empty() ? path : ChildPath(path, target);
        if (child == nullptr) {
          ctx.Error("the template has no object '" + target + "'");
          continue;
        }
        // Wraps the entry as a one-element component list so that ReadComponents can apply it.
        // "path" is removed because ApplyFields would report it as an unknown field.
        Json list = Json::array({entry});
        list[0].erase("path");
        ReadComponents(list, *child, state, childPath, true);
      }
    } else {
      ctx.Error("unknown key");
    }
  }
  return object;
}

void DataLoader::ReadComponents(const Json& list, SceneObject& object, FileState& state, const std::string& path,
                                bool overriding) {
  LoadContext& ctx = state.ctx;
  for (const auto& entry : list) {
    ctx.SetObjectPath(path);
    ctx.SetField("components");
    if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string()) {
      ctx.Error("every component needs a \"type\"");
      continue;
    }
    std::string typeName = entry["type"].get<std::string>();
    const TypeInfo* type = Reflection::Find(typeName);
    if (type == nullptr) {
      ctx.Error("unknown component type '" + typeName + "'");
      continue;
    }
    Component* component = nullptr;
    if (overriding) {
      // Takes the first component of exactly this type. Later ones of the same type can't be
      // reached, and when none is found the entry adds a new component.
      for (const auto& c : object.components_) {
        if (&c->GetTypeInfo() == type) {
          component = c.get();
          break;
        }
      }
    }
    if (component == nullptr) {
      component = type->Create();
      if (component == nullptr) {
        ctx.Error("the component type '" + typeName + "' is abstract");
        continue;
      }
      bool enabled = true;
      if (auto e = entry.find("enabled"); e != entry.end() && e->is_boolean()) enabled = e->get<bool>();
      object.AttachInert(component, *type, enabled);
    } else if (auto e = entry.find("enabled"); e != entry.end() && e->is_boolean()) {
      // Without "enabled", an overridden component keeps the state it has; a new one starts
      // enabled.
      component->enabled_ = e->get<bool>();
    }
    ApplyFields(*component, entry, state, path);
  }
}

void DataLoader::ApplyFields(Component& component, const Json& j, FileState& state, const std::string& path) {
  LoadContext& ctx = state.ctx;
  const TypeInfo& type = component.GetTypeInfo();
  for (const auto& [key, value] : j.items()) {
    // ReadComponents has already used these two keys; they aren't fields of the type.
    if (key == "type" || key == "enabled") continue;
    ctx.SetObjectPath(path);
    ctx.SetField(type.Name() + "." + key);
    const MemberField<Component>* field = type.FindField(key);
    if (field == nullptr) {
      ctx.Error("the type '" + type.Name() + "' has no field '" + key + "'");
      continue;
    }
    // Happens when two entries reach the same component, for instance one in "components" and an
    // override with an empty path that both set the same field.
    if (!state.fieldsRead.emplace(&component, key).second) {
      ctx.Error("set twice in this file");
      continue;
    }
    field->read(component, value, ctx);
  }
  // Queued rather than called, since the component's references are still unfilled here. The
  // lambda holds the component by reference, so it must stay alive until Finish has run the hooks.
  ctx.AfterReferences([&component, &type] { type.RunAfterRestore(component); });
}

bool DataLoader::Finish(FileState& state, const std::vector<SceneObject*>& roots) {
  LoadContext& ctx = state.ctx;
  for (auto& reference : ctx.TakePendingReferences()) {
    // Puts back the place where the reference was read, so that an error names that field and not
    // the last one visited.
    ctx.SetObjectPath(reference.objectPath);
    ctx.SetField(reference.field);
    SceneObject* target = nullptr;
    if (reference.isTemplate) {
      // The reference gets the shared template itself, not a copy; the cast is needed because
      // assign is given a non-const pointer.
      target = const_cast<SceneObject*>(resources_.LoadTemplate(reference.path));
      if (target == nullptr) {
        ctx.Error("no template at '" + reference.path + "'");
        continue;
      }
    } else if (state.isScene) {
      std::string_view path = reference.path;
      std::size_t slash = path.find('/');
      // "Room/Door" splits at 4 into the root name "Room" and the rest "Door". Without a slash,
      // find gives npos and the whole path is the root name.
      std::string_view top = path.substr(0, slash);
      for (SceneObject* root : roots) {
        if (root != nullptr && root->Name() == top) {
          target = slash == std::string_view::npos ? root : root->FindChild(path.substr(slash + 1));
          // The first root with a matching name decides, even if it has no such child; later roots
          // of the same name aren't tried.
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
    if (!reference.assign(target)) {
      ctx.Error("'" + reference.path + "' has no component of the referenced type");
    }
  }
  lastErrors_ = ctx.Errors();
  for (const auto& error : lastErrors_) Log::Error("data: {}", error);
  if (!lastErrors_.empty()) return false;
  // Reached only without errors, so the hooks see components whose references have all been
  // assigned.
  ctx.RunAfterReferenceHooks();
  return true;
}

}  // namespace engine
