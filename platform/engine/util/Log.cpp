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
    ++lineCount;
    if (Sink()) {
        // The line is built in a kept buffer (one per thread), so a warm log line allocates nothing; a
        // sink that logs in turn gets a line of its own.
        thread_local std::string kept;
        thread_local bool inUse = false;
        std::string spare;
        std::string& line = inUse ? spare : kept;
        const bool outer = !inUse;
        inUse = true;
        line.assign("[").append(tag).append("] ").append(buf);
        Sink()(level, line);
        if (outer) inUse = false;
        return;
    }
    const char* prefix = level == LogLevel::Error ? "error: " : level == LogLevel::Warning ? "warning: " : "";
    std::fprintf(stderr, "%s[%s] %s\n", prefix, tag, buf);
}

void Log::SetSink(std::function<void(LogLevel, const std::string&)> sink) {
    Sink() = std::move(sink);
}

int Log::LineCount() {
    return lineCount;
}

}  // namespace zv
