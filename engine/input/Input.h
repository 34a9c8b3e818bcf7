#pragma once
// What game code asks about input, read from the current InputSystem. Button
// 0 is the primary pointer (left mouse button or first touch); other buttons
// are never pressed. With no InputSystem every query reads as idle.

#include "engine/core/Math.h"
#include "engine/input/Key.h"

namespace eng {

class Input {
  public:
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButton(int button);
    static bool GetMouseButtonUp(int button);
    // Pixels, origin at the bottom-left of the screen, y up.
    static Vec2 MousePosition();
    static bool GetKeyDown(Key key);
    static bool GetKey(Key key);
    static bool GetKeyUp(Key key);
};

}  // namespace eng
