#pragma once
// The static preference calls game code makes, on the current engine's store.
//
// The app, the simulator or a test binds the store it opened to its engine;
// until then (and after Bind(nullptr)) the calls use an in-memory store of
// that engine's own, so a component that reads its keys in a bare test still
// works and two engines never see each other's keys. With no engine at all
// there is no store: reads give the default and writes fail. Every successful
// write is traced as "pref_set" {key, kind, value}, DeleteKey as
// "pref_delete" {key} and DeleteAll as "pref_delete_all", on the current
// engine's trace when there is an engine.

#include <string>
#include <string_view>

#include "engine/prefs/PrefsStore.h"

namespace eng {

class Prefs {
  public:
    // Binds to the current engine. Not owned; the caller keeps it alive while
    // bound (or until the engine goes).
    static void Bind(PrefsStore* store);
    // The current engine's store, or null without an engine.
    static PrefsStore* Store();

    static int GetInt(std::string_view key, int defaultValue = 0);
    static float GetFloat(std::string_view key, float defaultValue = 0);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    static bool SetInt(std::string_view key, int value);
    static bool SetFloat(std::string_view key, float value);
    static bool SetString(std::string_view key, std::string_view value);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();

    // Writes made while it lives go to the current store as one commit:
    //     { Prefs::Batch batch; Prefs::SetInt(a, 1); Prefs::SetInt(b, 2); }
    class Batch {
      public:
        Batch();
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

      private:
        PrefsStore* store_;
    };
};

}  // namespace eng
