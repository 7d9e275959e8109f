#include <cstdio>
#include <cstdlib>
#include <sched.h>
#include <string>
#include <thread>

#include "app/session/options.hpp"
#include "commands.hpp"
#include "engine/content/content.hpp"
#include "heap.hpp"
#include "logic_run.hpp"
#include "loops.hpp"

// Mesa's software rasteriser starts a thread per online CPU. Where the process may run on fewer
// (a container or a runner pinned to two cores) those threads fight over them: a first frame took
// 1.7 s instead of 0.8 s on two of fifteen cores. A size the user set stays.
static void FitRasteriserThreadsToOurCpus() {
    if (std::getenv("LP_NUM_THREADS")) return;
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0) return;
    int ours = CPU_COUNT(&set);
    if (ours > 0 && unsigned(ours) < std::thread::hardware_concurrency())
        setenv("LP_NUM_THREADS", std::to_string(ours).c_str(), 0);
}

int main(int argc, char** argv) {
    vt::hosts::ReturnLargeBlocks();
    using namespace vt::app;
    if (int code; RunCommand(argc, argv, code)) return code;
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
    if (o.mode == RunMode::NoRender) return vt::hosts::RunLogicOnly(o);
    FitRasteriserThreadsToOurCpus();
    return o.mode == RunMode::Window ? vt::hosts::RunWindow(o) : vt::hosts::RunHeadless(o);
}
