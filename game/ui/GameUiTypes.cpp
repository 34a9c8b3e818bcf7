/*
 * Hands each interface component class to the type registry, one call per class. The registry
 * passed in is the only state it touches, and the calls carry nothing but the type. Plain helpers
 * that are no components, such as Haptics, have no entry here.
 */
#include "game/ui/GameUiTypes.h"

#include "engine/scene/TypeRegistry.h"
#include "game/ui/CharacterPiggy.h"
#include "game/ui/ChestPanel.h"
#include "game/ui/DragHint.h"
#include "game/ui/Gem_UI.h"
#include "game/ui/LevelProgress_Circle.h"
#include "game/ui/MenuLevel.h"
#include "game/ui/Prize.h"
#include "game/ui/PrizePanel.h"
#include "game/ui/ProgressBar.h"
#include "game/ui/RateUs.h"
#include "game/ui/RateUsStar.h"
#include "game/ui/RenderPack.h"
#include "game/ui/RenderPackView.h"
#include "game/ui/Setting.h"
#include "game/ui/ShopBtn.h"
#include "game/ui/ShopMenu.h"
#include "game/ui/StickUpgrade.h"
#include "game/ui/Toast.h"
#include "game/ui/ToastAnimation.h"
#include "game/ui/UIManager.h"
#include "game/ui/WinPanel.h"

namespace longbar {

void RegisterGameUiTypes(eng::TypeRegistry& registry) {
    registry.RegisterComponent<UIManager>();
    registry.RegisterComponent<Gem_UI>();
    registry.RegisterComponent<Setting>();
    registry.RegisterComponent<StickUpgrade>();
    registry.RegisterComponent<ShopMenu>();
    registry.RegisterComponent<ShopBtn>();
    registry.RegisterComponent<RenderPack>();
    registry.RegisterComponent<RenderPackView>();
    registry.RegisterComponent<MenuLevel>();
    registry.RegisterComponent<DragHint>();
    registry.RegisterComponent<ProgressBar>();
    registry.RegisterComponent<LevelProgress_Circle>();
    registry.RegisterComponent<Toast>();
    registry.RegisterComponent<ToastAnimation>();
    registry.RegisterComponent<WinPanel>();
    registry.RegisterComponent<ChestPanel>();
    registry.RegisterComponent<PrizePanel>();
    registry.RegisterComponent<Prize>();
    registry.RegisterComponent<CharacterPiggy>();
    registry.RegisterComponent<RateUs>();
    registry.RegisterComponent<RateUsStar>();
}

}  // namespace longbar
