// Tabs: a TabGroup holds the TabButtons that subscribe to it as they start, paints them idle,
// hovered or active (each tab's own picture when it has one, else the group's), shows the entry
// of objectsToSwap at the selected tab's position among its siblings and hides the others, and,
// when it has a panelGroup, shows the panel at that position (a tab with a contentObject makes it
// the scrolled content of scrollRect). It selects selectedTab when it starts.
//
// TabButton: takes its own Image as background and subscribes when it wakes and starts; a click selects,
// pointer enter hovers, pointer exit resets the pictures. PanelGroup: shows only the panel at
// panelIndex when it wakes and after SetPageIndex.
//
// Tabs and groups link by SceneRef; a tab destroyed before its group is skipped.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "play/SceneRef.hpp"
#include "rt/Component.hpp"
#include "rt/Signal.hpp"
#include "rt/ui/Image.hpp"
#include "rt/ui/PointerHandler.hpp"
#include "rt/ui/ScrollView.hpp"
#include "rt/ui/Sprite.hpp"

class TabButton;
class PanelGroup;

class TabGroup : public rt::Component {
 public:
  std::vector<SceneRef<TabButton>> tabButtons;  // filled as the buttons start
  rt::Sprite tabIdle, tabHover, tabActive;
  SceneRef<TabButton> selectedTab;
  std::vector<SceneRef<>> objectsToSwap;
  SceneRef<PanelGroup> panelGroup;
  SceneRef<rt::ScrollView> scrollRect;

  void Subscribe(TabButton& button);
  void OnTabEnter(TabButton& button);
  void OnTabExit(TabButton& button);
  void OnTabSelected(TabButton& button);
  void ResetTabs();

 protected:
  void start() override;
};

class TabButton : public rt::Component, public rt::PointerHandler {
 public:
  SceneRef<TabGroup> tabGroup;
  SceneRef<rt::Image> background;
  rt::Signal<> onTabSelected, onTabDeselect;
  std::optional<rt::Sprite> tabIdle, tabHover, tabActive;
  SceneRef<> contentObject;

  void Select() { onTabSelected.emit(); }
  void Deselect() { onTabDeselect.emit(); }
  void setPicture(const rt::Sprite& sprite);

  void onPointerClick(const rt::PointerEvent&) override;
  void onPointerEnter(const rt::PointerEvent&) override;
  void onPointerExit(const rt::PointerEvent&) override;

 protected:
  void awake() override;
  void start() override;
};

class PanelGroup : public rt::Component {
 public:
  std::vector<SceneRef<>> panels;
  SceneRef<TabGroup> tabGroup;
  int panelIndex = 0;

  void SetPageIndex(int index);
  void ShowCurrentPanel();

 protected:
  void awake() override { ShowCurrentPanel(); }
};
