#pragma once
// The completions of a local provider, held until its pump(). Calls queued while pump() runs
// (by a handler) wait for the next pump(), as a real service's later callback would.
#include <functional>
#include <utility>
#include <vector>

namespace platform {

class DeferredCalls {
 public:
  void add(std::function<void()> call) { calls_.push_back(std::move(call)); }
  std::size_t run() {
    std::vector<std::function<void()>> now;
    now.swap(calls_);
    for (auto& call : now) call();
    return now.size();
  }
  std::size_t size() const { return calls_.size(); }

 private:
  std::vector<std::function<void()>> calls_;
};

}  // namespace platform
