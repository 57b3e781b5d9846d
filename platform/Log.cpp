/*
 * Builds two spdlog loggers over shared sinks and hands out references to the current pair. The
 * pair starts as console only, and initLogging() swaps in a new one under the mutex that log() and
 * errorLog() also take. Replaced pairs are retired, not destroyed, so references already handed
 * out stay valid.
 */
#include "platform/Log.hpp"

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <filesystem>
#include <memory>
#include <mutex>
#include <vector>

namespace platform {
namespace {

spdlog::level::level_enum toSpd(LogLevel level) {
  switch (level) {
    case LogLevel::Debug: return spdlog::level::debug;
    case LogLevel::Info: return spdlog::level::info;
    case LogLevel::Warn: return spdlog::level::warn;
    case LogLevel::Error: return spdlog::level::err;
    case LogLevel::Off: break;
  }
  return spdlog::level::off;
}

struct Loggers {
  std::shared_ptr<spdlog::logger> log;
  std::shared_ptr<spdlog::logger> error;
};

Loggers make(const LogOptions& options) {
  auto console = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
  console->set_level(toSpd(options.consoleLevel));
  std::vector<spdlog::sink_ptr> logSinks{console};
  // Both loggers share one console sink, so their lines go through the same lock and do not
  // interleave.
  std::vector<spdlog::sink_ptr> errorSinks{console};
  if (!options.folder.empty()) {
    std::filesystem::create_directories(options.folder);
    auto logFile = std::make_shared<spdlog::sinks::basic_file_sink_mt>(
        (std::filesystem::path(options.folder) / "orvanta.log").string());
    auto errorFile = std::make_shared<spdlog::sinks::basic_file_sink_mt>(
        (std::filesystem::path(options.folder) / "orvanta-error.log").string());
    logFile->set_level(toSpd(options.fileLevel));
    errorFile->set_level(toSpd(options.fileLevel));
    logSinks.push_back(logFile);
    errorSinks.push_back(errorFile);
    // Adding the log's own file sink here copies error lines into it without opening the file
    // twice.
    errorSinks.push_back(logFile);
  }
  Loggers l;
  l.log = std::make_shared<spdlog::logger>("orvanta", logSinks.begin(), logSinks.end());
  l.error = std::make_shared<spdlog::logger>("orvanta-error", errorSinks.begin(), errorSinks.end());
  for (auto* logger : {l.log.get(), l.error.get()}) {
    // The loggers let debug and above through and leave the finer choice to each sink's level;
    // trace lines stop here.
    logger->set_level(spdlog::level::debug);
    logger->flush_on(spdlog::level::info);
  }
  // Overrides the info threshold set in the loop, so the error log is flushed after every line it
  // accepts.
  l.error->flush_on(spdlog::level::trace);
  return l;
}

std::mutex& mutex() {
  static std::mutex m;
  return m;
}

Loggers& current() {
  static Loggers loggers = make({});
  return loggers;
}

}  // namespace

void initLogging(const LogOptions& options) {
  // Built before taking the lock: if a folder or file cannot be created, the exception leaves the
  // current loggers in place.
  Loggers next = make(options);
  std::lock_guard lock(mutex());
  // Callers may still hold a reference to the loggers being replaced: keep them alive.
  static std::vector<Loggers> retired;
  current().log->flush();
  current().error->flush();
  retired.push_back(std::move(current()));
  current() = std::move(next);
}

spdlog::logger& log() {
  // The lock covers only the lookup; the logger's own sinks guard the writing.
  std::lock_guard lock(mutex());
  return *current().log;
}

spdlog::logger& errorLog() {
  std::lock_guard lock(mutex());
  return *current().error;
}

void flushLogs() {
  log().flush();
  errorLog().flush();
}

// The text is passed as an argument, not as the format, so braces in it, as in JSON, are printed
// as they are.
void logDebug(std::string_view text) { log().debug("{}", text); }
void logInfo(std::string_view text) { log().info("{}", text); }
void logError(std::string_view text) { errorLog().error("{}", text); }

}  // namespace platform
