/*
 * Takes a PNG's pixel size from its first 24 bytes and uses it as the natural size of a sprite
 * made from a file.
 */
#include "rt/ui/PictureFile.hpp"

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>

#include "rt/Log.hpp"
#include "rt/ui/Sprite.hpp"

namespace rt {

namespace {

// Assembled byte by byte, so the host's byte order does not matter: 0, 0, 1, 0 gives 256.
std::uint32_t bigEndian32(const unsigned char* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | std::uint32_t(p[3]);
}

}  // namespace

std::optional<Vec2> pngSize(const std::string& path) {
    // Signature (8 bytes), then the IHDR chunk: length (4), type (4), width (4), height (4).
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::array<unsigned char, 24> head{};
    // A file shorter than 24 bytes fails here and counts as no PNG.
    if (!in.read(reinterpret_cast<char*>(head.data()), head.size())) return std::nullopt;
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    for (int i = 0; i < 8; ++i)
        if (head[std::size_t(i)] != kSignature[i]) return std::nullopt;
    if (head[12] != 'I' || head[13] != 'H' || head[14] != 'D' || head[15] != 'R') return std::nullopt;
    const std::uint32_t w = bigEndian32(&head[16]);
    const std::uint32_t h = bigEndian32(&head[20]);
    // Zero or more than 65535 on either side is rejected like a bad header.
    if (w == 0 || h == 0 || w > 65535 || h > 65535) return std::nullopt;
    return Vec2{float(w), float(h)};
}

Sprite Sprite::fromFile(const std::string& path, Color color) {
    Sprite s;
    s.name = std::filesystem::path(path).stem().string();
    if (s.name.empty()) s.name = "picture";
    s.color = color;
    s.shape = SpriteShape::Picture;
    s.file = path;
    // On failure the sprite is still returned, with its default size, and the error is logged.
    if (auto size = pngSize(path)) {
        s.size = *size;
    } else {
        logError("picture not readable as PNG: " + path);
    }
    return s;
}

}  // namespace rt
