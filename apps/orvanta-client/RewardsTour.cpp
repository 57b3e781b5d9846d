/*
 * Presses the game's own controls by object name and reads the result back from the dialogs' texts
 * and rows. update() is a state machine that looks at one stage per call: a stage whose condition
 * is not met yet just breaks and is tried again next frame, until the limit given to enter() runs
 * out. The constructor's part picks one of two separate chains, inbox then shop, or tickets then
 * spin, and both end in Done or Failed. detail_ carries the text of the chosen gift, offer or
 * ticket from the stage that finds it to the one that reports it.
 */
#include "RewardsTour.hpp"

#include "lobby/MessageDialogItemCollectComponent.hpp"
#include "lobby/MessagesDialogComponent.hpp"
#include "net/records/Responses.hpp"
#include "rt/Engine.hpp"
#include "rt/Signal.hpp"
#include "rt/ui/Button.hpp"
#include "rt/ui/Text.hpp"
#include "shop/ShopDialogComponent.hpp"
#include "shop/ShopDialogItemComponent.hpp"
#include "shop/TicketsDialogComponent.hpp"
#include "slothub/SlotUICallbacks.hpp"
#include "state/UserPrefs.hpp"

namespace {

// A null object and a missing Text both give an empty string, so a findChild() result can be
// passed in unchecked.
std::string textOf(rt::GameObject* o) {
  auto* t = o != nullptr ? o->getComponent<rt::Text>() : nullptr;
  return t != nullptr ? t->text() : std::string();
}

}  // namespace

// The end of the ticket's spin, as the slot screen announces it.
struct RewardsTour::Watch {
  // Kept beside the fields because the handler connected through it writes to them by raw pointer.
  rt::ConnectionBag bag;
  bool ended = false;
  std::int64_t win = 0;
  // Stays empty when the spin ends without a reply; TicketSpin then reports the stored balance
  // instead.
  std::string balance;
};

RewardsTour::RewardsTour(rt::Engine& engine, Say say, Shot shot, Part part)
    : engine_(engine), say_(std::move(say)), shot_(std::move(shot)),
      stage_(part == Part::Lobby ? Stage::OpenInbox : Stage::OpenTickets) {
  // The world's clock may already be far along, and counting from 0 would time out the first stage
  // at once.
  since_ = now();
}

// Defined here because unique_ptr needs the complete Watch to destroy it, and the header only
// declares it.
RewardsTour::~RewardsTour() = default;

double RewardsTour::now() const { return engine_.world().unscaledTime(); }

// Every change of stage except a failure goes through here: it restarts the clock behind elapsed()
// and gives the new stage its own single screenshot.
void RewardsTour::enter(Stage s, double limit) {
  stage_ = s;
  since_ = now();
  limit_ = limit;
  shotTaken_ = false;
}

void RewardsTour::fail(const std::string& why) {
  failure_ = why;
  stage_ = Stage::Failed;
}

// False when the object is absent, has no Button or refuses the click. Callers differ in what they
// do with that: the opening controls fail the run, ShopButton is tried again next frame, and the
// exit buttons ignore it.
bool RewardsTour::click(const std::string& name) {
  rt::GameObject* o = engine_.world().find(name);
  auto* button = o != nullptr ? o->getComponent<rt::Button>() : nullptr;
  return button != nullptr && button->click();
}

bool RewardsTour::update() {
  if (stage_ == Stage::Done || stage_ == Stage::Failed) return false;
  rt::World& w = engine_.world();
  // Checked before the stage runs, so a condition that comes true only after the limit no longer
  // counts.
  if (elapsed() > limit_) {
    fail("the rewards part timed out");
    return false;
  }
  switch (stage_) {
    case Stage::OpenInbox:
      if (!click("MessagesButton")) {
        fail("the inbox control does not take the click");
        return false;
      }
      enter(Stage::Inbox, 10);
      break;

    case Stage::Inbox: {
      auto* inbox = w.findObjectOfType<MessagesDialogComponent>();
      if (inbox == nullptr || !inbox->isShown() || elapsed() < 0.3) break;
      if (!shotTaken_) {
        shotTaken_ = true;
        shot_("inbox");
      }
      // The first row with an amount is a gift.
      for (rt::ObjectId id : inbox->rows()) {
        rt::GameObject* row = w.get(id);
        if (row == nullptr || !row->activeSelf() || textOf(row->findChild("Value")).empty()) continue;
        // The text holds the closing quote but not the opening one, which the Collected stage
        // adds: "Gift" and "500" are kept as Gift" of 500 and printed as "Gift" of 500.
        detail_ = textOf(row->findChild("Description")) + "\" of " + textOf(row->findChild("Value"));
        if (auto* b = row->findChild("CollectButton")->getComponent<rt::Button>(); b == nullptr || !b->click()) {
          fail("the gift's collect button does not take the click");
          return false;
        }
        enter(Stage::Collected, 10);
        break;
      }
      // The break above leaves only the row loop, so an unchanged stage is what tells that no gift
      // was found. An empty inbox is no failure; the run goes on to the shop.
      if (stage_ == Stage::Inbox) {
        say_("the inbox holds no gift (" + std::to_string(inbox->rows().size()) + " messages)");
        click("MessagesExitButton");
        enter(Stage::OpenShop, 10);
      }
      break;
    }

    case Stage::Collected: {
      auto* inbox = w.findObjectOfType<MessagesDialogComponent>();
      bool hidden = false;
      for (rt::ObjectId id : inbox->rows())
        if (rt::GameObject* row = w.get(id); row != nullptr && !row->activeSelf()) hidden = true;
      // Collecting is recognised by a row gone inactive, and the balance and message count are
      // read only after that.
      if (!hidden) break;
      say_("inbox gift collected: \"" + detail_ + ", balance " + UserPrefs::Money.get() + " coins, " +
           std::to_string(UserPrefs::MessagesCount.get()) + " messages left");
      click("MessagesExitButton");
      enter(Stage::OpenShop, 10);
      break;
    }

    case Stage::OpenShop:
      if (!click("ShopButton")) break;  // the lobby's controls come back with the inbox closed
      enter(Stage::Shop, 10);
      break;

    case Stage::Shop: {
      auto* shop = w.findObjectOfType<ShopDialogComponent>();
      // An open dialog is not enough: its rows have to be there too, and the half second lets it
      // settle before the picture.
      if (shop == nullptr || !shop->isShown() || shop->rows().empty() || elapsed() < 0.5) break;
      if (!shotTaken_) {
        shotTaken_ = true;
        shot_("shop");
      }
      for (rt::ObjectId id : shop->rows()) {
        auto* item = w.get(id) != nullptr ? w.get(id)->getComponent<ShopDialogItemComponent>() : nullptr;
        rt::GameObject* watch = item != nullptr ? w.get(item->collect) : nullptr;
        auto* b = watch != nullptr ? watch->getComponent<rt::Button>() : nullptr;
        // Rows whose watch button is missing or disabled are passed over. The scan repeats every
        // frame, so a button that becomes interactable within the first 5 seconds is still used.
        if (b == nullptr || !b->isInteractable()) continue;
        detail_ = textOf(w.get(item->bet));
        // Has to be read before the click, since Watching detects the reward by comparing the
        // first row's id with this one.
        firstRowBefore_ = shop->rows().front();
        say_("shop: watching a video for the offer of a " + detail_ + " ticket");
        b->click();
        enter(Stage::Watching, 30);
        return true;
      }
      // Ends well before the stage's 10 second limit, so having nothing to watch finishes the part
      // as Done instead of timing out as a failure.
      if (elapsed() > 5) {
        say_("shop: no offer can be watched now");
        click("ShopExitButton");
        enter(Stage::Done, 1);
      }
      break;
    }

    case Stage::Watching: {
      if (!shotTaken_ && elapsed() > 2.0 && w.find("RewardedVideoScreen") != nullptr) {
        shotTaken_ = true;
        shot_("video");
      }
      // The reward's reply rebuilds the rows; their watch buttons come back with the ad checks.
      if (w.find("RewardedVideoScreen") != nullptr || elapsed() < 1.0) break;
      auto* shop = w.findObjectOfType<ShopDialogComponent>();
      if (shop == nullptr || shop->rows().empty()) break;
      // The same id means the rows are still the old ones and the reward has not arrived.
      if (shop->rows().front() == firstRowBefore_) break;
      say_("video watched to the end: the shop granted a " + detail_ + " ticket");
      enter(Stage::CloseShop, 5);
      break;
    }

    case Stage::CloseShop:
      if (elapsed() < 0.3) break;
      click("ShopExitButton");
      enter(Stage::Done, 1);
      break;

    case Stage::OpenTickets:
      if (!click("BuyFreeSpinsButton")) {
        fail("the tickets control does not take the click");
        return false;
      }
      enter(Stage::Tickets, 10);
      break;

    case Stage::Tickets: {
      auto* dialog = w.findObjectOfType<TicketsDialogComponent>();
      // While the dialog is not ready, this also looks for the shop, which can open in its place
      // when there is no ticket. After 5 seconds with the shop shown the part ends as Done, again
      // ahead of the 10 second limit.
      if (dialog == nullptr || !dialog->isShown() || dialog->rows().empty() || elapsed() < 0.5) {
        auto* shop = w.findObjectOfType<ShopDialogComponent>();
        if (elapsed() > 5 && shop != nullptr && shop->isShown()) {
          say_("no ticket to play: the tickets control opened the shop");
          click("ShopExitButton");
          enter(Stage::Done, 1);
        }
        break;
      }
      // Needs no shotTaken_ guard: from here the stage either fails or moves on within this same
      // call.
      shot_("tickets");
      rt::GameObject* row = w.get(dialog->rows().front());
      detail_ = textOf(row->findChild("Value"));
      // Connected before the button is clicked, so the end of the spin cannot come before anyone
      // listens.
      watch_ = std::make_unique<Watch>();
      Watch* watch = watch_.get();
      watch->bag += SlotUICallbacks::Slot_OnSpinEnd.connect(
          [watch](std::int64_t win, std::int32_t, const std::shared_ptr<HandleSlotDataModel>&,
                  const SlotUICallbacks::WinnerLines&, const SlotUICallbacks::WinnersAllLines*, bool, std::int64_t,
                  bool, bool, bool, const SlotUICallbacks::Action&, const SpinResponse* reply) {
            watch->ended = true;
            watch->win = win;
            watch->balance = reply != nullptr ? reply->data.spin.userData.money : std::string();
          });
      if (auto* b = row->findChild("UseButton")->getComponent<rt::Button>(); b == nullptr || !b->click()) {
        fail("the ticket's play button does not take the click");
        return false;
      }
      say_("playing a ticket of bet " + detail_);
      enter(Stage::TicketSpin, 40);
      break;
    }

    case Stage::TicketSpin:
      if (!watch_->ended) break;
      say_("ticket spin: bet " + detail_ + ", win " + std::to_string(watch_->win) + ", balance " +
           (watch_->balance.empty() ? UserPrefs::Money.get() : watch_->balance) + " coins");
      // Released only after the report has read its fields.
      watch_.reset();
      enter(Stage::Done, 1);
      break;

    case Stage::Done:
    case Stage::Failed:
      break;
  }
  // The frame that reaches Done already returns false, so the limit passed along with Done is
  // never used.
  return stage_ != Stage::Done && stage_ != Stage::Failed;
}
