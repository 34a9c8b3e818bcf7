/*
 * Looks up the store afresh on each static call, from a slot kept on the current engine, so a Bind
 * takes effect with the next call. Reads pass the caller's default through to the store. Writes
 * and deletes go to the store first and are traced only when it reports success. Batch alone holds
 * on to a store between calls.
 */
#include "engine/prefs/Prefs.h"

#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/Trace.h"

namespace eng {

namespace {

// The store an engine's static preference calls use: the bound one, or an
// in-memory store of that engine's own until one is bound. The in-memory one
// is opened at its first use: an engine whose host binds a file before any
// call (every game host) never pays for a second database.
struct PrefsSlot final : Extension {
    PrefsStore* bound = nullptr;
    // Outlives a Bind: values written here are not copied to the bound store, and are seen again
    // after Bind(nullptr).
    std::unique_ptr<PrefsStore> memory;
};

PrefsStore* CurrentStore() {
    Engine* engine = Engine::CurrentOrNull();
    if (!engine) return nullptr;
    PrefsSlot& slot = engine->Ext<PrefsSlot>();
    if (slot.bound) return slot.bound;
    if (!slot.memory) slot.memory = std::make_unique<PrefsStore>();
    return slot.memory.get();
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
    // Without a current engine there is no slot to hold the store, so the call does nothing.
    if (Engine* engine = Engine::CurrentOrNull()) engine->Ext<PrefsSlot>().bound = store;
}

PrefsStore* Prefs::Store() {
    return CurrentStore();
}

int Prefs::GetInt(std::string_view key, int defaultValue) {
    PrefsStore* store = CurrentStore();
    return store ? store->GetInt(key, defaultValue) : defaultValue;
}

float Prefs::GetFloat(std::string_view key, float defaultValue) {
    PrefsStore* store = CurrentStore();
    return store ? store->GetFloat(key, defaultValue) : defaultValue;
}

std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) {
    PrefsStore* store = CurrentStore();
    return store ? store->GetString(key, defaultValue) : std::string(defaultValue);
}

bool Prefs::SetInt(std::string_view key, int value) {
    PrefsStore* store = CurrentStore();
    // Leaving before the trace keeps a refused write out of it.
    if (!store || !store->SetInt(key, value)) return false;
    TraceSet(key, "int", value);
    return true;
}

bool Prefs::SetFloat(std::string_view key, float value) {
    PrefsStore* store = CurrentStore();
    if (!store || !store->SetFloat(key, value)) return false;
    TraceSet(key, "float", value);
    return true;
}

bool Prefs::SetString(std::string_view key, std::string_view value) {
    PrefsStore* store = CurrentStore();
    if (!store || !store->SetString(key, value)) return false;
    TraceSet(key, "string", value);
    return true;
}

bool Prefs::HasKey(std::string_view key) {
    PrefsStore* store = CurrentStore();
    return store && store->HasKey(key);
}

void Prefs::DeleteKey(std::string_view key) {
    PrefsStore* store = CurrentStore();
    // Deleting an absent key also succeeds in the store, so it is traced too.
    if (store && store->DeleteKey(key)) TraceEvent("pref_delete", "key", key);
}

// The store is remembered so that EndBatch reaches the one that got BeginBatch, even if Bind is
// called in between; it must therefore outlive the batch. Batches may nest: the store counts
// depth, so two nested ones go 1, 2, 1, 0 and commit once, at 0.
Prefs::Batch::Batch() : store_(CurrentStore()) {
    if (store_) store_->BeginBatch();
}

Prefs::Batch::~Batch() {
    if (store_) store_->EndBatch();
}

void Prefs::DeleteAll() {
    PrefsStore* store = CurrentStore();
    if (store && store->DeleteAll()) TraceEvent("pref_delete_all");
}

}  // namespace eng
