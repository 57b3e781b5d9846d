// A material: a name and named shader parameters (floats, integers stored as floats, colours).
// Value type; renderers share one through std::shared_ptr, so changing a shared material changes
// every renderer that uses it, and a copy is an independent material.
// The renderers honour these parameters (material::k...):
//   "_Fill" (0..1)          fills a sprite horizontally from the left
//   "_ShowAnimation" (1)    the animated look of a symbol: the sprite is highlighted (a pulsing
//                           golden outline and a brightening inside its rectangle)
//   "_Highlight" (0..1)     the same highlight at a chosen strength
//   "LightTime" (> 0)       a shine running over the sprite: painted as the same highlight
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "rt/Math.hpp"

namespace rt {

namespace material {
inline constexpr const char* kFill = "_Fill";
inline constexpr const char* kShowAnimation = "_ShowAnimation";
inline constexpr const char* kHighlight = "_Highlight";
inline constexpr const char* kLightTime = "LightTime";
}  // namespace material

class Material {
public:
    Material() = default;
    explicit Material(std::string name) : name_(std::move(name)) {}

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }

    void setFloat(std::string_view key, float v) { floats_[std::string(key)] = v; }
    // The value, or fallback when the material has no such parameter.
    float getFloat(std::string_view key, float fallback = 0.0f) const {
        auto it = floats_.find(key);
        return it == floats_.end() ? fallback : it->second;
    }
    bool hasFloat(std::string_view key) const { return floats_.find(key) != floats_.end(); }
    void setInt(std::string_view key, int v) { setFloat(key, float(v)); }
    int getInt(std::string_view key, int fallback = 0) const {
        return hasFloat(key) ? int(getFloat(key)) : fallback;
    }

    void setColor(std::string_view key, Color c) { colors_[std::string(key)] = c; }
    Color getColor(std::string_view key, Color fallback = Color::white()) const {
        auto it = colors_.find(key);
        return it == colors_.end() ? fallback : it->second;
    }
    bool hasColor(std::string_view key) const { return colors_.find(key) != colors_.end(); }

    const std::map<std::string, float, std::less<>>& floats() const { return floats_; }
    const std::map<std::string, Color, std::less<>>& colors() const { return colors_; }

private:
    std::string name_;
    std::map<std::string, float, std::less<>> floats_;
    std::map<std::string, Color, std::less<>> colors_;
};

}  // namespace rt
