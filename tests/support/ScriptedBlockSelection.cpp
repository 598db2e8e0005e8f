/*
 * Turns the builder's events into timed picks: a cue arms one delayed Pick, and Pick passes the
 * next template to the builder and reports progress, so that the builder's next ready event arms
 * the following one. The chain stops when the builder is complete or the list is used up.
 */
#include "tests/support/ScriptedBlockSelection.h"

#include "battle/build/Builder.h"
#include "battle/model/Block.h"

#include "engine/core/Reflection.h"
#include "engine/core/World.h"

namespace velmorratest {

static engine::Registration<ScriptedBlockSelection> registration("ScriptedBlockSelection");

void ScriptedBlockSelection::Reflect(engine::TypeBuilder<ScriptedBlockSelection>& type) {
  // Invoke and CancelInvoke look the method up by this name, so the strings in BuilderIsReady must
  // match it.
  type.Base<engine::Component>().Method("Pick", &ScriptedBlockSelection::Pick);
}

ScriptedBlockSelection* ScriptedBlockSelection::Create(engine::World& world, engine::SceneObject* parent,
                                                       velmorra::Builder& builder, std::vector<engine::Ref<velmorra::Block>> picks) {
  auto* selection = world.CreateObject("Block Selection", parent)->AddComponent<ScriptedBlockSelection>();
  selection->picks = std::move(picks);
  selection->Listen(builder);
  return selection;
}

void ScriptedBlockSelection::Listen(velmorra::Builder& listened) {
  builder = &listened;
  // The screen takes the first free floor when the automatic blocks stand, and shows itself
  // again whenever the builder is ready for the next pick.
  listened.AutoBuildingFinished.Add(this, &ScriptedBlockSelection::BuilderIsReady);
  listened.BuilderReady.Add(this, &ScriptedBlockSelection::BuilderIsReady);
}

void ScriptedBlockSelection::OnDestroy() {
  if (velmorra::Builder* listened = builder.Get()) {
    listened->AutoBuildingFinished.Remove(this, &ScriptedBlockSelection::BuilderIsReady);
    listened->BuilderReady.Remove(this, &ScriptedBlockSelection::BuilderIsReady);
  }
}

void ScriptedBlockSelection::BuilderIsReady(velmorra::Builder& ready) {
  if (&ready != builder.Get() || ready.BuilderCompleted()) return;
  // A second cue restarts the wait instead of adding a pick: cues at 0 s and 0.3 s give one pick
  // at about 0.7 s.
  CancelInvoke("Pick");
  Invoke("Pick", ThinkTime);
}

void ScriptedBlockSelection::Pick() {
  velmorra::Builder* current = builder.Get();
  // The builder may have gone or been completed during the wait, so both are checked again.
  if (current == nullptr || current->BuilderCompleted() || next >= picks.size()) return;
  current->AddActor(picks[next++].Get());
  current->NotifyBuildingProgressed();
  if (current->BuilderCompleted()) current->NotifyBuildingFinished();
}

}  // namespace velmorratest
