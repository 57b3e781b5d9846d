// FacebookHelper: the social-network operations of a screen (login screen sign-in, linking an
// account from inside the game, sharing, invitations, the friends list) on the platform's social
// network (FlowServices::social). Results arrive later on the main loop; a helper destroyed
// meanwhile ignores them.
//
// Sign-in: read permissions "public_profile" and "email", then the profile "/me?fields=id,name,
// email", then the server's sign-in with the device id, the profile's user id and e-mail (empty
// when the profile has none). On the server's "200" the linked id is stored as FBID; a link made
// from inside the game raises SetUpdateMoneyTotal(balance, true) and onLinked, a sign-in from the
// login screen goes to the lobby through the scene loader.
#pragma once

#include <string>

#include "flow/LifeGuard.hpp"
#include "rt/Component.hpp"
#include "rt/ObjectId.hpp"
#include "rt/Signal.hpp"

namespace platform {
struct SocialLoginResult;
struct SocialGraphResult;
}  // namespace platform
struct LoginResponse;

class FacebookHelper : public rt::Component {
 public:
  rt::ObjectId friendsText;  // label that receives the friends' names
  bool isLoggedAsGuestLocal = false;
  bool isAddingFacebookLocal = false;

  void FacebookLogin(bool isAddingFacebook);
  void AuthCallBack(const platform::SocialLoginResult& result);
  void FacebookGetInfo(const platform::SocialGraphResult& result);
  void onLoginResponse(const LoginResponse& response);
  void FacebookLogout();
  void FacebookShare(const std::string& title, const std::string& description, const std::string& image,
                     const std::string& url);
  void FacebookCasinoRequest(const std::string& title, const std::string& description);
  void GetFriendsPlaying();

  // Raised after an account was linked from inside the game (the lobby hides its link button).
  rt::Signal<> onLinked;

 protected:
  void awake() override;
  void onDestroy() override;

 private:
  LifeGuard guard_;
};
