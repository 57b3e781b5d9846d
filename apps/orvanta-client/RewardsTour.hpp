// The rewards part of the scripted run. In the lobby: open the inbox and collect the first coin
// gift (screenshot inbox), then open the shop, watch a rewarded video to its end (screenshots
// shop and video) and take the ticket it grants. In the slot screen: open the tickets dialog
// (screenshot tickets) and play the ticket's spin. Transcript: the gift and the balance after
// it, the offer watched, the ticket's bet, win and the balance after its spin.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "rt/ObjectId.hpp"

namespace rt {
class Engine;
}

class RewardsTour {
 public:
  using Say = std::function<void(const std::string&)>;
  using Shot = std::function<void(const std::string&)>;
  enum class Part { Lobby, Ticket };

  RewardsTour(rt::Engine& engine, Say say, Shot shot, Part part);
  ~RewardsTour();

  // Advances after a frame; false once finished (succeeded() tells how).
  bool update();
  bool succeeded() const { return stage_ == Stage::Done; }
  // While a video plays: the server judges its length on its own clock, so the frames must
  // follow real time then.
  bool pacedByServer() const { return stage_ == Stage::Watching; }
  const std::string& failure() const { return failure_; }

 private:
  enum class Stage { OpenInbox, Inbox, Collected, OpenShop, Shop, Watching, CloseShop, OpenTickets, Tickets, TicketSpin, Done, Failed };
  struct Watch;

  void enter(Stage s, double limit);
  void fail(const std::string& why);
  double now() const;
  double elapsed() const { return now() - since_; }
  bool click(const std::string& name);

  rt::Engine& engine_;
  Say say_;
  Shot shot_;
  Stage stage_;
  double since_ = 0, limit_ = 10;
  std::string failure_;
  std::string detail_;
  bool shotTaken_ = false;
  std::unique_ptr<Watch> watch_;
  rt::ObjectId firstRowBefore_;  // the shop's first row before the reward rebuilt them
};
