#pragma once
/// Forward declarations of the engine's types, for headers that only name them: a header that
/// takes a `World&` or returns a `SceneObject*` includes this instead of the type's own header.

#include <nlohmann/json_fwd.hpp>

namespace engine {

/// A data document as the data files hold it (parsed only in .cpp files).
using Json = nlohmann::json;

// math
struct Color;
struct Quaternion;
class Random;
struct Vector2;
struct Vector3;

// io
class LogCapture;
class Preferences;

// core: the object model
class Object;
template <typename T>
class Ref;
class SceneObject;
class Component;
class Transform;

// core: the type registry and the field codecs
class TypeInfo;
struct MethodInfo;
template <typename T>
class TypeBuilder;
template <typename T>
class Registration;
template <typename S>
class StructBuilder;
template <typename F>
struct FieldCodec;
class LoadContext;
class CopyContext;

// core: the world and its modules
class World;
class WorldScope;
struct Clock;
class Scene;
class SceneLoadOperation;
class Scenes;
class Templates;
class Lifecycle;
class Scheduler;
class Routine;
class RoutineRunner;
class DataLoader;
class Resources;

}  // namespace engine
