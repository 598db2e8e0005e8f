// Templates (Resources) and their copies (Templates): inert trees, instantiation, remapped references, unsafe paths.

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "tests/engine/FixtureData.h"
#include "tests/engine/TestComponents.h"

#include <gtest/gtest.h>

using enginetest::CallLog;
using enginetest::Recorder;
using TemplateTest = enginetest::FixtureWorldTest;

namespace {

TEST_F(TemplateTest, TemplatesAreInertAndLoadedOnce) {
  const engine::SceneObject* first = world.GetResources().LoadTemplate("Prefabs/Turret");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(world.GetResources().LoadTemplate("Prefabs/Turret"), first);
  EXPECT_TRUE(first->IsTemplate());
  EXPECT_FALSE(first->ActiveInHierarchy());
  EXPECT_EQ(world.FindActiveObject("Turret Template"), nullptr);
  world.Step();
  EXPECT_EQ(first->GetComponent<Recorder>()->updates, 0);
}

TEST_F(TemplateTest, InstantiateCopiesFieldsAndRemapsInsideReferences) {
  const engine::SceneObject* original = world.GetResources().LoadTemplate("Prefabs/Turret");
  engine::SceneObject* outside = world.CreateObject("Outside");
  // A reference that leaves the tree must keep pointing at the original target.
  auto* gunTemplate = original->FindChild("Gun")->GetComponent<Recorder>();
  const_cast<Recorder*>(gunTemplate)->target = outside;
  const_cast<Recorder*>(gunTemplate)->updates = 5;  // not serialized: takes the constructor value

  engine::SceneObject* copy = world.Instantiate(*original);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->Name(), "Turret Template");
  EXPECT_FALSE(copy->IsTemplate());
  auto* root = copy->GetComponent<Recorder>();
  auto* gun = copy->FindChild("Gun")->GetComponent<Recorder>();
  EXPECT_EQ(root->number, 1);
  EXPECT_EQ(root->target.Get(), copy->FindChild("Gun"));
  EXPECT_EQ(root->partner.Get(), gun);
  ASSERT_EQ(root->targets.size(), 2u);
  EXPECT_EQ(root->targets[0].Get(), copy);
  EXPECT_EQ(root->targets[1].Get(), copy->FindChild("Gun"));
  EXPECT_EQ(gun->text, "gun");
  EXPECT_FLOAT_EQ(gun->speed, 2.5f);
  EXPECT_EQ(gun->target.Get(), outside);
  EXPECT_EQ(gun->updates, 0);
  EXPECT_FALSE(copy->FindChild("Gun")->ActiveSelf());

  // Instantiating a component returns the copy's matching component.
  Recorder* second = world.Instantiate(*original->GetComponent<Recorder>());
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, root);
  EXPECT_EQ(second->partner.Get(), second->GetSceneObject().FindChild("Gun")->GetComponent<Recorder>());
}

TEST_F(TemplateTest, CreationAndEnableHooksRunBeforeInstantiateReturns) {
  // An inactive original, so that only the copy comes alive.
  engine::SceneObject* original = world.CreateObject("Spawner");
  original->SetActive(false);
  engine::SceneObject* part = world.CreateObject("Part", original);
  part->AddComponent<Recorder>();
  original->AddComponent<Recorder>();
  // The copy's creation hook re-enters instantiation, as a singleton made on first use does.
  engine::SceneObject* helperTemplate = world.CreateObject("Helper");
  helperTemplate->SetActive(false);
  helperTemplate->AddComponent<Recorder>();

  engine::SceneObject* copy = world.Instantiate(*original);
  copy->SetActive(true);
  auto* root = copy->GetComponent<Recorder>();
  auto* copiedPart = copy->FindChild("Part")->GetComponent<Recorder>();
  EXPECT_TRUE(root->IsActiveAndEnabled());
  EXPECT_TRUE(copiedPart->IsActiveAndEnabled());

  int made = 0;
  engine::SceneObject* maker = world.CreateObject("Maker");
  maker->SetActive(false);
  maker->AddComponent<Recorder>()->onCreate = [&](Recorder&) {
    world.Instantiate(*helperTemplate)->SetActive(true);
    ++made;
  };
  maker->SetActive(true);
  EXPECT_EQ(made, 1);
  EXPECT_NE(world.FindActiveObject("Helper"), nullptr);

  // Start hooks come in the next frame, after every creation hook of the batch.
  root->log = copiedPart->log = &log;
  world.Step();
  EXPECT_EQ(log.Take(), "Spawner.Start Part.Start Spawner.Update Part.Update");
}

TEST_F(TemplateTest, ATemplateThatPlacesItselfIsAnErrorNotAnEndlessRecursion) {
  engine::LogCapture capture;
  EXPECT_EQ(world.GetResources().LoadTemplate("Prefabs/Self Placing"), nullptr);
  EXPECT_EQ(world.GetResources().LoadTemplate("Prefabs/Cycle A"), nullptr);
  EXPECT_TRUE(capture.Contains("'Prefabs/Self Placing' places itself"));
  EXPECT_TRUE(capture.Contains("'Prefabs/Cycle A' places itself"));
  // A field that refers to its own template is no placement and still resolves.
  const engine::SceneObject* selfReferring = world.GetResources().LoadTemplate("Prefabs/Self Referring");
  ASSERT_NE(selfReferring, nullptr);
  EXPECT_EQ(selfReferring->GetComponent<Recorder>()->target.Get(), selfReferring);
}

TEST_F(TemplateTest, TextAssetsAndUnsafePaths) {
  EXPECT_EQ(world.GetResources().LoadText("Texts/greeting"), std::optional<std::string>("hello\n"));
  engine::LogCapture capture;
  EXPECT_EQ(world.GetResources().LoadText("../scenes/index.json"), std::nullopt);
  EXPECT_EQ(world.GetResources().LoadTemplate("/etc/passwd"), nullptr);
  EXPECT_EQ(world.GetResources().LoadTemplate("Prefabs/../Prefabs/Turret"), nullptr);
  EXPECT_TRUE(capture.Contains("not a valid resource path"));
}

}  // namespace
