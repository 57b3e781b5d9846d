// Where the client's pictures are and how a screen takes one. The build draws them
// (tools/make_pictures.py) into <build>/media/Pictures:
//   Symbols/<game folder>/<symbol file name>.png   and "-free.png" for the free-spin picture
//   Symbols/<game folder>/<symbol>[-free]-blur.png the same blurred along y (a spinning reel)
//   Lobby/<game object>.png                        the lobby picture of a game
//   Style/<name>.png                               the interface's look (Style.hpp)
// folder(): $ORVANTA_PICTURES when set and not empty, else the build's folder when it exists,
// else <assets>/Pictures. pictureOr gives the file's picture, or, when the file does not exist,
// the fallback (the named tile the screens drew before) and a logged warning: a missing picture
// never stops a screen.
#pragma once

#include <string>
#include <string_view>

#include "rt/ui/Sprite.hpp"

namespace art {

std::string folder();
// A symbol's file name: its name with every character other than a letter or digit as "_".
std::string fileName(std::string_view symbol);
// The last folder of a game's resource folder ("GameSettings/JadeCSV/" -> "JadeCSV").
std::string gameFolderName(std::string_view resourceFolder);
std::string symbolFile(std::string_view gameFolder, std::string_view symbol, bool free = false);
std::string lobbyFile(std::string_view gameObject);
// The blurred picture beside a picture file ("X.png" -> "X-blur.png"), drawn for motion.
std::string blurredFile(std::string_view picture);

// The picture of path, or fallback (with a warning) when there is no such file. The picture keeps
// the fallback's name, label and badge (what the transcript, tests and tooltips read).
rt::Sprite pictureOr(const std::string& path, rt::Sprite fallback);
// pictureOr with the blurred picture beside it as the sprite's blurred file when there is one (a
// sprite without one is drawn blurred by smearing the sharp picture).
rt::Sprite movingPictureOr(const std::string& path, rt::Sprite fallback);

}  // namespace art
