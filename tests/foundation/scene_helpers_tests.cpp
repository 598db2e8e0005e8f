// Scene and transform helpers: following, easing, tweens, alias clean-up, timed destruction,
// distance logging and MD5 digests.

#include "engine/core/DataLoader.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "foundation/MD5Extensions.h"
#include "foundation/SelfDistructSceneObject.h"
#include "foundation/StringExtensions.h"
#include "foundation/TransformDistanceChecker.h"
#include "foundation/TransformHierarchyFacade.h"
#include "foundation/Tweening.h"
#include "foundation/UIExtensions.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace {

using engine::Quaternion;
using engine::Vector3;
using velmorra::ComponentDelegate;
using velmorra::TransformHierarchyFacade;

// A message receiver that data files can name.
class SceneHelpersReceiver : public engine::Component {
 public:
  // Lists Ping under its name, which is how delegates find it when they send a message as text.
  static void Reflect(engine::TypeBuilder<SceneHelpersReceiver>& type) {
    type.Method("Ping", &SceneHelpersReceiver::Ping);
  }
  void Ping() { ++pings; }
  int pings = 0;
};
engine::Registration<SceneHelpersReceiver> receiverRegistration("SceneHelpersReceiver");

// The facade with its authored fields settable from a test.
class TestFacade : public TransformHierarchyFacade {
 public:
  // Stands in for loading the fields from data. Call it before the frame that should use the
  // values. Without delegates the list of targets becomes empty.
  void Configure(float factor, bool ignorePosition, bool ignoreRotation, std::vector<ComponentDelegate> delegates = {}) {
    interpolationFactor = factor;
    ignoreParentPosition = ignorePosition;
    ignoreParentRotation = ignoreRotation;
    targets = std::move(delegates);
  }
};

// The poses come from chains of float operations, so each axis may differ by 1e-4.
void ExpectNear(Vector3 actual, Vector3 expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f);
  EXPECT_NEAR(actual.y, expected.y, 1e-4f);
  EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

struct SceneHelpersTest : ::testing::Test {
  engine::World world{{}};
  // Makes the world current for the test. Declared after the world, it ends before the world is
  // destroyed.
  engine::WorldScope scope{world};

  // Loads a template document and places a copy in the scene.
  engine::SceneObject* Place(const char* document) {
    engine::DataLoader loader(world, world.GetResources());
    // The template goes into the member list before it is checked, so it outlives this call and
    // the last entry is the one just loaded, null included.
    templates.push_back(loader.LoadTemplate(document, "test.json"));
    if (!templates.back()) {
      // ASSERT_ macros need a void function, so the failure is recorded by hand and the caller
      // gets null.
      ADD_FAILURE() << "template did not load: " << document;
      return nullptr;
    }
    return world.Instantiate(*templates.back());
  }

  // Keeps the loaded templates until the test ends. Being declared after the world, they are
  // released before it.
  std::vector<engine::SceneObjectPtr> templates;
};

// --- following ---------------------------------------------------------------------------

struct FollowCase {
  float frameTime;
  float expectedX;  // after the leader moved from x = 0 to x = 1
};

TEST_F(SceneHelpersTest, FollowerClosesTheShareOfTheGapThatTheFrameTimeGives) {
  const FollowCase cases[] = {
      {0.033f, 0.5f},    // k = 0.5: half the gap
      {0.0165f, 0.1f},   // k = 1.0, clamped to 0.9: a tenth
      {0.0001f, 0.1f},   // a paused-looking frame keeps the most
      {1.0f, 0.9f},      // k = 0.0165, clamped to 0.1: nine tenths
  };
  for (const FollowCase& c : cases) {
    SCOPED_TRACE(c.frameTime);
    engine::SceneObject* leader = world.CreateObject("Leader");
    engine::SceneObject* follower = world.CreateObject("Follower");
    follower->GetTransform().SetPosition({0, 0, 2});
    auto* facade = follower->AddComponent<TestFacade>();
    facade->Configure(0.5f, false, false);
    // Captures the pose relative to the leader, here (0, 0, 2), so the follower has to be placed
    // before this call.
    facade->SetParentTransformFacade(&leader->GetTransform());
    // The leader has not moved yet, so this frame must leave the follower where it is, whatever k
    // comes out as.
    world.Step(c.frameTime);
    ExpectNear(follower->GetTransform().Position(), {0, 0, 2});

    leader->GetTransform().SetPosition({1, 0, 0});
    world.Step(c.frameTime);
    ExpectNear(follower->GetTransform().Position(), {c.expectedX, 0, 2});
    world.Destroy(leader);
    world.Destroy(follower);
    // Carries out both destructions, so the next case starts with a pair of its own.
    world.Step();
  }
}

TEST_F(SceneHelpersTest, AStoppedClockKeepsTheMostOfThePoseEvenWithoutAFactor) {
  engine::SceneObject* leader = world.CreateObject("Leader");
  engine::SceneObject* follower = world.CreateObject("Follower");
  auto* facade = follower->AddComponent<TestFacade>();
  facade->Configure(0.0f, false, false);  // 0 × 0.033 / 0 would be NaN
  facade->SetParentTransformFacade(&leader->GetTransform());
  // One ordinary frame first, so the stopped clock is the one thing that differs in the frame
  // checked below.
  world.Step();
  world.SetTimeScale(0.0f);
  leader->GetTransform().SetPosition({10, 0, 0});
  world.Step();
  // With a frame time of zero the kept share is 0.9, the upper limit, so a tenth of the 10 units
  // is covered.
  ExpectNear(follower->GetTransform().Position(), {1, 0, 0});
}

// Position and rotation are blended separately. Halfway on the straight line from (0, 0, 2) to (2,
// 0, 0) lies (1, 0, 1). The follower does not travel on an arc, which would keep it 2 away from
// the leader.
TEST_F(SceneHelpersTest, FollowerTurnsWithTheFollowedTransform) {
  engine::SceneObject* leader = world.CreateObject("Leader");
  engine::SceneObject* follower = world.CreateObject("Follower");
  follower->GetTransform().SetPosition({0, 0, 2});
  auto* facade = follower->AddComponent<TestFacade>();
  facade->Configure(0.5f, false, false);
  facade->SetParentTransformFacade(&leader->GetTransform());
  world.Step(0.033f);

  // A quarter turn about Up carries the relative point (0, 0, 2) to (2, 0, 0).
  leader->GetTransform().SetRotation(Quaternion::AngleAxis(90, Vector3::Up()));
  world.Step(0.033f);
  ExpectNear(follower->GetTransform().Position(), {1, 0, 1});
  // Half of the quarter turn is 45 degrees. The angle between the rotations is compared, with half
  // a degree of tolerance.
  EXPECT_NEAR(Quaternion::Angle(follower->GetTransform().Rotation(), Quaternion::AngleAxis(45, Vector3::Up())), 0.0f, 0.5f);
}

TEST_F(SceneHelpersTest, ThePoseIsCapturedWhenTheFollowedTransformIsSet) {
  engine::SceneObject* leader = world.CreateObject("Leader");
  leader->GetTransform().SetPosition({5, 0, 0});
  engine::SceneObject* follower = world.CreateObject("Follower");
  follower->GetTransform().SetPosition({5, 1, 0});
  auto* facade = follower->AddComponent<TestFacade>();
  facade->Configure(0.5f, false, false);
  // A frame without a followed transform must not fix the pose. If it did, the height 1 of this
  // moment would be kept and the follower would end at (7, 1, 0).
  world.Step(0.033f);
  // Moving the follower before it follows anything changes the pose it will keep.
  follower->GetTransform().SetPosition({5, 3, 0});
  facade->SetParentTransformFacade(&leader->GetTransform());
  leader->GetTransform().SetPosition({7, 0, 0});
  // The gap of 2 halves in each frame, and after 40 frames it is far below the tolerance of
  // ExpectNear.
  for (int i = 0; i < 40; ++i) world.Step(0.033f);
  ExpectNear(follower->GetTransform().Position(), {7, 3, 0});
}

TEST_F(SceneHelpersTest, WithBothIgnoreFlagsTheFollowerStaysButStillRelays) {
  engine::SceneObject* leader = world.CreateObject("Leader");
  engine::SceneObject* follower = world.CreateObject("Follower");
  auto* receiver = world.CreateObject("Receiver")->AddComponent<SceneHelpersReceiver>();
  auto* gone = world.CreateObject("Gone")->AddComponent<SceneHelpersReceiver>();
  auto* facade = follower->AddComponent<TestFacade>();
  facade->Configure(0.5f, true, true,
                    {{receiver, "Ping"}, {gone, "Ping"}, {receiver, "NoSuchMessage"}, {receiver, "Ping"}});
  facade->SetParentTransformFacade(&leader->GetTransform());
  // Its delegate stays in the list and points to a destroyed component, which must be skipped
  // without a log line.
  world.Destroy(&gone->GetSceneObject());
  leader->GetTransform().SetPosition({3, 0, 0});
  leader->GetTransform().SetRotation(Quaternion::AngleAxis(90, Vector3::Up()));

  engine::LogCapture capture;
  world.Run(3);
  EXPECT_EQ(receiver->pings, 6);  // two delegates, three frames
  // Compared exactly, since a follower that ignores both parts must not be written to at all.
  EXPECT_EQ(follower->GetTransform().Position(), Vector3::Zero());
  EXPECT_EQ(follower->GetTransform().Rotation(), Quaternion::Identity());
  EXPECT_TRUE(capture.Lines().empty()) << capture.Text();  // no receiver is not an error here

  // Without a followed transform the relay goes on.
  facade->SetParentTransformFacade(nullptr);
  // One more frame with two working delegates: 6 + 2 = 8.
  world.Step();
  EXPECT_EQ(receiver->pings, 8);
}

// The three sends cover the three outcomes. Ping arrives, Pong finds no method and is logged, and
// a delegate without a target does nothing and logs nothing even with this option, hence exactly
// one line.
TEST_F(SceneHelpersTest, ADelegateThatRequiresAReceiverSaysWhenThereIsNone) {
  auto* receiver = world.CreateObject("Receiver")->AddComponent<SceneHelpersReceiver>();
  engine::LogCapture capture;
  ComponentDelegate{receiver, "Ping"}.SendMessage(velmorra::SendMessageOptions::RequireReceiver);
  ComponentDelegate{receiver, "Pong"}.SendMessage(velmorra::SendMessageOptions::RequireReceiver);
  ComponentDelegate{nullptr, "Ping"}.SendMessage(velmorra::SendMessageOptions::RequireReceiver);
  EXPECT_EQ(receiver->pings, 1);
  EXPECT_EQ(capture.Lines().size(), 1u);
  EXPECT_TRUE(capture.Contains("'Receiver' has no receiver for the message 'Pong'"));
}

// The reference to "Flag" is written by name inside the template. Placing a copy must point it at
// the child of that copy, or the pings would go to the template's child.
TEST_F(SceneHelpersTest, FacadeFieldsAndDelegatesComeFromData) {
  engine::SceneObject* copy = Place(R"({"name":"Banner","components":[{"type":"TransformHierarchyFacade",
      "ignoreParentPosition":true,"ignoreParentRotation":false,"interpolationFactor":0.25,
      "targets":[{"target":{"ref":"Flag","component":"SceneHelpersReceiver"},"message":"Ping"}]}],
      "children":[{"name":"Flag","components":[{"type":"SceneHelpersReceiver"}]}]})");
  ASSERT_NE(copy, nullptr);
  auto* facade = copy->GetComponent<TransformHierarchyFacade>();
  ASSERT_NE(facade, nullptr);
  EXPECT_TRUE(facade->IgnoreParentPosition());
  EXPECT_FALSE(facade->IgnoreParentRotation());
  EXPECT_FLOAT_EQ(facade->InterpolationFactor(), 0.25f);
  // The data sets no followed transform. Messages are still relayed, as the two pings after two
  // frames show.
  EXPECT_EQ(facade->ParentTransformFacade(), nullptr);
  ASSERT_EQ(facade->Targets().size(), 1u);
  auto* flag = copy->FindChild("Flag")->GetComponent<SceneHelpersReceiver>();
  EXPECT_EQ(facade->Targets()[0].Target(), flag);  // remapped to the copy's child
  EXPECT_EQ(facade->Targets()[0].Message(), "Ping");
  world.Run(2);
  EXPECT_EQ(flag->pings, 2);
}

// --- easing ------------------------------------------------------------------------------

TEST(TweeningTest, CurvesStartAtAEndAtBAndShapeTheMiddle) {
  using velmorra::Tweening::Function;
  struct Case {
    // Half time gives these shares of the way from 2 to 6: EaseIn is t squared, 2 + 4 * 0.25 = 3,
    // and EaseOut is its mirror image, 2 + 4 * 0.75 = 5.
    Function function;
    float atHalf;  // from 2 to 6
  } cases[] = {
      {Function::Linear, 4.0f},
      {Function::EaseIn, 3.0f},     // a quarter of the way
      {Function::EaseOut, 5.0f},    // three quarters of the way
      {Function::EaseInOut, 4.0f},  // the midpoint
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.function));
    EXPECT_FLOAT_EQ(velmorra::Tweening::GetValue(c.function, 2.0f, 6.0f, 0.0f), 2.0f);
    EXPECT_FLOAT_EQ(velmorra::Tweening::GetValue(c.function, 2.0f, 6.0f, 1.0f), 6.0f);
    EXPECT_FLOAT_EQ(velmorra::Tweening::GetValue(c.function, 2.0f, 6.0f, 0.5f), c.atHalf);
    // Each axis separately, a falling axis included.
    ExpectNear(velmorra::Tweening::GetValue(c.function, Vector3{2, 6, 0}, Vector3{6, 2, 0}, 0.5f),
               {c.atHalf, 8.0f - c.atHalf, 0});
  }
}

// Callers that want to stay between the end values have to limit the time themselves. Linear at
// 1.5 overshoots to 2 + 4 * 1.5 = 8, and EaseIn at -1 squares to 1 and lands on the end value 6.
TEST(TweeningTest, TimeIsNotClampedAndUnknownCurvesAreLinear) {
  using velmorra::Tweening::Function;
  EXPECT_FLOAT_EQ(velmorra::Tweening::GetValue(Function::Linear, 2.0f, 6.0f, 1.5f), 8.0f);
  EXPECT_FLOAT_EQ(velmorra::Tweening::GetValue(Function::EaseIn, 2.0f, 6.0f, -1.0f), 6.0f);
  // EaseInOut joins two parabolas at the middle: 2 * 0.25 * 0.25 = 0.125 in the first half and 1 -
  // 2 * 0.25 * 0.25 = 0.875 in the second.
  EXPECT_FLOAT_EQ(velmorra::Tweening::GetValue(Function::EaseInOut, 0.0f, 1.0f, 0.25f), 0.125f);
  EXPECT_FLOAT_EQ(velmorra::Tweening::GetValue(Function::EaseInOut, 0.0f, 1.0f, 0.75f), 0.875f);
  // A value outside the enumeration falls back to Linear, 2 + 4 * 0.25 = 3, and is not an error.
  EXPECT_FLOAT_EQ(velmorra::Tweening::GetValue(static_cast<Function>(9), 2.0f, 6.0f, 0.25f), 3.0f);
}

// --- presentation tweens -----------------------------------------------------------------

struct FakeTween {
  std::string name;
  std::string* log;
  // The tweens of a test append to one shared log, ">" for forward and "<" for backward, so the
  // text shows order and direction together.
  void Play(bool forward) { *log += name + (forward ? ">" : "<") + " "; }
};

// A null entry inside a list is skipped and the tweens after it still play. The array holds B
// before A to show that backward play keeps the order of the list and does not reverse it.
TEST(UIExtensionsTest, PlaysEveryTweenInOrderAndIgnoresAMissingList) {
  std::string log;
  FakeTween a{"A", &log}, b{"B", &log};
  std::vector<FakeTween*> list{&a, nullptr, &b};
  velmorra::UIExtensions::PlayTweeners(&list, true);
  std::array<FakeTween*, 2> array{&b, &a};
  velmorra::UIExtensions::PlayTweeners(&array, false);
  // The cast gives the null pointer a container type, which a plain nullptr would not offer for
  // deduction.
  velmorra::UIExtensions::PlayTweeners(static_cast<const std::vector<FakeTween*>*>(nullptr), true);
  EXPECT_EQ(log, "A> B> B< A< ");
}

// --- alias clean-up ----------------------------------------------------------------------

TEST(StringExtensionsTest, RemoveQuotes) {
  // Copied into std::string so that the cases below can be put together with +.
  const std::string L(velmorra::StringExtensions::LeftQuote);
  const std::string R(velmorra::StringExtensions::RightQuote);
  // When the left quote is the second character, the first three characters go. When the first
  // right quote is also the last of more than two characters, the last two go. The decorated alias
  // is x, quote, space, Kaya, space, quote, so dropping three in front and two behind leaves
  // "Kaya". Nothing checks that the dropped neighbour is a space, which is why "ab" with a right
  // quote becomes "a".
  struct Case {
    std::string alias;
    // An empty alias yields no value, which differs from the empty string left when all characters
    // were dropped.
    std::optional<std::string> expected;
  } cases[] = {
      {"", std::nullopt},
      {"Kaya", "Kaya"},
      {"x" + L + " Kaya " + R, "Kaya"},             // the service's decoration
      {"x" + L, ""},                                // two characters: only two to drop
      {"x" + L + "y", ""},
      {L + "Kaya" + R, L + "Kay"},                   // the left quote must be the second character
      {"ab" + R, "a"},
      {"a" + R, "a" + R},                            // not longer than two characters
      {"K" + R + "a" + R, "K" + R + "a" + R},        // the first right quote is not the last
      {"\xff" + L + " Kaya " + R, "Kaya"},          // a stray byte is one character
      {"\xc3\xa9" + L + " Zo\xc3\xab " + R, "Zo\xc3\xab"},  // é and ë are one character each
  };
  for (const Case& c : cases) {
    EXPECT_EQ(velmorra::StringExtensions::RemoveQuotes(c.alias), c.expected) << c.alias;
  }
}

// --- digests -----------------------------------------------------------------------------

TEST(MD5ExtensionsTest, DigestsAsciiBytesInLowerCaseHex) {
  // Text is reduced to ASCII before it is digested: each character outside ASCII becomes one "?",
  // however many bytes it has. Different texts can therefore share a digest. A byte that is not
  // valid UTF-8 counts as a character of its own.
  struct Case {
    std::string value;
    const char* digest;
  } cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"caf\xc3\xa9", "333027b148fc48b3494f9b895f9c857a"},  // as "caf?"
      {"\xf0\x9f\x98\x80", "d1457b72c3fb323a2671125aef3eab5d"},  // one character: "?"
      {"\xff\xfe", "ea03fcb8c47822bce772cf6c07d0ebbb"},  // two stray bytes: "??"
  };
  for (const Case& c : cases) {
    EXPECT_EQ(velmorra::MD5Extensions::ComputeHash(EVP_md5(), c.value), c.digest) << c.value;
  }
  // Without an algorithm there is no digest at all, not the digest of empty input.
  EXPECT_EQ(velmorra::MD5Extensions::ComputeHash(nullptr, "abc"), std::nullopt);
}

// --- timed destruction -------------------------------------------------------------------

TEST_F(SceneHelpersTest, SelfDestructionComesInTheFirstFrameThatReachesTheTimer) {
  // Frames of 1/60 s: the timer is reached in the frame whose elapsed time first covers it.
  struct Case {
    // Kept as text because it is pasted into the JSON document as written.
    const char* timer;
    // Elapsed time after two frames is 2/60 = 0.033 s, which covers 0.03 but not 0.04. That one
    // needs 3/60 = 0.05 s. Zero and negative timers still wait for the first frame, so the object
    // exists right after it is placed.
    int frame;
  } cases[] = {{"0", 1}, {"-1", 1}, {"0.03", 2}, {"0.04", 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.timer);
    const std::string document = std::string(R"({"name":"Spark","components":[{"type":"SelfDistructSceneObject","timerSeconds":)") +
                                 c.timer + "}]}";
    // A Ref turns false once its object is destroyed, which ends the loop below. A plain pointer
    // would not show that.
    engine::Ref<engine::SceneObject> spark = Place(document.c_str());
    ASSERT_TRUE(spark);
    int frames = 0;
    // The limit of ten frames ends the loop if the object is not destroyed, and the frame count
    // then fails the check.
    while (spark && frames < 10) {
      world.Step();
      ++frames;
    }
    EXPECT_EQ(frames, c.frame);
  }
}

TEST_F(SceneHelpersTest, SelfDestructionCountsScaledTime) {
  engine::Ref<engine::SceneObject> spark =
      Place(R"({"name":"Spark","components":[{"type":"SelfDistructSceneObject","timerSeconds":0.01}]})");
  // Five frames at scale zero add nothing to the timer, although 5/60 s of unscaled time would be
  // well past 0.01 s.
  world.SetTimeScale(0.0f);
  world.Run(5);
  EXPECT_TRUE(spark);
  world.SetTimeScale(1.0f);
  // A single frame of 1/60 s, about 0.017 s, covers the whole timer, so no time needed to be
  // counted before.
  world.Step();
  EXPECT_FALSE(spark);
}

// --- distance logging --------------------------------------------------------------------

TEST_F(SceneHelpersTest, DistanceCheckerLogsWhenEnabledWithATarget) {
  // Has to start before the object is placed, because the checker logs as soon as it becomes
  // enabled in the scene.
  engine::LogCapture capture;
  engine::SceneObject* scout = Place(R"({"name":"Scout","components":[{"type":"TransformDistanceChecker",
      "targetTransform":{"ref":"Tower"}}],"children":[{"name":"Tower","transform":{"position":[3,4,0]}}]})");
  ASSERT_NE(scout, nullptr);
  // Scout stands at the origin and its child at (3, 4, 0), so the distance is 5. A count of one
  // also shows that loading the template logs no distance.
  EXPECT_EQ(capture.Count("Scout is 5 from Tower"), 1) << capture.Text();
  auto* checker = scout->GetComponent<velmorra::TransformDistanceChecker>();
  EXPECT_EQ(checker->TargetTransform(), &scout->FindChild("Tower")->GetTransform());
  // Switching off and on again repeats the message, as it is tied to becoming enabled and not to
  // the first start.
  checker->SetEnabled(false);
  checker->SetEnabled(true);
  EXPECT_EQ(capture.Count("Scout is 5 from Tower"), 2);

  // Drops the earlier lines, so the check below concerns the checker without a target, which stays
  // silent.
  capture.Clear();
  Place(R"({"name":"Lonely","components":[{"type":"TransformDistanceChecker"}]})");
  EXPECT_TRUE(capture.Lines().empty()) << capture.Text();
}

}  // namespace
