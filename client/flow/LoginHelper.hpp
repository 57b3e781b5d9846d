// LoginHelper: the login screen "CasinoLobbyLogin". Asks the server for its settings as soon as
// it is created (which also installs the "Token" and "Authorization" headers), lets the player
// in only when this client's version is not older than the server's latestVersion (otherwise the
// update dialog with the store-page button), signs in as a guest with the device id, and follows
// the global dialog gate: (Dialog_All, Disabled) stops the whole screen taking input, any other
// state of Dialog_All gives it back.
//
// The login controls start non-interactive: the settings reply opens them (or the update dialog).
#pragma once

#include "flow/LifeGuard.hpp"
#include "hubs/CanvasType.hpp"
#include "rt/Component.hpp"
#include "rt/ObjectId.hpp"
#include "rt/Signal.hpp"

struct SettingsResponse;
struct LoginResponse;

class LoginHelper : public rt::Component {
 public:
  // Scene links.
  rt::ObjectId canvas;             // the screen's root group
  rt::ObjectId loginCanvas;        // the login controls' group
  rt::ObjectId errorCanvas;        // hidden at start
  rt::ObjectId dialog;             // the update dialog
  rt::ObjectId UpdateDescription;  // its text

  void onLogin();
  void onLoginResponse(const LoginResponse& response);
  void SettingsResponseCallback(const SettingsResponse& response);
  void OnUpdateClick();
  void onInteractableCanvas(CanvasType::Type canvasType, CanvasType::State canvasState);

  // Whether the settings reply has been handled (tests, the scripted tour).
  bool settingsHandled() const { return settingsHandled_; }

 protected:
  void awake() override;
  void start() override;
  void onDestroy() override;

 private:
  bool settingsHandled_ = false;
  LifeGuard guard_;
  rt::ConnectionBag bag_;
};
