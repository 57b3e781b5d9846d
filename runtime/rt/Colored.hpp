// Implemented by components that have a tint colour (images, texts, sprites, canvas groups), so
// that alpha and colour tweens can act on them without knowing their type.
#pragma once

#include "rt/Math.hpp"

namespace rt {

class Colored {
  public:
    virtual ~Colored() = default;
    virtual Color color() const = 0;
    virtual void setColor(const Color& c) = 0;

    float alpha() const { return color().a; }
    void setAlpha(float a) { setColor(color().withAlpha(a)); }
};

}  // namespace rt
