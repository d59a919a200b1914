/*
 * Builds the bot's view of a frame from the live game objects: screens, saber, projectiles and
 * enemies, with the times at which they first showed, so planners can wait out the reaction delay.
 * Edge times conditions that switch on and off; SightingClock times objects by serial. Each clock
 * needs Seen for the objects present and then one Sweep per look.
 */
#include "src/autoplay/Perception.h"

#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "src/enemies/EnemyBehaviour.h"
#include "src/enemies/Runner.h"
#include "src/enemies/StrokeCut.h"
#include "src/game/GameManager.h"
#include "src/player/ForceTutorial.h"
#include "src/player/Hand.h"
#include "src/presentation/ObjectPooler.h"
#include "src/projectiles/Bullet.h"
#include "src/sword/Sword.h"
#include "src/ui/UIController.h"

using namespace engine;

// Returns the time since which this serial has been in sight without a break; a new serial starts
// at now.
double SightingClock::Seen(uint64_t serial, double now, Vector3 mark) {
  for (Entry& e : entries_)
    if (e.serial == serial) {
      // The product of both lengths turns the cosine limit into a plain dot product test: two
      // marks of length 10 restart the time when their dot product is below 85. A zero mark makes
      // m 0 and never restarts it.
      const float m = Magnitude(e.mark) * Magnitude(mark);
      // More than about 30 degrees of turn: not the flight first seen.
      if (m > 0 && Dot(e.mark, mark) < 0.85f * m) e.since = now;
      // Each look compares with the previous one, so a gentle curve keeps its time however far it
      // turns in total.
      e.mark = mark;
      e.seen = true;
      return e.since;
    }
  entries_.push_back({serial, now, mark, true});
  return now;
}

// Drops entries not seen since the last sweep, compacting in place; kept never runs ahead of the
// entry being read.
void SightingClock::Sweep() {
  size_t kept = 0;
  for (Entry& e : entries_)
    if (e.seen) {
      // Cleared so that the entry must be seen again to survive the next sweep.
      e.seen = false;
      entries_[kept++] = e;
    }
  entries_.resize(kept);
}

// Stamps the time only when the condition turns on; while it stays on, the first time is kept.
void Perception::Edge(bool on, bool& flag, double& since) {
  if (on && !flag) since = now_;
  flag = on;
}

namespace {
bool Showing(const Ref<GameObject>& screen) { return screen && screen->activeInHierarchy(); }
}  // namespace

void Perception::Look(World& world, double now) {
  now_ = now;
  // After a scene load the old sightings no longer apply. Lowering the flags makes a condition
  // that holds in the new scene count as newly seen.
  if (world.sceneLoads() != sceneLoads_) {
    sceneLoads_ = world.sceneLoads();
    projectileClock_.Clear();
    enemyClock_.Clear();
    arrivalClock_.Clear();
    tutorial_ = world.FindObjectOfType<ForceTutorial>(true);
    homeScreen = endScreen = failScreen = throwReady = parryWindow = attackMode = meleeDemand = false;
  }

  // The screens.
  const bool wasScreen = homeScreen || endScreen || failScreen;
  UIController* ui = UIController::instance;
  homeScreen = ui && ui->HomeScreenShown();
  endScreen = ui && Showing(ui->EndScreeen);
  failScreen = ui && Showing(ui->FailScreen);
  // The three screens share one time: going straight from one to another keeps the earlier stamp.
  if ((homeScreen || endScreen || failScreen) && !wasScreen) screenSince = now;
  // The tutorial stays "on" once shown; what shows is its text, faded out when it is dismissed.
  const Text* tutorialText = tutorial_ ? tutorial_->GetComponent<Text>() : nullptr;
  tutorialShown = tutorialText && tutorial_->TutorialOn() && tutorial_->gameObject().activeInHierarchy() &&
                  tutorialText->color.a > 0;
  Button* throwButton = ui ? ui->SwordThrowButton() : nullptr;
  Edge(throwButton && throwButton->IsInteractable(), throwReady, throwReadySince);
  hand = Hand::instance;
  forceOn = hand && hand->ForceActive();
  forceReach = hand ? hand->m_attackRange : 0;

  // The saber and what it is asked for.
  sword = Sword::instance;
  Edge(sword && sword->ParryWindowOpen(), parryWindow, parryWindowSince);
  // Without a saber TapTap is only a filler; parryWindow is false then.
  parryDemand = sword ? sword->DemandedParrySwipe() : InputType::TapTap;
  Edge(sword && sword->InAttackMode(), attackMode, attackModeSince);
  // attackMode can be true only with a saber, so the pointer is not null here.
  slashDue = attackMode && sword->SecondsUntilNextSlash() <= 0;
  lastSlash = sword ? sword->LastSlashDirection() : InputType::TapTap;

  // Projectiles flying at the player: the rifles' bullets and the glove guns' gloves.
  projectiles.clear();
  if (ObjectPooler* pools = ObjectPooler::instance)
    for (PoolId id : {PoolId::RifleBullets, PoolId::GloveProjectiles}) {
      const auto index = static_cast<size_t>(id);
      if (index >= pools->PoolObjectList.size()) continue;
      for (const Ref<GameObject>& copy : pools->PoolObjectList[index].m_PoolList) {
        GameObject* go = copy.get();
        // Inactive copies are not marked as seen, so the sweep forgets them and a copy that is
        // used again starts with a fresh time.
        if (!go || !go->activeInHierarchy()) continue;
        auto* bullet = go->GetComponent<Bullet>();
        Rigidbody* body = bullet ? bullet->m_rigidBody.get() : nullptr;
        if (!body || !bullet->CanDamage()) continue;
        const Vector3 v = body->velocity();
        // The velocity serves as the mark, so a projectile that turns sharply between two looks
        // must wait out the reaction delay again.
        projectiles.push_back({bullet, go->transform().position(), v, projectileClock_.Seen(go->serial(), now, v)});
      }
    }
  projectileClock_.Sweep();

  // The enemies, as the game manager knows its characters.
  runners.clear();
  walkers.clear();
  enemies = 0;
  // Rebuilt from the runners on each look rather than through Edge, because its time is a runner's
  // arrival.
  meleeDemand = false;
  GameManager* gm = GameManager::instance;
  GameObject* player = gm ? gm->PlayerCharacter.get() : nullptr;
  if (gm)
    for (const Ref<CharacterBehaviour>& c : gm->CharacterRefs()) {
      auto* enemy = dynamic_cast<EnemyBehaviour*>(c.get());
      if (!enemy || !enemy->gameObject().activeInHierarchy()) continue;
      ++enemies;
      const uint64_t serial = enemy->gameObject().serial();
      const double since = enemyClock_.Seen(serial, now);
      if (const auto* cut = enemy->GetComponent<StrokeCut>()) {
        const Vector3 at = enemy->transform().position();
        // With no player to measure from, 1e9 places the walker very far away.
        walkers.push_back({cut, at, player ? Distance(at, player->transform().position()) : 1e9f, since});
        continue;
      }
      auto* runner = dynamic_cast<Runner*>(enemy);
      if (!runner || runner->isEnemyDead) continue;
      RunnerSeen seen{runner, runner->transform().position(), runner->hasReachedPlayer, runner->m_inputTypeCalled,
                      since, 0};
      if (seen.arrived) {
        // Only arrived runners touch this clock, so its time starts at the arrival and not at
        // first sight.
        seen.arrivedAt = arrivalClock_.Seen(serial, now);
        // The finisher answers the runner that arrived last (its demand is the one that counts).
        if (!meleeDemand || seen.arrivedAt >= meleeSince) {
          // Arrivals at 10.0 and 10.5 leave the demand of 10.5; on a tie the later one in the list
          // wins.
          meleeDirection = seen.demand;
          meleeSince = seen.arrivedAt;
        }
        meleeDemand = true;
      }
      runners.push_back(seen);
    }
  // Swept after the whole loop, when the enemies present have been marked. With no game manager
  // nothing is marked and both clocks empty.
  enemyClock_.Sweep();
  arrivalClock_.Sweep();
}
