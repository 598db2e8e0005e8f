#include "engine/core/World.h"

#include "engine/core/LargePages.h"
#include "engine/io/UserData.h"

namespace engine {
namespace {
// The world whose code is running. Per thread so that nothing leaks between test threads;
// everything in a world runs on the thread that steps it.
thread_local World* currentWorld = nullptr;
}  // namespace

World* World::Current() { return currentWorld; }

WorldScope::WorldScope(World& world) : previous_(currentWorld) { currentWorld = &world; }
WorldScope::~WorldScope() { currentWorld = previous_; }

World::World(Options options)
    : dataFolder_(std::move(options.dataFolder)),
      userDataFolder_(engine::UserDataFolder(options.applicationName)),
      preferences_(options.preferences ? std::move(options.preferences)
                                       : Preferences::OpenProfile(userDataFolder_, options.profile)),
      random_(options.seed),
      clock_(options.fixedDelta),
      resources_(*this, dataFolder_),
      scheduler_(clock_),
      routines_(*this, clock_),
      lifecycle_(scheduler_, routines_),
      scenes_(*this, lifecycle_, resources_, clock_, dataFolder_),
      templates_(*this, scenes_) {}

World::~World() { Quit(); }

void World::Destroy(SceneObject* object) {
  if (object != nullptr) lifecycle_.RequestDestroy(*object);
}

void World::Destroy(Component* component) {
  if (component != nullptr) lifecycle_.RequestDestroy(*component);
}

void World::Run(int frames) {
  for (int i = 0; i < frames && !quit_; ++i) Step();
}

void World::PauseApplication(bool paused) {
  WorldScope scope(*this);
  lifecycle_.ApplicationPaused(scenes_.ActiveComponents(), paused);
}

// --- the frame ----------------------------------------------------------------------------------

void World::RunFrame(float realDelta) {
  if (quit_) return;
  WorldScope scope(*this);
  clock_.BeginFrame(realDelta);

  inFrame_ = true;
  // 1. Input that arrived since the last frame (the input router's pass).
  RunFramePasses(FrameStage::Input);
  // 2. Components created before this frame start; they join the update lists.
  lifecycle_.RunStartHooks();
  // 3. Updates.
  lifecycle_.RunUpdates(Lifecycle::Phase::Update);
  // 4. Delayed calls that are due (never one armed in this frame).
  scheduler_.RunDueCalls();
  // 5. Routines whose wait is over.
  routines_.RunReady();
  // 6. Late updates, which see what updates, calls and routines did.
  lifecycle_.RunUpdates(Lifecycle::Phase::LateUpdate);
  // 7. The interface lays itself out and fills the UI draw list; 8. then the render passes.
  RunFramePasses(FrameStage::Interface);
  RunFramePasses(FrameStage::Render);
  // 9. End of frame. Destruction comes only now, so that nothing disappeared from under the
  //    code of the frame; its hooks may ask for more, which happens here too. Then the
  //    scene load that was asked for, whose old objects go the same way. Last, the update
  //    lists drop what was destroyed. What the heap grew by in this frame is then asked to
  //    be backed by large pages (when the process asked for them).
  lifecycle_.RunDestroyRequests();
  scenes_.RunPendingLoads();
  lifecycle_.CompactLists();
  KeepHeapOnLargePages();
  inFrame_ = false;
  if (quitRequested_) Quit();
}

void World::AddFramePass(FrameStage stage, std::function<void()> pass) {
  if (pass) framePasses_[static_cast<int>(stage)].push_back(std::move(pass));
}

void World::RunFramePasses(FrameStage stage) {
  // By index and through a copy: a pass may add another one (a module installing itself on
  // first use), which may move the list.
  auto& passes = framePasses_[static_cast<int>(stage)];
  for (std::size_t i = 0; i < passes.size(); ++i) {
    auto pass = passes[i];
    pass();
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
  scenes_.UnloadAdditive("quitting");
  lifecycle_.DestroyRoots({scenes_.Active(), &scenes_.KeptAlive()}, "quitting");
  routines_.Clear();
  scheduler_.Clear();
  lifecycle_.Clear();
  scenes_.CancelPendingLoads();
  quit_ = true;
}

}  // namespace engine
