// Guards callbacks that outlive the component that asked for them (server replies, social
// network results): wrap() returns a callable that does nothing once the guard is gone. A copy
// (a cloned component) gets a guard of its own, so the clone's callbacks do not follow the
// original's life.
#pragma once

#include <memory>
#include <utility>

class LifeGuard {
 public:
  LifeGuard() = default;
  LifeGuard(const LifeGuard&) : token_(std::make_shared<char>(0)) {}
  LifeGuard& operator=(const LifeGuard&) = delete;

  template <class F>
  auto wrap(F fn) const {
    std::weak_ptr<char> alive = token_;
    return [alive, fn = std::move(fn)](auto&&... args) {
      if (alive.lock()) fn(std::forward<decltype(args)>(args)...);
    };
  }
  // Callbacks wrapped so far stop working (used when the owner is destroyed).
  void revoke() { token_ = std::make_shared<char>(0); }

 private:
  std::shared_ptr<char> token_ = std::make_shared<char>(0);
};
