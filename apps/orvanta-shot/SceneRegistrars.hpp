// Calls the registration function of every scene library linked into the tool (generated list).
#pragma once

namespace rt {
class SceneManager;
}

namespace orvanta::shot {
void registerAllScenes(rt::SceneManager& scenes);
}
