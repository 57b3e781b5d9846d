// Reading a picture file's header without decoding it: the pixel size of a PNG, so that the
// runtime (which links no image library) knows a picture's natural size and the headless
// renderer records the same rectangles the SDL renderer paints.
#pragma once

#include <optional>
#include <string>

#include "rt/Math.hpp"

namespace rt {

// Width and height in pixels of a PNG file, or empty when the file is missing or not a PNG.
std::optional<Vec2> pngSize(const std::string& path);

}  // namespace rt
