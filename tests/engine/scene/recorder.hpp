/*
 * Provides a component that writes its lifecycle calls to one global journal, so that tests can
 * compare the order of calls across several components. Labels tell the components apart, and
 * registration makes its fields and operations available by name.
 */
#pragma once
#include <string>
#include <vector>

#include "engine/scene/registry.hpp"
#include "engine/scene/world.hpp"

// Shared journal of what test components saw, in order.
inline std::vector<std::string>& Journal() {
    // Static inside an inline function: source files including this header share one vector, and
    // it keeps its entries until cleared.
    static std::vector<std::string> j;
    return j;
}

// Records its lifecycle calls as "<label>.<point>".
class Recorder : public vt::Component {
  public:
    std::string label = "r";
    int value = 0;
    // Silences only the frame, late and debug entries, which would otherwise swamp the journal in
    // multi-frame tests.
    bool recordFrames = true;
    void Note(const std::string& what) { Journal().push_back(label + "." + what); }
    void OnCreate() override { Note("create"); }
    void OnEnable() override { Note("enable"); }
    // Includes the value to show what it was when start ran.
    void OnStart() override { Note("start(" + std::to_string(value) + ")"); }
    void OnFrame() override {
        if (recordFrames) Note("frame");
    }
    void OnLateFrame() override {
        if (recordFrames) Note("late");
    }
    void OnDebugDraw() override {
        if (recordFrames) Note("debug");
    }
    void OnDisable() override { Note("disable"); }
    void OnDestroy() override { Note("destroy"); }
    void OnQuit() override { Note("quit"); }
    void Ping() { Note("ping"); }
    void Set(int v) {
        value = v;
        Note("set(" + std::to_string(v) + ")");
    }
};

inline void RegisterTestTypes() {
    vt::Registry::Instance()
        .Component<Recorder>("Recorder")
        .Field("label", &Recorder::label)
        .Field("value", &Recorder::value)
        .Field("recordFrames", &Recorder::recordFrames)
        .Op("Ping", &Recorder::Ping)
        .Op("Set", &Recorder::Set);
}
