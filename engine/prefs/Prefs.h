#pragma once
// The static preference calls game code makes, bound to one current store.
//
// The app, the simulator or a test binds the store it opened; until then (and
// after Bind(nullptr)) the calls use a process-wide in-memory store, so a
// component that reads its keys in a bare test still works. Every successful
// write is traced as "pref_set" {key, kind, value}, DeleteKey as
// "pref_delete" {key} and DeleteAll as "pref_delete_all", on the current
// engine's trace when there is an engine.

#include <string>
#include <string_view>

#include "engine/prefs/PrefsStore.h"

namespace eng {

class Prefs {
  public:
    // Not owned; the caller keeps it alive while bound.
    static void Bind(PrefsStore* store);
    static PrefsStore& Store();

    static int GetInt(std::string_view key, int defaultValue = 0);
    static float GetFloat(std::string_view key, float defaultValue = 0);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    static bool SetInt(std::string_view key, int value);
    static bool SetFloat(std::string_view key, float value);
    static bool SetString(std::string_view key, std::string_view value);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
};

}  // namespace eng
