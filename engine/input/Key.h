#pragma once
// Keyboard keys the engine reports. Names are the ones input scripts use
// ("Space", "Escape", "A", "Alpha1", "LeftArrow").

#include <cstddef>
#include <string_view>

namespace eng {

enum class Key : unsigned char {
    None,
    Space,
    Escape,
    Return,
    Tab,
    Backspace,
    LeftArrow,
    RightArrow,
    UpArrow,
    DownArrow,
    LeftShift,
    RightShift,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Alpha0,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    Count
};

inline constexpr size_t kKeyCount = static_cast<size_t>(Key::Count);

// Key::None for an unknown name.
Key KeyFromName(std::string_view name);
std::string_view KeyName(Key key);

}  // namespace eng
