// Stable handle to a GameObject: slot index plus generation. A handle to a freed object never
// resolves again, even when its slot is reused. Keep ids, not pointers, across frames.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace rt {

struct ObjectId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;  // 0 never names a live object

    constexpr bool valid() const { return generation != 0; }
    constexpr explicit operator bool() const { return valid(); }
    constexpr bool operator==(const ObjectId&) const = default;
};

}  // namespace rt

template <>
struct std::hash<rt::ObjectId> {
    std::size_t operator()(const rt::ObjectId& id) const noexcept {
        return std::hash<std::uint64_t>{}((std::uint64_t(id.generation) << 32) | id.index);
    }
};
