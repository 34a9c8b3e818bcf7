/*
 * Both getters ask for the current InputSystem again at each call, so no size is cached between
 * calls.
 */
#include "engine/input/Screen.h"

#include "engine/input/InputSystem.h"

namespace eng {

int Screen::Width() {
    const InputSystem* s = InputSystem::Current();
    return s ? s->ScreenWidth() : InputSystem::kDefaultWidth;
}

int Screen::Height() {
    const InputSystem* s = InputSystem::Current();
    return s ? s->ScreenHeight() : InputSystem::kDefaultHeight;
}

}  // namespace eng
