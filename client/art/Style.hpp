// The client's look: the style pictures the build draws (tools/make_style.py) into
// <pictures>/Style and how screens take them. Every picture here falls back, when its file is
// missing, to the generated sprite the screens drew before (with one logged warning), so a
// missing picture never stops a screen.
//   background / reel frame   per title (game folder), the lobby's and the roulette table's
//   buttons                   nine-sliced faces in six colour families with pressed and disabled
//                             pictures; round faces; the spin control
//   panel, title bar, tile    dialogs, their title ribbons, the lobby's cards (nine-sliced)
//   toggles                   the settings' on and off switches
//   bars, level bar           top and bottom bars; the experience bar's track and fill
//   bonus wheel               the disc (segments, rim, pegs), the prizes' plates, the pointer
//   tickets                   per ticket type: a wide ticket and a tilted one in a square (icons)
//   coin, badges, tabs        coin icons, the red notice badges, the settings dialog's tabs
// Interface pictures are drawn at twice the design size: their borders are file pixels at 0.5
// world units each.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "rt/GameObject.hpp"
#include "rt/ui/Sprite.hpp"

namespace art {

// One style picture: its name (the file is Style/<name>.png) and its nine-slice border.
struct StylePicture {
    std::string name;
    rt::SliceBorder border;
};

// Every style picture the client asks for, with the per-title ones of the given game folders.
std::vector<StylePicture> stylePictures(const std::vector<std::string>& gameFolders);
std::string styleFile(std::string_view name);

// Ticket types the style draws pictures for, and the picture of one: the wide ticket (the
// tickets dialog) or the tilted one in a square (the shop's icons).
inline constexpr int kTicketTypes = 4;
std::string ticketName(int type, bool wide);

// The style picture `name` (its border from the table, 0.5 world units per pixel) keeping the
// fallback's name and label, or the fallback with a warning when its file is missing.
rt::Sprite stylePicture(std::string_view name, rt::Sprite fallback);

// The colour family of a button's face colour: "gold", "violet", "green", "red", "blue", "orange".
std::string_view buttonFamily(rt::Color face);
// Gives a button object (an Image and a Selectable) the family's normal picture and its pressed
// and disabled pictures; round buttons take the round faces. `generated` is the fallback.
void styleButton(rt::GameObject& button, const rt::Sprite& generated, bool round);
// The normal picture of the family of a generated button face (for images that act as buttons).
rt::Sprite buttonPicture(const rt::Sprite& generated, bool round = false);

rt::Sprite panel(std::string name, std::string title = {});
rt::Sprite titleBar(std::string name);
rt::Sprite background(std::string_view gameFolder, rt::Sprite fallback);  // "lobby", "roulette" or a game folder
rt::Sprite reelFrame(std::string_view gameFolder, rt::Sprite fallback);

// How far the reel frame picture reaches outside the reel window (world units).
inline constexpr float kReelFrameMargin = 22.0f;

}  // namespace art
