#pragma once
// printf-style logging. Lines go to standard error and to an optional sink (tests read it).
#include <functional>
#include <string>

namespace eng {

enum class LogLevel { Debug, Info, Warning, Error };

void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logLevel(LogLevel level, const char* format, ...) __attribute__((format(printf, 2, 3)));

using LogSink = std::function<void(LogLevel, const std::string&)>;
// Replaces the sink; an empty function removes it. Returns the previous sink.
LogSink setLogSink(LogSink sink);
// Turns the standard-error copy on or off (tests keep it quiet).
void setLogToStderr(bool on);

}  // namespace eng
