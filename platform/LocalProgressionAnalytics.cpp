/*
 * Appends each progression event to a file as one JSON object per line. The base class traces the
 * event and then calls Send, which opens the file through Initialize if nothing has done so
 * before.
 */
#include "platform/LocalProgressionAnalytics.h"

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace longbar {

LocalProgressionAnalytics::LocalProgressionAnalytics(std::string filePath)
    : filePath_(std::move(filePath)) {}

LocalProgressionAnalytics::~LocalProgressionAnalytics() {
    if (file_) std::fclose(file_);
}

void LocalProgressionAnalytics::OnInitialize() {
    file_ = std::fopen(filePath_.c_str(), "a");
    // An analytics failure is never the player's problem: log it and go on.
    if (!file_) eng::Log::Error("Progression analytics: cannot open " + filePath_);
}

void LocalProgressionAnalytics::Send(ProgressionStatus status, std::string_view name) {
    // Initialize marks itself done before it opens the file, so a failed open is logged once and
    // later events just return below.
    if (!Initialized()) Initialize();
    if (!file_) return;
    nlohmann::json line = {{"status", ProgressionStatusName(status)}, {"name", std::string(name)}};
    if (eng::Engine* engine = eng::Engine::CurrentOrNull()) line["t"] = engine->Clock().time;
    const std::string text = line.dump() + "\n";
    std::fwrite(text.data(), 1, text.size(), file_);
    std::fflush(file_);
}

}  // namespace longbar
