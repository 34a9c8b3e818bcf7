#pragma once
// The character shop: a row of character buttons, a buy control that
// unlocks a random locked character for a fixed gem price, and a control
// that pays gems towards it for a rewarded ad. The owned characters are
// kept under "PCubes" in the order they were gained, the chosen one under
// "CurrentCubeMat"; both are saved on every change.
//
// The panel starts inactive, so UIManager sets Instance when the level
// scene is created; the ownership queries load the owned list on first need
// for the side bonus and the progress panel, which may ask before the shop
// was ever opened. Awake (the panel's first showing) builds the buttons,
// OnEnable and OnDisable switch the display rig to the preview and off.
//
// Trace: "shop" {owned, selected} when shown; "shop_select" {index, mesh};
// "shop_unlock" {index, owned}; "shop_buy_look" {active} for each refresh of
// the buy control; "shop_ad_gems" {gems} when an ad pays.

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "game/flow/PrefKeys.h"

namespace longbar {

class ShopBtn;

class ShopMenu : public eng::Behaviour {
    LB_COMPONENT(ShopMenu)

  public:
    static constexpr IntKey CurrentItemKey = prefkeys::kCurrentCubeMat;
    // NOLINTNEXTLINE(readability-identifier-naming): the name other parts of the game use
    static constexpr IntArrayKey PurchasedKeys = prefkeys::kPCubes;
    // What one rewarded ad pays towards a character.
    // NOLINTNEXTLINE(readability-identifier-naming): the name other parts of the game use
    static constexpr int AdGems = 2500;

    static inline eng::Ref<ShopMenu> Instance;

    int GemAmount = 5000;
    std::vector<eng::Ref<ShopBtn>> Items;
    eng::Ref<eng::Image> ShopImg;
    std::string DeactiveSprite = "buy_off";
    std::string ActiveSprite = "buy_on";

    std::vector<int> PurchasedIndexes;
    eng::Ref<ShopBtn> CurrentSelected;

    ShopMenu();
    void Visit(eng::FieldVisitor& v) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    void SetCharacterMesh();
    void SelectItem(ShopBtn* b);
    void GemPurchase();
    void AddPurchase();
    void OnADFinished();
    void UnlockItem();
    void PurchaseIndex(int CharIndex);

    bool HasCharacter(int Index);
    bool HasLockedCharacter();
    int GetRandomLockedCharacter();
    std::string GetCharacterImg(int Index) const;
    std::string GetCharacterMesh(int Index) const;

    void InitPurchasedList();
    void SavePurchasedItems();
    void UpdateShopBtn();
    // Closes the panel through UIManager: the panel's own close control.
    void CloseBtn();

  private:
    void EnsureLoaded();
    int IndexOf(const ShopBtn* b) const;
    ShopBtn* ItemAt(int index) const;
    // The saved choice, or character 0 when the saved index names no button.
    ShopBtn* SavedChoice() const;
    void Dress(const ShopBtn& b);

    bool loaded_ = false;
};

}  // namespace longbar
