#pragma once
// The process's two logs: the log (diagnostics, debug lines of HTTP exchanges) and the error log
// (failed server calls, socket errors, failed start-up steps). Both also go to the console.
// Before initLogging() they write to the console only. Error lines are copied into the log too,
// so the log alone tells the whole story.
//
// Call initLogging() once at start-up, before other threads start. log() and errorLog() are safe
// from any thread. Callers that want spdlog's formatting include <spdlog/spdlog.h> themselves;
// the helpers below need nothing else.
#include <string>
#include <string_view>

namespace spdlog {
class logger;
}

namespace platform {

enum class LogLevel { Debug, Info, Warn, Error, Off };

struct LogOptions {
  std::string folder;                     // empty: console only; created when missing
  LogLevel fileLevel = LogLevel::Debug;   // what goes to the files
  LogLevel consoleLevel = LogLevel::Info; // what goes to the console
};

// Files "<folder>/orvanta.log" and "<folder>/orvanta-error.log", appended to.
void initLogging(const LogOptions& options);

spdlog::logger& log();
spdlog::logger& errorLog();
// Lines below info are written to the files lazily; this writes them out now.
void flushLogs();

void logDebug(std::string_view text);
void logInfo(std::string_view text);
void logError(std::string_view text);

}  // namespace platform
