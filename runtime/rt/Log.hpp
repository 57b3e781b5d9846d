// The runtime's log: informational lines and the error log. Both go to a replaceable sink
// (stderr by default) so that tests and the windowed client can capture them.
#pragma once

#include <functional>
#include <string_view>

namespace rt {

enum class LogLevel { Info, Warning, Error };

using LogSink = std::function<void(LogLevel, std::string_view)>;

void log(std::string_view message);
void logWarning(std::string_view message);
void logError(std::string_view message);

// Installs a sink and returns the previous one; an empty sink restores stderr output.
LogSink setLogSink(LogSink sink);

}  // namespace rt
