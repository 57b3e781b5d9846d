// A tooltip of an element (the level number carries one). setTooltip finds the element's child
// "TooltipWrapper" or makes one from tooltipTemplate; setValues writes displayText into its
// "Tooltip/text" label (and tooltipSprite into "Tooltip/background" when set). onClick opens it
// beside the element, closing every other tooltip first (GlobalCallbacks::
// SetOnTooltipShowCallback), or closes it when open. An empty text never opens.
//
// Placement (world units, y up): x = own x + tooltip width / 2 + own width / 2,
// y = own y - own height / 2 + 40, from the RectTransforms of the element and the tooltip.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "play/SceneRef.hpp"
#include "rt/Component.hpp"
#include "rt/Signal.hpp"
#include "rt/ui/Sprite.hpp"
#include "rt/ui/Text.hpp"

struct TooltipType {
  enum class State { Level = 0, Buff = 1, BuffCatch = 2 };
};

class TooltipComponent : public rt::Component {
 public:
  SceneRef<rt::Text> tooltipText;     // the tooltip's label, found by setValues
  SceneRef<> backgroundRectTransform;  // the tooltip's background, found by setValues
  float textPadding = 20.0f;           // scene data, not used
  SceneRef<> tooltipTemplate;
  SceneRef<> tooltip;
  std::string displayText;
  bool isShown = false;
  std::optional<rt::Sprite> tooltipSprite;
  TooltipType::State type = TooltipType::State::Level;

  void setTooltip();
  void setValues();
  void ShowTooltip();
  void HideTooltip();
  void onClick();
  // Handler of UI_OnTooltipShowCallback: close, then run the opening tooltip's ShowTooltip.
  void onTooltipShowCallback(const std::function<void()>& callback);

 protected:
  void awake() override;
  void start() override;
  void onDestroy() override { bag_.clear(); }

 private:
  rt::ConnectionBag bag_;
};
