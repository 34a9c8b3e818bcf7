/*
 * Gives each object a unique number and a shared life token, and keeps interned names in one
 * process-wide table. Destroying an object marks its token dead, which empties the references that
 * share it. A name is looked up under the table's lock and keeps a pointer to the stored text, so
 * reading it later needs no lock.
 */
#include "engine/core/Object.h"

#include <atomic>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>

namespace eng {

namespace {

// Engines may be made on several threads (tests do); ids stay unique.
uint64_t NextObjectId() {
    static std::atomic<uint64_t> next{0};
    return next.fetch_add(1, std::memory_order_relaxed) + 1;
}

struct StringHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

struct NameTable {
    std::mutex mutex;
    // Slot 0 holds the empty string, so the first interned text gets id 1 and id 0 is left to mean
    // an empty Name.
    std::deque<std::string> names{std::string()};  // deque: references stay valid
    std::unordered_map<std::string, uint32_t, StringHash, std::equal_to<>> ids;
};

NameTable& Names() {
    static NameTable table;
    return table;
}

}  // namespace

Object::Object() : life_(std::make_shared<Life>()), id_(NextObjectId()) {
    life_->object = this;
}

Object::~Object() {
    life_->alive = false;
    life_->object = nullptr;
}

Name::Name(std::string_view text) {
    if (text.empty()) return;
    NameTable& table = Names();
    std::lock_guard lock(table.mutex);
    auto it = table.ids.find(text);
    if (it != table.ids.end()) {
        id_ = it->second;
        text_ = &table.names[id_];
        return;
    }
    id_ = static_cast<uint32_t>(table.names.size());
    text_ = &table.names.emplace_back(text);
    table.ids.emplace(std::string(text), id_);
}

const std::string& Name::Str() const {
    static const std::string kEmpty;
    return text_ ? *text_ : kEmpty;
}

}  // namespace eng
