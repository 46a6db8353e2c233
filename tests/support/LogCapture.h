/*
 * Installs itself as the log sink on construction and puts the former sink back on destruction, so
 * nested captures must end in reverse order.
 */
#pragma once
// Collects log lines for the life of the object.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/base/Log.h"

class LogCapture {
public:
    LogCapture() {
        // The sink keeps this object's address, so an installed capture must not be copied or
        // moved.
        previous_ = eng::setLogSink([this](eng::LogLevel, const std::string& line) { lines.push_back(line); });
    }
    ~LogCapture() { eng::setLogSink(previous_); }
    bool contains(const std::string& fragment) const {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& l) { return l.find(fragment) != std::string::npos; });
    }
    std::vector<std::string> lines;

private:
    eng::LogSink previous_;
};
