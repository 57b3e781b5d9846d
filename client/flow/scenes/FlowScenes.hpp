// Scene builders of the start-up flow: the splash "CasinoSplash" (the first scene the
// application loads) and the login screen "CasinoLobbyLogin". The login scene also makes sure the
// persistent scene loader exists.
#pragma once

namespace rt {
class SceneManager;
}

namespace flow {
inline constexpr const char* kSplashScene = "CasinoSplash";
inline constexpr const char* kLoginScene = "CasinoLobbyLogin";
}  // namespace flow

void registerFlowScenes(rt::SceneManager& scenes);
