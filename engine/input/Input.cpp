/*
 * Answers input queries by passing them to whichever InputSystem is current at the moment of the
 * call, keeping no state of its own.
 */
#include "engine/input/Input.h"

#include "engine/input/InputSystem.h"

namespace eng {

bool Input::GetMouseButtonDown(int button) {
    const InputSystem* s = InputSystem::Current();
    // The null test must stand before the call, as there may be no current system.
    return button == 0 && s && s->PointerWentDown();
}

bool Input::GetMouseButton(int button) {
    const InputSystem* s = InputSystem::Current();
    return button == 0 && s && s->PointerHeld();
}

bool Input::GetMouseButtonUp(int button) {
    const InputSystem* s = InputSystem::Current();
    return button == 0 && s && s->PointerWentUp();
}

Vec2 Input::MousePosition() {
    const InputSystem* s = InputSystem::Current();
    // The fallback is also a real pixel, the bottom-left corner, so callers can't tell the two
    // apart.
    return s ? s->PointerPosition() : Vec2(0, 0);
}

bool Input::GetKeyDown(Key key) {
    const InputSystem* s = InputSystem::Current();
    return s && s->KeyWentDown(key);
}

bool Input::GetKey(Key key) {
    const InputSystem* s = InputSystem::Current();
    return s && s->KeyHeld(key);
}

bool Input::GetKeyUp(Key key) {
    const InputSystem* s = InputSystem::Current();
    return s && s->KeyWentUp(key);
}

}  // namespace eng
