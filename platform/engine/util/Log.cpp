#include "engine/util/Log.h"

#include <cstdio>

namespace zv {
namespace {
std::function<void(LogLevel, const std::string&)>& Sink() {
    static std::function<void(LogLevel, const std::string&)> sink;
    return sink;
}
int lineCount = 0;
}  // namespace

void Log::Write(LogLevel level, const char* tag, const char* fmt, ...) {
    char buf[1024];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(buf, sizeof buf, fmt, args);
    va_end(args);
    std::string line = std::string("[") + tag + "] " + buf;
    ++lineCount;
    if (Sink()) {
        Sink()(level, line);
        return;
    }
    const char* prefix = level == LogLevel::Error ? "error: " : level == LogLevel::Warning ? "warning: " : "";
    std::fprintf(stderr, "%s%s\n", prefix, line.c_str());
}

void Log::SetSink(std::function<void(LogLevel, const std::string&)> sink) {
    Sink() = std::move(sink);
}

int Log::LineCount() {
    return lineCount;
}

}  // namespace zv
