// Scene builder of the lobby "CasinoLobby".
#pragma once

namespace rt {
class SceneManager;
}

namespace lobby {
inline constexpr const char* kLobbyScene = "CasinoLobby";
}

void registerLobbyScenes(rt::SceneManager& scenes);

// The lobby's settings dialog "SettingsDialogLobby" (closed: scale 0) under canvas.
namespace rt {
class GameObject;
}
rt::GameObject& buildLobbySettingsDialog(rt::GameObject& canvas);
