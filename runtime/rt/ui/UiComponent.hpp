// Base of the components the scene walk (render/SceneWalk.hpp) looks at. The walk asks each
// component once for its role instead of probing every type, which keeps a frame of a thousand
// sprites cheap.
#pragma once

#include <cstdint>

#include "rt/Component.hpp"

namespace rt {

enum class UiRole : std::uint8_t { Other, Rect, Graphic, Mask, CanvasGroup, Canvas, Camera, Collider };

class UiComponent : public Component {
public:
    virtual UiRole uiRole() const { return UiRole::Other; }
};

}  // namespace rt
