// The process-wide ordered list of sorting layer names. Drawing goes layer by layer in this
// order, then by sorting order within a layer, then in hierarchy order. "Default" is always
// present. A name not yet known is appended at its first use, so a program that cares about the
// order of its layers declares them once at start-up with setOrder().
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

class SortingLayers {
public:
    static constexpr std::string_view kDefault = "Default";

    // Layers in drawing order (back to front). Known layers missing from the list keep their
    // relative order after the listed ones; "Default" is added at the front when absent.
    static void setOrder(const std::vector<std::string>& names);
    // Position of the layer in drawing order; unknown names are appended.
    static int index(std::string_view name);
    static const std::string& name(int index);
    static std::vector<std::string> all();
    // Changes whenever the list changes (cached indices compare it).
    static unsigned generation();
};

}  // namespace rt
