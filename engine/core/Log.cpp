/*
 * Passes each line through Write, which prints it if configured, counts it on the current engine
 * and emits it to the trace. Without a current engine, the line goes to stderr alone.
 */
#include "engine/core/Log.h"

#include <array>
#include <cstdio>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Trace.h"

namespace eng {

namespace {

// Indexed by the numeric value of LogLevel, so a new level needs a larger array.
struct LogCounts final : Extension {
    std::array<long, 4> lines{};
};

size_t Slot(LogLevel level) {
    return static_cast<size_t>(level);
}

}  // namespace

const char* Log::LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
        case LogLevel::Exception:
            return "exception";
    }
    return "info";
}

void Log::Write(LogLevel level, std::string_view text) {
    Engine* engine = Engine::CurrentOrNull();
    if (!engine || engine->Config().logToStderr) {
        // The precision bounds the read, since a string_view need not end in a null character.
        std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(text.size()),
                     text.data());
    }
    if (!engine) return;
    ++engine->Ext<LogCounts>().lines[Slot(level)];
    engine->GetTrace().Emit("log", "level", LevelName(level), "text", text);
}

long Log::Count(const Engine& engine, LogLevel level) {
    // FindExt creates nothing, so an engine that has logged no line yet has no counts and reports
    // 0.
    const LogCounts* counts = engine.FindExt<LogCounts>();
    return counts ? counts->lines[Slot(level)] : 0;
}

void Log::Info(std::string_view text) {
    Write(LogLevel::Info, text);
}
void Log::Warning(std::string_view text) {
    Write(LogLevel::Warning, text);
}
void Log::Error(std::string_view text) {
    Write(LogLevel::Error, text);
}
void Log::Exception(std::string_view text) {
    Write(LogLevel::Exception, text);
}

}  // namespace eng
