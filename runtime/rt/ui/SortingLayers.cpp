/*
 * Keeps one shared list of layer names whose positions are the drawing order; reordering or
 * appending raises the generation, which tells holders of an index to look it up again.
 */
#include "rt/ui/SortingLayers.hpp"

#include <algorithm>

namespace rt {

namespace {

std::vector<std::string>& layers() {
    static std::vector<std::string> list{std::string(SortingLayers::kDefault)};
    return list;
}

unsigned& gen() {
    static unsigned g = 1;
    return g;
}

}  // namespace

unsigned SortingLayers::generation() { return gen(); }

void SortingLayers::setOrder(const std::vector<std::string>& names) {
    std::vector<std::string> next;
    for (const auto& n : names)
        if (std::find(next.begin(), next.end(), n) == next.end()) next.push_back(n);
    if (std::find(next.begin(), next.end(), kDefault) == next.end()) next.insert(next.begin(), std::string(kDefault));
    // Known layers are carried over, so the list never shrinks: with Default, UI, FX known,
    // setting FX, Default gives FX, Default, UI.
    for (const auto& old : layers())
        if (std::find(next.begin(), next.end(), old) == next.end()) next.push_back(old);
    layers() = std::move(next);
    ++gen();
}

int SortingLayers::index(std::string_view name) {
    auto& list = layers();
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i] == name) return int(i);
    list.emplace_back(name);
    ++gen();
    return int(list.size() - 1);
}

// An index out of range gives the first layer. The reference holds only until the list next
// changes.
const std::string& SortingLayers::name(int index) {
    const auto& list = layers();
    if (index < 0 || std::size_t(index) >= list.size()) return list.front();
    return list[std::size_t(index)];
}

std::vector<std::string> SortingLayers::all() { return layers(); }

}  // namespace rt
