#pragma once
// Image: a flat colour or a sprite, drawn simple (stretched), sliced (nine-slice: the
// sprite's border keeps its size, the middle stretches) or filled (radial 360, clockwise
// from the top, showing fillAmount of the full turn).
#include "engine/ui/Graphic.h"

namespace engine {

class Image : public Graphic {
 public:
  enum class Type { Simple, Sliced, Filled };
  enum class FillMethod { Radial360 };

  Sprite sprite;  // no image: flat colour
  Type type = Type::Simple;
  FillMethod fillMethod = FillMethod::Radial360;
  bool fillClockwise = true;

  float fillAmount() const { return fillAmount_; }
  // Clamped to 0..1.
  void SetFillAmount(float amount);

  void Populate(const UiDrawContext& ctx, std::vector<UiVertex>& out,
                std::shared_ptr<const OverlayImage>& image) override;

 protected:
  bool InputsChanged(const UiDrawContext& ctx) override;

 private:
  void PopulateSliced(const Rect& r, std::vector<UiVertex>& out) const;
  void PopulateRadial(const Rect& r, std::vector<UiVertex>& out) const;
  float fillAmount_ = 1;
  // What the last Populate read.
  struct Inputs {
    const OverlayImage* image = nullptr;
    Rect uv, rect;
    Vector4 border{0};
    float pixelsPerUnit = 0, fillAmount = 0;
    Type type = Type::Simple;
    bool fillClockwise = true;
    Color color;
    bool operator==(const Inputs&) const = default;
  } last_;
};

}  // namespace engine
