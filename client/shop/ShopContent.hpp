// The shop and tickets dialogs' scene content, built on first use under the holder objects the
// level screen ("ShopDialogMain") and the slot screen ("TicketsDialogHolder") provide, and the
// hooks through which those screens open them (PlayServices::showShopDialog and
// showTicketsDialog). installShopHooks() is called once by the application (and by tests).
#pragma once

namespace rt {
class GameObject;
class World;
}  // namespace rt

class ShopDialogComponent;
class TicketsDialogComponent;

namespace shop {

// The dialog under `holder`, built there when it has none yet.
ShopDialogComponent& shopDialogIn(rt::World& world, rt::GameObject& holder);
TicketsDialogComponent& ticketsDialogIn(rt::World& world, rt::GameObject& holder);

void installShopHooks();

}  // namespace shop
