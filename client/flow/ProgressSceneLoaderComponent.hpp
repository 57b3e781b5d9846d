// ProgressSceneLoaderComponent: the one persistent scene loader of the process. It lives on an
// object that survives scene changes ("DontDestroyOnLoad"), shows a full-screen layer with a
// progress bar while a scene loads (plus one second), announces (Dialog_All, Active) when the
// layer goes, and owns the single error dialog every server failure shows (it sets
// Api::AlertDialogHook while it lives).
//
// Screens find it with find(world) whenever they need it. ensure(world) builds it when there is
// none (the login scene does, so redirectToLogin, which destroys it, gets a fresh one).
//
// A load of an unknown scene fails cleanly: the error log says so, the current scenes stay,
// and after the usual second the layer goes and input is given back, as after a load.
#pragma once

#include <string>

#include "flow/LifeGuard.hpp"
#include "rt/Component.hpp"
#include "rt/ObjectId.hpp"
#include "rt/SceneManager.hpp"
#include "rt/Signal.hpp"

namespace rt {
class World;
}

class ProgressSceneLoaderComponent : public rt::Component {
 public:
  static constexpr const char* kObjectName = "ProgressSceneLoader";

  // Scene links (set by build()).
  rt::ObjectId progressText;    // label, not written by the loader
  rt::ObjectId slider;          // fill image: the progress bar
  rt::ObjectId canvas;          // the loader's own layer (looked up among the children in awake)
  rt::ObjectId progressCanvas;  // not used
  rt::ObjectId errorCanvas;     // the error dialog

  // The one loader, or null.
  static ProgressSceneLoaderComponent* find(const rt::World& world);
  // The loader, built first when there is none.
  static ProgressSceneLoaderComponent& ensure(rt::World& world);

  void LoadSceneBeforeResponse();
  void LoadScene(const std::string& sceneName);
  void UpdateProgressUI(float progress);
  void showDialogError();
  void redirectToLogin();
  // The error dialog's TRY AGAIN: hides the dialog and raises Api::AlertDialogRetryHook when a
  // screen set it, else redirectToLogin().
  void retryAfterError();

  // What the screen shows (tests, the scripted tour).
  bool layerShown() const;
  bool errorShown() const;
  float progress() const;
  bool loading() const { return running_ > 0; }
  bool pushAvailable() const { return app_; }
  int errorDialogsShown() const { return errorShows_; }

  // Raised when a load routine ends (after its second), with whether the scene was loaded.
  rt::Signal<const std::string&, bool> sceneLoadFinished;

 protected:
  void awake() override;
  void start() override;
  void onDestroy() override;

 private:
  rt::Routine BeginLoad(std::string sceneName);
  void showLayer(bool on);

  rt::AsyncOperationPtr operation_;
  bool app_ = false;
  int running_ = 0;
  int errorShows_ = 0;
  LifeGuard guard_;
  rt::ConnectionBag bag_;
};
