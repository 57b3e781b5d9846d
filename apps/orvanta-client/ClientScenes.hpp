// Registration of every scene library linked into the client (generated ClientScenes.cpp).
#pragma once

#include <string>
#include <vector>

namespace rt {
class SceneManager;
}

void registerClientScenes(rt::SceneManager& scenes);
// The scene libraries registered, for the start-up transcript.
std::vector<std::string> clientSceneLibraries();
