/*
 * Declares the static logging entry points, which all lead to Write, and a scoped capture that
 * records lines through an ordinary sink.
 */
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vt {

enum class LogLevel { Info, Warning, Error };
const char* LogLevelName(LogLevel level);

struct LogEntry {
    LogLevel level;
    std::string message;
};

// Process-wide engine log. Sinks receive every line; tests read a capture sink.
class Log {
  public:
    using Sink = std::function<void(LogLevel, std::string_view)>;
    static void Info(std::string_view message) { Write(LogLevel::Info, message); }
    static void Warning(std::string_view message) { Write(LogLevel::Warning, message); }
    static void Error(std::string_view message) { Write(LogLevel::Error, message); }
    static void Write(LogLevel level, std::string_view message);
    // Returns the id that RemoveSink needs; the sink must not outlive what it captures.
    static int AddSink(Sink sink);
    static void RemoveSink(int id);
};

// Collects log lines while alive; handy in tests.
class LogCapture {
  public:
    LogCapture();
    ~LogCapture();
    // The registered sink holds this object's address and the destructor removes it by id, so a
    // copy would break that pairing.
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    const std::vector<LogEntry>& Entries() const { return entries_; }
    // Matches the whole message, not a part of it.
    bool Contains(LogLevel level, std::string_view message) const;
    int Count(std::string_view message) const;
    // Drops the stored lines; capturing goes on.
    void Clear() { entries_.clear(); }

  private:
    int id_;
    std::vector<LogEntry> entries_;
};

} // namespace vt
