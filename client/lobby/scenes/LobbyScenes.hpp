// Scene builder of the lobby "CasinoLobby".
#pragma once

namespace rt {
class SceneManager;
}

namespace lobby {
inline constexpr const char* kLobbyScene = "CasinoLobby";
}

void registerLobbyScenes(rt::SceneManager& scenes);
