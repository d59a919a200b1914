#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

#include "engine/render/RenderSystem.h"

namespace engine {

namespace {

float Cross(Vector2 a, Vector2 b) { return a.x * b.y - a.y * b.x; }

// Either winding; the edges count as inside.
bool InsideQuad(const std::array<Vector2, 4>& q, Vector2 p) {
  bool neg = false, pos = false;
  for (size_t i = 0; i < 4; ++i) {
    float c = Cross(q[(i + 1) % 4] - q[i], p - q[i]);
    if (c < 0) neg = true;
    if (c > 0) pos = true;
    if (std::isnan(c)) return false;
  }
  return !(neg && pos);
}

std::shared_ptr<OverlayImage> MakeImage(int w, int h, const std::function<float(float, float)>& alphaAt) {
  auto img = std::make_shared<OverlayImage>();
  img->width = w;
  img->height = h;
  img->rgba.resize(static_cast<size_t>(w * h * 4));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      size_t i = static_cast<size_t>((y * w + x) * 4);
      img->rgba[i] = img->rgba[i + 1] = img->rgba[i + 2] = 255;
      float a = std::clamp(alphaAt(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f), 0.0f, 1.0f);
      img->rgba[i + 3] = static_cast<uint8_t>(std::lround(a * 255));
    }
  return img;
}

}  // namespace

UiSystem::UiSystem(World& world) : world_(world) { world_.SetService<WidgetLocator>(this); }

UiSystem::~UiSystem() {
  if (world_.GetService<WidgetLocator>() == this) world_.SetService<WidgetLocator>(nullptr);
}

void UiSystem::RegisterCanvas(Canvas* c) {
  for (auto& r : canvases_)
    if (r.get() == c) return;
  canvases_.emplace_back(c);
}

void UiSystem::UnregisterCanvas(Canvas* c) {
  canvases_.erase(std::remove_if(canvases_.begin(), canvases_.end(), [c](const Ref<Canvas>& r) { return !r || r.get() == c; }),
                  canvases_.end());
}

std::vector<Canvas*> UiSystem::SortedCanvases() const {
  std::vector<Canvas*> out;
  for (const auto& r : canvases_)
    if (r && r->isActiveAndEnabled() && r->isRootCanvas()) out.push_back(r.get());
  std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  return out;
}

void UiSystem::Walk(Canvas& root, const std::function<void(GameObject&)>& visit) const {
  std::function<void(GameObject&)> rec = [&](GameObject& go) {
    if (!go.activeInHierarchy() || !go.GetComponent<RectTransform>()) return;
    visit(go);
    for (Transform* ch : go.transform().children()) rec(ch->gameObject());
  };
  rec(root.gameObject());
}

void UiSystem::Layout() {
  for (Canvas* c : SortedCanvases()) {
    c->Refresh();
    Walk(*c, [](GameObject& go) { go.GetComponent<RectTransform>()->Sync(); });
  }
}

Graphic* UiSystem::RaycastTopmost(Vector2 screen) {
  Graphic* hit = nullptr;
  for (Canvas* c : SortedCanvases())
    Walk(*c, [&](GameObject& go) {
      for (Graphic* g : go.GetComponents<Graphic>())
        if (g->raycastTarget && g->isActiveAndEnabled() && InsideQuad(g->rectTransform()->GetScreenCorners(), screen))
          hit = g;  // later draws are on top
    });
  return hit;
}

bool UiSystem::IsPointerOverWidget() { return RaycastTopmost(world_.input().pointerPosition()) != nullptr; }

Selectable* UiSystem::SelectableAt(Vector2 screen) {
  Graphic* g = RaycastTopmost(screen);
  if (!g) return nullptr;
  for (Transform* t = &g->transform(); t; t = t->parent())
    for (Selectable* s : t->gameObject().GetComponents<Selectable>())
      if (s->isActiveAndEnabled()) return s;
  return nullptr;
}

void UiSystem::HandlePointer() {
  InputState& in = world_.input();
  Vector2 p = in.pointerPosition();
  if (in.pointerPressed()) {
    if (pressed_) pressed_->SetPointerState(false, false);
    Selectable* s = SelectableAt(p);
    pressed_ = (s && s->IsInteractable()) ? s : nullptr;
    if (pressed_) {
      pressed_->SetPointerState(true, true);
      pressed_->OnPointerDown(p);
    }
  }
  if (!pressed_) return;
  Selectable* s = pressed_.get();
  bool inside = SelectableAt(p) == s;
  if (in.pointerHeld() && !in.pointerReleased()) {
    s->SetPointerState(true, inside);
    if (!in.pointerPressed() && s->IsInteractable()) s->OnPointerDrag(p);
  }
  if (in.pointerReleased() || !in.pointerHeld()) {
    s->SetPointerState(false, false);
    pressed_ = nullptr;
    if (inside && s->IsInteractable()) s->OnPointerClick();
  }
}

void UiSystem::OnAfterUpdate(float) {
  Layout();
  HandlePointer();
}

void UiSystem::OnRender() {
  Layout();
  Draw(queue_);
  // The queue is kept here too: headless runs and tests read it without a renderer.
  if (auto* renderer = world_.FindSystem<RenderSystem>())
    for (const OverlayBatch& b : queue_.batches()) {
      OverlayBatch& out = renderer->overlay().Batch(b.image);
      out.vertices.insert(out.vertices.end(), b.vertices.begin(), b.vertices.end());
    }
}

void UiSystem::OnSceneUnload() {
  pressed_ = nullptr;
  canvases_.clear();
}

void UiSystem::Draw(OverlayQueue& queue) {
  queue.Clear();
  std::vector<UiVertex> local;
  for (Canvas* c : SortedCanvases()) {
    Walk(*c, [&](GameObject& go) {
      for (Selectable* s : go.GetComponents<Selectable>()) s->ApplyTint();
      for (Graphic* g : go.GetComponents<Graphic>()) {
        if (!g->isActiveAndEnabled()) continue;
        const Matrix4x4& m = go.transform().localToWorldMatrix();
        auto toScreen = [&](Vector2 l) { return c->WorldToScreen(MultiplyPoint3x4(m, {l.x, l.y, 0})); };
        std::optional<Vector2> o = toScreen({0, 0}), ox = toScreen({1, 0});
        if (!o || !ox) continue;
        float pixelScale = std::max(0.05f, glm::length(*ox - *o));
        local.clear();
        std::shared_ptr<const OverlayImage> image;
        g->Populate(UiDrawContext{*this, pixelScale}, local, image);
        if (local.empty()) continue;
        Vector2 snap{0, 0};
        if (g->pixelSnap()) snap = Vector2(std::round(o->x), std::round(o->y)) - *o;
        OverlayBatch& batch = queue.Batch(image);
        for (const UiVertex& v : local) {
          std::optional<Vector2> s = toScreen(v.position);
          if (!s) s = o;
          batch.vertices.push_back({s->x + snap.x, s->y + snap.y, v.uv.x, v.uv.y, v.color.r, v.color.g, v.color.b, v.color.a});
        }
      }
    });
  }
}

std::optional<Vector2> UiSystem::ScreenCenterOf(std::string_view objectName) const {
  std::optional<Vector2> found;
  for (Canvas* c : SortedCanvases())
    Walk(*c, [&](GameObject& go) {
      if (!found && go.name() == objectName) {
        Vector2 centre = go.GetComponent<RectTransform>()->screenCenter();
        if (std::isfinite(centre.x) && std::isfinite(centre.y)) found = centre;
      }
    });
  return found;
}

const Sprite& UiSystem::CircleSprite() {
  if (!circle_) {
    const int n = 64;
    Sprite s;
    s.image = MakeImage(n, n, [](float x, float y) {
      float d = std::hypot(x - n * 0.5f, y - n * 0.5f);
      return n * 0.5f - d;  // one pixel of anti-aliasing at the rim
    });
    circle_ = s;
  }
  return *circle_;
}

const Sprite& UiSystem::RoundedRectSprite(int radius) {
  radius = std::max(1, radius);
  auto it = rounded_.find(radius);
  if (it != rounded_.end()) return it->second;
  int n = radius * 2 + 2;
  float r = static_cast<float>(radius);
  Sprite s;
  s.image = MakeImage(n, n, [n, r](float x, float y) {
    // Distance outside the rounded corner's arc, with one pixel of anti-aliasing.
    float cx = std::clamp(x, r, static_cast<float>(n) - r), cy = std::clamp(y, r, static_cast<float>(n) - r);
    return r - std::hypot(x - cx, y - cy) + 0.5f;
  });
  s.border = Vector4(r, r, r, r);
  return rounded_[radius] = s;
}

}  // namespace engine
