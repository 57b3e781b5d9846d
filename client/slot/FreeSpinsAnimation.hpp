// Free-spin presentation state shared with the reels. FreeSpinsAnimationWrapperComponent's
// displayAll is cleared when a spin starts and set when a spin inside a free-spin series ends;
// the symbol pops read it.
#pragma once

#include "rt/Component.hpp"

class FreeSpinsAnimationWrapperComponent : public rt::Cloneable<FreeSpinsAnimationWrapperComponent> {
public:
    bool displayAll = false;
};
