/*
 * Answers permission checks from a set of denied names, so a name not listed there counts as
 * granted. A request is recorded first and lifts the denial only when grantOnRequest_ is set.
 */
#include "platform/Permissions.hpp"

namespace platform {

Permissions::~Permissions() = default;

LocalPermissions::LocalPermissions(PermissionSettings settings)
    : denied_(settings.denied.begin(), settings.denied.end()), grantOnRequest_(settings.grantOnRequest) {}

bool LocalPermissions::hasUserAuthorizedPermission(std::string_view permission) const {
  return !denied_.contains(permission);
}

void LocalPermissions::requestUserPermission(std::string_view permission) {
  requests_.emplace_back(permission);
  if (grantOnRequest_) {
    auto it = denied_.find(permission);
    if (it != denied_.end()) denied_.erase(it);
  }
}

}  // namespace platform
