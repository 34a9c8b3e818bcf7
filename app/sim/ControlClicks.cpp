/*
 * Turns a JSON list of click rules into timed clicks on controls. Load hands the file's text to
 * Parse, which builds a separate object and moves it into `clicks` only on success, so a bad file
 * leaves the caller's rules as they were. Pump walks `rules_` and `state_` by the same index, so
 * the two vectors must keep equal lengths.
 */
#include "app/sim/ControlClicks.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/InputSystem.h"
#include "engine/scene/SceneManager.h"

namespace longbar::sim {

namespace {

// Long enough for a control's pop-in clip to have brought it to full size.
constexpr double kReaction = 1.0;

}  // namespace

bool ControlClicks::Load(const std::string& file, ControlClicks& clicks, std::string& error) {
    std::ifstream in(file);
    if (!in) {
        error = file + ": cannot be read";
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    if (!Parse(text.str(), clicks, error)) {
        error = file + ": " + error;
        return false;
    }
    return true;
}

bool ControlClicks::Parse(const std::string& text, ControlClicks& clicks, std::string& error) {
    // Exceptions are off, so malformed JSON comes back as a discarded value that fails the object
    // test below.
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (!doc.is_object() || !doc.contains("clicks") || !doc["clicks"].is_array()) {
        error = "expected {\"clicks\": [...]}";
        return false;
    }
    ControlClicks parsed;
    for (const auto& entry : doc["clicks"]) {
        Rule rule;
        if (!entry.is_object() || !entry.contains("path") || !entry["path"].is_string()) {
            error = "each click needs a \"path\" text";
            return false;
        }
        rule.path = entry["path"].get<std::string>();
        for (const char* key : {"times", "perLevel"}) {
            if (!entry.contains(key)) continue;
            if (!entry[key].is_number_integer()) {
                error = std::string("\"") + key + "\" needs a whole number";
                return false;
            }
            (key[0] == 't' ? rule.times : rule.perLevel) = entry[key].get<int>();
        }
        parsed.rules_.push_back(std::move(rule));
    }
    parsed.state_.resize(parsed.rules_.size());
    clicks = std::move(parsed);
    return true;
}

void ControlClicks::Pump(eng::Engine& engine, eng::InputSystem& system, double now) {
    const int scene = eng::SceneManager::ActiveSceneIndex();
    // A moment without a Canvas counts as a new level too. Per-level counts and sighting times
    // start over, while `used` carries on.
    if (scene != scene_ || engine.Find("Canvas") == nullptr) {
        scene_ = scene;
        for (State& s : state_) s = State{s.used, 0, -1};
    }
    bool clicked = now <= lastClick_;
    for (size_t i = 0; i < rules_.size(); ++i) {
        const Rule& rule = rules_[i];
        State& s = state_[i];
        const eng::GameObject* control = engine.Find(rule.path);
        if (!control) {
            s.seenAt = -1;
            continue;
        }
        if (s.seenAt < 0) s.seenAt = now;
        // The loop goes on after a click so that the sighting times of later rules stay current.
        if (clicked || now - s.seenAt < kReaction) continue;
        if ((rule.times >= 0 && s.used >= rule.times) ||
            (rule.perLevel >= 0 && s.usedHere >= rule.perLevel)) {
            continue;
        }
        std::string error;
        // Charged before the attempt, so a failed click also uses up the rule's limits and this
        // moment's tap.
        clicked = true;
        lastClick_ = now;
        ++s.used;
        ++s.usedHere;
        // The wait restarts even if the control stays up: clicked at 5.0 s and seen again at 5.1
        // s, it is next due at about 6.1 s.
        s.seenAt = -1;
        if (system.Click(rule.path, error)) {
            ++clicks_;
        } else {
            ++failures_;
        }
    }
}

}  // namespace longbar::sim
