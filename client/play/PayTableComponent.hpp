// The paytable screens of a slot: the vertical list (PayTableComponent) and the two-column grid
// (PaytableGridViewComponent with one PaytableGridViewSymbolComponent per tile). Both read the
// running game's sheets again through the reel controller's engine (PaytableData) at the bet
// stored at that moment, and take the symbol pictures from the reel controller.
//
// onShowPayTable (the slot's INFO button) opens the screen, or closes it when open, and rebuilds
// the content either way; onExitClick closes. Gating: the list announces (Dialog_Lobby, Disabled)
// when it opens and (Dialog_Lobby, Active) when it closes; the grid (Dialog_Paytable, Active) and
// (Dialog_Paytable, Disabled). Destruction announces the closing one. A build that fails (a pay
// cell that is not a number, a missing sheet) logs the reason to the error log and leaves the
// content as it was: nothing is removed before the whole table has been read.
//
// Which title opens which screen: PaytableScreens::forTitle (the 3 x 3 titles the list, every
// other title the grid).
#pragma once

#include <optional>
#include <string>

#include "play/PaytableData.hpp"
#include "play/SceneRef.hpp"
#include "rt/Component.hpp"
#include "rt/ui/Sprite.hpp"
#include "rt/ui/Text.hpp"

class PayTableComponent : public rt::Component {
 public:
  // ---- set in the scene ----
  SceneRef<> payTableWrapper, payTableContent, payTableSymbolPref, payTableSymbolValuePref, payTableExtraContent;
  SceneRef<rt::Text> PayTableExtraContentText;
  SceneRef<rt::Text> figuresText;  // the title's published figures (TitleFigures), empty when unknown
  float symbolEntryHeight = 150.0f;  // layout of the list, top to bottom
  float valueLineHeight = 30.0f;

  void onShowPayTable();
  void onExitClick();
  bool isShown() const { return payTableWrapper.activeSelf(); }
  // Rebuilds the content; false (error logged, content unchanged) when the table cannot be read.
  bool rebuild();

 protected:
  void onDestroy() override;

 private:
  void layout();
};

enum class GridViewSymbolType { Regular = 0, Extended = 1 };

// A template tile: copies re-point their links into the copy.
class PaytableGridViewSymbolComponent : public rt::Cloneable<PaytableGridViewSymbolComponent> {
 public:
  SceneRef<rt::Text> symbolName, symbolPayout, symbolExtraDescription;
  rt::Sprite symbolSprite;
  GridViewSymbolType symbolType = GridViewSymbolType::Regular;
  SceneRef<> symbolNameObject, symbolPayoutObject, symbolExtraDescriptionObject, symbolImageObject;

  // Shows the parts of its kind and the picture (what start does).
  void fill();
  void onCloned(const rt::CloneMap& map) override;

 protected:
  void start() override { fill(); }
};

class PaytableGridViewComponent : public rt::Component {
 public:
  SceneRef<> payTableWrapper, payTableBodyMain, payTableBody, payTableContent, payTableContentRegular,
      payTableContentExtended, scrollRect, content;
  SceneRef<rt::Text> figuresText;  // the title's published figures (TitleFigures), empty when unknown

  void onShowPayTable();
  void onExitClick();
  bool isShown() const { return payTableWrapper.activeSelf(); }
  bool rebuild();

 protected:
  void onDestroy() override;
};

struct PaytableScreens {
  enum class Kind { List, Grid };
  static Kind forTitle(SlotType::Name title);
  // The INFO button: toggles the screen of the running title found in the world.
  static void toggle(rt::World& world);
};
