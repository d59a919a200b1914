/*
 * Builds the templates for sliceable figures, the box under a shooter and the saber in small test
 * worlds, without the game scene. The slicing tests take the path of a real kill: instantiate a
 * template, find the part that carries the cutter, call DestroyMesh, step a frame and count the
 * pieces by name. The saber test only checks how the blade is put together and that disabling the
 * sword switches it off.
 */
#include <gtest/gtest.h>

#include <string>

#include "content/templates/Enemies.h"
#include "content/templates/Saber.h"
#include "content/templates/Shooters.h"
#include "content/templates/Tuning.h"
#include "content/templates/SlicedDouble.h"
#include "engine/core/World.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "src/slicing/MeshCutting.h"
#include "src/sword/Sword.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

// Pieces bear the name of the object they were cut from, so the name alone is not enough: only
// active objects with a MeshCollider count.
int ActivePieces(World& w, const std::string& name) {
  int n = 0;
  for (GameObject* go : w.AllObjects())
    if (go->name() == name && go->activeInHierarchy() && go->GetComponent<MeshCollider>()) ++n;
  return n;
}

TEST(SlicingTemplates, RunnerAndBossCarryAnInactiveDoubleThatCutsIntoColouredPieces) {
  struct Case {
    const char* path;
    int pieces;
  };
  // The runner falls into two pieces, the boss into four.
  for (const Case c : {Case{"Runner", 2}, Case{"SaberBoss", 4}}) {
    SCOPED_TRACE(c.path);
    test::TestWorld tw;
    content::RegisterEnemyTemplates(tw.world());
    GameObject* figure = tw->Instantiate(c.path, {0, 0, 10}, quat::identity);
    Transform* found = figure->transform().FindDeep(content::kSlicedDoubleName);
    ASSERT_NE(found, nullptr);
    GameObject& body = found->gameObject();
    EXPECT_FALSE(body.activeSelf());
    const Mesh& mesh = *body.GetComponent<MeshFilter>()->sharedMesh();
    EXPECT_GE(mesh.subMeshCount(), 2);
    const auto& materials = body.GetComponent<MeshRenderer>()->sharedMaterials();
    // One material for each submesh, and the first two differ, so the figure is not of a single
    // colour. The colours checked below must likewise match the vertices one to one.
    ASSERT_EQ(static_cast<int>(materials.size()), mesh.subMeshCount());
    EXPECT_NE(materials[0], materials[1]);
    EXPECT_EQ(mesh.colors().size(), mesh.vertices().size());
    EXPECT_GT(mesh.bounds().size().y, 1.5f);  // the whole figure, feet to head
    // Kept as a number because the body is cut up below, and the list may belong to its renderer.
    const size_t materialCount = materials.size();

    // What a killer does: detach, activate, cut.
    tw.Step();
    body.transform().SetParent(nullptr);
    body.SetActive(true);
    body.GetComponent<MeshCutting>()->DestroyMesh();
    tw.Step();
    EXPECT_EQ(ActivePieces(tw.world(), content::kSlicedDoubleName), c.pieces);
    for (GameObject* go : tw->AllObjects())
      if (go->name() == content::kSlicedDoubleName && go->GetComponent<MeshCollider>()) {
        // Each piece must carry the full material list and a colour for each vertex, or it would
        // lose its look when cut.
        EXPECT_EQ(go->GetComponent<MeshRenderer>()->sharedMaterials().size(), materialCount);
        EXPECT_EQ(go->GetComponent<MeshFilter>()->sharedMesh()->colors().size(),
                  go->GetComponent<MeshFilter>()->sharedMesh()->vertices().size());
      }
  }
}

TEST(SlicingTemplates, TheBoxUnderAShooterIsCuttable) {
  test::TestWorld tw;
  content::RegisterShooterTemplates(tw.world());
  GameObject* shooter = tw->Instantiate("ShooterOnBox", {0, 15, 0}, quat::identity);
  Transform* box = shooter->transform().Find("Box");
  ASSERT_NE(box, nullptr);
  auto* cutting = box->gameObject().GetComponent<MeshCutting>();
  ASSERT_NE(cutting, nullptr);
  tw.Step();
  cutting->DestroyMesh();
  // Checked before the next frame: the box leaves the shooter during the call itself, and the cut
  // is reported once. The pieces are counted only after a step.
  EXPECT_EQ(box->parent(), nullptr);
  EXPECT_EQ(tw.Events("boxcut").size(), 1u);
  tw.Step();
  EXPECT_EQ(ActivePieces(tw.world(), "Box"), 2);
}

TEST(SaberTemplate, TheSwordHoldsItsBladeWithAColliderTaggedSword) {
  test::TestWorld tw;
  GameObject* rig = tw->CreateObject("CameraRig");
  // A default Tuning is used, so no data files are needed.
  Sword* sword = content::BuildSaber(tw.world(), content::Tuning{}, rig->transform());
  ASSERT_NE(sword, nullptr);
  GameObject* root = &sword->gameObject();
  EXPECT_EQ(root->transform().parent(), &rig->transform());
  GameObject* blade = sword->saberMeshObject.get();
  ASSERT_NE(blade, nullptr);
  EXPECT_TRUE(blade->CompareTag("Sword"));
  auto* capsule = blade->GetComponent<CapsuleCollider>();
  ASSERT_NE(capsule, nullptr);
  EXPECT_GT(capsule->height(), 0.5f);
  EXPECT_LT(sword->minZ, sword->maxZ);
  // The sword starts at its own depth offset from the rig, not at the rig's origin.
  EXPECT_FLOAT_EQ(root->transform().localPosition().z, sword->ZOffsetValue);
  tw.Step();
  sword->Disable();
  // The collider and the blade object are checked separately, since each has its own switch.
  EXPECT_FALSE(capsule->enabled());
  EXPECT_FALSE(blade->activeSelf());
}

}  // namespace
