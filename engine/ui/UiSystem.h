#pragma once
// UiSystem: lays out every canvas, delivers the primary pointer to widgets and fills the
// overlay queue each frame. Created on first use (any Canvas creates it); registers itself
// as the world's WidgetLocator so the scripted input can click a widget by object name.
//
// Frame: after the updates (OnAfterUpdate) it lays out and hit-tests the pointer, so click
// listeners run in the same frame as the touch, after Tick and routines; at render it lays
// out again and draws the visible widgets in canvas order, then hierarchy order.
#include <functional>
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

 private:
  // Active roots in draw order.
  std::vector<Canvas*> SortedCanvases() const;
  void Walk(Canvas& root, const std::function<void(GameObject&)>& visit) const;
  void HandlePointer();

  World& world_;
  std::vector<Ref<Canvas>> canvases_;
  Ref<Selectable> pressed_;
  OverlayQueue queue_;
  FontLibrary fonts_;
  std::optional<Sprite> circle_;
  std::map<int, Sprite> rounded_;
};

}  // namespace engine
