/*
 * Sends each message to the one sink held in sink(), or to stderr with a level prefix while that
 * sink is empty.
 */
#include "rt/Log.hpp"

#include <cstdio>
#include <utility>

namespace rt {
namespace {

LogSink& sink() {
    static LogSink s;
    return s;
}

void write(LogLevel level, std::string_view message) {
    if (auto& s = sink()) {
        s(level, message);
        return;
    }
    const char* prefix =
        level == LogLevel::Error ? "[error] " : (level == LogLevel::Warning ? "[warn] " : "");
    // A string_view need not end in a null character, so the precision argument bounds the read.
    std::fprintf(stderr, "%s%.*s\n", prefix, int(message.size()), message.data());
}

}  // namespace

void log(std::string_view message) {
    write(LogLevel::Info, message);
}
void logWarning(std::string_view message) {
    write(LogLevel::Warning, message);
}
void logError(std::string_view message) {
    write(LogLevel::Error, message);
}

LogSink setLogSink(LogSink s) {
    return std::exchange(sink(), std::move(s));
}

}  // namespace rt
