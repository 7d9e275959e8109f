// What every host shares about frames: the frame time it steps by, how many frames a run makes,
// and the page's parameters read with the command line's.
#include "app/hosts/frame_clock.hpp"
#include "app/session/frame_step.hpp"
#include "app/session/input_script.hpp"
#include "app/session/options.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

using namespace vt;

namespace {

app::Options Make(app::RunMode mode, float dt, bool dtGiven) {
    app::Options o;
    o.mode = mode;
    o.dt = dt;
    o.dtGiven = dtGiven;
    return o;
}

constexpr double kPause = -1; // a reading of -1 pauses the clock (a hidden page) instead

} // namespace

TEST(FrameClock, MeasuresClampsFixesAndResumes) {
    struct Case {
        const char* name;
        app::Options options;
        std::vector<double> readings;
        std::vector<float> dts;
    };
    const Case cases[] = {
        {"a window measures from its second frame",
         Make(app::RunMode::Window, 0.02f, false),
         {10.0, 10.03, 10.04},
         {0.02f, float(10.03 - 10.0), float(10.04 - 10.03)}},
        {"a stall counts as a tenth of a second",
         Make(app::RunMode::Window, 0.02f, false),
         {1, 5},
         {0.02f, 0.1f}},
        {"a clock that runs back measures nothing",
         Make(app::RunMode::Window, 0.02f, false),
         {2, 1},
         {0.02f, 0}},
        {"--dt fixes a window's time",
         Make(app::RunMode::Window, 0.25f, true),
         {1, 2, 9},
         {0.25f, 0.25f, 0.25f}},
        {"headless runs are fixed", Make(app::RunMode::Headless, 0.05f, false), {1, 3}, {0.05f, 0.05f}},
        {"logic-only runs are fixed", Make(app::RunMode::NoRender, 0, true), {1, 3}, {0, 0}},
        {"after a pause time resumes where it stopped",
         Make(app::RunMode::Window, 0.02f, false),
         {1, 1.05, kPause, 30, 30.01},
         {0.02f, float(1.05 - 1), 0.02f, float(30.01 - 30)}},
    };
    for (const Case& c : cases) {
        hosts::FrameClock clock(c.options);
        std::vector<float> got;
        for (double r : c.readings)
            if (r == kPause)
                clock.Pause();
            else
                got.push_back(clock.Next(r));
        EXPECT_EQ(got, c.dts) << c.name;
    }
}

TEST(FramesToRun, FollowsTheCommandLineTheModeAndTheScript) {
    app::InputScript script;
    std::string error;
    ASSERT_TRUE(script.Parse("at 1.0 tap 10,10\n", error)) << error; // frame 60, lifted in 61
    app::InputScript none;
    struct Case {
        app::RunMode mode;
        int frames;
        const app::InputScript* script;
        int expected;
    };
    const Case cases[] = {
        {app::RunMode::Window, -1, &script, INT_MAX}, {app::RunMode::Window, 5, &script, 5},
        {app::RunMode::Headless, -1, &none, 1},       {app::RunMode::Headless, -1, &script, 63},
        {app::RunMode::Headless, 0, &script, 0},      {app::RunMode::NoRender, -1, &none, 300},
        {app::RunMode::NoRender, 7, &none, 7},
    };
    for (const Case& c : cases) {
        app::Options o = Make(c.mode, 1.0f / 60.0f, false);
        o.frames = c.frames;
        EXPECT_EQ(app::FramesToRun(o, *c.script), c.expected) << int(c.mode) << " --frames " << c.frames;
    }
}

TEST(ParseOptions, ThePageParametersAreThePagesOnly) {
    const char* page[] = {"vitrine", "--canvas", "#view", "--lang", "de", "--hold", "3", "--dt", "0.5"};
    app::Options o;
    std::string error;
    ASSERT_TRUE(app::ParseOptions(9, page, o, error, app::OptionSet::Page)) << error;
    EXPECT_EQ(o.canvas, "#view");
    EXPECT_EQ(o.language, "de");
    EXPECT_EQ(o.holdAt, 3);
    EXPECT_TRUE(o.dtGiven);
    EXPECT_FLOAT_EQ(o.dt, 0.5f);

    app::Options native;
    EXPECT_FALSE(app::ParseOptions(3, page, native, error));
    EXPECT_EQ(error, "unknown option '--canvas' (see --help)");

    struct Bad {
        std::vector<const char*> args;
        const char* error;
    };
    const Bad bad[] = {
        {{"vitrine", "--hold", "soon"}, "--hold needs a whole number of frames from -1, got 'soon'"},
        {{"vitrine", "--hold", "-2"}, "--hold needs a whole number of frames from -1, got '-2'"},
        {{"vitrine", "--canvas"}, "--canvas needs a value"},
    };
    for (const Bad& b : bad) {
        app::Options x;
        EXPECT_FALSE(app::ParseOptions(int(b.args.size()), b.args.data(), x, error, app::OptionSet::Page));
        EXPECT_EQ(error, b.error);
    }
}
