#pragma once
// Engine log: one line per call to stderr, with a tag. Tests can capture lines through a sink.
#include <cstdarg>
#include <functional>
#include <string>

namespace zv {

/// Severity of a log line.
enum class LogLevel { Info, Warning, Error };

/// Process-wide log; main thread only.
struct Log {
    /// Writes one formatted line ("[tag] text") at a level.
    static void Write(LogLevel level, const char* tag, const char* fmt, ...)
        __attribute__((format(printf, 3, 4)));
    /// Replaces the sink (nullptr restores stderr). Tests use it to read log lines.
    static void SetSink(std::function<void(LogLevel, const std::string&)> sink);
    /// Number of lines written since start (any level).
    static int LineCount();
};

}  // namespace zv

#define ZV_LOG(tag, ...) ::zv::Log::Write(::zv::LogLevel::Info, tag, __VA_ARGS__)
#define ZV_WARN(tag, ...) ::zv::Log::Write(::zv::LogLevel::Warning, tag, __VA_ARGS__)
#define ZV_ERROR(tag, ...) ::zv::Log::Write(::zv::LogLevel::Error, tag, __VA_ARGS__)
