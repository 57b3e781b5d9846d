// The readable account of a run on standard output: one line per event, stamped with the
// game's clock.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

class Transcript {
 public:
  void setClock(const double* seconds) { clock_ = seconds; }
  void line(std::string_view text) {
    std::printf("[%8.2fs] %.*s\n", clock_ != nullptr ? *clock_ : 0.0, int(text.size()), text.data());
    std::fflush(stdout);
  }

 private:
  const double* clock_ = nullptr;
};
