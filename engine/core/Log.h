#pragma once
// The engine's log. Every line also goes to the trace as a "log" event with
// its exact text, so headless tests can check what the game said, and is
// counted by level on its engine whether or not anyone traces.

#include <string_view>

namespace eng {

class Engine;

enum class LogLevel { Info, Warning, Error, Exception };

class Log {
  public:
    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    static void Exception(std::string_view text);
    static void Write(LogLevel level, std::string_view text);
    static const char* LevelName(LogLevel level);
    // Lines said at that level on the engine so far.
    static long Count(const Engine& engine, LogLevel level);
};

}  // namespace eng
