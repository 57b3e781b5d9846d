/*
 * Routes pointer events from the tabs to their group, which chooses the pictures. A tab registers
 * itself, a click ends in OnTabSelected, and there the tab's place among its siblings picks both
 * the swapped object and the panel. Sibling order must therefore match the order of objectsToSwap
 * and panels.
 */
#include "play/TabGroup.hpp"

#include "rt/GameObject.hpp"

namespace {

bool same(const SceneRef<TabButton>& ref, const TabButton& button) { return ref.get() == &button; }

}  // namespace

// ---- TabGroup ----

void TabGroup::start() {
  if (TabButton* t = selectedTab.get()) OnTabSelected(*t);
}

void TabGroup::Subscribe(TabButton& button) {
  // A TabButton runs its start code from awake and again as start, so the second call must find
  // the tab already listed.
  for (const auto& t : tabButtons)
    if (same(t, button)) return;
  tabButtons.emplace_back(button.gameObject());
}

void TabGroup::OnTabEnter(TabButton& button) {
  ResetTabs();
  // The selected tab keeps its active picture under the pointer.
  if (same(selectedTab, button)) return;
  button.setPicture(button.tabHover ? *button.tabHover : tabHover);
}

void TabGroup::OnTabExit(TabButton&) { ResetTabs(); }

void TabGroup::OnTabSelected(TabButton& button) {
  if (TabButton* previous = selectedTab.get()) previous->Deselect();
  // selectedTab must change before ResetTabs, which skips the selected tab: the previous tab then
  // turns idle and the new one is left for its active picture.
  selectedTab = button.gameObject();
  button.Select();
  ResetTabs();
  button.setPicture(button.tabActive ? *button.tabActive : tabActive);
  const int index = static_cast<int>(button.gameObject().siblingIndex());
  for (std::size_t i = 0; i < objectsToSwap.size(); ++i) objectsToSwap[i].setActive(static_cast<int>(i) == index);
  if (PanelGroup* panels = panelGroup.get()) {
    if (rt::GameObject* content = button.contentObject.object()) {
      if (rt::ScrollView* scroll = scrollRect.get()) scroll->setContent(*content);
    }
    panels->SetPageIndex(index);
  }
}

void TabGroup::ResetTabs() {
  for (const auto& ref : tabButtons) {
    TabButton* t = ref.get();
    if (t == nullptr || same(selectedTab, *t)) continue;
    t->setPicture(t->tabIdle ? *t->tabIdle : tabIdle);
  }
}

// ---- TabButton ----

void TabButton::start() {
  background = gameObject();
  if (TabGroup* g = tabGroup.get()) g->Subscribe(*this);
}

// Also when it wakes: a group that starts first then already knows every tab of its scene.
void TabButton::awake() { start(); }

void TabButton::setPicture(const rt::Sprite& sprite) {
  if (rt::Image* img = background.get()) img->setSprite(sprite);
}

void TabButton::onPointerClick(const rt::PointerEvent&) {
  if (TabGroup* g = tabGroup.get()) g->OnTabSelected(*this);
}

void TabButton::onPointerEnter(const rt::PointerEvent&) {
  if (TabGroup* g = tabGroup.get()) g->OnTabEnter(*this);
}

void TabButton::onPointerExit(const rt::PointerEvent&) {
  if (TabGroup* g = tabGroup.get()) g->OnTabExit(*this);
}

// ---- PanelGroup ----

void PanelGroup::SetPageIndex(int index) {
  panelIndex = index;
  ShowCurrentPanel();
}

// A panelIndex with no matching entry, such as 3 with three panels, hides them all.
void PanelGroup::ShowCurrentPanel() {
  for (std::size_t i = 0; i < panels.size(); ++i) panels[i].setActive(static_cast<int>(i) == panelIndex);
}
