// NotEnoughMoneyHintComponent: tells the player why SPIN does nothing. On the spin control of
// "SlotUI": while the control is idle and the balance does not cover the chosen bet, the control
// shows its disabled picture (SpinButtonComponent::buttonPlayDissabled); a press refused for the
// balance (Slot_OnNotEnoughMoney, raised by SpinFreeButtonsComponent) shows the hint text for a
// few seconds, pointing at a lower bet and the shop (the scene puts a SHOP control in the hint,
// which opens the shop dialog). The hint goes as soon as the bet is covered.
// Polls the balance and the bet a few times a second; holds scene links by id only.
#pragma once

#include <cstdint>
#include <string>

#include "play/SceneRef.hpp"
#include "rt/Component.hpp"
#include "rt/Signal.hpp"
#include "rt/ui/Text.hpp"

class NotEnoughMoneyHintComponent : public rt::Component {
 public:
  static constexpr float kPollSeconds = 0.25f;
  static constexpr float kHintSeconds = 4.0f;

  SceneRef<> hintPanel;      // shown and hidden
  SceneRef<rt::Text> hint;   // the hint label inside it

  // The text shown for a refused press.
  static std::string hintText(std::int64_t bet, const std::string& rank);
  // Whether the balance covers the bet chosen on the slot screen (the test of a spin press).
  static bool betCovered();
  // Disabled picture and hint as the balance and bet stand now.
  void refresh();
  void showHint(std::int64_t bet);
  bool hintShown() const { return hintPanel.activeSelf(); }

 protected:
  void start() override;
  void update(float dt) override;
  void onDestroy() override { bag_.clear(); }

 private:
  float sincePoll_ = 0;
  float hintLeft_ = 0;
  rt::ConnectionBag bag_;
};
