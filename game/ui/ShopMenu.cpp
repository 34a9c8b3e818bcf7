/*
 * Runs the shop from two pieces of state, the list of owned indexes and the selected button, and
 * carries changes in them to the buttons, the player, the preview rig and the saved values. An
 * index means a position in Items, both in memory and in the save, so reordering Items changes
 * which characters a player owns. A purchase runs from GemPurchase through UnlockItem and
 * PurchaseIndex to SelectItem. The ownership queries call EnsureLoaded first, so they work before
 * Awake.
 */
#include "game/ui/ShopMenu.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Trace.h"
#include "engine/prefs/Prefs.h"
#include "game/flow/SavedState.h"
#include "game/runner/PlayerController.h"
#include "game/ui/RenderPack.h"
#include "game/ui/ShopBtn.h"
#include "game/ui/UIManager.h"
#include "services/ads/VelmoAdManager.h"

namespace longbar {

ShopMenu::ShopMenu() {
    Bind("GemPurchase", &ShopMenu::GemPurchase);
    Bind("AddPurchase", &ShopMenu::AddPurchase);
    Bind("CloseBtn", &ShopMenu::CloseBtn);
}

void ShopMenu::Visit(eng::FieldVisitor& v) {
    v.Field("GemAmount", GemAmount);
    v.Field("Items", Items);
    v.Field("ShopImg", ShopImg);
    v.Field("DeactiveSprite", DeactiveSprite);
    v.Field("ActiveSprite", ActiveSprite);
}

void ShopMenu::Awake() {
    Instance = this;
    InitPurchasedList();
    for (size_t i = 0; i < Items.size(); ++i) {
        ShopBtn* item = Items[i];
        if (!item) continue;
        item->SetLock(!HasCharacter(static_cast<int>(i)));
        item->SetSelection(false);
    }
    // Marked only after the loop, which clears the border of each button and would wipe the mark
    // if it came later.
    CurrentSelected = SavedChoice();
    if (ShopBtn* chosen = CurrentSelected) {
        Dress(*chosen);
        RenderPack::ShopCharacter(chosen->CharacterMesh);
        chosen->SetSelection(true);
    }
}

void ShopMenu::OnEnable() {
    RenderPack::Activate(RenderMode::Shop);
    UpdateShopBtn();
    eng::Trace& trace = engine().GetTrace();
    // The check avoids building the event's values when tracing is off.
    if (trace.Enabled()) {
        trace.Send("shop", {{"owned", PurchasedIndexes}, {"selected", IndexOf(CurrentSelected)}});
    }
}

void ShopMenu::OnDisable() {
    RenderPack::Activate(RenderMode::None);
}

ShopBtn* ShopMenu::ItemAt(int index) const {
    if (index < 0 || index >= static_cast<int>(Items.size())) return nullptr;
    return Items[static_cast<size_t>(index)];
}

// Gives -1 for null or for a button that isn't in Items, so the "shop" event reports -1 when
// nothing is selected.
int ShopMenu::IndexOf(const ShopBtn* b) const {
    for (size_t i = 0; i < Items.size(); ++i) {
        if (b && Items[i].Get() == b) return static_cast<int>(i);
    }
    return -1;
}

// Still null when Items is empty or its first entry is unset, so callers check the result.
ShopBtn* ShopMenu::SavedChoice() const {
    if (ShopBtn* saved = ItemAt(SavedState::Get(CurrentItemKey))) return saved;
    return ItemAt(0);
}

void ShopMenu::Dress(const ShopBtn& b) {
    if (PlayerController* player = PlayerController::Instance)
        player->SetCharacter(b.CharacterMesh);
}

// Dresses the player from the saved choice without touching the borders, the preview or the save.
void ShopMenu::SetCharacterMesh() {
    CurrentSelected = SavedChoice();
    if (ShopBtn* chosen = CurrentSelected) Dress(*chosen);
}

void ShopMenu::SelectItem(ShopBtn* b) {
    // Choosing the current item again stops here, with no save and no trace event.
    if (!b || b == CurrentSelected.Get()) return;
    if (ShopBtn* old = CurrentSelected) old->SetSelection(false);
    b->SetSelection(true);
    CurrentSelected = b;
    Dress(*b);
    RenderPack::ShopCharacter(b->CharacterMesh);
    const int index = IndexOf(b);
    SavedState::Set(CurrentItemKey, index);
    engine().GetTrace().Emit("shop_select", "index", index, "mesh", b->CharacterMesh);
}

void ShopMenu::GemPurchase() {
    EnsureLoaded();
    // Checked before any gems are used, so a player who owns everything isn't charged.
    if (PurchasedIndexes.size() >= Items.size()) return;
    UIManager* ui = UIManager::Instance;
    // The gems paid and the character they bought are saved as one commit.
    eng::Prefs::Batch batch;
    if (!ui || !ui->UseGem(GemAmount)) return;
    UnlockItem();
    UpdateShopBtn();
}

// The callback holds a Ref and tests it when it runs, as the panel may be gone by the time the ad
// ends.
void ShopMenu::AddPurchase() {
    eng::Ref<ShopMenu> self(this);
    VelmoAdManager::ShowRewardedAd([self] {
        if (ShopMenu* shop = self) shop->OnADFinished();
    });
}

// Adds the gems, saves, then refreshes the buy control so it reflects the new total. At a price of
// 5000, a player with 2600 gems goes to 5100 and the control turns active.
void ShopMenu::OnADFinished() {
    if (UIManager* ui = UIManager::Instance) {
        ui->AddGem(AdGems);
        ui->SaveStuff();
        engine().GetTrace().Emit("shop_ad_gems", "gems", ui->GemCount);
    }
    UpdateShopBtn();
}

void ShopMenu::UnlockItem() {
    EnsureLoaded();
    std::vector<int> locked;
    for (int i = 0; i < static_cast<int>(Items.size()); ++i) {
        if (!HasCharacter(i)) locked.push_back(i);
    }
    if (locked.empty()) return;
    // The draw leaves out the last entry: the highest locked character comes
    // only when it is the last one left.
    const int pick = eng::Random::Range(0, static_cast<int>(locked.size()) - 1);
    // With {2, 5, 7} locked the draw is Range(0, 2), which gives 0 or 1 and so picks 2 or 5. With
    // only {7} left it is Range(0, 0), which picks 7.
    PurchaseIndex(locked[static_cast<size_t>(pick)]);
}

// Expects an index that isn't owned yet: there is no check for duplicates, and a second entry
// would upset the size comparisons in GemPurchase and HasLockedCharacter. An index that names no
// button is ignored.
void ShopMenu::PurchaseIndex(int CharIndex) {
    EnsureLoaded();
    ShopBtn* item = ItemAt(CharIndex);
    if (!item) return;
    // The selection and the owned list are saved as one commit.
    eng::Prefs::Batch batch;
    // Must precede SelectItem, because unlocking clears the button's selection and would undo the
    // mark.
    item->SetLock(false);
    PurchasedIndexes.push_back(CharIndex);
    SelectItem(item);
    SavePurchasedItems();
    engine().GetTrace().Emit("shop_unlock", "index", CharIndex, "owned", PurchasedIndexes);
}

bool ShopMenu::HasCharacter(int Index) {
    EnsureLoaded();
    return std::find(PurchasedIndexes.begin(), PurchasedIndexes.end(), Index) !=
           PurchasedIndexes.end();
}

// Compares counts only, so it relies on the owned list holding no duplicates and no indexes
// outside Items.
bool ShopMenu::HasLockedCharacter() {
    EnsureLoaded();
    return PurchasedIndexes.size() < Items.size();
}

// Draws over the whole locked list, so unlike UnlockItem it can return the highest one while
// others remain. It only reports the index and unlocks nothing; -1 means none is locked.
int ShopMenu::GetRandomLockedCharacter() {
    EnsureLoaded();
    std::vector<int> locked;
    for (int i = 0; i < static_cast<int>(Items.size()); ++i) {
        if (!HasCharacter(i)) locked.push_back(i);
    }
    if (locked.empty()) return -1;
    return locked[static_cast<size_t>(eng::Random::Range(0, static_cast<int>(locked.size())))];
}

// An index that names no button gives an empty string.
std::string ShopMenu::GetCharacterImg(int Index) const {
    const ShopBtn* item = ItemAt(Index);
    return item ? item->Icon : std::string();
}

std::string ShopMenu::GetCharacterMesh(int Index) const {
    const ShopBtn* item = ItemAt(Index);
    return item ? item->CharacterMesh : std::string();
}

// Replaces the list in memory with the saved one, so a change not yet saved would be lost.
void ShopMenu::InitPurchasedList() {
    PurchasedIndexes = SavedState::Get(PurchasedKeys);
    // Room for every item: an unlock in the middle of a run (a bonus) adds
    // one without growing the list.
    PurchasedIndexes.reserve(std::max(PurchasedIndexes.size(), Items.size()));
    loaded_ = true;
}

void ShopMenu::EnsureLoaded() {
    if (!loaded_) InitPurchasedList();
}

void ShopMenu::SavePurchasedItems() {
    SavedState::Set(PurchasedKeys, PurchasedIndexes);
}

void ShopMenu::UpdateShopBtn() {
    const UIManager* ui = UIManager::Instance;
    // Having exactly the price is enough; without a UIManager the control shows as inactive.
    const bool active = ui && ui->GemCount >= GemAmount;
    if (eng::Image* img = ShopImg) img->sprite = active ? ActiveSprite : DeactiveSprite;
    engine().GetTrace().Emit("shop_buy_look", "active", active);
}

void ShopMenu::CloseBtn() {
    if (UIManager* ui = UIManager::Instance) ui->OpenShop(false);
}

}  // namespace longbar
