/*
 * Formats each message once and gives the same text to standard error and the sink. Both settings
 * live in function-local statics, so they are ready even when another file logs during static
 * initialisation.
 */
#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace eng {
namespace {
LogSink& sink() {
    static LogSink s;
    return s;
}
bool& toStderr() {
    static bool on = true;
    return on;
}

void emit(LogLevel level, const char* format, va_list args) {
    va_list copy;
    // Measuring uses up a va_list, so it works on a copy and leaves args for the second pass.
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (n < 0) return;
    std::vector<char> buf(static_cast<size_t>(n) + 1);
    std::vsnprintf(buf.data(), buf.size(), format, args);
    std::string line(buf.data(), static_cast<size_t>(n));
    if (toStderr()) std::fprintf(stderr, "%s\n", line.c_str());
    if (sink()) sink()(level, line);
}
}  // namespace

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    emit(LogLevel::Info, format, args);
    va_end(args);
}

void logLevel(LogLevel level, const char* format, ...) {
    va_list args;
    va_start(args, format);
    emit(level, format, args);
    va_end(args);
}

LogSink setLogSink(LogSink s) {
    LogSink old = std::move(sink());
    sink() = std::move(s);
    return old;
}

void setLogToStderr(bool on) { toStderr() = on; }

}  // namespace eng
