#include "engine/prefs/Prefs.h"

#include "engine/core/Engine.h"
#include "engine/core/Trace.h"

namespace eng {

namespace {

PrefsStore* gBound = nullptr;

PrefsStore& Fallback() {
    static PrefsStore store;
    return store;
}

template <class... Fields>
void TraceEvent(std::string_view kind, const Fields&... fields) {
    if (Engine* engine = Engine::CurrentOrNull()) engine->GetTrace().Emit(kind, fields...);
}

template <class T>
void TraceSet(std::string_view key, const char* kind, const T& value) {
    TraceEvent("pref_set", "key", key, "kind", kind, "value", value);
}

}  // namespace

void Prefs::Bind(PrefsStore* store) {
    gBound = store;
}

PrefsStore& Prefs::Store() {
    return gBound ? *gBound : Fallback();
}

int Prefs::GetInt(std::string_view key, int defaultValue) {
    return Store().GetInt(key, defaultValue);
}

float Prefs::GetFloat(std::string_view key, float defaultValue) {
    return Store().GetFloat(key, defaultValue);
}

std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) {
    return Store().GetString(key, defaultValue);
}

bool Prefs::SetInt(std::string_view key, int value) {
    if (!Store().SetInt(key, value)) return false;
    TraceSet(key, "int", value);
    return true;
}

bool Prefs::SetFloat(std::string_view key, float value) {
    if (!Store().SetFloat(key, value)) return false;
    TraceSet(key, "float", value);
    return true;
}

bool Prefs::SetString(std::string_view key, std::string_view value) {
    if (!Store().SetString(key, value)) return false;
    TraceSet(key, "string", value);
    return true;
}

bool Prefs::HasKey(std::string_view key) {
    return Store().HasKey(key);
}

void Prefs::DeleteKey(std::string_view key) {
    if (Store().DeleteKey(key)) TraceEvent("pref_delete", "key", key);
}

void Prefs::DeleteAll() {
    if (Store().DeleteAll()) TraceEvent("pref_delete_all");
}

}  // namespace eng
