#pragma once
// A hidden OpenGL 3.3 window for tests. With no DISPLAY it starts its own
// Xvfb (and stops it, by its process id, when the tests end); when neither
// is available the tests skip with the reason.

#include <string>

struct GLFWwindow;

namespace eng::test {

class GlTestContext {
  public:
    // True when a context is current; otherwise `why` says what is missing.
    static bool Acquire(std::string& why);
};

}  // namespace eng::test
