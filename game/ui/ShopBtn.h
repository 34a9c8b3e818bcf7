#pragma once
// One character of the shop: its portrait or a lock, a border that marks the
// chosen one, and a press that chooses it. Only an owned character takes
// presses.

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

namespace longbar {

class ShopBtn : public eng::Behaviour {
    LB_COMPONENT(ShopBtn)

  public:
    eng::Ref<eng::Image> Img;
    eng::Ref<eng::Image> Border;
    eng::Ref<eng::Button> button;
    // Sprite names.
    std::string Icon;
    std::string LockIcon = "lock";
    std::string SelectedImg = "border_on";
    std::string DeSelectedImg = "border_off";
    // The body's asset name; "boy" and "motorcyclist" take their materials
    // the other way round (CharacterLook).
    std::string CharacterMesh;

    ShopBtn();
    void Visit(eng::FieldVisitor& v) override;

    void SetLock(bool IsLocked);
    void SetSelection(bool IsSelected);
    void Choose();

    bool IsLocked() const { return locked_; }
    bool IsSelected() const { return selected_; }

  private:
    bool locked_ = false;
    bool selected_ = false;
};

}  // namespace longbar
