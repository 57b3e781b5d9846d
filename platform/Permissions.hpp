#pragma once
// Operating-system permissions asked at start. A request does not wait for the player's answer;
// the answer shows in later hasUserAuthorizedPermission() calls.
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ProviderSettings.hpp"

namespace platform {

class Permissions {
 public:
  virtual ~Permissions();
  virtual bool hasUserAuthorizedPermission(std::string_view permission) const = 0;
  virtual void requestUserPermission(std::string_view permission) = 0;
};

// Local provider: everything is granted except the permissions its settings deny; a request
// grants a denied one when grantOnRequest is set. Requests are recorded in order.
class LocalPermissions final : public Permissions {
 public:
  explicit LocalPermissions(PermissionSettings settings = {});
  bool hasUserAuthorizedPermission(std::string_view permission) const override;
  void requestUserPermission(std::string_view permission) override;
  void deny(std::string permission) { denied_.insert(std::move(permission)); }
  const std::vector<std::string>& requests() const { return requests_; }

 private:
  std::set<std::string, std::less<>> denied_;
  bool grantOnRequest_;
  std::vector<std::string> requests_;
};

}  // namespace platform
