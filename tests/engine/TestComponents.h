#pragma once
// Small components that write what happens to them into a shared log, for order tests.

#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "engine/math/Color.h"

#include "tests/support/CallLog.h"

#include <functional>
#include <string>

namespace enginetest {

using testsupport::CallLog;

/// Logs every lifecycle hook, and can run a callback from any of them.
class Recorder : public engine::Component {
 public:
  static void Reflect(engine::TypeBuilder<Recorder>& type);

  CallLog* log = nullptr;
  std::string label;  // defaults to the object's name
  std::function<void(Recorder&)> onCreate, onStart, onUpdate, onDestroy, onDisable;
  int updates = 0;

  // serialized, for template and data tests
  int number = 0;
  float speed = 0;
  std::string text;
  engine::Ref<engine::SceneObject> target;
  engine::Ref<Recorder> partner;
  std::vector<engine::Ref<engine::SceneObject>> targets;

  std::function<void(Recorder&)> onPing;
  void Ping() {
    Write("Ping");
    Run(onPing);
  }
  void Pong() { Write("Pong"); }
  void Say(std::string words) { Write("Say(" + words + ")"); }

 protected:
  void OnCreate() override { Write("Create"); Run(onCreate); }
  void OnEnable() override { Write("Enable"); }
  void OnDisable() override { Write("Disable"); Run(onDisable); }
  void OnStart() override { Write("Start"); Run(onStart); }
  void OnUpdate() override {
    ++updates;
    Write("Update");
    Run(onUpdate);
  }
  void OnDestroy() override { Write("Destroy"); Run(onDestroy); }
  void OnSceneLoaded(const std::string& scene) override { Write("Loaded(" + scene + ")"); }

 private:
  // Through a copy: a callback may replace itself (`self.onUpdate = nullptr`) while it runs.
  void Run(const std::function<void(Recorder&)>& callback) {
    if (!callback) return;
    auto running = callback;
    running(*this);
  }
  void Write(const std::string& hook) {
    if (log != nullptr) log->Add((label.empty() ? Name() : label) + "." + hook);
  }
};

enum class Mood { Calm = 0, Angry = 1, Sleepy = 2 };

/// A plain serializable struct with store/restore hooks, as designers' tuning records are.
struct Tuning {
  static void Reflect(engine::StructBuilder<Tuning>& type);
  float amount = 0;
  Mood mood = Mood::Calm;
  std::vector<int> steps;
  engine::Ref<engine::SceneObject> anchor;
  int restored = 0;  // not serialized: counts OnAfterRestore calls on this copy
  int stored = 0;    // not serialized
  bool anchorSeenOnRestore = false;
  void OnBeforeStore() { ++stored; }
  void OnAfterRestore() {
    ++restored;
    anchorSeenOnRestore = anchor != nullptr;
  }
};

/// Holds structs, enums and lists of structs.
class Tuned : public engine::Component {
 public:
  static void Reflect(engine::TypeBuilder<Tuned>& type);
  Tuning tuning;
  std::vector<Tuning> levels;
  Mood mood = Mood::Calm;
  engine::Color tint;
};

/// Starts and updates before every other type.
class EarlyRecorder : public Recorder {
 public:
  static void Reflect(engine::TypeBuilder<EarlyRecorder>& type);
};

/// Has a late update and no update of its own.
class LateRecorder : public engine::Component {
 public:
  CallLog* log = nullptr;

 protected:
  void OnLateUpdate() override {
    if (log != nullptr) log->Add(Name() + ".LateUpdate");
  }
};

/// A component with no hooks at all.
class Plain : public engine::Component {
 public:
  static void Reflect(engine::TypeBuilder<Plain>& type);
  int value = 0;
};

}  // namespace enginetest
