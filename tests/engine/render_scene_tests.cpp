// The battlefield: cameras, renderers with their own materials, the painter's pass, particles
// and taps through box colliders.

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Canvas2D.h"
#include "engine/render/BattlefieldPicking.h"
#include "engine/render/Camera.h"
#include "engine/render/Image.h"
#include "engine/render/Painter2D.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Raycast.h"
#include "engine/render/Renderer.h"
#include "engine/render/ScenePass.h"

#include "engine/core/FieldCodecs.h"

#include "tests/support/NamedCase.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>

namespace {

using engine::Color;
using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;

// Draws small scenes through one camera onto a 200 by 100 canvas and checks what is seen and what
// a touch finds. Tests place boxes or particle systems, paint them into an image with the
// fixture's scene pass, then read back pixels or the number of polygons drawn. Touch tests go the
// other way, from a screen point to the object under it, and the ray cases at the end build their
// own world without a camera. Members are constructed in the order written, so the world exists
// before its scope and the camera setup use it.
struct BattlefieldTest : ::testing::Test {
  engine::World world{{}};
  engine::WorldScope scope{world};
  engine::Camera* camera = nullptr;

  BattlefieldTest() {
    // Screen points are measured on this canvas. Render paints an image of the same size, so a
    // screen point and a pixel share their coordinates.
    engine::Canvas2D::Of(world).SetSize(200, 100);
    camera = world.CreateObject("Main Camera")->AddComponent<engine::Camera>();
    // Black is what Hue reports as '.', which tells the background apart from a red, green or blue
    // box.
    camera->SetBackgroundColor(Color::Black());
  }

  engine::MeshRenderer* Box(const char* name, Vector3 position, Color color, Vector3 scale = Vector3::One()) {
    engine::SceneObject* object = world.CreateObject(name);
    object->GetTransform().SetLocalPosition(position);
    object->GetTransform().SetLocalScale(scale);
    auto* renderer = object->AddComponent<engine::MeshRenderer>();
    renderer->SetMesh(engine::Mesh::Find("box"));
    renderer->SetColor(color);
    return renderer;
  }

  // Paints the world as it stands: no frame is stepped here, so nothing moves or ages between the
  // setup and the picture.
  engine::Image Render() {
    engine::Image image(200, 100);
    engine::Painter2D painter(image);
    pass.Render(world, *camera, painter);
    return image;
  }
  // Kept in the fixture rather than inside Render, so a test can still ask for PolygonsDrawn after
  // the image has been returned.
  engine::ScenePass pass;
};

// The hue that dominates a pixel: shading changes brightness, never which channel leads.
char Hue(engine::Rgba8 p) {
  // The lead of more than 40 must hold over both other channels: (120, 30, 30) is 'r', while (60,
  // 30, 30) leads by only 30 and ends as '?'.
  if (p.r > p.g + 40 && p.r > p.b + 40) return 'r';
  if (p.g > p.r + 40 && p.g > p.b + 40) return 'g';
  if (p.b > p.r + 40 && p.b > p.g + 40) return 'b';
  return p.r + p.g + p.b < 30 ? '.' : '?';
}

TEST_F(BattlefieldTest, ProjectsThroughTheVerticalFieldOfView) {
  // 90 degrees: at distance 10 the half height of the view is 10 units, 50 pixels.
  camera->SetFieldOfView(90.0f);
  auto centre = camera->WorldToScreenPoint({0, 0, 10});
  // With a half height of 10 units on 50 pixels, 5 units are 25 pixels: x is 100 + 25 and y is 50
  // - 25.
  auto upRight = camera->WorldToScreenPoint({5, 5, 10});
  ASSERT_TRUE(centre && upRight);
  EXPECT_FLOAT_EQ(centre->x, 100.0f);
  EXPECT_FLOAT_EQ(centre->y, 50.0f);
  EXPECT_NEAR(upRight->x, 125.0f, 1e-3);
  EXPECT_NEAR(upRight->y, 25.0f, 1e-3);  // screen y grows downwards
  // A point behind the camera has no screen position at all; dividing by its negative depth would
  // give a mirrored one in front.
  EXPECT_FALSE(camera->WorldToScreenPoint({0, 0, -1}).has_value());

  // A turned and moved camera: the ray through a point's screen position passes through it.
  camera->GetTransform().SetPosition({3, 4, -2});
  camera->GetTransform().SetRotation(Quaternion::Euler(20, -30, 0));
  const Vector3 target{-1, 2, 8};
  auto screen = camera->WorldToScreenPoint(target);
  ASSERT_TRUE(screen);
  const engine::Ray ray = camera->ScreenPointToRay({screen->x, screen->y});
  // The dot product is the distance along the ray only because the direction has unit length. It
  // picks the point of the ray nearest to the target, so the distance checked below is how far the
  // ray misses by.
  const Vector3 closest = ray.At(Vector3::Dot(target - ray.origin, ray.direction));
  EXPECT_LT(Vector3::Distance(closest, target), 1e-3f);
}

TEST_F(BattlefieldTest, RefusesAFieldOfViewOutsideTheOpenHalfTurn) {
  engine::LogCapture log;
  // Both ends of the range are refused as well as values beyond them. NaN compares false with
  // everything, so a test for "too small or too large" alone would let it through.
  for (float bad : {0.0f, 180.0f, -10.0f, INFINITY, NAN}) {
    camera->SetFieldOfView(bad);
    // A refused value leaves the earlier one in place, here the default of 60 degrees. Each of the
    // five attempts also logs one message, which is counted after the loop.
    EXPECT_EQ(camera->FieldOfView(), 60.0f) << bad;
  }
  EXPECT_EQ(log.Count("refused a field of view"), 5);
  camera->SetFieldOfView(106.7f);
  EXPECT_FLOAT_EQ(camera->FieldOfView(), 106.7f);
}

// Cameras drop out in two ways: the first by deactivating its object, the second by disabling the
// component alone. With both gone the answer is null, so callers must be ready for a world without
// a main camera.
TEST_F(BattlefieldTest, TheMainCameraIsTheMarkedOneElseTheFirstActive) {
  auto* second = world.CreateObject("Second")->AddComponent<engine::Camera>();
  EXPECT_EQ(engine::Camera::Main(world), camera);
  camera->GetSceneObject().SetActive(false);
  EXPECT_EQ(engine::Camera::Main(world), second);
  second->SetEnabled(false);
  EXPECT_EQ(engine::Camera::Main(world), nullptr);
}

TEST_F(BattlefieldTest, PaintsNearerFacesOverFartherOnesWhateverTheOrderOfRenderers) {
  // The near box is created first on purpose: painting in creation order would put the red box
  // over it and fail the middle pixel.
  Box("Near", {0, 0, 5}, Color::Green());
  // Taking the mesh as a unit cube at 60 degrees, the near front face spans about x 90 to 110 and
  // this one about 88 to 123, so pixel 118 shows only red. The camera sits within the width and
  // height of both boxes, so each shows its front face alone, two polygons in all.
  Box("Far", {0.5f, 0, 8}, Color::Red(), {3, 3, 1});
  const engine::Image image = Render();
  EXPECT_EQ(Hue(image.At(100, 50)), 'g');  // the near box covers the far one's middle
  EXPECT_EQ(Hue(image.At(118, 50)), 'r');  // the far box shows beside it
  EXPECT_EQ(Hue(image.At(5, 5)), '.');     // background
  // Seen straight on, a box shows one face: the sides are edge-on and the back is hidden.
  EXPECT_EQ(pass.PolygonsDrawn(), 2);
}

TEST_F(BattlefieldTest, EachRendererHasItsOwnMaterialInstance) {
  engine::MeshRenderer* original = Box("Block", {0, 0, 5}, Color::Red());
  // Named before the copy is made, so finding the name on the copy shows that the material's
  // contents were copied along with the renderer.
  original->GetMaterial().name = "Stone";
  auto* copy = world.Instantiate(*original);
  copy->SetColor(Color::Blue());
  EXPECT_EQ(original->GetColor(), Color::Red());
  EXPECT_EQ(copy->GetMaterial().name, "Stone");
  // Takes over the values of the copy's material, not the material itself: the original turns blue
  // here and stays blue when the copy is painted green on the next line.
  original->SetMaterial(copy->GetMaterial());
  copy->GetMaterial().color = Color::Green();
  EXPECT_EQ(original->GetColor(), Color::Blue());
}

TEST_F(BattlefieldTest, HiddenAndClippedObjectsAreNotDrawn) {
  engine::MeshRenderer* inactive = Box("Inactive", {0, 0, 5}, Color::Red());
  inactive->GetSceneObject().SetActive(false);
  Box("Behind", {0, 0, -5}, Color::Red());
  // The large scale matters: 500 units at distance 2000 would still be about 20 pixels wide, so a
  // count of zero means the box was cut by distance and not just too small to see.
  Box("Beyond", {0, 0, 2000}, Color::Red(), {500, 500, 1});
  engine::MeshRenderer* noMesh = Box("No Mesh", {0, 0, 5}, Color::Red());
  // A renderer without a mesh is a valid state and simply adds no polygons.
  noMesh->SetMesh(nullptr);
  Render();
  EXPECT_EQ(pass.PolygonsDrawn(), 0);
  // A floor that reaches behind the camera is cut at the near plane instead of folding over:
  // it fills the lower part of the view and nothing above the horizon.
  Box("Floor", {0, -1.5f, 1}, Color::Green(), {2, 2, 4});
  const engine::Image image = Render();
  // For a unit cube the floor's top lies at y -0.5 and runs from z -1 to 3. Row 90 is 40 pixels
  // below the centre and meets that top at about z 1.1; row 40 looks above the horizon.
  EXPECT_EQ(Hue(image.At(100, 90)), 'g');
  EXPECT_EQ(Hue(image.At(100, 40)), '.');
}

TEST_F(BattlefieldTest, ParticlesLiveTheirLifetimeInScaledTime) {
  engine::SceneObject* effect = world.CreateObject("Hit Effect");
  effect->GetTransform().SetPosition({0, 0, 5});
  auto* particles = effect->AddComponent<engine::ParticleSystem>();
  EXPECT_EQ(particles->Particles().size(), 12u);  // plays its burst when enabled
  world.SetTimeScale(0.5f);
  int frames = 0;
  // The cap turns a system that never finishes into a failed frame count instead of a test that
  // hangs.
  while (particles->IsPlaying() && frames < 1000) {
    world.Step();
    ++frames;
  }
  // 0.6 s of scaled time at half speed: 72 frames of 1/60 s.
  EXPECT_NEAR(frames, 72, 1);
  // The first burst has run out, so a new one is needed to have anything to draw. No frame passes
  // before Render, so all 12 particles are alive and each gives one polygon.
  particles->Play();
  Render();
  EXPECT_EQ(pass.PolygonsDrawn(), 12);
  particles->Stop();
  EXPECT_FALSE(particles->IsPlaying());
}

TEST_F(BattlefieldTest, AnEffectObjectDestroysItselfWhenItsLastSystemIsDone) {
  engine::SceneObject* effect = world.CreateObject("Level Up Effect");
  // Systems play when enabled, so the object stays inactive until their fields are set; otherwise
  // the bursts would start with default lifetimes.
  effect->SetActive(false);
  auto* sparks = effect->AddComponent<engine::ParticleSystem>();
  auto* flash = world.CreateObject("Flash", effect)->AddComponent<engine::ParticleSystem>();
  engine::Json slow = {{"lifetime", 1.0}, {"destroyWhenFinished", true}};
  engine::Json fast = {{"lifetime", 0.1}, {"destroyWhenFinished", true}};
  engine::LoadContext context("test");
  // The root gets the short life and the child the long one, so the root's own system finishes
  // first and has to wait for the child's.
  for (auto [system, fields] : {std::pair{sparks, &fast}, std::pair{flash, &slow}}) {
    // Sets fields by name through the type information. The result of FindField is used at once,
    // so every key above must name a field of the component.
    for (const auto& [name, value] : fields->items()) system->GetTypeInfo().FindField(name)->read(*system, value, context);
  }
  // The reference turns false once the object is destroyed, where the plain pointer could no
  // longer be examined.
  engine::Ref<engine::SceneObject> ref(effect);
  effect->SetActive(true);
  // 30 frames are 0.5 s: the sparks of 0.1 s are over and the flash of 1 s is not. The 40 frames
  // after that bring the total to about 1.17 s, past both.
  for (int frame = 0; frame < 30; ++frame) world.Step();
  EXPECT_TRUE(ref) << "the flash still burns";
  for (int frame = 0; frame < 40; ++frame) world.Step();
  EXPECT_FALSE(ref);
}

// --- taps ---------------------------------------------------------------------------------------

TEST_F(BattlefieldTest, ATouchFindsTheObjectSeenUnderItThroughTheMainCamera) {
  engine::SceneObject* near = world.CreateObject("Near Unit");
  near->GetTransform().SetPosition({0, 0, 5});
  near->AddComponent<engine::BoxCollider>();
  engine::SceneObject* far = world.CreateObject("Far Block");
  far->GetTransform().SetPosition({2, 1, 10});
  // The collider's centre is moved off the object's position, so the screen point and the touch
  // must agree on where the object is seen.
  far->AddComponent<engine::BoxCollider>()->SetCenter({0, 0.5f, 0});

  EXPECT_EQ(engine::BattlefieldObjectAt(world, {100, 50}), near);
  // Where an object is seen is where a touch finds it.
  const auto farPoint = engine::BattlefieldScreenPointOf(world, *far);
  ASSERT_TRUE(farPoint);
  EXPECT_EQ(engine::BattlefieldObjectAt(world, *farPoint), far);
  EXPECT_EQ(engine::BattlefieldObjectAt(world, {5, 5}), nullptr);
  // Behind the camera there is nothing to see or touch.
  engine::SceneObject* behind = world.CreateObject("Behind");
  behind->GetTransform().SetPosition({0, 0, -5});
  EXPECT_FALSE(engine::BattlefieldScreenPointOf(world, *behind));
  // The near unit is still in place, but without a main camera no ray can be formed from the
  // point, so the touch finds nothing.
  camera->GetSceneObject().SetActive(false);
  EXPECT_EQ(engine::BattlefieldObjectAt(world, {100, 50}), nullptr);
}

struct RayCase : testsupport::NamedCase {
  engine::Ray ray;
  const char* hit;  // nullptr: nothing
  // Measured from the ray's origin to the surface it enters, and not looked at when nothing should
  // be hit.
  float distance;
};

class RaycastTest : public ::testing::TestWithParam<RayCase> {};

TEST_P(RaycastTest, FindsTheNearestColliderAlongTheRay) {
  engine::World world{{}};
  engine::WorldScope scope{world};
  auto add = [&](const char* name, Vector3 position, Quaternion rotation, Vector3 scale, Vector3 size) {
    engine::SceneObject* o = world.CreateObject(name);
    o->GetTransform().SetPosition(position);
    o->GetTransform().SetRotation(rotation);
    o->GetTransform().SetLocalScale(scale);
    o->AddComponent<engine::BoxCollider>()->SetSize(size);
    return o;
  };
  // Added before the near block, so returning the first collider found instead of the nearest
  // would fail.
  add("Far Block", {0, 0, 20}, Quaternion::Identity(), Vector3::One(), {4, 4, 4});
  add("Near Block", {0, 0, 10}, Quaternion::Identity(), Vector3::One(), {2, 2, 2});
  // The size of 1 is scaled to 2 along x and then turned by 45 degrees. A ray through the centre
  // leaves the thin pair of faces at 0.5 / cos 45 = 0.707, before the long pair at 1.414, so the
  // hit lies 0.707 in front of z 10, at 9.293.
  add("Turned Unit", {10, 0, 10}, Quaternion::Euler(0, 45, 0), {2, 1, 1}, Vector3::One());
  add("Hidden", {-10, 0, 10}, Quaternion::Identity(), Vector3::One(), Vector3::One())->SetActive(false);

  const RayCase& c = GetParam();
  auto hit = engine::Raycast(world, c.ray);
  if (c.hit == nullptr) {
    EXPECT_FALSE(hit.has_value());
    return;
  }
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->collider->Name(), c.hit);
  EXPECT_NEAR(hit->distance, c.distance, 1e-3);
}

// Distances follow from the box sizes: the near block's face is at 10 - 1 = 9, the far one's at 20
// - 2 = 18. Starting at x 1.5 passes the near half width of 1 but not the far one of 2. A ray that
// starts inside a box hits it at distance 0.
INSTANTIATE_TEST_SUITE_P(
    Taps, RaycastTest,
    ::testing::Values(RayCase{"NearestOfTwoInLine", {{0, 0, 0}, {0, 0, 1}}, "Near Block", 9.0f},
                      RayCase{"PastTheEdgeOfTheNearOne", {{1.5f, 0, 0}, {0, 0, 1}}, "Far Block", 18.0f},
                      RayCase{"TurnedAndScaledBox", {{10, 0, 0}, {0, 0, 1}}, "Turned Unit", 10.0f - std::sqrt(0.5f)},
                      RayCase{"MissesAll", {{0, 5, 0}, {0, 0, 1}}, nullptr, 0},
                      RayCase{"InactiveColliderIsNotATarget", {{-10, 0, 0}, {0, 0, 1}}, nullptr, 0},
                      RayCase{"PointingAway", {{0, 0, 0}, {0, 0, -1}}, nullptr, 0},
                      RayCase{"StartingInside", {{0, 0, 10}, {0, 1, 0}}, "Near Block", 0.0f}),
    testsupport::CaseName());

}  // namespace
