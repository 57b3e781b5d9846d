// The roulette part of the scripted run: from the lobby, open the roulette tile, wait for a
// place-bets phase with time to spare, put a chip on a number and one on red, send them, watch
// the wheel until the ball lands on the server's number, wait for the winners, then ask the
// server for the balance and compare it with the one the level screen shows, and go back.
// Transcript: the round's number, the bets, the stake and win the server booked, and the balance
// before and after (shown and the server's). Screenshots: roulette-table (the chips on the
// table), roulette-wheel (the ball landed), roulette-winners.
//
// The round is the server's, timed on its own clock, so while this part runs the client's frames
// follow real time (pacedByServer()).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace rt {
class Engine;
}

class RouletteTour {
 public:
  using Say = std::function<void(const std::string&)>;
  using Shot = std::function<void(const std::string&)>;

  RouletteTour(rt::Engine& engine, Say say, Shot shot, std::int32_t number);
  ~RouletteTour();

  // Advances after a frame; false once finished (succeeded() tells how).
  bool update();
  bool succeeded() const { return stage_ == Stage::Done; }
  const std::string& failure() const { return failure_; }

 private:
  enum class Stage { Enter, WaitTable, WaitPlaceBets, Bet, WaitSpin, WaitLanding, WaitWinners, Verify, Back, Done, Failed };
  struct Watch;

  void enter(Stage s, double limit);
  void fail(const std::string& why);
  double now() const;
  bool tap(const std::string& spotName);
  bool click(const char* name);
  std::string shownBalance() const;

  rt::Engine& engine_;
  Say say_;
  Shot shot_;
  std::int32_t number_;
  Stage stage_ = Stage::Enter;
  double stageStart_ = 0, limit_ = 10;
  std::string failure_;
  std::unique_ptr<Watch> watch_;
  std::string balanceBefore_;
  double landedAt_ = -1;
};
