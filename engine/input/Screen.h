#pragma once
// The screen size in pixels, as the current InputSystem knows it (the
// window's framebuffer, or the input script's "screen"). Without an
// InputSystem it is the portrait reference size, 1080 x 1920, so that code
// dividing by the width never divides by zero.

namespace eng {

class Screen {
  public:
    static int Width();
    static int Height();
};

}  // namespace eng
