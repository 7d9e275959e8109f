#include "console_log.hpp"

#include <cstdio>

#include "engine/core/log.hpp"

namespace vt::app {

ConsoleLog::ConsoleLog() {
    id_ = Log::AddSink([this](LogLevel level, std::string_view message) {
        if (level == LogLevel::Error) ++errors_;
        if (level == LogLevel::Warning) ++warnings_;
        std::FILE* out = level == LogLevel::Info ? stdout : stderr;
        std::fprintf(out, "[%s] %.*s\n", LogLevelName(level), static_cast<int>(message.size()),
                     message.data());
        std::fflush(out);
    });
}

ConsoleLog::~ConsoleLog() {
    Log::RemoveSink(id_);
}

} // namespace vt::app
