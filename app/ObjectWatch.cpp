/*
 * Resolves each watched name afresh every frame instead of keeping pointers, so objects that
 * spawn, die or switch off between frames are still followed.
 */
#include "app/ObjectWatch.h"

using namespace engine;

void ObjectWatch::OnEndFrame() {
  for (const std::string& name : names) {
    GameObject* go = world_.Find(name);
    if (!go)
      for (GameObject* candidate : world_.AllObjects())
        if (candidate->name() == name && !candidate->destroyPending()) {
          go = candidate;
          break;
        }
    Json fields = {{"name", name}};
    if (go) {
      const Vector3 p = go->transform().position();
      const Vector3 e = go->transform().localEulerAngles();
      fields["position"] = {p.x, p.y, p.z};
      fields["euler"] = {e.x, e.y, e.z};
    }
    // The && stops at a null go, giving false without touching it.
    fields["active"] = go && go->activeInHierarchy();
    world_.trace().Emit("watch", fields);
  }
}
