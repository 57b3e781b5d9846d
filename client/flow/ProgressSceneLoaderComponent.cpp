/*
 * Carries the player from one scene to the next behind a progress layer, and shows the shared
 * error dialog when the server fails. ensure() builds the object tree and links it by id;
 * LoadScene() then starts the routine BeginLoad(), which polls the load each frame, waits, gives
 * input back and hides the layer. The error dialog runs apart from this: the Api hook opens it,
 * and its button leads to retryAfterError(), which either lets the current screen try again or
 * destroys the loader and goes back to the login scene.
 */
#include "flow/ProgressSceneLoaderComponent.hpp"

#include "flow/FlowServices.hpp"
#include "flow/SceneKit.hpp"
#include "hubs/GlobalCallbacks.hpp"
#include "net/Api.hpp"
#include "platform/PushMessaging.hpp"
#include "rt/Log.hpp"
#include "rt/World.hpp"
#include "rt/ui/SortingLayers.hpp"

namespace {

constexpr const char* kLayerName = "LoaderCanvas";
constexpr const char* kErrorName = "ErrorCanvas";
constexpr const char* kLayerSorting = "Overlay";

}  // namespace

ProgressSceneLoaderComponent* ProgressSceneLoaderComponent::find(const rt::World& world) {
  return world.findObjectOfType<ProgressSceneLoaderComponent>(true);
}

ProgressSceneLoaderComponent& ProgressSceneLoaderComponent::ensure(rt::World& w) {
  if (ProgressSceneLoaderComponent* existing = find(w)) return *existing;
  using namespace scenekit;
  rt::GameObject& root = w.createObject(kObjectName);
  // Its own sorting layer above the screens' ones ("Slot" and "UI" of the slot screen and the
  // level screen): the error dialog and the loading layer must cover every screen.
  rt::SortingLayers::setOrder({std::string(rt::SortingLayers::kDefault), "Slot", "UI", kLayerSorting});
  root.addComponent<rt::Canvas>(kLayerSorting, 1000);

  rt::GameObject& layer = image(w, kLayerName, &root, {0, 0}, {1280, 720},
                                rt::Sprite::rect("LoaderBackground", rt::Color::rgba8(8, 10, 20, 235)));
  label(w, "LoaderTitle", &layer, {0, 60}, {800, 60}, "Loading", 40.0f, kGold, true);
  image(w, "ProgressBarBack", &layer, {0, -20}, {640, 28}, art::stylePicture("xp-track", rt::Sprite::rect("ProgressBarBack", kPanel)), false);
  rt::GameObject& bar = image(w, "ProgressBar", &layer, {0, -20}, {640, 28},
                              art::stylePicture("xp-fill", rt::Sprite::rect("ProgressBar", rt::Color::rgba8(90, 220, 120))), false);
  bar.getComponent<rt::Image>()->setFillMethod(rt::FillMethod::Horizontal);
  bar.getComponent<rt::Image>()->setFillAmount(0.0f);
  rt::GameObject& text = label(w, "ProgressText", &layer, {0, -70}, {640, 40}, "", 22.0f);
  layer.setActive(false);

  rt::GameObject& error = image(w, kErrorName, &root, {0, 0}, {1280, 720},
                                rt::Sprite::rect("ErrorBackground", rt::Color::rgba8(0, 0, 0, 200)));
  image(w, "ErrorPanel", &error, {0, 0}, {620, 320}, rt::Sprite::panel("ErrorPanel", kPanel, "Connection problem"));
  label(w, "ErrorText", &error, {0, 30}, {560, 100}, "The game server cannot be reached. Please try again.", 24.0f);
  rt::GameObject& retry = button(w, "ErrorRetryButton", &error, {0, -90}, {240, 70}, "TRY AGAIN");
  error.setActive(false);

  // The component is added after the children because awake() finds the layer by its name among
  // them. The three links set below are not needed by awake() or start().
  auto& loader = root.addComponent<ProgressSceneLoaderComponent>();
  loader.slider = bar.id();
  loader.progressText = text.id();
  loader.errorCanvas = error.id();
  // The error dialog's control: where the screen can carry on (Api::AlertDialogRetryHook), the
  // dialog goes and the screen tries again; otherwise back to the login screen, where sign-in
  // starts again.
  rt::World* world = &w;
  // The click handler keeps the id and looks the loader up on each click, so it does nothing once
  // the object or component is gone.
  const rt::ObjectId rootId = root.id();
  loader.bag_ += retry.getComponent<rt::Button>()->onClick.connect([world, rootId] {
    if (rt::GameObject* o = world->get(rootId))
      if (auto* l = o->getComponent<ProgressSceneLoaderComponent>()) l->retryAfterError();
  });
  return loader;
}

void ProgressSceneLoaderComponent::awake() {
  if (rt::GameObject* layer = gameObject().findChild(kLayerName)) canvas = layer->id();
  // BeginLoad() loads in Single mode and goes on running afterwards, so this object has to outlast
  // the scene it was built in.
  world().scenes().dontDestroyOnLoad(gameObject());
  bag_ += Api::AlertDialogHook.set([this] { showDialogError(); });
}

void ProgressSceneLoaderComponent::start() {
  platform::PushMessaging* push = FlowServices::push;
  if (push == nullptr) {
    rt::logWarning("scene loader: no push-messaging service; continuing without push messages");
    return;
  }
  // The answer may come after the loader is destroyed, hence the guard. app_ stays false until the
  // status is Available, so pushAvailable() also reads false while the check is still pending.
  push->checkAndFixDependencies(guard_.wrap([this](platform::PushDependencyStatus status) {
    if (status == platform::PushDependencyStatus::Available) {
      app_ = true;
    } else {
      rt::logError(std::string("push messaging: could not resolve all dependencies: ") + platform::toString(status));
    }
  }));
  // The game has nothing to do with tokens or messages yet; the handlers are there so the
  // service can deliver them.
  push->onTokenReceived = [](const std::string&) {};
  push->onMessageReceived = [](const platform::PushMessage&) {};
}

void ProgressSceneLoaderComponent::onDestroy() {
  guard_.revoke();
  bag_.clear();
}

void ProgressSceneLoaderComponent::showLayer(bool on) {
  if (rt::GameObject* layer = world().get(canvas)) layer->setActive(on);
}

// Covers the wait for the sign-in reply with an empty bar. It starts no routine, so the layer
// stays up until a following LoadScene() has run to its end.
void ProgressSceneLoaderComponent::LoadSceneBeforeResponse() {
  UpdateProgressUI(0.0f);
  showLayer(true);
}

void ProgressSceneLoaderComponent::LoadScene(const std::string& sceneName) {
  UpdateProgressUI(0.0f);
  showLayer(true);
  startRoutine(BeginLoad(sceneName));
}

void ProgressSceneLoaderComponent::UpdateProgressUI(float progress) {
  if (rt::GameObject* bar = world().get(slider))
    if (auto* image = bar->getComponent<rt::Image>()) image->setFillAmount(progress);
}

void ProgressSceneLoaderComponent::showDialogError() {
  if (rt::GameObject* dialog = world().get(errorCanvas)) {
    // Counts openings, not failures: three failures while the dialog is already up add one to
    // errorShows_, and the next one after it was hidden adds another.
    if (!dialog->activeSelf()) ++errorShows_;
    dialog->setActive(true);
  }
}

void ProgressSceneLoaderComponent::retryAfterError() {
  if (!Api::AlertDialogRetryHook.hasHandler()) return redirectToLogin();
  // The dialog is hidden before the hook is raised. In the other order, a retry that failed at
  // once would have its new error dialog hidden again.
  if (rt::GameObject* dialog = world().get(errorCanvas)) dialog->setActive(false);
  Api::AlertDialogRetryHook.emit();
}

void ProgressSceneLoaderComponent::redirectToLogin() {
  // The world is fetched before the object is marked for destruction, so the scene load below no
  // longer goes through this component.
  rt::World& w = world();
  gameObject().destroy();
  w.scenes().loadScene("CasinoLobbyLogin", rt::LoadSceneMode::Single);
}

bool ProgressSceneLoaderComponent::layerShown() const {
  rt::GameObject* layer = world().get(canvas);
  return layer != nullptr && layer->activeSelf();
}

bool ProgressSceneLoaderComponent::errorShown() const {
  rt::GameObject* dialog = world().get(errorCanvas);
  return dialog != nullptr && dialog->activeSelf();
}

float ProgressSceneLoaderComponent::progress() const {
  rt::GameObject* bar = world().get(slider);
  auto* image = bar != nullptr ? bar->getComponent<rt::Image>() : nullptr;
  return image != nullptr ? image->fillAmount() : 0.0f;
}

// The name is taken by value because the routine outlives the LoadScene() call; a reference could
// dangle after the first co_await.
rt::Routine ProgressSceneLoaderComponent::BeginLoad(std::string sceneName) {
  // A counter instead of a flag: with two routines under way it goes 2, 1, 0, and loading() stays
  // true until the last one ends.
  ++running_;
  rt::AsyncOperationPtr op = world().scenes().loadScene(sceneName, rt::LoadSceneMode::Single);
  operation_ = op;
  for (;;) {
    // The state is read first but tested only after the bar is drawn, so the final progress is
    // shown before the loop ends. A load that is already done leaves without waiting a frame.
    const bool done = op->isDone();
    UpdateProgressUI(op->progress());
    if (done) break;
    co_await rt::nextFrame();
  }
  operation_.reset();
  const bool loaded = !op->failed();
  if (!loaded) rt::logError("scene loader: the scene \"" + sceneName + "\" could not be loaded; staying where we are");
  co_await rt::seconds(1.0);
  GlobalCallbacks::SetInteractableCanvasCallback(CanvasType::Type::Dialog_All, CanvasType::State::Active);
  showLayer(false);
  --running_;
  // Raised last, so listeners find the layer hidden and this routine no longer counted, and can
  // start another load from here.
  sceneLoadFinished.emit(sceneName, loaded);
}
