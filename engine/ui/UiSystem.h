#pragma once
// UiSystem: lays out every canvas, delivers the primary pointer to widgets and fills the
// overlay queue each frame. Created on first use (any Canvas creates it); registers itself
// as the world's WidgetLocator so the scripted input can click a widget by object name.
//
// Frame: after the updates (OnAfterUpdate) it lays out and hit-tests the pointer, so click
// listeners run in the same frame as the touch, after Tick and routines; at render it lays
// out again and draws the visible widgets in canvas order, then hierarchy order.
//
// Cost: the active interface hierarchy is kept as a flat list of nodes with their widgets,
// rebuilt only when an interface component is enabled, disabled, added or removed, a node
// moves in the hierarchy or a canvas's sortingOrder changes (checked each frame by comparing
// each node's parent and place).
// Layout walks that list without searching components and writes a Transform only when the
// rectangle moved; a graphic's mesh is rebuilt only when what it reads changed (text, size,
// anchors, colour), and its screen vertices only when it or the canvas moved. A steady frame
// allocates nothing.
#include <map>
#include <optional>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "engine/platform/WidgetLocator.h"
#include "engine/render/Overlay.h"
#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Canvas;
class Selectable;

class UiSystem : public WorldSystem, public WidgetLocator {
 public:
  explicit UiSystem(World& world);
  ~UiSystem() override;

  int order() const override { return system_order::kInterface; }
  void OnAfterUpdate(float dt) override;
  void OnRender() override;
  void OnSceneUnload() override;

  // What the last render filled; also handed to the renderer's overlay when one runs.
  const OverlayQueue& overlay() const { return queue_; }
  FontLibrary& fonts() { return fonts_; }

  void RegisterCanvas(Canvas* c);
  void UnregisterCanvas(Canvas* c);

  // Brings every rectangle's Transform up to date with the current screen size.
  void Layout();
  // Topmost active raycast-target graphic under a screen point, or null.
  Graphic* RaycastTopmost(Vector2 screen);
  bool IsPointerOverWidget();
  // The selectable a press at this point goes to, or null.
  Selectable* SelectableAt(Vector2 screen);
  // Fills a queue with the current frame's widgets (what OnRender does).
  void Draw(OverlayQueue& queue);

  std::optional<Vector2> ScreenCenterOf(std::string_view objectName) const override;

  // Shared generated sprites: a soft-edged disc, and a rounded rectangle (sliced) whose
  // corner radius is in image pixels.
  const Sprite& CircleSprite();
  const Sprite& RoundedRectSprite(int radius);

  // Interface components call this when they are enabled or disabled: the node list is
  // rebuilt before it is next used.
  void MarkStructureChanged() { structureDirty_ = true; }

 private:
  // An active object with a RectTransform under an active root canvas, in draw order.
  struct Node {
    GameObject* object = nullptr;
    RectTransform* rect = nullptr;
    Canvas* canvas = nullptr;  // its root canvas
    int parent = -1;           // index of the parent node; -1 for a root canvas
    Transform* parentTransform = nullptr;
    size_t siblingIndex = 0;  // its place among the parent's children when listed
    bool drivenByCanvas = false;
    uint32_t firstGraphic = 0, graphicCount = 0, firstSelectable = 0, selectableCount = 0;
  };
  // Rebuilds the node list when it is stale.
  void EnsureNodes();
  void RebuildNodes();
  void AddNodes(GameObject& go, Canvas& root, int parent);
  bool NodesMoved() const;
  void HandlePointer();
  // The glyph atlases of every text under a newly registered canvas, hidden ones too, at the
  // pixel scale they would be drawn at now: a panel or a button shown mid-fight then draws
  // without rasterising glyphs.
  void PrepareFonts();
  void PrepareFonts(GameObject& go, const Canvas& canvas);

  World& world_;
  std::vector<Ref<Canvas>> canvases_;
  std::vector<Ref<Canvas>> fontsToPrepare_;  // canvases registered since the last draw
  std::vector<Canvas*> roots_;  // active root canvases in draw order
  std::vector<int> rootOrders_;  // their sortingOrder when listed
  std::vector<Node> nodes_;
  std::vector<Rect> nodeRects_;  // each node's rectangle from the last layout
  std::vector<Graphic*> graphics_;
  std::vector<Selectable*> selectables_;
  bool structureDirty_ = true;
  Ref<Selectable> pressed_;
  OverlayQueue queue_;
  FontLibrary fonts_;
  std::optional<Sprite> circle_;
  std::map<int, Sprite> rounded_;
};

}  // namespace engine
