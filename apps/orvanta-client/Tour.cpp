#include "Tour.hpp"

#include <string>

#include "Transcript.hpp"
#include "flow/LoginHelper.hpp"
#include "flow/ProgressSceneLoaderComponent.hpp"
#include "flow/scenes/FlowScenes.hpp"
#include "lobby/CasinoLobbyMain.hpp"
#include "lobby/SlotsPanelSingleComponent.hpp"
#include "lobby/scenes/LobbyScenes.hpp"
#include "net/Api.hpp"
#include "rt/Engine.hpp"
#include "rt/ui/Button.hpp"
#include "rt/ui/CanvasGroup.hpp"
#include "state/UserPrefs.hpp"

namespace {

const char* stageName(int stage) {
  static const char* names[] = {"the splash",    "the login screen", "the lobby", "the slot tile",
                                "the slot screen", "a spin",          "a spin",    "the way back"};
  return stage >= 0 && stage < int(std::size(names)) ? names[stage] : "the tour";
}

}  // namespace

Tour::Tour(rt::Engine& engine, Transcript& transcript, ShotHook shot, Config config)
    : engine_(engine), transcript_(transcript), shot_(std::move(shot)), config_(config) {
  enter(Stage::Splash, 60);
}

void Tour::enter(Stage stage, double limitSeconds) {
  stage_ = stage;
  stageStart_ = engine_.world().unscaledTime();
  limit_ = limitSeconds;
}

void Tour::say(const std::string& text) { transcript_.line("tour: " + text); }

void Tour::fail(const std::string& why) {
  say("FAILED: " + why);
  stage_ = Stage::Failed;
}

double Tour::elapsed() const { return engine_.world().unscaledTime() - stageStart_; }

bool Tour::loaderIdle() const {
  ProgressSceneLoaderComponent* loader = ProgressSceneLoaderComponent::find(engine_.world());
  return loader != nullptr && !loader->layerShown() && !loader->loading();
}

bool Tour::lobbyReady() const {
  CasinoLobbyMain* lobby = engine_.world().findObjectOfType<CasinoLobbyMain>();
  return lobby != nullptr && lobby->slotsPlaced() && loaderIdle();
}

bool Tour::clickButton(const char* name) {
  rt::GameObject* o = engine_.world().find(name);
  auto* button = o != nullptr ? o->getComponent<rt::Button>() : nullptr;
  return button != nullptr && button->click();
}

bool Tour::update() {
  if (stage_ == Stage::Done || stage_ == Stage::Failed) return false;
  rt::World& w = engine_.world();
  ProgressSceneLoaderComponent* loader = ProgressSceneLoaderComponent::find(w);
  if (loader != nullptr && loader->errorShown()) {
    fail("the error dialog is up: the game server cannot be reached or refused a request");
    return false;
  }
  if (elapsed() > limit_) {
    fail(std::string("timed out waiting for ") + stageName(int(stage_)));
    return false;
  }

  switch (stage_) {
    case Stage::Splash:
      if (!splashShot_ && w.unscaledTime() >= 0.5) {
        splashShot_ = true;
        shot_("splash");
      }
      if (w.scenes().sceneByName(flow::kLoginScene) != nullptr) {
        say("login screen shown; asking the server for its settings");
        enter(Stage::Login, 30);
      }
      break;

    case Stage::Login: {
      auto* helper = w.findObjectOfType<LoginHelper>();
      if (helper == nullptr || !helper->settingsHandled()) break;
      rt::GameObject* controls = w.findIncludingInactive("LoginControls");
      auto* group = controls != nullptr ? controls->getComponent<rt::CanvasGroup>() : nullptr;
      if (group == nullptr || !group->interactable()) {
        fail("the server asks for a newer client (the update dialog is shown)");
        return false;
      }
      shot_("login");
      if (!clickButton("LoginButton")) {
        fail("the login button does not take the click");
        return false;
      }
      say("signing in as a guest");
      enter(Stage::Lobby, 30);
      break;
    }

    case Stage::Lobby: {
      if (!lobbyReady()) break;
      int games = 0;
      for (rt::GameObject* o : w.allObjects(false))
        if (o->getComponent<SlotsPanelSingleComponent>() != nullptr && o->activeInHierarchy()) ++games;
      say("in the lobby: " + std::to_string(games) + " tiles, balance " + UserPrefs::Money.get() + " coins, level " +
          std::to_string(UserPrefs::Level.get()));
      shot_("lobby");
      if (!w.scenes().hasScene(SlotsPanelSingleComponent::kSlotScene)) {
        say("the slot screen is not part of this build; the tour ends in the lobby");
        stage_ = Stage::Done;
        return false;
      }
      enter(Stage::EnterSlot, 10);
      break;
    }

    case Stage::EnterSlot: {
      SlotsPanelSingleComponent* chosen = nullptr;
      for (rt::GameObject* o : w.allObjects(false)) {
        auto* tile = o->getComponent<SlotsPanelSingleComponent>();
        if (tile == nullptr || !o->activeInHierarchy() || tile->isRoulette) continue;
        const bool wanted = config_.slotId > 0 ? tile->slotId == config_.slotId : tile->isUnlockedGlobal;
        if (wanted) {
          chosen = tile;
          break;
        }
      }
      if (chosen == nullptr || !chosen->isUnlockedGlobal) {
        fail(config_.slotId > 0 ? "slot " + std::to_string(config_.slotId) + " is not in the lobby or is locked"
                                : std::string("no unlocked slot in the lobby"));
        return false;
      }
      say("entering slot " + std::to_string(chosen->slotId));
      chosen->OnPointerClick();
      enter(Stage::InSlot, 30);
      break;
    }

    case Stage::InSlot: {
      const bool inSlot = w.scenes().sceneByName(SlotsPanelSingleComponent::kSlotScene) != nullptr;
      if (!inSlot || !loaderIdle()) {
        if (w.scenes().sceneByName(lobby::kLobbyScene) != nullptr && loaderIdle() && elapsed() > 1.5) {
          fail("the slot screen could not be opened");
          return false;
        }
        break;
      }
      if (w.find("SpinButton") == nullptr && elapsed() < 5) break;
      say("slot screen shown (bet " + std::to_string(UserPrefs::Bet.get()) + ")");
      shot_("slot");
      if (config_.spins > 0 && w.find("SpinButton") != nullptr) {
        enter(Stage::Spin, 10);
      } else {
        if (config_.spins > 0) say("the slot screen has no spin button; going back");
        enter(Stage::Back, 30);
      }
      break;
    }

    case Stage::Spin:
      if (elapsed() < 0.5) break;  // let the screen settle
      if (!clickButton("SpinButton")) break;
      say("spin " + std::to_string(spinsDone_ + 1));
      spinSeen_ = false;
      enter(Stage::SpinWait, 30);
      break;

    case Stage::SpinWait:
      if (!booked_) {
        if (Api::spinClicked) {
          spinSeen_ = true;
        } else if (spinSeen_) {
          // The reply is in; the reels and the win presentation get their time.
          booked_ = true;
          bookedAt_ = w.unscaledTime();
          ++spinsDone_;
          say("spin reply in; the reels stop and the win is shown");
        } else if (elapsed() > 3) {
          say("the spin did not start (balance or controls); going back");
          enter(Stage::Back, 30);
        }
        break;
      }
      if (w.unscaledTime() - bookedAt_ < 6) break;
      booked_ = false;
      say("spin " + std::to_string(spinsDone_) + " done: balance " + UserPrefs::Money.get() + " coins");
      if (spinsDone_ < config_.spins) {
        enter(Stage::Spin, 10);
      } else {
        shot_("spin");
        enter(Stage::Back, 30);
      }
      break;

    case Stage::Back:
      if (!backRequested_) {
        backRequested_ = true;
        if (clickButton("BackButton")) {
          say("back to the lobby (back button)");
        } else if (loader != nullptr) {
          say("back to the lobby");
          loader->LoadScene(lobby::kLobbyScene);
        }
        break;
      }
      if (w.scenes().sceneByName(SlotsPanelSingleComponent::kSlotScene) == nullptr && lobbyReady()) {
        say("back in the lobby: balance " + UserPrefs::Money.get() + " coins");
        shot_("back");
        stage_ = Stage::Done;
        return false;
      }
      break;

    case Stage::Done:
    case Stage::Failed:
      return false;
  }
  return stage_ != Stage::Done && stage_ != Stage::Failed;
}
