/*
 * Flattens the active canvas hierarchies into arrays and runs layout, hit testing and drawing over
 * them. Nodes are stored depth first, so a parent's rectangle is ready before its children need
 * it, and the same order makes later graphics lie on top. Each node owns one unbroken run in
 * graphics_ and one in selectables_. These arrays hold raw pointers, so code that reads them calls
 * EnsureNodes first, which rebuilds them after a registration change or a move.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

#include "engine/render/RenderSystem.h"

namespace engine {

namespace {

float Cross(Vector2 a, Vector2 b) { return a.x * b.y - a.y * b.x; }

// Either winding; the edges count as inside.
bool InsideQuad(const std::array<Vector2, 4>& q, Vector2 p) {
  // The point is outside once two edges see it on opposite sides. For corners (0,0), (2,0), (2,2),
  // (0,2), the point (1,1) gives 2 at each edge, while (3,1) gives 2 and then -2.
  bool neg = false, pos = false;
  for (size_t i = 0; i < 4; ++i) {
    float c = Cross(q[(i + 1) % 4] - q[i], p - q[i]);
    if (c < 0) neg = true;
    if (c > 0) pos = true;
    // NaN is neither below nor above zero, so without this test a quad with NaN corners would
    // contain every point.
    if (std::isnan(c)) return false;
  }
  return !(neg && pos);
}

// The pixels are white and the shape lives in alpha alone. alphaAt is sampled at pixel centres and
// may return a signed distance, since the clamp turns it into a ramp one pixel wide.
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
  // Another locator may have taken the service since; it is left in place.
  if (world_.GetService<WidgetLocator>() == this) world_.SetService<WidgetLocator>(nullptr);
}

void UiSystem::RegisterCanvas(Canvas* c) {
  // Set before the duplicate check, so registering a known canvas again still forces a rebuild.
  structureDirty_ = true;
  for (auto& r : canvases_)
    if (r.get() == c) return;
  canvases_.emplace_back(c);
  fontsToPrepare_.emplace_back(c);
}

void UiSystem::PrepareFonts() {
  // A nested canvas needs no pass of its own, as the walk from its root covers it.
  for (const Ref<Canvas>& c : fontsToPrepare_)
    if (c && c->isRootCanvas()) PrepareFonts(c->gameObject(), *c);
  fontsToPrepare_.clear();
}

void UiSystem::PrepareFonts(GameObject& go, const Canvas& canvas) {
  for (const auto& c : go.components())
    if (auto* text = dynamic_cast<Text*>(c.get())) {
      const Matrix4x4& m = go.transform().localToWorldMatrix();
      // The screen length of one local unit is the pixel scale: origins at (100,50) and (102,50)
      // give 2. It has to match the formula in Draw, or the glyphs would be prepared at a size
      // that is not drawn.
      const auto o = canvas.WorldToScreen(MultiplyPoint3x4(m, {0, 0, 0}));
      const auto ox = canvas.WorldToScreen(MultiplyPoint3x4(m, {1, 0, 0}));
      if (o && ox) text->PrepareFont(fonts_, std::max(0.05f, glm::length(*ox - *o)));
    }
  for (Transform* child : go.transform().children()) PrepareFonts(child->gameObject(), canvas);
}

void UiSystem::UnregisterCanvas(Canvas* c) {
  structureDirty_ = true;
  // Also drops references that have become empty.
  canvases_.erase(std::remove_if(canvases_.begin(), canvases_.end(), [c](const Ref<Canvas>& r) { return !r || r.get() == c; }),
                  canvases_.end());
}

void UiSystem::EnsureNodes() {
  // The flag is tested first because NodesMoved follows raw pointers that may be stale once a
  // canvas has been unregistered.
  if (structureDirty_ || NodesMoved()) RebuildNodes();
}

bool UiSystem::NodesMoved() const {
  for (size_t i = 0; i < roots_.size(); ++i)
    if (roots_[i]->sortingOrder != rootOrders_[i]) return true;
  for (const Node& n : nodes_) {
    const Transform& t = n.object->transform();
    if (t.parent() != n.parentTransform) return true;
    if (n.parentTransform) {
      const auto& siblings = n.parentTransform->children();
      // Catches reordering, and insertion or removal ahead of this node. A child appended at the
      // end shifts no recorded index, so that case depends on structureDirty_.
      if (n.siblingIndex >= siblings.size() || siblings[n.siblingIndex] != &t) return true;
    }
  }
  return false;
}

void UiSystem::RebuildNodes() {
  structureDirty_ = false;
  roots_.clear();
  for (const auto& r : canvases_)
    if (r && r->isActiveAndEnabled() && r->isRootCanvas()) roots_.push_back(r.get());
  // Stable, so canvases with equal sortingOrder keep their registration order.
  std::stable_sort(roots_.begin(), roots_.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  rootOrders_.clear();
  for (Canvas* c : roots_) rootOrders_.push_back(c->sortingOrder);
  nodes_.clear();
  graphics_.clear();
  selectables_.clear();
  for (Canvas* c : roots_) AddNodes(c->gameObject(), *c, -1);
  nodeRects_.clear();  // laid out again before drawing
}

// An inactive object, or one without a RectTransform, leaves out its whole subtree.
void UiSystem::AddNodes(GameObject& go, Canvas& root, int parent) {
  if (!go.activeInHierarchy()) return;
  RectTransform* rt = go.GetComponent<RectTransform>();
  if (!rt) return;
  Node n;
  n.object = &go;
  n.rect = rt;
  n.canvas = &root;
  n.parent = parent;
  n.parentTransform = go.transform().parent();
  if (n.parentTransform) {
    const auto& siblings = n.parentTransform->children();
    n.siblingIndex = static_cast<size_t>(std::find(siblings.begin(), siblings.end(), &go.transform()) - siblings.begin());
  }
  auto* canvas = go.GetComponent<Canvas>();
  // Nested and world-space canvases are laid out like ordinary nodes.
  n.drivenByCanvas = canvas && canvas->isRootCanvas() && canvas->renderMode != RenderMode::WorldSpace;
  // With 5 graphics listed so far and 2 on this object, firstGraphic is 5 and graphicCount becomes
  // 2. Disabled components are listed too, so users of the lists check for that themselves.
  n.firstGraphic = static_cast<uint32_t>(graphics_.size());
  n.firstSelectable = static_cast<uint32_t>(selectables_.size());
  for (const auto& c : go.components()) {
    if (auto* g = dynamic_cast<Graphic*>(c.get())) graphics_.push_back(g);
    if (auto* s = dynamic_cast<Selectable*>(c.get())) selectables_.push_back(s);
  }
  n.graphicCount = static_cast<uint32_t>(graphics_.size()) - n.firstGraphic;
  n.selectableCount = static_cast<uint32_t>(selectables_.size()) - n.firstSelectable;
  // Children get an index rather than a pointer, because nodes_ may reallocate while they are
  // added.
  const int index = static_cast<int>(nodes_.size());
  nodes_.push_back(n);
  for (Transform* ch : go.transform().children()) AddNodes(ch->gameObject(), root, index);
}

void UiSystem::Layout() {
  EnsureNodes();
  nodeRects_.resize(nodes_.size());
  // Canvases go first, since the nodes they drive skip SyncWithin below.
  for (Canvas* c : roots_) c->Refresh();
  for (size_t i = 0; i < nodes_.size(); ++i) {
    const Node& n = nodes_[i];
    const Rect parent = n.parent >= 0 ? nodeRects_[static_cast<size_t>(n.parent)] : Rect{};
    if (!n.drivenByCanvas) n.rect->SyncWithin(parent);
    nodeRects_[i] = n.rect->RectWithin(parent);
  }
}

// Refreshes the node list but does not run Layout, so callers that moved rectangles lay out first.
Graphic* UiSystem::RaycastTopmost(Vector2 screen) {
  EnsureNodes();
  Graphic* hit = nullptr;
  for (Graphic* g : graphics_)
    if (g->raycastTarget && g->isActiveAndEnabled() && InsideQuad(g->rectTransform()->GetScreenCorners(), screen))
      hit = g;  // later draws are on top
  return hit;
}

bool UiSystem::IsPointerOverWidget() { return RaycastTopmost(world_.input().pointerPosition()) != nullptr; }

Selectable* UiSystem::SelectableAt(Vector2 screen) {
  Graphic* g = RaycastTopmost(screen);
  if (!g) return nullptr;
  // The nearest enabled selectable wins even when it is not interactable. HandlePointer then
  // ignores the press instead of passing it to a widget further up or behind.
  for (Transform* t = &g->transform(); t; t = t->parent())
    for (const auto& c : t->gameObject().components())
      if (auto* s = dynamic_cast<Selectable*>(c.get()); s && s->isActiveAndEnabled()) return s;
  return nullptr;
}

void UiSystem::HandlePointer() {
  InputState& in = world_.input();
  Vector2 p = in.pointerPosition();
  if (in.pointerPressed()) {
    // A new press while one is still tracked drops the old one without a click.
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
  // Tested again each frame, so sliding off the widget, or another one covering it, cancels the
  // click.
  bool inside = SelectableAt(p) == s;
  if (in.pointerHeld() && !in.pointerReleased()) {
    s->SetPointerState(true, inside);
    // On the press frame OnPointerDown already received this position.
    if (!in.pointerPressed() && s->IsInteractable()) s->OnPointerDrag(p);
  }
  // A press and release within one frame skips the branch above and still clicks here. The second
  // test ends a press whose release was never reported.
  if (in.pointerReleased() || !in.pointerHeld()) {
    s->SetPointerState(false, false);
    // Cleared before the click, whose listeners may unload the scene; s is not used afterwards.
    pressed_ = nullptr;
    if (inside && s->IsInteractable()) s->OnPointerClick();
  }
}

void UiSystem::OnAfterUpdate(float) {
  Layout();
  HandlePointer();
}

void UiSystem::OnRender() {
  // Click listeners and other late changes may have altered the interface since OnAfterUpdate.
  Layout();
  Draw(queue_);
  // The queue is kept here too: headless runs and tests read it without a renderer.
  if (auto* renderer = world_.FindSystem<RenderSystem>())
    for (const OverlayBatch& b : queue_.batches()) {
      OverlayBatch& out = renderer->overlay().Batch(b.image);
      // Appended, so vertices already in the renderer's batch stay.
      out.vertices.insert(out.vertices.end(), b.vertices.begin(), b.vertices.end());
    }
}

void UiSystem::OnSceneUnload() {
  pressed_ = nullptr;
  canvases_.clear();
  fontsToPrepare_.clear();
  roots_.clear();
  rootOrders_.clear();
  nodes_.clear();
  graphics_.clear();
  selectables_.clear();
  // The next EnsureNodes rebuilds before anything reads the emptied lists. Fonts and generated
  // sprites outlive the scene.
  structureDirty_ = true;
}

void UiSystem::Draw(OverlayQueue& queue) {
  queue.Clear();
  // Layout ran this frame (OnRender) or the caller ran it; the node list is current.
  EnsureNodes();
  // RebuildNodes empties nodeRects_, so differing sizes mean the new nodes have not been laid out.
  if (nodeRects_.size() != nodes_.size()) Layout();
  if (!fontsToPrepare_.empty()) PrepareFonts();
  for (size_t i = 0; i < nodes_.size(); ++i) {
    const Node& n = nodes_[i];
    if (n.graphicCount == 0 && n.selectableCount == 0) continue;
    Graphic* own = n.graphicCount ? graphics_[n.firstGraphic] : nullptr;
    // Tints come before the graphics are compared, so a colour set on this node's graphic is drawn
    // this frame.
    for (uint32_t k = 0; k < n.selectableCount; ++k) selectables_[n.firstSelectable + k]->ApplyTint(own);
    const Canvas& c = *n.canvas;
    const Transform& t = n.object->transform();
    const Matrix4x4& m = t.localToWorldMatrix();
    auto toScreen = [&](Vector2 l) { return c.WorldToScreen(MultiplyPoint3x4(m, {l.x, l.y, 0})); };
    std::optional<Vector2> o, ox;
    for (uint32_t k = 0; k < n.graphicCount; ++k) {
      Graphic* g = graphics_[n.firstGraphic + k];
      if (!g->isActiveAndEnabled()) continue;
      if (!o) {
        o = toScreen({0, 0});
        ox = toScreen({1, 0});
      }
      // Without screen points for the origin and unit step there is no pixel scale, so the node is
      // not drawn.
      if (!o || !ox) break;
      const float pixelScale = std::max(0.05f, glm::length(*ox - *o));
      const UiDrawContext ctx{*this, pixelScale, nodeRects_[i]};
      bool rebuilt = false;
      const bool changed = g->InputsChanged(ctx);  // always asked, so it keeps what it read
      if (!g->meshValid_ || changed) {
        g->mesh_.clear();
        g->image_.reset();
        g->Populate(ctx, g->mesh_, g->image_);
        g->meshValid_ = true;
        rebuilt = true;
      }
      if (g->mesh_.empty()) continue;
      // Camera canvases follow their camera: their screen vertices are redone every frame.
      const bool moved = !g->screenValid_ || g->screenTransformVersion_ != t.version() || c.usesCamera();
      if (rebuilt || moved) {
        Vector2 snap{0, 0};
        // An origin at (10.4, 20.6) gives a shift of (-0.4, 0.4). The whole mesh moves by it,
        // which keeps the spacing between vertices.
        if (g->pixelSnap()) snap = Vector2(std::round(o->x), std::round(o->y)) - *o;
        g->screen_.clear();
        g->screen_.reserve(g->mesh_.size());
        for (const UiVertex& v : g->mesh_) {
          std::optional<Vector2> s = toScreen(v.position);
          // A vertex with no screen point collapses onto the origin, keeping the vertex count and
          // so the grouping of those after it.
          if (!s) s = o;
          g->screen_.push_back({s->x + snap.x, s->y + snap.y, v.uv.x, v.uv.y, v.color.r, v.color.g, v.color.b, v.color.a});
        }
        g->screenValid_ = true;
        g->screenTransformVersion_ = t.version();
      }
      OverlayBatch& batch = queue.Batch(g->image_);
      batch.vertices.insert(batch.vertices.end(), g->screen_.begin(), g->screen_.end());
    }
  }
}

std::optional<Vector2> UiSystem::ScreenCenterOf(std::string_view objectName) const {
  // Looking up a widget by name brings the node list up to date first, as drawing would.
  const_cast<UiSystem*>(this)->EnsureNodes();
  // With duplicate names the first in draw order that has a finite centre wins. Inactive objects
  // are not in the list and so are not found.
  for (const Node& n : nodes_)
    if (n.object->name() == objectName) {
      Vector2 centre = n.rect->screenCenter();
      if (std::isfinite(centre.x) && std::isfinite(centre.y)) return centre;
    }
  return std::nullopt;
}

const Sprite& UiSystem::CircleSprite() {
  if (!circle_) {
    const int n = 64;
    Sprite s;
    s.image = MakeImage(n, n, [](float x, float y) {
      float d = std::hypot(x - n * 0.5f, y - n * 0.5f);
      // Alpha is full up to 31 pixels from the centre, half at 31.5 and zero from 32.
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
  // Two corners plus a 2 pixel middle left for slicing to stretch: radius 16 gives a 34 pixel
  // image.
  int n = radius * 2 + 2;
  float r = static_cast<float>(radius);
  Sprite s;
  s.image = MakeImage(n, n, [n, r](float x, float y) {
    // Distance outside the rounded corner's arc, with one pixel of anti-aliasing.
    float cx = std::clamp(x, r, static_cast<float>(n) - r), cy = std::clamp(y, r, static_cast<float>(n) - r);
    // Along the straight sides only one axis counts. With radius 4 the centre of an edge pixel is
    // 3.5 away, giving 4 - 3.5 + 0.5 = 1, while the corner pixel is 4.95 away and clamps to 0.
    return r - std::hypot(x - cx, y - cy) + 0.5f;
  });
  s.border = Vector4(r, r, r, r);
  // Map entries do not move on insertion, so references returned earlier stay valid.
  return rounded_[radius] = s;
}

}  // namespace engine
