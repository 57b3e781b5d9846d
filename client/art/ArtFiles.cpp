/*
 * Works out picture paths under one root folder and turns them into sprites. The path helpers only
 * build strings; the disk is checked when pictureOr takes a file, and movingPictureOr adds the
 * blurred companion on top of it. A caller gets a usable sprite whether or not the file exists.
 */
#include "art/ArtFiles.hpp"

#include <cctype>
#include <cstdlib>
#include <filesystem>

#include "SlotFunc/Sheet.hpp"
#include "rt/Log.hpp"

namespace art {

namespace fs = std::filesystem;

std::string folder() {
    if (const char* env = std::getenv("ORVANTA_PICTURES"); env != nullptr && *env != '\0') return env;
#ifdef ORVANTA_BUILD_PICTURES_DIR
    // The error_code overload does not throw, so an unreadable path simply counts as no folder.
    std::error_code ec;
    if (fs::is_directory(ORVANTA_BUILD_PICTURES_DIR, ec)) return ORVANTA_BUILD_PICTURES_DIR;
#endif
    const std::string root = SlotFunc::findAssetsRoot();
    return root.empty() ? std::string("Pictures") : (fs::path(root) / "Pictures").string();
}

std::string fileName(std::string_view symbol) {
    std::string out(symbol);
    // Works byte by byte, so a multi-byte UTF-8 letter can become several underscores, and "A-1"
    // and "A_1" share one file name. The cast matters because isalnum is undefined for negative
    // char values.
    for (char& c : out)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return out;
}

std::string gameFolderName(std::string_view resourceFolder) {
    while (!resourceFolder.empty() && (resourceFolder.back() == '/' || resourceFolder.back() == '\\'))
        resourceFolder.remove_suffix(1);
    // Trailing separators are already gone, otherwise "GameSettings/JadeCSV/" would give an empty
    // name. Here the slash is found at 12 and the name starts at 13.
    const auto slash = resourceFolder.find_last_of("/\\");
    return std::string(slash == std::string_view::npos ? resourceFolder : resourceFolder.substr(slash + 1));
}

std::string symbolFile(std::string_view gameFolder, std::string_view symbol, bool free) {
    return (fs::path(folder()) / "Symbols" / std::string(gameFolder) / (fileName(symbol) + (free ? "-free.png" : ".png")))
        .string();
}

std::string lobbyFile(std::string_view gameObject) {
    return (fs::path(folder()) / "Lobby" / (std::string(gameObject) + ".png")).string();
}

std::string blurredFile(std::string_view picture) {
    std::string out(picture);
    if (out.size() >= 4 && out.compare(out.size() - 4, 4, ".png") == 0) out.resize(out.size() - 4);
    return out + "-blur.png";
}

rt::Sprite movingPictureOr(const std::string& path, rt::Sprite fallback) {
    rt::Sprite s = pictureOr(path, std::move(fallback));
    // A generated fallback has no file to blur, so it goes back unchanged.
    if (s.shape != rt::SpriteShape::Picture) return s;
    std::error_code ec;
    if (std::string blurred = blurredFile(path); fs::is_regular_file(blurred, ec))
        s.blurredFile = std::move(blurred);
    else
        rt::logWarning("no blurred picture " + blurred + ": a spinning \"" + s.name + "\" smears its sharp picture");
    return s;
}

rt::Sprite pictureOr(const std::string& path, rt::Sprite fallback) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
        rt::logWarning("no picture " + path + " for \"" + fallback.name + "\": drawing its named tile");
        return fallback;
    }
    rt::Sprite s = rt::Sprite::fromFile(path);
    s.name = std::move(fallback.name);
    s.label = std::move(fallback.label);
    s.badge = std::move(fallback.badge);
    return s;
}

}  // namespace art
