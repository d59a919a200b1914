// Worked values that pin the math conventions: left-handed, y up, Euler z-x-y in degrees.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/Bounds.h"
#include "engine/math/Mathf.h"
#include "engine/math/Plane.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

using namespace engine;

namespace {

// Absolute tolerance per component, wide enough for float rounding in the trigonometry at the
// small magnitudes used here.
constexpr float kTol = 1e-4f;

void ExpectNear(const Vector3& a, const Vector3& b, const char* what = "") {
  EXPECT_NEAR(a.x, b.x, kTol) << what;
  EXPECT_NEAR(a.y, b.y, kTol) << what;
  EXPECT_NEAR(a.z, b.z, kTol) << what;
}

struct RotateCase {
  Vector3 euler;  // degrees
  Vector3 in, out;
};

TEST(Euler, AppliesZThenXThenYInDegreesLeftHanded) {
  // In the row (90, 90, 0) on right, pitch leaves the x axis alone and yaw then takes right to
  // back. With yaw first, right would become back and pitch would lift it to up. Single-axis rows
  // fix the sign of each turn; rows with two angles fix the order.
  const RotateCase cases[] = {
      {{0, 90, 0}, vec3::forward, vec3::right},  // yaw right
      {{90, 0, 0}, vec3::forward, vec3::down},   // pitch down
      {{0, 0, 90}, vec3::right, vec3::up},       // roll
      {{0, -90, 0}, vec3::forward, vec3::left},
      {{0, 180, 0}, vec3::right, vec3::left},
      // Order: x before y turns right onto back; y before x would give up.
      {{90, 90, 0}, vec3::right, vec3::back},
      {{90, 90, 0}, vec3::forward, vec3::down},
      // Order: z before x turns up onto left; x before z would give forward.
      {{90, 0, 90}, vec3::up, vec3::left},
      {{0, 45, 0}, vec3::forward, {std::sqrt(0.5f), 0, std::sqrt(0.5f)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "euler " << c.euler.x << "," << c.euler.y << "," << c.euler.z);
    ExpectNear(Rotate(Euler(c.euler), c.in), c.out);
    ExpectNear(Euler(c.euler) * c.in, c.out, "operator*");
  }
}

TEST(Euler, AnglesRoundTripInto0To360) {
  // Angles come back wrapped, so -30 reads as 330 and 370 as 10. The pitches stay well away from
  // 90 degrees, where yaw and roll turn about the same axis and the split between them is no
  // longer unique.
  const std::pair<Vector3, Vector3> cases[] = {
      {{30, 45, 60}, {30, 45, 60}},
      {{-30, 0, 0}, {330, 0, 0}},
      {{0, -90, 0}, {0, 270, 0}},
      {{10, 370, -10}, {10, 10, 350}},
  };
  for (const auto& [in, out] : cases) {
    SCOPED_TRACE(testing::Message() << in.x << "," << in.y << "," << in.z);
    ExpectNear(EulerAngles(Euler(in)), out);
  }
}

TEST(LookRotation, TurnsForwardOntoTheDirectionKeepingUp) {
  struct Case {
    Vector3 forward, up;
    Quaternion expected;
  };
  // A direction of (0, -1, 1) points 45 degrees down, which is a positive pitch. With right as the
  // up vector, the result must roll by -90, since +90 would take up to left. A zero direction
  // gives no heading and yields identity.
  const Case cases[] = {
      {vec3::forward, vec3::up, quat::identity},
      {vec3::right, vec3::up, Euler(0, 90, 0)},
      {{1, 0, 1}, vec3::up, Euler(0, 45, 0)},
      {vec3::back, vec3::up, Euler(0, 180, 0)},
      {{0, -1, 1}, vec3::up, Euler(45, 0, 0)},
      {vec3::forward, vec3::right, Euler(0, 0, -90)},
      {vec3::zero, vec3::up, quat::identity},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "forward " << c.forward.x << "," << c.forward.y << "," << c.forward.z);
    // Compared by angle and not by component, because q and -q are the same rotation.
    EXPECT_LT(Angle(LookRotation(c.forward, c.up), c.expected), 0.01f);
  }
  // Forward parallel to up still points forward where asked.
  ExpectNear(Rotate(LookRotation(vec3::up, vec3::up), vec3::forward), vec3::up);
}

TEST(QuaternionInterpolation, LerpIsNormalisedAndSlerpIsUniform) {
  const Quaternion a = quat::identity, b = Euler(0, 90, 0);
  // At t = 0.25 the lerp has w = 0.75 + 0.25 * 0.70711 = 0.92678 and y = 0.25 * 0.70711 = 0.17678,
  // the two numbers in the formula below. The rows with t = -1 and t = 2 show that both functions
  // clamp t to the ends.
  struct Case {
    float t, lerpAngle, slerpAngle;  // angle from a, degrees
  };
  // Normalised lerp lags slerp off the midpoint: 2 atan(0.17678 / 0.92678) = 21.60 degrees.
  const Case cases[] = {{-1, 0, 0}, {0, 0, 0}, {0.25f, 21.597f, 22.5f}, {0.5f, 45, 45}, {1, 90, 90}, {2, 90, 90}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.t);
    Quaternion l = Lerp(a, b, c.t), s = Slerp(a, b, c.t);
    EXPECT_NEAR(glm::length(l), 1.0f, 1e-5f);
    EXPECT_NEAR(Angle(a, l), c.lerpAngle, 0.01f);
    EXPECT_NEAR(Angle(a, s), c.slerpAngle, 0.01f);
  }
  // Shortest way round: -b is the same rotation, the midpoint is still 45 degrees from each.
  EXPECT_NEAR(Angle(a, Lerp(a, -b, 0.5f)), 45, 0.01f);
  // Without the sign flip, the arc from a to -b would span 135 degrees in quaternion space; its
  // middle, at 67.5, would be a rotation of 135 degrees and not 45.
  EXPECT_NEAR(Angle(a, Slerp(a, -b, 0.5f)), 45, 0.01f);
}

TEST(VectorSlerp, TurnsDirectionAndBlendsLength) {
  const Vector3 a{1, 0, 0}, b{0, 0, 2};
  const float h = std::sqrt(0.5f);
  // Halfway, the direction is 45 degrees between x and z and the length is (1 + 2) / 2 = 1.5.
  // Values of t outside 0 to 1 stop at the nearer end.
  const std::pair<float, Vector3> cases[] = {
      {0, a}, {0.5f, {1.5f * h, 0, 1.5f * h}}, {1, b}, {-1, a}, {3, b},
  };
  for (const auto& [t, out] : cases) {
    SCOPED_TRACE(t);
    ExpectNear(Slerp(a, b, t), out);
  }
  // Nearly the same direction: lands on the target, not a few tenths of a millimetre beside it.
  const Vector3 p{0.1f, -0.6f, 2}, q{0.1f, -0.6f + 2e-6f, 2};
  // The directions differ by about 1e-6 radians, whose cosine rounds to 1 in float, so a blend by
  // angle alone would not see the turn. The equal pair below has an angle of exactly zero, where
  // dividing by its sine would give NaN.
  EXPECT_NEAR(Distance(Slerp(p, q, 1), q), 0, 1e-6f);
  EXPECT_NEAR(Distance(Slerp(p, p, 1), p), 0, 1e-6f);
}

TEST(Vectors, NormaliseToleranceAndEquality) {
  ExpectNear(Normalize(Vector3(3, 4, 0)), {0.6f, 0.8f, 0});
  // These two lines bracket the cut-off: a length of 2e-5 is still normalised, while 5e-6 counts
  // as zero and gives the zero vector.
  ExpectNear(Normalize(Vector3(2e-5f, 0, 0)), vec3::right);
  ExpectNear(Normalize(Vector3(5e-6f, 0, 0)), vec3::zero);
  EXPECT_EQ(Normalize(Vector2(0, 0)), Vector2(0, 0));
  EXPECT_TRUE(Equal(Vector3(1, 2, 3), Vector3(1 + 5e-6f, 2, 3)));
  EXPECT_FALSE(Equal(Vector3(1, 2, 3), Vector3(1 + 1e-4f, 2, 3)));
  EXPECT_NEAR(Angle(vec3::forward, vec3::right), 90, 1e-3f);
  EXPECT_NEAR(SignedAngle(vec3::forward, vec3::right, vec3::up), 90, 1e-3f);
  EXPECT_NEAR(SignedAngle(vec3::forward, vec3::left, vec3::up), -90, 1e-3f);
  ExpectNear(ClampMagnitude({3, 4, 0}, 2.5f), {1.5f, 2, 0});
  ExpectNear(Lerp(Vector3(0), Vector3(10), 1.5f), Vector3(10));
}

TEST(Mathf, ClampsAndApproximateEquality) {
  EXPECT_EQ(mathf::Clamp(5.0f, 0.0f, 3.0f), 3.0f);
  EXPECT_EQ(mathf::Clamp(-5, 0, 3), 0);
  EXPECT_EQ(mathf::Clamp01(-0.5f), 0.0f);
  EXPECT_EQ(mathf::Clamp01(1.5f), 1.0f);
  EXPECT_EQ(mathf::Lerp(2, 4, 2), 4.0f);
  EXPECT_EQ(mathf::LerpUnclamped(2, 4, 2), 6.0f);
  EXPECT_EQ(mathf::InverseLerp(2, 4, 3), 0.5f);
  // An empty interval gives 0 instead of dividing by zero.
  EXPECT_EQ(mathf::InverseLerp(2, 2, 3), 0.0f);
  // The plain difference is -340; wrapped to the short way round it is +20.
  EXPECT_NEAR(mathf::DeltaAngle(350, 10), 20, 1e-4f);
  EXPECT_NEAR(mathf::DeltaAngle(10, 350), -20, 1e-4f);

  struct Case {
    float a, b;
    bool equal;
  };
  // The tolerance grows with the operands: near 1e6 a gap of 0.5 passes and 2 does not, while near
  // 1 a gap of 1e-5 is already too much. Against zero, only tiny values pass.
  const Case cases[] = {
      {1, 1 + 1e-7f, true},  {1, 1.00001f, false},      {1e6f, 1e6f + 0.5f, true}, {1e6f, 1e6f + 2, false},
      {0, 1e-38f, true},     {0, 1e-30f, false},        {-1, 1, false},
  };
  for (const auto& c : cases) EXPECT_EQ(mathf::Approximately(c.a, c.b), c.equal) << c.a << " vs " << c.b;
}

TEST(Plane, DistanceSideClosestPointAndRaycast) {
  Plane p(vec3::up, Vector3(0, 2, 0));
  // The stored distance is minus the dot product of normal and point, so a point's signed distance
  // is dot(normal, p) + distance: 5 - 2 = 3 below.
  EXPECT_NEAR(p.distance, -2, kTol);
  EXPECT_NEAR(p.GetDistanceToPoint({5, 5, 5}), 3, kTol);
  EXPECT_NEAR(p.GetDistanceToPoint({0, 0, 0}), -2, kTol);
  EXPECT_TRUE(p.GetSide({0, 3, 0}));
  EXPECT_FALSE(p.GetSide({0, 1, 0}));
  ExpectNear(p.ClosestPointOnPlane({5, 7, -1}), {5, 2, -1});
  float enter = -1;
  EXPECT_TRUE(p.Raycast({0, 5, 0}, vec3::down, enter));
  EXPECT_NEAR(enter, 3, kTol);
  EXPECT_FALSE(p.Raycast({0, 5, 0}, vec3::right, enter));  // parallel
  EXPECT_FALSE(p.Raycast({0, 5, 0}, vec3::up, enter));     // pointing away
  ExpectNear(p.Flipped().normal, vec3::down);
  // Three points: the normal is the cross product of (b - a) and (c - a).
  ExpectNear(Plane({0, 0, 0}, {0, 0, 1}, {1, 0, 0}).normal, vec3::up);
  // Here the edges are x then z, the reverse of the line above, so the normal flips.
  ExpectNear(Plane({0, 1, 0}, {1, 1, 0}, {0, 1, 1}).normal, vec3::down);
}

TEST(Bounds, MinMaxEncapsulateContainsIntersects) {
  // The second argument is the full size, so the faces lie at half of it from the centre.
  Bounds b({0, 0, 0}, {2, 4, 6});
  ExpectNear(b.min(), {-1, -2, -3});
  ExpectNear(b.max(), {1, 2, 3});
  EXPECT_TRUE(b.Contains({1, 2, 3}));  // faces count as inside
  EXPECT_FALSE(b.Contains({1.01f, 0, 0}));
  ExpectNear(b.ClosestPoint({5, 0, -9}), {1, 0, -3});
  EXPECT_TRUE(b.Intersects(Bounds({2, 0, 0}, {2, 2, 2})));  // touching faces
  EXPECT_FALSE(b.Intersects(Bounds({2.5f, 0, 0}, {2, 2, 2})));
  b.Encapsulate(Vector3(5, 0, 0));
  ExpectNear(b.min(), {-1, -2, -3});
  ExpectNear(b.max(), {5, 2, 3});
  // The x range is now -1 to 5, so the centre moves to 2; growing the box does not keep it in
  // place.
  ExpectNear(b.center, {2, 0, 0});
  b.Expand(2);
  // Expand adds to the full size, one unit a side: (6, 4, 6) becomes (8, 6, 8).
  ExpectNear(b.size(), {8, 6, 8});
  Bounds c;
  c.SetMinMax({1, 1, 1}, {3, 5, 7});
  ExpectNear(c.center, {2, 3, 4});
  ExpectNear(c.extents, {1, 2, 3});
}

}  // namespace
