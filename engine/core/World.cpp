#include "engine/core/World.h"

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/io/DataLoader.h"
#include "engine/io/Preferences.h"
#include "engine/io/Resources.h"
#include "engine/io/UserData.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <unordered_set>

namespace engine {
namespace {
// The world whose code is running. Per thread so that nothing leaks between test threads;
// everything in a world runs on the thread that steps it.
thread_local World* currentWorld = nullptr;

bool UpdateOrder(const Component* a, const Component* b) {
  int oa = a->GetTypeInfo().ExecutionOrder();
  int ob = b->GetTypeInfo().ExecutionOrder();
  if (oa != ob) return oa < ob;
  return a->InstanceId() < b->InstanceId();
}

std::optional<std::string> ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}
}  // namespace

struct World::DelayedCall {
  Component* target;
  std::shared_ptr<LifeToken> token;
  std::string method;
  double due;
  std::uint64_t sequence;
  std::uint64_t armedFrame;
  bool done = false;
};

struct World::RunningRoutine {
  Component* owner;
  std::shared_ptr<LifeToken> token;
  std::string name;
  Routine::Handle handle;
  bool stopped = false;
  bool running = false;
};

World* World::Current() { return currentWorld; }

WorldScope::WorldScope(World& world) : previous_(currentWorld) { currentWorld = &world; }
WorldScope::~WorldScope() { currentWorld = previous_; }

World::World(Options options)
    : dataFolder_(std::move(options.dataFolder)),
      userDataFolder_(engine::UserDataFolder(options.applicationName)),
      preferences_(options.preferences ? std::move(options.preferences)
                                       : Preferences::OpenProfile(userDataFolder_, options.profile)),
      random_(options.seed),
      fixedDelta_(options.fixedDelta) {
  if (!(fixedDelta_ > 0.0f) || !std::isfinite(fixedDelta_)) {
    Log::Warning("world: fixed delta {} is not a positive number; using 1/60 s", fixedDelta_);
    fixedDelta_ = 1.0f / 60.0f;
  }
  resources_ = std::make_unique<Resources>(*this, dataFolder_);
  keptAlive_.name_ = "Kept Alive";
  if (dataFolder_.empty()) return;
  auto index = ReadFile(dataFolder_ / "scenes" / "index.json");
  if (!index) return;
  Json names = Json::parse(*index, nullptr, false);
  if (!names.is_array()) {
    Log::Error("data: scenes/index.json: expected a list of scene names");
    return;
  }
  for (const auto& name : names) {
    if (name.is_string()) {
      sceneNames_.push_back(name.get<std::string>());
    } else {
      Log::Error("data: scenes/index.json: every entry must be a scene name");
    }
  }
}

World::~World() { Quit(); }

// --- scenes ---------------------------------------------------------------------------------

std::string World::ActiveSceneName() const { return activeScene_ ? activeScene_->name_ : std::string(); }

std::optional<std::string> World::ResolveSceneName(std::string_view name) const {
  if (name.empty()) return std::nullopt;
  for (const auto& known : sceneNames_) {
    if (known == name) return known;
  }
  Log::Warning("world: there is no scene named '{}'", name);
  return std::nullopt;
}

bool World::Boot() {
  if (sceneNames_.empty()) {
    Log::Error("world: no boot scene: {} lists no scenes", (dataFolder_ / "scenes" / "index.json").string());
    return false;
  }
  return LoadSceneImmediately(sceneNames_.front());
}

void World::LoadScene(std::string_view name) {
  if (auto resolved = ResolveSceneName(name)) pendingScene_ = *resolved;
}

void World::LoadScene(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= static_cast<int>(sceneNames_.size())) {
    Log::Warning("world: there is no scene with build index {}", buildIndex);
    return;
  }
  pendingScene_ = sceneNames_[static_cast<std::size_t>(buildIndex)];
}

std::shared_ptr<SceneLoadOperation> World::LoadSceneAsync(std::string_view name) {
  auto resolved = ResolveSceneName(name);
  if (!resolved) return nullptr;
  auto operation = std::make_shared<SceneLoadOperation>();
  operation->sceneName_ = *resolved;
  operation->requestedFrame_ = clock_.frameCount;
  pendingAsync_.push_back(operation);
  return operation;
}

bool World::LoadSceneImmediately(std::string_view name) {
  auto resolved = ResolveSceneName(name);
  if (!resolved) return false;
  WorldScope scope(*this);
  DoLoadScene(*resolved);
  return activeScene_ && activeScene_->name_ == *resolved;
}

void World::DoLoadScene(const std::string& name) {
  const std::string label = "scenes/" + name + ".json";
  auto text = ReadFile(dataFolder_ / "scenes" / (name + ".json"));
  if (!text) {
    Log::Error("data: {}: cannot read the scene file", label);
    return;
  }
  DataLoader loader(*this, *resources_);
  auto roots = loader.LoadScene(*text, label);
  if (!roots) {
    Log::Error("world: scene '{}' was not loaded", name);
    return;
  }

  // The old scene goes first, with its hooks, then the new one comes alive root by root.
  if (activeScene_) {
    DestroyRoots({activeScene_.get()}, "unloading a scene");
  }
  auto scene = std::make_unique<Scene>();
  scene->name_ = name;
  for (std::size_t i = 0; i < sceneNames_.size(); ++i) {
    if (sceneNames_[i] == name) scene->buildIndex_ = static_cast<int>(i);
  }
  activeScene_ = std::move(scene);
  std::vector<Ref<SceneObject>> placed;
  for (auto& root : *roots) {
    SceneObject* raw = root.release();
    AddRoot(raw, *activeScene_);
    placed.emplace_back(raw);
  }
  for (const auto& ref : placed) {
    if (SceneObject* root = ref.Get()) root->RefreshActiveInHierarchy();
  }

  // After-load callbacks on the long-lived objects.
  std::vector<Ref<Component>> listeners;
  for (const auto& root : keptAlive_.roots_) {
    for (Component* c : root->GetComponentsInChildren<Component>(false)) listeners.emplace_back(c);
  }
  for (const auto& ref : listeners) {
    if (Component* c = ref.Get(); c != nullptr && c->IsActiveAndEnabled()) c->OnSceneLoaded(name);
  }
}

void World::AddRoot(SceneObject* object, Scene& scene) {
  object->parent_ = nullptr;
  object->scene_ = &scene;
  object->keptAlive_ = &scene == &keptAlive_;
  scene.roots_.emplace_back(object);
}

SceneObjectPtr World::DetachRoot(SceneObject& object) {
  Scene* scene = object.scene_;
  if (scene == nullptr) return nullptr;
  // From the back: teardown removes the last root first.
  auto it = std::find_if(scene->roots_.rbegin(), scene->roots_.rend(),
                         [&object](const SceneObjectPtr& p) { return p.get() == &object; });
  if (it == scene->roots_.rend()) return nullptr;
  SceneObjectPtr owned = std::move(*it);
  scene->roots_.erase(std::next(it).base());
  object.scene_ = nullptr;
  return owned;
}

// --- objects --------------------------------------------------------------------------------

SceneObject* World::CreateObject(std::string name, SceneObject* parent) {
  if (parent != nullptr && parent->isTemplate_) {
    Log::Error("cannot create '{}' inside a template", name);
    return nullptr;
  }
  auto* object = new SceneObject(this, std::move(name));
  if (parent != nullptr) {
    object->parent_ = parent;
    parent->children_.emplace_back(object);
  } else {
    if (!activeScene_) {
      activeScene_ = std::make_unique<Scene>();
      activeScene_->name_ = "Untitled";
    }
    AddRoot(object, *activeScene_);
  }
  object->RefreshActiveInHierarchy();
  return object;
}

SceneObjectPtr World::CopyTree(const SceneObject& original, CopyContext& context,
                               std::vector<Component*>& created) {
  SceneObjectPtr copy(new SceneObject(this, original.name_));
  copy->activeSelf_ = original.activeSelf_;
  copy->transform_.SetLocalPosition(original.transform_.LocalPosition());
  copy->transform_.SetLocalRotation(original.transform_.LocalRotation());
  copy->transform_.SetLocalScale(original.transform_.LocalScale());
  context.MapObject(&original, copy.get());
  for (const auto& component : original.components_) {
    const TypeInfo& type = component->GetTypeInfo();
    Component* fresh = type.Create();
    if (fresh == nullptr) {
      Log::Error("cannot copy a component of type '{}' on '{}'", type.Name(), original.Path());
      continue;
    }
    copy->AttachInert(fresh, type, component->enabled_);
    context.MapComponent(component.get(), fresh);
    created.push_back(component.get());
    created.push_back(fresh);
  }
  for (const auto& child : original.children_) {
    SceneObjectPtr childCopy = CopyTree(*child, context, created);
    childCopy->parent_ = copy.get();
    copy->children_.push_back(std::move(childCopy));
  }
  return copy;
}

SceneObjectPtr World::CopyInert(const SceneObject& original) {
  CopyContext context;
  std::vector<Component*> pairs;
  SceneObjectPtr copy = CopyTree(original, context, pairs);
  // Fields are copied once every object of the copy exists, so references can be remapped.
  for (std::size_t i = 0; i + 1 < pairs.size(); i += 2) {
    const Component& source = *pairs[i];
    Component& target = *pairs[i + 1];
    const TypeInfo& type = source.GetTypeInfo();
    type.RunBeforeStore(source);
    type.ForEachField([&](const MemberField<Component>& field) { field.copy(target, source, context); });
    type.RunAfterRestore(target);
  }
  return copy;
}

SceneObject* World::Instantiate(const SceneObject& original, SceneObject* parent) {
  if (parent != nullptr && parent->isTemplate_) {
    Log::Error("cannot instantiate '{}' inside a template", original.name_);
    return nullptr;
  }
  SceneObject* copy = CopyInert(original).release();
  if (parent != nullptr) {
    copy->parent_ = parent;
    parent->children_.emplace_back(copy);
  } else {
    if (!activeScene_) {
      activeScene_ = std::make_unique<Scene>();
      activeScene_->name_ = "Untitled";
    }
    AddRoot(copy, *activeScene_);
  }
  WorldScope scope(*this);
  copy->RefreshActiveInHierarchy();
  return copy;
}

void World::Destroy(SceneObject* object) {
  if (object == nullptr || object->destroyRequested_) return;
  if (object->isTemplate_) {
    Log::Error("templates cannot be destroyed ('{}')", object->name_);
    return;
  }
  object->destroyRequested_ = true;
  destroyQueue_.emplace_back(object);
}

void World::Destroy(Component* component) {
  if (component == nullptr || component->destroyRequested_) return;
  if (component->owner_->isTemplate_) {
    Log::Error("template components cannot be destroyed ('{}')", component->Name());
    return;
  }
  component->destroyRequested_ = true;
  destroyComponentQueue_.emplace_back(component);
}

void World::KeepAlive(SceneObject* object) {
  if (object == nullptr || object->isTemplate_) return;
  SceneObject& root = object->Root();
  if (root.scene_ == &keptAlive_) return;
  if (root.scene_ == nullptr) return;
  SceneObjectPtr owned = DetachRoot(root);
  AddRoot(owned.release(), keptAlive_);
}

void World::ForEachRoot(const std::function<void(SceneObject&)>& visit) const {
  if (activeScene_) {
    for (std::size_t i = 0; i < activeScene_->roots_.size(); ++i) visit(*activeScene_->roots_[i]);
  }
  for (std::size_t i = 0; i < keptAlive_.roots_.size(); ++i) visit(*keptAlive_.roots_[i]);
}

SceneObject* World::FindActiveObject(std::string_view name) const {
  const SceneObject* found = nullptr;
  ForEachRoot([&](SceneObject& root) {
    if (found != nullptr) return;
    root.ForEachInTree(
        [&](const SceneObject& o) {
          if (found == nullptr && o.name_ == name) found = &o;
        },
        false);
  });
  return const_cast<SceneObject*>(found);
}

// --- destruction ----------------------------------------------------------------------------

void World::DestroyNow(SceneObject& object) {
  Ref<SceneObject> ref(&object);
  // Hooks first, on a snapshot of the tree: disable hooks while the tree is still active,
  // then destroy hooks. Both may request more destruction or create objects.
  std::vector<Ref<Component>> components;
  object.ForEachInTree([&](const SceneObject& o) {
    for (const auto& c : o.components_) components.emplace_back(c.get());
  });
  for (const auto& c : components) {
    if (Component* live = c.Get(); live != nullptr && live->owner_->activeInHierarchy_) {
      live->owner_->DeactivateComponent(*live);
    }
  }
  for (const auto& c : components) {
    if (Component* live = c.Get(); live != nullptr && live->created_) {
      live->created_ = false;  // never twice
      live->OnDestroy();
    }
  }
  if (!ref) return;
  TearDown(object);
}

void World::TearDown(SceneObject& object) {
  // The update lists are cleaned once per batch (ForgetTornDown), not once per object: a
  // scene of thousands of objects would otherwise take quadratic time to unload.
  object.ForEachInTree([&](const SceneObject& o) {
    for (const auto& c : o.components_) tornDown_.insert(c.get());
  });
  SceneObjectPtr owned;
  if (object.parent_ != nullptr) {
    auto& siblings = object.parent_->children_;
    auto it = std::find_if(siblings.begin(), siblings.end(), [&object](const SceneObjectPtr& p) { return p.get() == &object; });
    if (it != siblings.end()) {
      owned = std::move(*it);
      siblings.erase(it);
    }
  } else {
    owned = DetachRoot(object);
  }
  // `owned` frees the tree here; delayed calls and routines of its components die with their
  // life tokens.
}

void World::DestroyRoots(std::initializer_list<Scene*> scenes, std::string_view doing) {
  // Destroy hooks may create objects (a singleton asked for during teardown); those are torn
  // down too, round by round, a bounded number of times, so that this always ends. The last
  // root goes first. A root that a hook moved to another scene (kept alive) is spared.
  for (int round = 0; round < 8; ++round) {
    bool any = false;
    for (Scene* scene : scenes) {
      if (scene == nullptr) continue;
      std::vector<Ref<SceneObject>> roots;
      for (const auto& root : scene->roots_) roots.emplace_back(root.get());
      for (auto it = roots.rbegin(); it != roots.rend(); ++it) {
        SceneObject* root = it->Get();
        if (root == nullptr || root->scene_ != scene) continue;
        any = true;
        DestroyNow(*root);
      }
    }
    if (!any) break;
  }
  for (Scene* scene : scenes) {
    if (scene == nullptr || scene->roots_.empty()) continue;
    Log::Warning("world: objects kept being created while {}; freed without hooks", doing);
    while (!scene->roots_.empty()) TearDown(*scene->roots_.back());
  }
  ForgetTornDown();
}

void World::ForgetTornDown() {
  if (tornDown_.empty()) return;
  for (auto* list : {&updaters_, &lateUpdaters_}) {
    for (auto& entry : *list) {
      if (entry != nullptr && tornDown_.count(entry)) entry = nullptr;
    }
  }
  std::erase_if(newUpdaters_, [this](Component* c) { return tornDown_.count(c) > 0; });
  tornDown_.clear();
  updatersDirty_ = true;
}

void World::DestroyComponentNow(Component& component) {
  Ref<Component> ref(&component);
  if (component.owner_->activeInHierarchy_) component.owner_->DeactivateComponent(component);
  if (ref && component.created_) {
    component.created_ = false;
    component.OnDestroy();
  }
  if (!ref) return;
  tornDown_.insert(&component);
  auto& components = component.owner_->components_;
  auto it = std::find_if(components.begin(), components.end(), [&](const ComponentPtr& p) { return p.get() == &component; });
  if (it != components.end()) components.erase(it);
}

// --- frames ---------------------------------------------------------------------------------

void World::Step() { RunFrame(fixedDelta_); }

void World::Step(float realDelta) {
  if (!(realDelta > 0.0f) || !std::isfinite(realDelta)) realDelta = fixedDelta_;
  RunFrame(realDelta);
}

void World::Run(int frames) {
  for (int i = 0; i < frames && !quit_; ++i) Step();
}

void World::SetTimeScale(float scale) {
  if (!std::isfinite(scale) || scale < 0.0f) {
    Log::Warning("world: time scale {} ignored", scale);
    return;
  }
  clock_.timeScale = scale;
}

void World::RunFrame(float realDelta) {
  if (quit_) return;
  WorldScope scope(*this);
  clock_.frameCount += 1;
  clock_.unscaledDeltaTime = realDelta;
  clock_.deltaTime = realDelta * clock_.timeScale;
  clock_.time += clock_.deltaTime;
  clock_.unscaledTime += realDelta;

  inFrame_ = true;
  RunStartHooks();
  RunUpdates(false);
  RunDelayedCalls();
  RunRoutines();
  RunUpdates(true);
  RunEndOfFrame();
  inFrame_ = false;
  if (quitRequested_) Quit();
}

void World::QueueStart(Component& component) {
  if (component.startQueued_ || component.started_) return;
  component.startQueued_ = true;
  startQueue_.emplace_back(&component);
}

void World::RunStartHooks() {
  std::vector<Ref<Component>> queue = std::move(startQueue_);
  startQueue_.clear();
  std::vector<Component*> ready;
  for (const auto& ref : queue) {
    Component* c = ref.Get();
    if (c == nullptr) continue;
    c->startQueued_ = false;
    // Not active now: it queues again when it next becomes active and enabled.
    if (!c->started_ && c->IsActiveAndEnabled() && !c->destroyRequested_) ready.push_back(c);
  }
  std::stable_sort(ready.begin(), ready.end(), UpdateOrder);
  std::vector<Ref<Component>> refs(ready.begin(), ready.end());
  for (const auto& ref : refs) {
    Component* c = ref.Get();
    // An earlier start hook may have deactivated or destroyed this one since the list was made.
    if (c == nullptr || c->started_ || !c->IsActiveAndEnabled() || c->destroyRequested_) continue;
    c->started_ = true;
    c->OnStart();
    if (ref) newUpdaters_.push_back(c);
  }
  if (newUpdaters_.empty()) return;
  for (Component* c : newUpdaters_) {
    for (auto* list : {&updaters_, &lateUpdaters_}) {
      list->insert(std::upper_bound(list->begin(), list->end(), c,
                                    [](const Component* a, const Component* b) {
                                      if (b == nullptr) return false;
                                      return UpdateOrder(a, b);
                                    }),
                   c);
    }
  }
  newUpdaters_.clear();
}

void World::RunUpdates(bool late) {
  std::vector<Component*>& list = late ? lateUpdaters_ : updaters_;
  const std::size_t count = list.size();  // nothing is added to the list during this loop
  for (std::size_t i = 0; i < count; ++i) {
    Component* c = list[i];
    if (c == nullptr) continue;
    // enableHookRan_ is "active and enabled" kept on the component itself, so the loop never
    // has to visit the component's object.
    if (!c->enableHookRan_ || c->destroyRequested_) continue;
    if (late) {
      c->OnLateUpdate();
      if (c->noLateUpdate_) list[i] = nullptr, updatersDirty_ = true;
    } else {
      c->OnUpdate();
      if (c->noUpdate_) list[i] = nullptr, updatersDirty_ = true;
    }
  }
}

void World::ScheduleCall(Component& target, std::string_view method, float delay) {
  if (target.owner_->isTemplate_) return;
  if (target.GetTypeInfo().FindMethod(method) == nullptr) {
    Log::Warning("'{}' has no method '{}' to call later", target.Name(), method);
    return;
  }
  if (!std::isfinite(delay) || delay < 0.0f) delay = 0.0f;
  delayedCalls_.push_back(std::make_shared<DelayedCall>(
      DelayedCall{&target, target.Token(), std::string(method), clock_.time + delay, nextCallSequence_++, clock_.frameCount}));
}

void World::CancelCalls(const Component& target, std::optional<std::string_view> method) {
  for (auto& call : delayedCalls_) {
    if (call->target == &target && (!method || call->method == *method)) call->done = true;
  }
}

bool World::HasPendingCall(const Component& target, std::optional<std::string_view> method) const {
  for (const auto& call : delayedCalls_) {
    if (!call->done && call->token->alive && call->target == &target && (!method || call->method == *method)) return true;
  }
  return false;
}

void World::RunDelayedCalls() {
  std::vector<std::shared_ptr<DelayedCall>> due;
  for (const auto& call : delayedCalls_) {
    if (!call->done && call->token->alive && call->armedFrame < clock_.frameCount && call->due <= clock_.time) {
      due.push_back(call);
    }
  }
  std::stable_sort(due.begin(), due.end(), [](const auto& a, const auto& b) {
    return a->due != b->due ? a->due < b->due : a->sequence < b->sequence;
  });
  for (const auto& call : due) {
    // An earlier call of this frame may have cancelled this one or destroyed its target.
    if (call->done || !call->token->alive) continue;
    call->done = true;
    if (const MethodInfo* m = call->target->GetTypeInfo().FindMethod(call->method)) m->call(*call->target, {});
  }
  std::erase_if(delayedCalls_, [](const auto& call) { return call->done || !call->token->alive; });
}

void World::StartRoutine(Component& owner, std::string name, Routine routine) {
  Routine::Handle handle = routine.Release();
  if (!handle) return;
  if (!owner.owner_->activeInHierarchy_ || owner.destroyRequested_) {
    Log::Warning("'{}' cannot start a routine while its object is inactive", owner.Name());
    handle.destroy();
    return;
  }
  handle.promise().world = this;
  auto running = std::make_shared<RunningRoutine>(RunningRoutine{&owner, owner.Token(), std::move(name), handle});
  routines_.push_back(running);
  ResumeRoutine(*running);
}

bool World::ResumeRoutine(RunningRoutine& routine) {
  routine.running = true;
  {
    WorldScope scope(*this);
    routine.handle.resume();
  }
  routine.running = false;
  if (routine.handle.done() || routine.stopped) {
    routine.handle.destroy();
    routine.handle = {};
    routine.stopped = true;
    return false;
  }
  return true;
}

void World::StopRoutines(const Component& owner, std::optional<std::string_view> name) {
  for (auto& routine : routines_) {
    if (routine->stopped || routine->owner != &owner || (name && routine->name != *name)) continue;
    routine->stopped = true;
    // A routine that stops itself is freed by its resumer once it has suspended.
    if (!routine->running && routine->handle) {
      routine->handle.destroy();
      routine->handle = {};
    }
  }
}

void World::RunRoutines() {
  std::vector<std::shared_ptr<RunningRoutine>> snapshot = routines_;
  for (const auto& routine : snapshot) {
    if (routine->stopped || !routine->token->alive || !routine->handle) continue;
    const auto& promise = routine->handle.promise();
    bool later = clock_.frameCount > promise.armedFrame;
    bool ready = false;
    switch (promise.wait) {
      case Routine::Wait::None: ready = true; break;
      case Routine::Wait::NextFrame: ready = later; break;
      case Routine::Wait::Seconds: ready = later && clock_.time >= promise.until; break;
      case Routine::Wait::RealSeconds: ready = later && clock_.unscaledTime >= promise.until; break;
      case Routine::Wait::Until:
        // The condition may stop this very routine: its frame is freed only after it returned.
        routine->running = true;
        ready = later && (!promise.condition || promise.condition());
        routine->running = false;
        break;
    }
    if (routine->stopped && routine->handle) {
      routine->handle.destroy();
      routine->handle = {};
    }
    if (ready && !routine->stopped) ResumeRoutine(*routine);
  }
  std::erase_if(routines_, [](const auto& r) {
    if (r->stopped) return true;
    if (r->token->alive) return false;
    if (r->handle) r->handle.destroy();  // its component is gone
    return true;
  });
}

void World::RunEndOfFrame() {
  // Destruction requests, including those made by the destroy hooks that run here.
  while (!destroyQueue_.empty() || !destroyComponentQueue_.empty()) {
    std::vector<Ref<SceneObject>> objects = std::move(destroyQueue_);
    destroyQueue_.clear();
    for (const auto& ref : objects) {
      if (SceneObject* o = ref.Get()) DestroyNow(*o);
    }
    std::vector<Ref<Component>> components = std::move(destroyComponentQueue_);
    destroyComponentQueue_.clear();
    for (const auto& ref : components) {
      if (Component* c = ref.Get()) DestroyComponentNow(*c);
    }
    ForgetTornDown();
  }
  if (updatersDirty_) {
    std::erase(updaters_, nullptr);
    std::erase(lateUpdaters_, nullptr);
    updatersDirty_ = false;
  }

  if (pendingScene_) {
    std::string name = std::move(*pendingScene_);
    pendingScene_.reset();
    DoLoadScene(name);
  }
  // Taken out of the member first: the hooks of a load may ask for the next scene.
  std::vector<std::shared_ptr<SceneLoadOperation>> operations = std::move(pendingAsync_);
  pendingAsync_.clear();
  std::vector<std::shared_ptr<SceneLoadOperation>> waiting;
  for (auto& operation : operations) {
    if (operation->requestedFrame_ < clock_.frameCount) {
      DoLoadScene(operation->sceneName_);
      operation->progress_ = 1.0f;
      operation->done_ = true;
    } else {
      operation->progress_ = 0.9f;
      waiting.push_back(operation);
    }
  }
  waiting.insert(waiting.end(), pendingAsync_.begin(), pendingAsync_.end());
  pendingAsync_ = std::move(waiting);
}

void World::PauseApplication(bool paused) {
  WorldScope scope(*this);
  std::vector<Ref<Component>> listeners;
  ForEachRoot([&](SceneObject& root) {
    for (Component* c : root.GetComponentsInChildren<Component>(false)) listeners.emplace_back(c);
  });
  for (const auto& ref : listeners) {
    if (Component* c = ref.Get(); c != nullptr && c->IsActiveAndEnabled()) c->OnApplicationPause(paused);
  }
}

void World::Quit() {
  if (quit_ || quitting_) return;
  // Tearing down now would free the component whose hook is running.
  if (inFrame_) {
    quitRequested_ = true;
    return;
  }
  quitting_ = true;
  WorldScope scope(*this);
  DestroyRoots({activeScene_.get(), &keptAlive_}, "quitting");
  for (auto& routine : routines_) {
    if (routine->handle && !routine->running) routine->handle.destroy();
    routine->handle = {};
  }
  routines_.clear();
  delayedCalls_.clear();
  startQueue_.clear();
  pendingScene_.reset();
  pendingAsync_.clear();
  quit_ = true;
}

}  // namespace engine

// --- routine waits ------------------------------------------------------------------------------

void engine::Routine::promise_type::unhandled_exception() {
  Log::Error("a routine ended with an exception");
}

void engine::detail::ArmWait(Routine::promise_type& promise, Routine::Wait wait, double seconds,
                             std::function<bool()> condition) {
  promise.wait = wait;
  promise.condition = std::move(condition);
  World* world = promise.world;
  promise.armedFrame = world ? world->Time().frameCount : 0;
  if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
  if (world == nullptr) return;
  if (wait == Routine::Wait::Seconds) promise.until = world->Time().time + seconds;
  if (wait == Routine::Wait::RealSeconds) promise.until = world->Time().unscaledTime + seconds;
}
