/*
 * Parses layer names, the collision matrix and gravity from JSON and answers lookups on them.
 * LoadProject builds the path and calls LoadFile, which reads the text and passes it to LoadJson;
 * on failure the two outer levels put their own context in front of the message. Parsing fills a
 * fresh object that replaces this one only at the end, so a rejected document changes nothing.
 */
#include "engine/physics/PhysicsSettings.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace eng {

PhysicsSettings::PhysicsSettings() {
    matrix_.fill(0xFFFFFFFFu);
    names_[0] = "Default";
}

bool PhysicsSettings::LoadFile(const std::string& path, std::string* error) {
    std::ifstream in(path);
    if (!in) {
        if (error) *error = "cannot read " + path;
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::string inner;
    if (!LoadJson(text.str(), &inner)) {
        if (error) *error = path + ": " + inner;
        return false;
    }
    return true;
}

bool PhysicsSettings::LoadProject(const std::string& assetsRoot, std::string* error) {
    const std::string path = (std::filesystem::path(assetsRoot) / kProjectFile).string();
    if (LoadFile(path, error)) return true;
    // LoadFile has already set the message, so this only adds a prefix.
    if (error) *error = "physics settings: " + *error;
    return false;
}

bool PhysicsSettings::LoadJson(std::string_view text, std::string* error) {
    auto fail = [error](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    // The false turns parse exceptions off; malformed text comes back as a discarded value
    // instead.
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return fail("not a JSON object");
    // Starts from the defaults, not the present values, so a key absent from the document resets
    // that setting.
    PhysicsSettings next;
    if (doc.contains("gravity")) {
        const auto& g = doc["gravity"];
        if (!g.is_array() || g.size() != 3 || !g[0].is_number() || !g[1].is_number() ||
            !g[2].is_number()) {
            return fail("gravity: expected [x, y, z]");
        }
        next.gravity = {g[0].get<float>(), g[1].get<float>(), g[2].get<float>()};
    }
    if (doc.contains("layers")) {
        const auto& layers = doc["layers"];
        if (!layers.is_object()) return fail("layers: expected {\"index\": \"name\"}");
        for (const auto& [key, value] : layers.items()) {
            int index = -1;
            // stoi throws on a key without a number or one too large for int; both end as -1 and
            // fail the range check.
            try {
                size_t used = 0;
                index = std::stoi(key, &used);
                // stoi stops at the first character it cannot use: "8x" gives 8 with used 1 of 2,
                // and is refused.
                if (used != key.size()) index = -1;
            } catch (...) {
                index = -1;
            }
            if (index < 0 || index > 31) return fail("layers: bad layer index \"" + key + "\"");
            if (!value.is_string()) return fail("layers." + key + ": expected a name");
            next.names_[static_cast<size_t>(index)] = value.get<std::string>();
        }
    }
    if (doc.contains("ignore")) {
        const auto& ignore = doc["ignore"];
        if (!ignore.is_array()) return fail("ignore: expected a list of layer pairs");
        for (const auto& pair : ignore) {
            if (!pair.is_array() || pair.size() != 2)
                return fail("ignore: expected [layer, layer]");
            int ends[2];
            for (int i = 0; i < 2; ++i) {
                const auto& e = pair[static_cast<size_t>(i)];
                // Names are looked up in next, so the layers have to be read before this block.
                ends[i] = e.is_number_integer() ? e.get<int>()
                          : e.is_string()       ? next.NameToLayer(e.get<std::string>())
                                                : -1;
                if (ends[i] < 0 || ends[i] > 31) return fail("ignore: unknown layer " + e.dump());
            }
            next.SetLayersCollide(ends[0], ends[1], false);
        }
    }
    *this = std::move(next);
    return true;
}

int PhysicsSettings::NameToLayer(std::string_view name) const {
    // Unnamed layers hold empty strings; without this check an empty name would match the first of
    // them.
    if (name.empty()) return -1;
    for (size_t i = 0; i < names_.size(); ++i) {
        // If two layers share a name, the lower index wins.
        if (names_[i] == name) return static_cast<int>(i);
    }
    return -1;
}

const std::string& PhysicsSettings::LayerName(int layer) const {
    // The mask keeps the index inside the array: 32 wraps to 0.
    return names_[static_cast<size_t>(layer & 31)];
}

void PhysicsSettings::SetLayerName(int layer, std::string name) {
    names_[static_cast<size_t>(layer & 31)] = std::move(name);
}

bool PhysicsSettings::LayersCollide(int a, int b) const {
    return (matrix_[static_cast<size_t>(a & 31)] >> (b & 31)) & 1u;
}

void PhysicsSettings::SetLayersCollide(int a, int b, bool collide) {
    const uint32_t bitA = 1u << (a & 31), bitB = 1u << (b & 31);
    uint32_t& rowA = matrix_[static_cast<size_t>(a & 31)];
    uint32_t& rowB = matrix_[static_cast<size_t>(b & 31)];
    // Both rows change together so the matrix stays symmetric: ignoring 3 and 5 clears bit 5 of
    // row 3 and bit 3 of row 5.
    rowA = collide ? (rowA | bitB) : (rowA & ~bitB);
    rowB = collide ? (rowB | bitA) : (rowB & ~bitA);
}

}  // namespace eng
