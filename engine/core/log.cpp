/*
 * Passes each log line synchronously to a process-wide list of sinks, in the order they were
 * added. LogCapture is one such sink: it registers in its constructor, stores the lines it gets
 * and unregisters in its destructor.
 */
#include "log.hpp"

#include <utility>

namespace vt {
namespace {
struct SinkSlot {
    int id;
    Log::Sink sink;
};
// Built on first use, so code running during static initialization can already log.
std::vector<SinkSlot>& Sinks() {
    static std::vector<SinkSlot> sinks;
    return sinks;
}
int nextSinkId = 1;
} // namespace

const char* LogLevelName(LogLevel level) {
    switch (level) {
    case LogLevel::Info:
        return "info";
    case LogLevel::Warning:
        return "warning";
    case LogLevel::Error:
        return "error";
    }
    return "?";
}

void Log::Write(LogLevel level, std::string_view message) {
    // Index loop: a sink may add or remove sinks while it runs.
    auto& sinks = Sinks();
    for (size_t i = 0; i < sinks.size(); ++i) {
        // The copy keeps the function alive if the sink removes itself or the list reallocates
        // during the call.
        Sink sink = sinks[i].sink;
        sink(level, message);
    }
}

int Log::AddSink(Sink sink) {
    // Ids only count up, so a stale id does not match a newer sink.
    int id = nextSinkId++;
    Sinks().push_back({id, std::move(sink)});
    return id;
}

void Log::RemoveSink(int id) {
    auto& sinks = Sinks();
    // An unknown id leaves the list unchanged.
    for (auto it = sinks.begin(); it != sinks.end(); ++it) {
        if (it->id == id) {
            sinks.erase(it);
            return;
        }
    }
}

LogCapture::LogCapture() {
    id_ = Log::AddSink([this](LogLevel level, std::string_view message) {
        entries_.push_back({level, std::string(message)});
    });
}

LogCapture::~LogCapture() {
    Log::RemoveSink(id_);
}

bool LogCapture::Contains(LogLevel level, std::string_view message) const {
    for (const auto& e : entries_)
        if (e.level == level && e.message == message) return true;
    return false;
}

int LogCapture::Count(std::string_view message) const {
    int n = 0;
    for (const auto& e : entries_)
        if (e.message == message) ++n;
    return n;
}

} // namespace vt
