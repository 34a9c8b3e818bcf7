/*
 * Keeps the lock and selection flags in step with the sprites, and passes a press to ShopMenu,
 * which decides the choice and calls SetSelection back.
 */
#include "game/ui/ShopBtn.h"

#include "game/ui/ShopMenu.h"

namespace longbar {

ShopBtn::ShopBtn() {
    Bind("Choose", &ShopBtn::Choose);
}

void ShopBtn::Visit(eng::FieldVisitor& v) {
    v.Field("Img", Img);
    v.Field("Border", Border);
    v.Field("button", button);
    v.Field("Icon", Icon);
    v.Field("LockIcon", LockIcon);
    v.Field("SelectedImg", SelectedImg);
    v.Field("DeSelectedImg", DeSelectedImg);
    v.Field("CharacterMesh", CharacterMesh);
}

// Unlocking also clears the selection, so a caller that wants the item chosen must select it after
// this call; locking leaves the selection as it was.
void ShopBtn::SetLock(bool IsLocked) {
    locked_ = IsLocked;
    if (eng::Image* img = Img) img->sprite = IsLocked ? LockIcon : Icon;
    if (eng::Button* press = button) press->interactable = !IsLocked;
    if (!IsLocked) SetSelection(false);
}

void ShopBtn::SetSelection(bool IsSelected) {
    selected_ = IsSelected;
    if (eng::Image* border = Border) border->sprite = IsSelected ? SelectedImg : DeSelectedImg;
}

void ShopBtn::Choose() {
    if (ShopMenu* shop = ShopMenu::Instance) shop->SelectItem(this);
}

}  // namespace longbar
