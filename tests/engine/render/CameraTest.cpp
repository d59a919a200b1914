/*
 * Checks the camera's conversions between screen and world against frustum geometry worked out by
 * hand, and the choice of the main camera. Points go from screen to world and back, and the screen
 * ray and the matrices are held to the same pose, so the separate routes cannot drift apart
 * unnoticed.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"
#include "tests/support/TestWorld.h"

namespace engine {
namespace {

struct ScreenCase {
  int width, height;
};

class CameraMath : public ::testing::TestWithParam<ScreenCase> {};

// The field of view is vertical, and the width follows from the aspect. At depth 5 on a 1080 ×
// 1920 screen the half height is 5 * tan(30°) = 2.887 and the half width 2.887 * 0.5625 = 1.624,
// so screen (0, 0) is (-1.624, -2.887, 5) in camera space.
TEST_P(CameraMath, ScreenToWorldAndBackAtCentreAndCorners) {
  test::TestWorld tw;
  tw->SetScreenSize(GetParam().width, GetParam().height);
  GameObject* go = tw->CreateObject("Cam");
  go->transform().SetPosition({1, 2, -3});
  go->transform().SetRotation(Euler(10, 30, 0));
  auto* cam = go->AddComponent<Camera>();
  cam->fieldOfView = 60;
  const float w = static_cast<float>(GetParam().width), h = static_cast<float>(GetParam().height);
  const float tanHalf = std::tan(30.0f * mathf::Deg2Rad), aspect = w / h;
  const Vector2 points[] = {{w / 2, h / 2}, {0, 0}, {w, 0}, {0, h}, {w, h}};
  for (float depth : {0.5f, 5.0f, 80.0f}) {
    for (Vector2 p : points) {
      SCOPED_TRACE(::testing::Message() << "screen " << p.x << "," << p.y << " depth " << depth);
      Vector3 world = cam->ScreenToWorldPoint({p.x, p.y, depth});
      // In the camera's frame the point sits on the frustum at that depth.
      Vector3 local = Inverse(go->transform().rotation()) * (world - go->transform().position());
      // The tolerance grows with depth, as float rounding error does.
      EXPECT_NEAR(local.z, depth, 1e-3f * depth);
      EXPECT_NEAR(local.x, (2 * p.x / w - 1) * depth * tanHalf * aspect, 1e-3f * depth);
      EXPECT_NEAR(local.y, (2 * p.y / h - 1) * depth * tanHalf, 1e-3f * depth);
      Vector3 back = cam->WorldToScreenPoint(world);
      EXPECT_NEAR(back.x, p.x, 0.05f);
      EXPECT_NEAR(back.y, p.y, 0.05f);
      EXPECT_NEAR(back.z, depth, 1e-3f * depth);
    }
  }
  // The ray through the centre runs along the camera's forward axis.
  Ray ray = cam->ScreenPointToRay({w / 2, h / 2, 0});
  EXPECT_TRUE(Equal(ray.direction, go->transform().forward()));
  // Matrices agree with the conversions: the centre point projects to clip-space centre.
  Vector3 ahead = go->transform().position() + go->transform().forward() * 10.0f;
  // Vectors are columns, so the view matrix applies first and the projection second; dividing by w
  // then gives normalised coordinates.
  Vector4 clip = cam->projectionMatrix() * cam->worldToCameraMatrix() * Vector4(ahead, 1);
  EXPECT_NEAR(clip.x / clip.w, 0, 1e-4f);
  EXPECT_NEAR(clip.y / clip.w, 0, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Aspects, CameraMath, ::testing::Values(ScreenCase{1080, 1920}, ScreenCase{1920, 1080}));

// The tagged camera wins although it was created later. Disabling it makes main() fall back to the
// untagged one, and a world with no camera gives null.
TEST(Camera, MainPrefersTheTaggedCameraThenTheFirstEnabled) {
  test::TestWorld tw;
  EXPECT_EQ(Camera::main(), nullptr);
  auto* first = tw->CreateObject("A")->AddComponent<Camera>();
  GameObject* tagged = tw->CreateObject("B");
  tagged->SetTag("MainCamera");
  auto* main = tagged->AddComponent<Camera>();
  EXPECT_EQ(Camera::main(), main);
  main->SetEnabled(false);
  EXPECT_EQ(Camera::main(), first);
}

}  // namespace
}  // namespace engine
