#include "engine/core/Scheduler.h"

#include "engine/core/Clock.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/io/Log.h"

#include <cmath>

namespace engine {

void Scheduler::Schedule(Component& target, std::string_view method, float delay) {
  if (target.GetSceneObject().IsTemplate()) return;
  if (target.GetTypeInfo().FindMethod(method) == nullptr) {
    Log::Warning("'{}' has no method '{}' to call later", target.Name(), method);
    return;
  }
  if (!std::isfinite(delay) || delay < 0.0f) delay = 0.0f;
  const Key key{clock_.time + delay, nextSequence_++};
  calls_.emplace(key, Call{&target, target.InstanceId(), target.Token(), std::string(method), clock_.frameCount});
  byTarget_[target.InstanceId()].emplace(std::string(method), key);
}

void Scheduler::Cancel(const Component& target, std::optional<std::string_view> method) {
  auto found = byTarget_.find(target.InstanceId());
  if (found == byTarget_.end()) return;
  TargetCalls& pending = found->second;
  auto [first, last] = method ? pending.equal_range(*method) : std::pair(pending.begin(), pending.end());
  for (auto it = first; it != last; ++it) calls_.erase(it->second);
  pending.erase(first, last);
  if (pending.empty()) byTarget_.erase(found);
}

bool Scheduler::IsPending(const Component& target, std::optional<std::string_view> method) const {
  auto found = byTarget_.find(target.InstanceId());
  if (found == byTarget_.end() || !target.IsAlive()) return false;
  return !method || found->second.find(*method) != found->second.end();
}

void Scheduler::RunDueCalls() {
  // Calls armed in this frame are due no earlier than now and were armed after every older
  // call, so in due order they come after every call that may run: the first one ends the run.
  // A called method may arm or cancel calls; each step takes the first pending call afresh.
  while (!calls_.empty()) {
    auto first = calls_.begin();
    if (first->first.first > clock_.time || first->second.armedFrame >= clock_.frameCount) break;
    Call call = std::move(first->second);
    const Key key = first->first;
    calls_.erase(first);
    Unindex(call.targetId, call.method, key);
    if (!call.token->alive) continue;
    if (const MethodInfo* m = call.target->GetTypeInfo().FindMethod(call.method)) m->call(*call.target, {});
  }
}

void Scheduler::Forget(const Component& target) { Cancel(target, std::nullopt); }

void Scheduler::Clear() {
  calls_.clear();
  byTarget_.clear();
}

void Scheduler::Unindex(std::uint64_t target, const std::string& method, const Key& key) {
  auto found = byTarget_.find(target);
  if (found == byTarget_.end()) return;
  TargetCalls& pending = found->second;
  auto [first, last] = pending.equal_range(method);
  for (auto it = first; it != last; ++it) {
    if (it->second == key) {
      pending.erase(it);
      break;
    }
  }
  if (pending.empty()) byTarget_.erase(found);
}

}  // namespace engine
