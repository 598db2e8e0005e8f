// The scene graph (SceneObject, Transform): lookups, spaces, messages to an object's components.

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "tests/engine/TestComponents.h"
#include "tests/engine/TimingTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using enginetest::CallLog;
using enginetest::Recorder;
using enginetest::TimingTest;

namespace {

// Builds small object trees by hand and checks how they are searched, how positions pass between
// local and world space, and how a message sent to an object reaches its components. The lookup
// and transform tests own their world and scope, while the message test uses the timing fixture's
// world and call log. Numbers stored on the components show which ones a search returned and in
// what order.
TEST(Lookups, ComponentsInChildrenAreDepthFirstRootFirst) {
  engine::World world({});
  engine::WorldScope scope(world);
  engine::SceneObject* root = world.CreateObject("Root");
  root->AddComponent<enginetest::Plain>()->value = 1;
  engine::SceneObject* a = world.CreateObject("A", root);
  a->AddComponent<enginetest::Plain>()->value = 2;
  world.CreateObject("A1", a)->AddComponent<enginetest::Plain>()->value = 3;
  engine::SceneObject* b = world.CreateObject("B", root);
  b->AddComponent<enginetest::Plain>()->value = 4;
  b->SetActive(false);

  auto values = [](const std::vector<enginetest::Plain*>& list) {
    std::string s;
    for (auto* p : list) s += std::to_string(p->value);
    return s;
  };
  EXPECT_EQ(values(root->GetComponentsInChildren<enginetest::Plain>(true)), "1234");
  EXPECT_EQ(values(root->GetComponentsInChildren<enginetest::Plain>(false)), "123");
  // The first flag includes inactive objects and the second keeps to direct children. With both
  // set, the root (1) and the grandchild (3) drop out and the inactive B (4) stays, giving "24".
  EXPECT_EQ(values(root->GetComponentsInChildren<enginetest::Plain>(true, true)), "24");
  EXPECT_EQ(values(root->GetComponentsInChildren<enginetest::Plain>(false, true)), "2");
  EXPECT_EQ(root->GetComponentInChildren<engine::Component>()->GetSceneObject().Name(), "Root");
  // The search upwards begins at the object itself, so A1 finds its own 3 and not the 2 of its
  // parent.
  EXPECT_EQ(a->FindChild("A1")->GetComponentInParent<enginetest::Plain>()->value, 3);
  EXPECT_EQ(root->FindChild("A/A1")->Name(), "A1");
  EXPECT_EQ(root->GetChild(1), b);
  // An index past the last child gives null rather than an error.
  EXPECT_EQ(root->GetChild(2), nullptr);
  EXPECT_EQ(world.FindActiveObject("B"), nullptr);  // inactive
  EXPECT_EQ(world.FindActiveObject("A1")->Name(), "A1");
  EXPECT_EQ(world.FindActiveComponents<enginetest::Plain>().size(), 3u);
  // Moves B in front of A, so the order of children can change after creation.
  b->SetSiblingIndex(0);
  EXPECT_EQ(root->GetChild(0), b);
}

TEST(Transforms, WorldAndLocalSpaces) {
  engine::World world({});
  engine::WorldScope scope(world);
  engine::SceneObject* parent = world.CreateObject("Parent");
  parent->GetTransform().SetLocalPosition({10, 0, 0});
  parent->GetTransform().SetLocalRotation(engine::Quaternion::Euler(0, 90, 0));
  parent->GetTransform().SetLocalScale({2, 2, 2});
  engine::SceneObject* child = world.CreateObject("Child", parent);
  child->GetTransform().SetLocalPosition({0, 0, 1});

  // The child's offset (0, 0, 1) is scaled to (0, 0, 2), turned to (2, 0, 0) and then moved by the
  // parent's 10, giving x 12. Another order of these steps would give another point.
  engine::Vector3 p = child->GetTransform().Position();
  EXPECT_NEAR(p.x, 12, 1e-4);  // forward (+z) turned 90 degrees about y points along +x
  EXPECT_NEAR(p.z, 0, 1e-4);
  engine::Vector3 back = parent->GetTransform().InverseTransformPoint(p);
  EXPECT_NEAR(back.z, 1, 1e-4);

  // Re-parenting keeps the world position.
  child->SetParent(nullptr);
  EXPECT_NEAR(child->GetTransform().Position().x, 12, 1e-4);
  // The child stands at (12, 0, 0), so the target is straight along +z and forward must be (0, 0,
  // 1), whatever rotation it had under its parent.
  child->GetTransform().LookAt({12, 0, 5});
  engine::Vector3 forward = child->GetTransform().Forward();
  EXPECT_NEAR(forward.z, 1, 1e-4);
}

TEST_F(TimingTest, MessagesReachEveryComponentThatHasTheMethod) {
  engine::SceneObject* object = world.CreateObject("Target");
  auto* first = object->AddComponent<Recorder>();
  object->AddComponent<enginetest::Plain>();
  auto* second = object->AddComponent<Recorder>();
  // Both recorders write to one log, so its text also shows that delivery follows the order in
  // which components were added. The component between them has no such method and is passed over.
  first->log = second->log = &log;
  first->label = "first";
  second->label = "second";
  // The result counts the components that received the message, not those on the object.
  EXPECT_EQ(object->SendMessage("Ping"), 2);
  EXPECT_EQ(log.Take(), "first.Ping second.Ping");
  EXPECT_EQ(object->SendMessage("Say", std::string("hi")), 2);
  EXPECT_EQ(log.Take(), "first.Say(hi) second.Say(hi)");
  EXPECT_EQ(object->SendMessage("Nobody"), 0);  // no receiver is fine
  engine::LogCapture capture;
  object->SendMessage("Say", 42);  // wrong argument type: reported, not delivered
  EXPECT_EQ(log.Take(), "");
  EXPECT_TRUE(capture.Contains("Say"));
}

}  // namespace
