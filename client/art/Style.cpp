/*
 * Maps interface elements to named style pictures and gives each its nine-slice border. Nearly
 * everything goes through stylePicture, which loads by name and slices only when borderOf knows a
 * border for that name. Buttons first reduce their generated face colour to one of the colour
 * families, and that family's name becomes part of the picture name. The generated sprite travels
 * along throughout, both as the fallback and as the source of the name and label.
 */
#include "art/Style.hpp"

#include <array>
#include <cmath>
#include <filesystem>
#include <limits>

#include "art/ArtFiles.hpp"
#include "rt/Log.hpp"
#include "rt/ui/Image.hpp"
#include "rt/ui/Selectable.hpp"

namespace art {

namespace fs = std::filesystem;

namespace {

// Interface pictures are drawn at twice the design size.
constexpr float kPixel = 0.5f;

// The family name is spliced into file names such as "button-gold-normal", so renaming one means
// renaming its pictures too.
struct Family {
    std::string_view name;
    rt::Color face;  // the generated face colour nearest to it
};
// The families' faces as the scenes colour their generated buttons.
constexpr std::array<Family, 6> kFamilies{{
    {"gold", {240 / 255.0f, 178 / 255.0f, 40 / 255.0f, 1}},
    {"violet", {70 / 255.0f, 50 / 255.0f, 120 / 255.0f, 1}},
    {"green", {40 / 255.0f, 110 / 255.0f, 90 / 255.0f, 1}},
    {"red", {200 / 255.0f, 60 / 255.0f, 60 / 255.0f, 1}},
    {"blue", {60 / 255.0f, 100 / 255.0f, 175 / 255.0f, 1}},
    {"orange", {150 / 255.0f, 70 / 255.0f, 40 / 255.0f, 1}},
}};

// Borders of the nine-sliced pictures (tools/make_style.py draws them to these).
rt::SliceBorder borderOf(std::string_view name) {
    // substr clamps to the length of the name, so names shorter than the prefix are harmless. Only
    // the beginning is compared, which keeps "tile-frame" apart from the "frame-" names.
    auto starts = [&](std::string_view p) { return name.substr(0, p.size()) == p; };
    if (starts("button-")) return {40, 40, 40, 36};
    if (name == "panel") return {48, 48, 48, 48};
    if (name == "title-bar") return {44, 0, 44, 0};
    if (name == "tile-frame") return {44, 44, 44, 44};
    if (name == "hint") return {28, 28, 28, 28};
    if (starts("xp-")) return {24, 0, 24, 0};
    if (starts("frame-")) return {80, 80, 80, 80};
    if (starts("tab-")) return {40, 40, 40, 36};
    // An empty border means the picture is drawn whole. The "round-" faces, backgrounds, tickets
    // and icons end here.
    return {};
}

}  // namespace

std::string styleFile(std::string_view name) {
    return (fs::path(folder()) / "Style" / (std::string(name) + ".png")).string();
}

std::vector<StylePicture> stylePictures(const std::vector<std::string>& gameFolders) {
    // These names must match the strings that the functions below and the screens ask for. The
    // lobby and roulette backgrounds are listed here because they belong to no game folder.
    std::vector<std::string> names = {"bg-lobby", "bg-roulette", "reel-back", "reel-shade", "panel", "title-bar",
                                      "tile-frame", "hint", "toggle-on", "toggle-off", "bar-top", "bar-bottom", "xp-track", "xp-fill",
                                      "spin-play", "spin-stop", "spin-play-disabled", "spin-stop-disabled",
                                      "wheel-disc", "wheel-label", "wheel-pointer", "coin", "badge", "badge-ticket",
                                      "tab-idle", "tab-hover", "tab-active", "spot-active", "spot-off"};
    for (const char* buff : {"coins", "xp", "multi", "extra"}) {
        names.push_back("buff-" + std::string(buff));
        names.push_back("buff-" + std::string(buff) + "-active");
    }
    // Types count from 0, so with four types this adds "ticket-0" to "ticket-3" and the matching
    // "ticket-icon-" names.
    for (int k = 0; k < kTicketTypes; ++k) {
        names.push_back(ticketName(k, true));
        names.push_back(ticketName(k, false));
    }
    for (const Family& f : kFamilies)
        for (const char* state : {"normal", "pressed", "disabled"}) {
            names.push_back("button-" + std::string(f.name) + "-" + state);
            names.push_back("round-" + std::string(f.name) + "-" + state);
        }
    for (const std::string& g : gameFolders) {
        names.push_back("bg-" + g);
        names.push_back("frame-" + g);
    }
    std::vector<StylePicture> out;
    for (std::string& n : names) {
        // The border is read before the name is moved out, because n no longer holds a dependable
        // value afterwards.
        const rt::SliceBorder b = borderOf(n);
        out.push_back({std::move(n), b});
    }
    return out;
}

std::string ticketName(int type, bool wide) {
    return std::string(wide ? "ticket-" : "ticket-icon-") + std::to_string(type);
}

rt::Sprite stylePicture(std::string_view name, rt::Sprite fallback) {
    rt::Sprite s = pictureOr(styleFile(name), std::move(fallback));
    // The shape tells a loaded picture from a generated fallback, whose borders would not fit the
    // table. A fallback that is itself a picture passes this test and is sliced as well.
    if (s.shape != rt::SpriteShape::Picture) return s;
    const rt::SliceBorder b = borderOf(name);
    // Borders count file pixels, and kPixel converts them: a 40-pixel button border covers 20
    // world units.
    return b.any() ? s.sliced(b, kPixel) : s;
}

std::string_view buttonFamily(rt::Color face) {
    std::string_view best = kFamilies[0].name;
    float bestDistance = std::numeric_limits<float>::max();
    for (const Family& f : kFamilies) {
        // Squared RGB distance is enough for picking the nearest, so no root is taken; alpha is
        // ignored. A face of 60, 60, 140 lies 600 from violet (10, 10 and 20 apart, squared, in
        // 0-255 units) and 2825 from blue, so it becomes violet. On a tie the earlier table entry
        // wins.
        const float d = std::pow(face.r - f.face.r, 2.0f) + std::pow(face.g - f.face.g, 2.0f) + std::pow(face.b - f.face.b, 2.0f);
        if (d < bestDistance) {
            bestDistance = d;
            best = f.name;
        }
    }
    return best;
}

// Needs an Image on the object and does nothing without one. The Selectable is optional: without
// it the button shows just its normal face.
void styleButton(rt::GameObject& button, const rt::Sprite& generated, bool round) {
    auto* image = button.getComponent<rt::Image>();
    if (image == nullptr) return;
    const std::string base = std::string(round ? "round-" : "button-") + std::string(buttonFamily(generated.color));
    rt::Sprite normal = stylePicture(base + "-normal", generated);
    image->setSprite(normal);
    if (normal.shape != rt::SpriteShape::Picture) return;  // the generated look darkens when pressed
    // Each state falls back on its own, so a missing pressed or disabled file shows the generated
    // face in that state only.
    if (auto* selectable = button.getComponent<rt::Selectable>())
        selectable->setStatePictures(stylePicture(base + "-pressed", generated), stylePicture(base + "-disabled", generated));
}

rt::Sprite buttonPicture(const rt::Sprite& generated, bool round) {
    return stylePicture(std::string(round ? "round-" : "button-") + std::string(buttonFamily(generated.color)) + "-normal",
                        generated);
}

rt::Sprite panel(std::string name, std::string title) {
    // The generated panel is built even when the picture exists, since the picture takes its name
    // and label from it.
    rt::Sprite s = stylePicture("panel", rt::Sprite::panel(name, rt::Color::rgba8(28, 22, 48), title));
    return s;
}

rt::Sprite titleBar(std::string name) {
    return stylePicture("title-bar", rt::Sprite::panel(std::move(name), rt::Color::rgba8(130, 30, 50)));
}

rt::Sprite background(std::string_view gameFolder, rt::Sprite fallback) {
    return stylePicture("bg-" + std::string(gameFolder), std::move(fallback));
}

rt::Sprite reelFrame(std::string_view gameFolder, rt::Sprite fallback) {
    return stylePicture("frame-" + std::string(gameFolder), std::move(fallback));
}

}  // namespace art
