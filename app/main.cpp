#include <cstdio>
#include <string>

#include "cli/heap.hpp"
#include "cli/logic_run.hpp"
#include "cli/options.hpp"
#include "engine/content/content.hpp"
#include "platform/loops.hpp"

int main(int argc, char** argv) {
    vt::app::ReturnLargeBlocks();
    using namespace vt::app;
    Options o;
    std::string error;
    if (!ParseOptions(argc, argv, o, error)) {
        std::fprintf(stderr, "vitrine: %s\n", error.c_str());
        return kExitUsage;
    }
    if (o.help) {
        std::fputs(UsageText(), stdout);
        return kExitOk;
    }
    for (const auto& dir : o.allowPaths)
        vt::ContentRoots::Allow(dir);
    if (o.mode == RunMode::NoRender) return RunLogicOnly(o);
    return o.mode == RunMode::Window ? vt::platform::RunWindow(o) : vt::platform::RunHeadless(o);
}
