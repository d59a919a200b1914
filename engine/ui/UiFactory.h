#pragma once
// Builders for common widget hierarchies, for scene and template code. Every object they
// make carries a RectTransform; sizes and positions are canvas units (reference pixels).
#include <string>

#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/ui/Text.h"

namespace engine {

class World;
class GameObject;
class Transform;
class Canvas;
class Image;
class Button;
class Toggle;
class Slider;

namespace ui {

// A screen-space overlay canvas scaled from the 1080 x 1920 reference screen.
Canvas* CreateCanvas(World& world, std::string name, int sortingOrder = 0);
// An object with a RectTransform of this size at this anchored position (anchors centred).
GameObject* CreateObject(World& world, std::string name, Transform* parent, Vector2 size = {100, 100},
                         Vector2 anchoredPosition = {0, 0});
Image* CreateImage(World& world, std::string name, Transform* parent, Vector2 size, Color color);
// A sliced rounded rectangle; radius in canvas units.
Image* CreatePanel(World& world, std::string name, Transform* parent, Vector2 size, Color color, int radius = 32);
Text* CreateText(World& world, std::string name, Transform* parent, std::string text, float fontSize, Color color,
                 TextAnchor alignment = TextAnchor::MiddleCenter);
// A rounded button with a centred label in the child "Text".
Button* CreateButton(World& world, std::string name, Transform* parent, std::string label, Vector2 size, Color color);
// A rounded box with a check mark ("Checkmark") and a label to its right ("Label").
Toggle* CreateToggle(World& world, std::string name, Transform* parent, std::string label, Vector2 size);
// A bar: "Background", "Fill Area"/"Fill"; interactable off (a gauge) unless asked.
Slider* CreateSlider(World& world, std::string name, Transform* parent, Vector2 size, Color fill, Color background,
                     bool draggable = false);

}  // namespace ui
}  // namespace engine
