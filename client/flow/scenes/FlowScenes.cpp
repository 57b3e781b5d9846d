/*
 * Builds the splash and login scenes in code and registers their builders by name. Each builder
 * creates the visible objects first, then adds the component that drives the screen and hands it
 * the ids of the objects it works on. The login builder also joins the buttons to the helpers'
 * methods, and leaves the screen closed to sign-in until LoginHelper has handled the settings
 * reply.
 */
#include "flow/scenes/FlowScenes.hpp"

#include "flow/CasinoSplash.hpp"
#include "flow/FacebookHelper.hpp"
#include "flow/LoginHelper.hpp"
#include "flow/ProgressSceneLoaderComponent.hpp"
#include "flow/SceneKit.hpp"
#include "rt/Scene.hpp"
#include "rt/SceneManager.hpp"
#include "rt/World.hpp"

namespace {

using namespace scenekit;

void buildSplash(rt::Scene& scene) {
  rt::World& w = scene.world();
  scene.createObject("MainCamera").addComponent<rt::Camera>();
  rt::GameObject& canvas = scene.createObject("CanvasSplash");
  canvas.addComponent<rt::Canvas>("Default", 0);
  image(w, "Background", &canvas, {0, 0}, {1280, 720}, art::background("lobby", rt::Sprite::rect("SplashBackground", kBackground)), false);
  label(w, "SplashTitle", &canvas, {0, 140}, {1000, 90}, "Orvanta Casino Slots", 64.0f, kGold, true);
  rt::GameObject& log = label(w, "LogText", &canvas, {-300, -120}, {560, 300}, "", 16.0f,
                              rt::Color::rgba8(150, 160, 190));
  log.getComponent<rt::Text>()->setAlignment(rt::TextAlign::UpperLeft);
  rt::GameObject& alarm = label(w, "AlarmText", &canvas, {300, -120}, {560, 300}, "", 18.0f,
                                rt::Color::rgba8(255, 120, 100));
  alarm.getComponent<rt::Text>()->setAlignment(rt::TextAlign::UpperLeft);

  auto& splash = scene.createObject("CasinoSplash").addComponent<CasinoSplash>();
  splash.LogText = log.id();
  splash.AlarmText = alarm.id();
}

void buildLogin(rt::Scene& scene) {
  rt::World& w = scene.world();
  // LoginHelper looks the loader up when the player signs in, so it is made sure of here. An
  // existing loader is kept and not built twice.
  ProgressSceneLoaderComponent::ensure(w);
  scene.createObject("MainCamera").addComponent<rt::Camera>();

  rt::GameObject& root = scene.createObject("CanvasLogin");
  root.addComponent<rt::Canvas>("Default", 0);
  // This group spans the whole screen and is the one the dialog gate switches; the controls below
  // have their own group for the version check.
  root.addComponent<rt::CanvasGroup>();
  image(w, "Background", &root, {0, 0}, {1280, 720}, art::background("lobby", rt::Sprite::rect("LoginBackground", kBackground)), false);
  label(w, "LoginTitle", &root, {0, 200}, {1000, 90}, "Orvanta Casino Slots", 64.0f, kGold, true);
  label(w, "LoginSubtitle", &root, {0, 130}, {1000, 40}, "Free-to-play slots for virtual coins", 24.0f);

  rt::GameObject& controls = w.createObject("LoginControls", &root);
  controls.addComponent<rt::RectTransform>(rt::Vec2{600, 260});
  controls.addComponent<rt::CanvasGroup>(1.0f, false, false);
  rt::GameObject& login = button(w, "LoginButton", &controls, {0, 20}, {420, 90}, "PLAY AS GUEST");
  rt::GameObject& facebook = button(w, "FacebookLoginButton", &controls, {0, -100}, {420, 90}, "LOGIN WITH FACEBOOK",
                                    rt::Color::rgba8(66, 103, 178));

  // Left active here; LoginHelper::start() hides it through the errorCanvas link.
  rt::GameObject& error = image(w, "LoginErrorCanvas", &root, {0, -260}, {700, 60},
                                rt::Sprite::panel("LoginError", rt::Color::rgba8(120, 30, 30)));
  label(w, "LoginErrorText", &error, {0, 0}, {680, 50}, "Sign-in failed", 22.0f);

  // The dialog hangs under the root, not under the controls, because the controls' group is
  // switched off exactly when the dialog is shown and its UPDATE button must still work. The
  // kPanel colour makes image() swap in the dialog picture, which the red error panel above does
  // not get.
  rt::GameObject& dialog = image(w, "UpdateDialog", &root, {0, 0}, {720, 420},
                                 rt::Sprite::panel("UpdateDialog", kPanel, "Update available"));
  rt::GameObject& description = label(w, "UpdateDescription", &dialog, {0, 40}, {640, 200}, "", 24.0f);
  rt::GameObject& update = button(w, "UpdateButton", &dialog, {0, -140}, {300, 80}, "UPDATE");
  dialog.setActive(false);

  rt::GameObject& helperObject = scene.createObject("LoginHelper");
  auto& helper = helperObject.addComponent<LoginHelper>();
  helper.canvas = root.id();
  helper.loginCanvas = controls.id();
  helper.errorCanvas = error.id();
  helper.dialog = dialog.id();
  helper.UpdateDescription = description.id();
  auto& facebookHelper = helperObject.addComponent<FacebookHelper>();

  // The buttons live and die with the helper's scene, so plain pointers are safe here.
  LoginHelper* helperPtr = &helper;
  FacebookHelper* facebookPtr = &facebookHelper;
  // release() lets go of the returned connection, so the handlers stay attached without an owner
  // holding them.
  login.getComponent<rt::Button>()->onClick.connect([helperPtr] { helperPtr->onLogin(); }).release();
  facebook.getComponent<rt::Button>()->onClick.connect([facebookPtr] { facebookPtr->FacebookLogin(false); }).release();
  update.getComponent<rt::Button>()->onClick.connect([helperPtr] { helperPtr->OnUpdateClick(); }).release();
}

}  // namespace

void registerFlowScenes(rt::SceneManager& scenes) {
  scenes.registerScene(flow::kSplashScene, buildSplash);
  // ProgressSceneLoaderComponent::redirectToLogin() loads this scene by a literal
  // "CasinoLobbyLogin", so a change of kLoginScene has to be made there too.
  scenes.registerScene(flow::kLoginScene, buildLogin);
}
