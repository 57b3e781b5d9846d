// What the slot play screens need from outside themselves, installed by the application at
// start-up (and by tests). Every entry may be left empty: the screen then skips that step and
// writes a warning to the log, so a missing service never stops a spin.
//
//   social          the platform's social network (big-win and level-up shares)
//   rewardedVideo   the platform's rewarded video (CasinoLevelMain::showLoadedAd)
//   loadScene       the persistent scene loader's load (the back button's "CasinoLobby");
//                   when empty the world's SceneManager loads the scene directly
//   initAds         initialises the ads mediation when the level screen starts
//
// Hooks for screens built elsewhere (each receives the dialog object the scene links):
//   showTicketsDialog(ticketDialog)  the tickets dialog's showDialog
//   showShopDialog(shopDialogMain)   the shop component's showDialog
//   showPaytable()                   the paytable screens (the paytable button of "SlotUI")
#pragma once

#include <functional>
#include <string_view>

namespace platform {
class SocialNetwork;
class RewardedVideo;
}  // namespace platform
namespace rt {
class GameObject;
}

struct PlayServices {
  static inline platform::SocialNetwork* social = nullptr;
  static inline platform::RewardedVideo* rewardedVideo = nullptr;
  static inline std::function<void(std::string_view sceneName)> loadScene;
  static inline std::function<void()> initAds;
  static inline std::function<void(rt::GameObject* ticketDialog)> showTicketsDialog;
  static inline std::function<void(rt::GameObject* shopDialogMain)> showShopDialog;
  static inline std::function<void()> showPaytable;

  // Everything back to empty (tests).
  static void reset() {
    social = nullptr;
    rewardedVideo = nullptr;
    loadScene = nullptr;
    initAds = nullptr;
    showTicketsDialog = nullptr;
    showShopDialog = nullptr;
    showPaytable = nullptr;
  }
};
