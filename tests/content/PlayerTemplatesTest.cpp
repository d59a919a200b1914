// The player's figure, its clips and its place in the real scene.
#include <gtest/gtest.h>

#include <string>

#include "content/GameScene.h"
#include "content/templates/Player.h"
#include "engine/animation/Animator.h"
#include "engine/core/Transform.h"
#include "engine/platform/PreferencesStore.h"
#include "engine/ui/Button.h"
#include "src/enemies/DamageCollider.h"
#include "src/enemies/Enemy.h"
#include "src/game/GameManager.h"
#include "src/game/PlayerManager.h"
#include "src/player/MoveController.h"
#include "src/player/PlayerAnimationComponent.h"
#include "src/player/PlayerCharacter.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

// Every curve of every state's clip names a joint of the figure, and the clip moves it: two
// moments of a clip give different poses (motion, not a pose swap).
TEST(PlayerTemplatesTest, EveryClipMovesJointsTheFigureHas) {
  test::TestWorld tw;
  tw->resources().SetDataDirectories({DEFLECT_TEST_DATA_DIR});
  content::RegisterPlayerTemplates(tw.world());
  GameObject* figure = tw->Instantiate(content::kPlayerFigureTemplate);
  ASSERT_TRUE(figure);
  auto* animator = figure->GetComponent<Animator>();
  ASSERT_TRUE(animator && animator->controller);
  EXPECT_EQ(figure->GetComponent<PlayerAnimationComponent>()->Animator(), animator);
  const AnimatorController& c = *animator->controller;
  for (AnimState s : {AnimState::idle, AnimState::walk, AnimState::die, AnimState::dance}) {
    SCOPED_TRACE(static_cast<int>(s));
    const char* name[] = {"", "idle", "walk", "die", "dance"};
    int index = c.FindState(name[static_cast<int>(s)]);
    ASSERT_GE(index, 0);
    const AnimationClip& clip = *c.states()[static_cast<size_t>(index)].clip;
    for (const TransformCurve& curve : clip.curves())
      EXPECT_TRUE(FindByPath(figure->transform(), curve.path)) << curve.path;
    Pose early, late;
    clip.Sample(0.0, early);
    clip.Sample(clip.length * 0.4, late);
    int moved = 0;
    for (const auto& [path, pose] : early) {
      const LocalPose& other = late.at(path);
      if (pose.hasRotation && Angle(pose.rotation, other.rotation) > 2.0f) ++moved;
      if (pose.hasPosition && Distance(pose.position, other.position) > 0.005f) ++moved;
    }
    EXPECT_GE(moved, 2);
  }
  // The state follows "AnimStateInt".
  figure->GetComponent<PlayerAnimationComponent>()->SelectAnimState(AnimState::dance);
  tw.Step(20);
  EXPECT_TRUE(animator->IsInState("dance"));
}

TEST(PlayerTemplatesTest, TheSwordPoseHasAStateForEachPoseNumber) {
  test::TestWorld tw;
  tw->resources().SetDataDirectories({DEFLECT_TEST_DATA_DIR});
  auto c = AnimatorController::Load("animations/PlayerSword.json");
  ASSERT_TRUE(c);
  GameObject* sword = tw->CreateObject("Sword");
  auto* animator = sword->AddComponent<Animator>();
  animator->controller = c;
  const char* states[] = {"idle", "parryLeft", "parryRight", "slashStraight", "slashLeftToRight", "slashRightToLeft"};
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(states[i]);
    animator->SetInteger("AnimStateInt", i);
    tw.Step(3);
    EXPECT_TRUE(animator->IsInState(states[i]));
  }
}

// In the real scene: the enemies' player is the one with the player character, its figure is
// animated through it, its movement controller stands apart, and an idle player on level 1
// is shot at and hit within 30 s.
TEST(PlayerTemplatesTest, InTheSceneAnIdlePlayerIsShotAtAndHitWithinThirtySeconds) {
  test::TestWorld tw;
  PreferencesStore prefs;
  content::SceneError error;
  tw->SetService<PreferencesStore>(&prefs);
  tw->SetService<content::SceneError>(&error);
  tw->resources().SetDataDirectories({DEFLECT_TEST_DATA_DIR});
  tw->SetSceneBuilder(&content::BuildGameScene);
  tw->LoadScene();
  tw.Step();
  ASSERT_FALSE(error.failed()) << error.message;
  GameObject* player = GameManager::instance->PlayerCharacter.get();
  ASSERT_TRUE(player);
  EXPECT_EQ(EnemyKind<Enemy>::Player.get(), player);
  auto* character = player->GetComponent<PlayerCharacter>();
  ASSERT_TRUE(character);
  auto* move = dynamic_cast<MoveController*>(character->characterControllerObject.get());
  ASSERT_TRUE(move);
  EXPECT_FALSE(move->transform().IsChildOf(&player->transform()));
  EXPECT_TRUE(move->Body->transform().IsChildOf(&player->transform()));
  EXPECT_TRUE(dynamic_cast<PlayerAnimationComponent*>(character->animatorObject.get()));
  ASSERT_TRUE(tw->FindObjectOfType<DamageCollider>());

  tw->Find("PlayButton")->GetComponent<Button>()->onClick.Invoke();
  tw.RunFor(30);
  int shots = static_cast<int>(tw.Events("shot").size()), hits = 0;
  for (const Json& e : tw.Events("bullet")) hits += e.value("event", "") == "hitPlayer" && e.value("canDamage", false);
  EXPECT_GE(shots, 3);
  EXPECT_GE(hits, 1);
  EXPECT_LT(PlayerManager::instance ? PlayerManager::instance->CurrentLives() : 3, 3);
  EXPECT_EQ(tw.Events("pattern").size(), static_cast<size_t>(shots));  // one queued a shot
}

}  // namespace
