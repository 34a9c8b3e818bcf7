/*
 * Translates keys to their script names and back through one table indexed by the enum's value,
 * built on first use and shared by both directions.
 */
#include "engine/input/Key.h"

#include <array>
#include <string>

namespace eng {

namespace {

const std::array<std::string, kKeyCount>& Names() {
    static const std::array<std::string, kKeyCount> names = [] {
        // A key added to the enum needs its name set here too, or KeyFromName cannot find it.
        std::array<std::string, kKeyCount> n;
        n[static_cast<size_t>(Key::None)] = "None";
        n[static_cast<size_t>(Key::Space)] = "Space";
        n[static_cast<size_t>(Key::Escape)] = "Escape";
        n[static_cast<size_t>(Key::Return)] = "Return";
        n[static_cast<size_t>(Key::Tab)] = "Tab";
        n[static_cast<size_t>(Key::Backspace)] = "Backspace";
        n[static_cast<size_t>(Key::LeftArrow)] = "LeftArrow";
        n[static_cast<size_t>(Key::RightArrow)] = "RightArrow";
        n[static_cast<size_t>(Key::UpArrow)] = "UpArrow";
        n[static_cast<size_t>(Key::DownArrow)] = "DownArrow";
        n[static_cast<size_t>(Key::LeftShift)] = "LeftShift";
        n[static_cast<size_t>(Key::RightShift)] = "RightShift";
        // Relies on A to Z being consecutive in Key: i = 2 fills the slot of Key::C with "C".
        for (int i = 0; i < 26; ++i) {
            n[static_cast<size_t>(Key::A) + i] = std::string(1, static_cast<char>('A' + i));
        }
        for (int i = 0; i < 10; ++i) {
            n[static_cast<size_t>(Key::Alpha0) + i] = "Alpha" + std::to_string(i);
        }
        return n;
    }();
    return names;
}

}  // namespace

// A linear search for an exact, case-sensitive match, so "space" gives Key::None.
Key KeyFromName(std::string_view name) {
    const auto& names = Names();
    for (size_t i = 1; i < kKeyCount; ++i) {
        if (names[i] == name) return static_cast<Key>(i);
    }
    return Key::None;
}

// The view points into the static table, so it outlives the call; a value past the last key, such
// as Key::Count, reads as "None".
std::string_view KeyName(Key key) {
    const auto i = static_cast<size_t>(key);
    return i < kKeyCount ? std::string_view(Names()[i]) : std::string_view("None");
}

}  // namespace eng
