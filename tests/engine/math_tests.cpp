/*
 * Pins down the conventions and edge cases of the engine's vectors, quaternions, colours, scalar
 * helpers, easing curves and float-to-int conversions. The tests share no mutable state and can
 * run in any order; many of them walk a local table of inputs and expected answers. Results that
 * should be exact are compared with ==, while rotated vectors go through Near, which allows for
 * rounding. Quaternions are mostly compared with their own operator==, whose tolerance and sign
 * handling have a test here too, so a change to that operator changes what the other quaternion
 * tests prove.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include "engine/math/Color.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

namespace engine {
namespace {

// NaN is unequal even to itself, so it serves here only as an input and never as an expected
// value.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

::testing::AssertionResult Near(Vector3 actual, Vector3 expected, float tolerance = 1e-5f) {
  // The tolerance bounds the length of the difference, not each component. A NaN in either vector
  // makes the distance NaN, the comparison false and the check a failure, so a broken rotation
  // cannot pass unnoticed.
  if (Vector3::Distance(actual, expected) <= tolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not ("
                                       << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

// --- vectors ---

TEST(MathVector, CrossFollowsTheLeftHandedYUpWorld) {
  // The three products are cyclic shifts of one another, so they fix the sign of every axis pair:
  // X cross Y is Z, Y cross Z is X, Z cross X is Y. Swapping operands in Cross would negate all
  // three.
  EXPECT_EQ(Vector3::Cross(Vector3::Right(), Vector3::Up()), Vector3::Forward());
  EXPECT_EQ(Vector3::Cross(Vector3::Up(), Vector3::Forward()), Vector3::Right());
  EXPECT_EQ(Vector3::Cross(Vector3::Forward(), Vector3::Right()), Vector3::Up());
  EXPECT_EQ(-Vector3::Forward(), Vector3::Back());
  EXPECT_EQ(Vector3::Left() + Vector3::Right(), Vector3::Zero());
}

TEST(MathVector, ArithmeticAndMeasures) {
  const Vector3 a{1, 2, 3}, b{4, -5, 6};
  // The inputs and results up to the Scale check are small integers and halves, which floats hold
  // exactly, so == is fair here.
  EXPECT_EQ(a + b, (Vector3{5, -3, 9}));
  EXPECT_EQ(a - b, (Vector3{-3, 7, -3}));
  EXPECT_EQ(2.0f * a, a * 2.0f);
  EXPECT_EQ(a / 2.0f, (Vector3{0.5f, 1, 1.5f}));
  EXPECT_EQ(Vector3::Scale(a, b), (Vector3{4, -10, 18}));
  // 1*4 + 2*(-5) + 3*6 = 12. The lengths below are whole numbers as well: 9 + 16 + 144 = 169 gives
  // 13, and the offset (3, 4, 0) gives 5.
  EXPECT_FLOAT_EQ(Vector3::Dot(a, b), 12.0f);
  EXPECT_FLOAT_EQ((Vector3{3, 4, 12}).Magnitude(), 13.0f);
  EXPECT_FLOAT_EQ(Vector3::Distance({1, 1, 1}, {4, 5, 1}), 5.0f);
  EXPECT_TRUE(Near((Vector3{0, 3, 4}).Normalized(), {0, 0.6f, 0.8f}));
  EXPECT_FLOAT_EQ((Vector2{3, 4}).Magnitude(), 5.0f);
  EXPECT_EQ(Vector2::Scale({2, 3}, {4, 5}), (Vector2{8, 15}));
  EXPECT_NE(a, b);
}

TEST(MathVector, NormalizingATinyVectorGivesZeroRatherThanNoise) {
  EXPECT_EQ(Vector3::Zero().Normalized(), Vector3::Zero());
  // A length of 1e-7 is not zero, yet it must count as zero: dividing by it would give a full unit
  // vector whose direction may be nothing but rounding error.
  EXPECT_EQ((Vector3{1e-7f, 0, 0}).Normalized(), Vector3::Zero());
  EXPECT_EQ(Vector2::Zero().Normalized(), Vector2::Zero());
}

TEST(MathVector, LerpClampsAndLerpUnclampedOvershoots) {
  const Vector3 a{0, 0, 0}, b{10, 20, -10};
  EXPECT_EQ(Vector3::Lerp(a, b, 0.5f), (Vector3{5, 10, -5}));
  // Out-of-range t gives the end point itself, exactly. The unclamped form below carries on along
  // the line: 1.5 * (10, 20, -10) = (15, 30, -15).
  EXPECT_EQ(Vector3::Lerp(a, b, 2.0f), b);
  EXPECT_EQ(Vector3::Lerp(a, b, -1.0f), a);
  EXPECT_EQ(Vector3::LerpUnclamped(a, b, 1.5f), (Vector3{15, 30, -15}));
  EXPECT_EQ(Vector2::Lerp({0, 0}, {2, 4}, 7.0f), (Vector2{2, 4}));
  EXPECT_EQ(Vector2::LerpUnclamped({0, 0}, {2, 4}, -1.0f), (Vector2{-2, -4}));
}

TEST(MathVector, MoveTowardsStepsWithoutOvershootAndArrivesExactly) {
  const Vector3 target{0.1f, 0.2f, 0.3f};
  Vector3 position{10, -3, 7};
  const float start = Vector3::Distance(position, target);
  position = Vector3::MoveTowards(position, target, 1.0f);
  // The start is about 12.4 units from the target, so a single step of 1 cannot arrive and must
  // shorten the distance by the whole step.
  EXPECT_NEAR(Vector3::Distance(position, target), start - 1.0f, 1e-4f);
  // About 11.4 units remain, so the twelfth pass arrives and the last eight start on the target.
  // Those must leave it there, although the direction then has zero length.
  for (int i = 0; i < 20; ++i) position = Vector3::MoveTowards(position, target, 1.0f);
  EXPECT_EQ(position, target);  // exactly, so callers may test arrival with ==
  EXPECT_EQ(Vector2::MoveTowards({0, 0}, {3, 4}, 10.0f), (Vector2{3, 4}));
  // The distance is 5, so a step of 2.5 goes exactly halfway.
  EXPECT_EQ(Vector2::MoveTowards({0, 0}, {3, 4}, 2.5f), (Vector2{1.5f, 2}));
}

// --- quaternions ---

struct RotationCase {
  // Printed when a row fails, since all rows run inside one test.
  const char* name;
  Quaternion rotation;
  Vector3 input;
  Vector3 expected;
};

TEST(MathQuaternion, RotatesVectorsClockwiseAboutTheAxis) {
  // A positive yaw takes forward to right. The third turn about (1, 1, 1) moves each axis onto the
  // next, X to Y. In the two order rows, forward pitches to down, which the yaw then leaves alone,
  // whereas yaw first would end at right; and right rolls to up, which the pitch takes to forward.
  // A zero axis has no direction to turn about and must act as the identity.
  const RotationCase cases[] = {
      {"yaw right", Quaternion::AngleAxis(90, Vector3::Up()), Vector3::Forward(), Vector3::Right()},
      {"yaw left", Quaternion::AngleAxis(-90, Vector3::Up()), Vector3::Forward(), Vector3::Left()},
      {"pitch down", Quaternion::Euler(90, 0, 0), Vector3::Forward(), Vector3::Down()},
      {"roll", Quaternion::Euler(0, 0, 90), Vector3::Right(), Vector3::Up()},
      {"yaw by Euler", Quaternion::Euler(0, 90, 0), Vector3::Forward(), Vector3::Right()},
      {"half turn", Quaternion::AngleAxis(180, Vector3::Up()), Vector3{1, 2, 3}, Vector3{-1, 2, -3}},
      {"unnormalised axis", Quaternion::AngleAxis(90, Vector3{0, 5, 0}), Vector3::Forward(), Vector3::Right()},
      {"zero axis", Quaternion::AngleAxis(90, Vector3::Zero()), Vector3{1, 2, 3}, Vector3{1, 2, 3}},
      {"identity", Quaternion::Identity(), Vector3{1, 2, 3}, Vector3{1, 2, 3}},
      {"diagonal third turn", Quaternion::AngleAxis(120, Vector3::One()), Vector3::Right(), Vector3::Up()},
      // Z acts first, then X, then Y: swapping any pair changes these two answers.
      {"order X before Y", Quaternion::Euler(90, 90, 0), Vector3::Forward(), Vector3::Down()},
      {"order Z before X", Quaternion::Euler(90, 0, 90), Vector3::Right(), Vector3::Forward()},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(Near(c.rotation * c.input, c.expected)) << c.name;
  }
}

TEST(MathQuaternion, ProductAppliesTheRightOperandFirst) {
  const Quaternion yaw = Quaternion::AngleAxis(90, Vector3::Up());
  const Quaternion pitch = Quaternion::AngleAxis(90, Vector3::Right());
  const Vector3 v{1, 2, 3};
  EXPECT_TRUE(Near((yaw * pitch) * v, yaw * (pitch * v)));
  // Guards the check above: if the two products were equal, it could not tell which operand acts
  // first.
  EXPECT_FALSE((yaw * pitch) == (pitch * yaw));
  // The same rule spelled out for Euler: the rightmost factor, Z, acts first, then X, then Y.
  EXPECT_TRUE(Quaternion::Euler(10, 20, 30) ==
              Quaternion::Euler(0, 20, 0) * Quaternion::Euler(10, 0, 0) * Quaternion::Euler(0, 0, 30));
}

TEST(MathQuaternion, InverseUndoesTheRotation) {
  const Quaternion q = Quaternion::Euler(30, -70, 115);
  const Vector3 v{3, -1, 2};
  EXPECT_TRUE(Near(Quaternion::Inverse(q) * (q * v), v));
  EXPECT_TRUE(q * Quaternion::Inverse(q) == Quaternion::Identity());
  // A non-unit quaternion still inverts its own product.
  const Quaternion scaled{q.x * 2, q.y * 2, q.z * 2, q.w * 2};
  // Normalising first means that only the rotation is checked, not the length of the product.
  EXPECT_TRUE((scaled * Quaternion::Inverse(scaled)).Normalized() == Quaternion::Identity());
  // An all-zero quaternion has no inverse, and dividing by its squared length would give NaN;
  // identity is the agreed answer.
  EXPECT_TRUE(Quaternion::Inverse({0, 0, 0, 0}) == Quaternion::Identity());
}

TEST(MathQuaternion, EqualityIsByRotationWithTolerance) {
  const Quaternion q = Quaternion::Euler(10, 20, 30);
  EXPECT_TRUE(q == (Quaternion{-q.x, -q.y, -q.z, -q.w}));  // the same rotation
  // The tolerance is bracketed rather than fixed: 0.05 degrees apart still counts as equal, 1
  // degree does not.
  EXPECT_TRUE(q == q * Quaternion::AngleAxis(0.05f, Vector3::Up()));
  EXPECT_TRUE(q != q * Quaternion::AngleAxis(1.0f, Vector3::Up()));
  EXPECT_FLOAT_EQ(Quaternion::Angle(Quaternion::Identity(), Quaternion::AngleAxis(40, Vector3::Right())), 40.0f);
  // Rounding can push the dot product of a rotation with itself slightly above 1, where an
  // unguarded arc cosine returns NaN; this check would fail on that.
  EXPECT_NEAR(Quaternion::Angle(q, q), 0.0f, 1e-4f);
}

TEST(MathQuaternion, EulerAnglesGivesBackTheAnglesInZeroTo360) {
  const Vector3 cases[] = {{0, 0, 0}, {30, 45, 60}, {10, 200, 350}, {-30, -45, -60}, {80, 10, 20}, {300, 0, 179}};
  for (const Vector3 angles : cases) {
    const Quaternion q = Quaternion::Euler(angles);
    const Vector3 back = q.EulerAngles();
    // Compares rotations, not angles, because different triples can describe the same rotation.
    EXPECT_TRUE(Quaternion::Euler(back) == q) << angles.x << " " << angles.y << " " << angles.z;
    for (float a : {back.x, back.y, back.z}) {
      EXPECT_GE(a, 0.0f);
      // The upper bound is strict. Adding 360 to a tiny negative angle such as -1e-6 rounds to
      // exactly 360 in float, which has to come back as 0.
      EXPECT_LT(a, 360.0f);
    }
  }
  EXPECT_TRUE(Near(Quaternion::Euler(30, 45, 60).EulerAngles(), {30, 45, 60}, 1e-3f));
  EXPECT_TRUE(Near(Quaternion::Euler(-30, -45, -60).EulerAngles(), {330, 315, 300}, 1e-3f));
}

TEST(MathQuaternion, EulerAnglesStraightUpOrDownStillRebuildsTheRotation) {
  // With the pitch at 90 or 270 degrees, yaw and roll turn about the same line, so the original
  // split between them is lost. Only the rebuilt rotation can be checked.
  for (const Vector3 angles : {Vector3{90, 30, 20}, Vector3{-90, 30, 20}, Vector3{270, 0, 45}}) {
    const Quaternion q = Quaternion::Euler(angles);
    EXPECT_TRUE(Quaternion::Euler(q.EulerAngles()) == q) << angles.x << " " << angles.y << " " << angles.z;
  }
}

TEST(MathQuaternion, LookRotationPointsForwardAndKeepsUpVertical) {
  const Vector3 directions[] = {{1, 0, 0}, {0, 0, -1}, {1, 1, 1}, {-3, 0.5f, 2}, {0, -1, 0.01f}};
  for (const Vector3 direction : directions) {
    const Quaternion q = Quaternion::LookRotation(direction);
    EXPECT_TRUE(Near(q * Vector3::Forward(), direction.Normalized(), 1e-4f));
    // No roll: the rotated right axis stays horizontal.
    EXPECT_NEAR((q * Vector3::Right()).y, 0.0f, 1e-4f);
    // An upside-down result would also have a horizontal right axis; this rules it out.
    EXPECT_GE((q * Vector3::Up()).y, 0.0f);
  }
  EXPECT_TRUE(Quaternion::LookRotation(Vector3::Forward()) == Quaternion::Identity());
  EXPECT_TRUE(Quaternion::LookRotation(Vector3::Right()) == Quaternion::Euler(0, 90, 0));
  // An explicit up vector sets the roll. Here it is perpendicular to forward, so the rotated up
  // axis must land right on it.
  const Quaternion rolled = Quaternion::LookRotation(Vector3::Forward(), Vector3::Right());
  EXPECT_TRUE(Near(rolled * Vector3::Up(), Vector3::Right(), 1e-4f));
}

TEST(MathQuaternion, LookRotationDegenerateInputsStayFinite) {
  EXPECT_TRUE(Quaternion::LookRotation(Vector3::Zero()) == Quaternion::Identity());
  // When the direction is parallel to up, their cross product is zero and gives no right axis, so
  // one has to be chosen another way. The roll is then arbitrary, and only the forward axis is
  // checked.
  for (const Vector3 direction : {Vector3::Up(), Vector3::Down(), Vector3{0, 3, 0}}) {
    const Quaternion q = Quaternion::LookRotation(direction, Vector3::Up());
    EXPECT_TRUE(Near(q * Vector3::Forward(), direction.Normalized(), 1e-4f));
    EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w));
  }
  EXPECT_TRUE(Near(Quaternion::LookRotation(Vector3::Back(), Vector3::Back()) * Vector3::Forward(),
                   Vector3::Back(), 1e-4f));
}

TEST(MathQuaternion, SlerpInterpolatesAlongTheShorterArcWithClampedT) {
  const Quaternion a = Quaternion::AngleAxis(10, Vector3::Up());
  const Quaternion b = Quaternion::AngleAxis(110, Vector3::Up());
  EXPECT_TRUE(Quaternion::Slerp(a, b, 0.0f) == a);
  EXPECT_TRUE(Quaternion::Slerp(a, b, 1.0f) == b);
  // The arc is 100 degrees, so a quarter of it leads from 10 to 35.
  EXPECT_TRUE(Quaternion::Slerp(a, b, 0.25f) == Quaternion::AngleAxis(35, Vector3::Up()));
  EXPECT_TRUE(Quaternion::Slerp(a, b, -3.0f) == a);
  EXPECT_TRUE(Quaternion::Slerp(a, b, 4.0f) == b);

  // 350 degrees the long way is 10 degrees the short way: the midpoint is 5 degrees back.
  const Quaternion nearlyFull = Quaternion::AngleAxis(350, Vector3::Up());
  EXPECT_TRUE(Quaternion::Slerp(Quaternion::Identity(), nearlyFull, 0.5f) == Quaternion::AngleAxis(-5, Vector3::Up()));

  // Nearly equal rotations take the blended path and must still come out unit length.
  const Quaternion c = Quaternion::AngleAxis(0.01f, Vector3::Right());
  const Quaternion mid = Quaternion::Slerp(Quaternion::Identity(), c, 0.5f);
  // The dot product of a quaternion with itself is its squared length.
  EXPECT_NEAR(Quaternion::Dot(mid, mid), 1.0f, 1e-6f);
}

// --- colours ---

TEST(MathColor, FromHexAcceptsTheTwoFormsOnly) {
  struct Case {
    const char* text;
    std::optional<Color> expected;
  };
  // Accepted are a # with six digits, or with eight when alpha is given, in either letter case; 80
  // is 128, hence 128/255. The row with a space has the right length, so it catches a parser that
  // checks the length but skips blanks.
  const Case cases[] = {
      {"#ff0000", Color::Red()},
      {"#FFFFFF", Color::White()},
      {"#00000000", Color::Clear()},
      {"#0000ff80", Color{0, 0, 1, 128.0f / 255.0f}},
      {"ff0000", std::nullopt},
      {"#ff000", std::nullopt},
      {"#ff00000", std::nullopt},
      {"#gg0000", std::nullopt},
      {"#ff 000", std::nullopt},
      {"", std::nullopt},
      {"#", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(Color::FromHex(c.text), c.expected) << c.text;
}

TEST(MathColor, ToHexClampsRoundsAndRoundTrips) {
  EXPECT_EQ(Color::Yellow().ToHex(), "#ffff00ff");
  EXPECT_EQ(Color::Clear().ToHex(), "#00000000");
  // 2 clamps to ff, -1 and NaN both become 00, and 0.5 * 255 = 127.5 rounds up to 128, which is
  // 80.
  EXPECT_EQ((Color{2.0f, -1.0f, kNaN, 0.5f}).ToHex(), "#ff000080");
  const Color c{0.2f, 0.4f, 0.6f, 0.8f};
  EXPECT_EQ(c.ToHex(), "#336699cc");
  // Compared as text, so a small float difference between 0.2 and 51/255 does not matter.
  EXPECT_EQ(Color::FromHex(c.ToHex())->ToHex(), c.ToHex());
}

TEST(MathColor, LerpBlendsEveryChannelWithClampedT) {
  EXPECT_EQ(Color::Lerp(Color::Black(), Color::White(), 0.5f), Color::Gray());
  // Alpha runs from 0 to 1 here, so a blend that skipped it would fail.
  EXPECT_EQ(Color::Lerp(Color::Clear(), Color::Red(), 2.0f), Color::Red());
  EXPECT_EQ(Color::Lerp(Color::Clear(), Color::Red(), -2.0f), Color::Clear());
  EXPECT_EQ(Color{}, Color::Black());  // default colour is opaque
}

// --- scalars and easing ---

TEST(MathScalar, InterpolationAndClamping) {
  EXPECT_FLOAT_EQ(Mathf::Lerp(2, 4, 0.25f), 2.5f);
  EXPECT_FLOAT_EQ(Mathf::Lerp(2, 4, 3.0f), 4.0f);
  EXPECT_FLOAT_EQ(Mathf::LerpUnclamped(2, 4, 3.0f), 8.0f);
  EXPECT_FLOAT_EQ(Mathf::InverseLerp(2, 4, 3.5f), 0.75f);
  EXPECT_FLOAT_EQ(Mathf::InverseLerp(2, 4, 9.0f), 1.0f);
  // A reversed range works too: (3.5 - 4) / (2 - 4) = 0.25.
  EXPECT_FLOAT_EQ(Mathf::InverseLerp(4, 2, 3.5f), 0.25f);
  EXPECT_FLOAT_EQ(Mathf::InverseLerp(3, 3, 3.0f), 0.0f);  // no division by zero
  EXPECT_EQ(Mathf::Clamp(7, 0, 5), 5);
  EXPECT_EQ(Mathf::Clamp(-7, 0, 5), 0);
  EXPECT_FLOAT_EQ(Mathf::Clamp01(-0.5f), 0.0f);
  EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, 10, 3), 3.0f);
  EXPECT_FLOAT_EQ(Mathf::MoveTowards(10, 0, 3), 7.0f);
  EXPECT_FLOAT_EQ(Mathf::MoveTowards(9, 10, 3), 10.0f);
}

TEST(MathScalar, ApproximatelyAbsorbsRoundingButNotRealDifferences) {
  EXPECT_TRUE(Mathf::Approximately(0.1f + 0.2f, 0.3f));
  // The tolerance grows with the operands: 0.5 is accepted at a million, where neighbouring floats
  // are 0.0625 apart, while 0.001 is refused at 1.
  EXPECT_TRUE(Mathf::Approximately(1e6f, 1e6f + 0.5f));
  EXPECT_TRUE(Mathf::Approximately(0.0f, 1e-7f));
  EXPECT_FALSE(Mathf::Approximately(1.0f, 1.001f));
  EXPECT_FALSE(Mathf::Approximately(0.0f, 1e-4f));
  EXPECT_FALSE(Mathf::Approximately(kNaN, kNaN));
}

TEST(MathEase, EveryCurveRunsFromZeroToOneWithItsOwnMidpoint) {
  struct Case {
    Ease ease;
    float quarter, half, threeQuarters;
  };
  // The rows match t*t for EaseIn, 1 - (1-t)*(1-t) for EaseOut, and for EaseInOut 2*t*t up to the
  // middle and its mirror image after it. Linear and EaseInOut share the midpoint 0.5, so the
  // quarter points are needed to tell them apart.
  const Case cases[] = {
      {Ease::Linear, 0.25f, 0.5f, 0.75f},
      {Ease::EaseIn, 0.0625f, 0.25f, 0.5625f},
      {Ease::EaseOut, 0.4375f, 0.75f, 0.9375f},
      {Ease::EaseInOut, 0.125f, 0.5f, 0.875f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.ease));
    // The ends are compared exactly, so that a finished animation lands on its target value.
    EXPECT_EQ(Evaluate(c.ease, 0.0f), 0.0f);
    EXPECT_EQ(Evaluate(c.ease, 1.0f), 1.0f);
    EXPECT_FLOAT_EQ(Evaluate(c.ease, 0.25f), c.quarter);
    EXPECT_FLOAT_EQ(Evaluate(c.ease, 0.5f), c.half);
    EXPECT_FLOAT_EQ(Evaluate(c.ease, 0.75f), c.threeQuarters);
    EXPECT_EQ(Evaluate(c.ease, -2.0f), 0.0f);
    EXPECT_EQ(Evaluate(c.ease, 5.0f), 1.0f);
    EXPECT_EQ(Evaluate(c.ease, kNaN), 0.0f);
  }
}

TEST(MathCheckedConversion, RefusesWhatAnIntCannotHold) {
  struct Case {
    float value;
    std::optional<int> floor, ceil, round;
  };
  constexpr int kMin = std::numeric_limits<int>::min();
  // The largest int, 2^31 - 1, has no float of its own and rounds up to 2^31, so a range check
  // against it converted to float would let 2^31 through. The halves go to the even neighbour: 2.5
  // to 2, 3.5 to 4, -2.5 to -2. For 0.49999997, adding 0.5 and flooring would give 1, because the
  // sum rounds up to 1.0.
  const Case cases[] = {
      {kNaN, std::nullopt, std::nullopt, std::nullopt},
      {kInf, std::nullopt, std::nullopt, std::nullopt},
      {-kInf, std::nullopt, std::nullopt, std::nullopt},
      {2147483648.0f, std::nullopt, std::nullopt, std::nullopt},  // 2^31
      {-2147483648.0f, kMin, kMin, kMin},                         // -2^31 fits exactly
      {-2147483904.0f, std::nullopt, std::nullopt, std::nullopt},  // the next float below -2^31
      {2147483520.0f, 2147483520, 2147483520, 2147483520},         // the largest float below 2^31
      {2.7f, 2, 3, 3},
      {-2.7f, -3, -2, -3},
      {2.5f, 2, 3, 2},
      {3.5f, 3, 4, 4},
      {-2.5f, -3, -2, -2},
      {0.49999997f, 0, 1, 0},
      {-0.0f, 0, 0, 0},
      {7.0f, 7, 7, 7},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Mathf::FloorToInt(c.value), c.floor) << c.value;
    EXPECT_EQ(Mathf::CeilToInt(c.value), c.ceil) << c.value;
    EXPECT_EQ(Mathf::RoundToInt(c.value), c.round) << c.value;
  }
  // The fallback replaces only a refused conversion; 2.7 fits and still gives 2.
  EXPECT_EQ(Mathf::FloorToIntOr(kNaN, -1), -1);
  EXPECT_EQ(Mathf::FloorToIntOr(2.7f, -1), 2);
}

}  // namespace
}  // namespace engine
