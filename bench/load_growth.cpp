// How each loader's time grows with its content: every case runs at a base size, 10x and 100x,
// and the table gives the costs and their ratios to the base. Linear growth is at most 12x and
// 120x; the cases are the shapes that once grew quadratically. The cost is the instructions the
// load retires where the kernel counts them for us, otherwise its CPU time: neither depends on
// what else the machine runs.
//   build/default/bench/vitrine_load_growth [CASE...]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <linux/perf_event.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>
#include <vector>

#include "app/model/assets.hpp"
#include "app/model/model.hpp"
#include "engine/content/content.hpp"
#include "engine/localization/string_table.hpp"
#include "engine/scene/scene_file.hpp"
#include "engine/scene/world.hpp"
#include "engine/text/text.hpp"
#include "src/components.hpp"

namespace {

namespace fs = std::filesystem;

std::string Quoted(const std::string& s) {
    return "\"" + s + "\"";
}

std::string Utf8(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
    return out;
}

std::string TempFile(const std::string& name, const std::string& text) {
    fs::path p = fs::temp_directory_path() / ("vitrine_growth_" + std::to_string(::getpid()) + "_" + name);
    std::ofstream(p, std::ios::binary) << text;
    return p.string();
}

// A glTF of one triangle whose node 0 carries `extras` and heads a chain of `chain` nodes.
std::string Gltf(size_t extras, size_t chain) {
    std::string e = "{";
    for (size_t i = 0; i < extras; ++i)
        e += (i ? "," : "") + Quoted("k" + std::to_string(i)) + ":" + std::to_string(i);
    e += "}";
    std::string nodes = "[{\"mesh\":0,\"extras\":" + e + (chain ? ",\"children\":[1]" : "") + "}";
    for (size_t i = 1; i <= chain; ++i)
        nodes += ",{" + (i < chain ? "\"children\":[" + std::to_string(i + 1) + "]" : std::string()) + "}";
    nodes += "]";
    return R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0]}],"nodes":)" + nodes +
           R"(,"meshes":[{"primitives":[{"attributes":{"POSITION":0}}]}],)"
           R"("buffers":[{"byteLength":36,"uri":"data:application/octet-stream;base64,)"
           R"(AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAAAAAAAAgD8AAAAA"}],)"
           R"("bufferViews":[{"buffer":0,"byteLength":36}],)"
           R"("accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3",)"
           R"("min":[0,0,0],"max":[1,1,0]}]})";
}

struct Case {
    const char* name;
    size_t base;
    // Makes the content for size n (untimed), then returns what loads it (timed).
    std::function<std::function<bool()>(size_t n)> make;
};

bool LoadScene(const std::string& text) {
    vt::Json doc;
    std::string error;
    vt::World world;
    return vt::ParseContentJson(text, doc, error) &&
           vt::LoadSceneJson(world, doc, "growth.json", true, &error);
}

bool LoadModelFile(const std::string& path, bool spawn) {
    auto model = std::make_shared<vt::render::ModelData>();
    std::string error;
    if (!vt::render::LoadModel(path, *model, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return false;
    }
    if (spawn) {
        vt::World world;
        vt::render::Instantiate(vt::render::BuildAssets(model), *world.CreateObject("Model"));
    }
    return true;
}

const std::vector<Case>& Cases() {
    static const std::vector<Case> cases = {
        {"scene templates", 1000,
         [](size_t n) {
             std::string t = "{\"templates\":{";
             for (size_t i = 0; i < n; ++i)
                 t += (i ? "," : "") + Quoted("T" + std::to_string(i)) + ":{\"name\":\"x\"}";
             t += "},\"objects\":[{\"template\":\"T0\"}]}";
             return std::function<bool()>([t] { return LoadScene(t); });
         }},
        {"string table entries", 10000,
         [](size_t n) {
             std::string t = "{\"locales\":[\"en\",\"de\"],\"entries\":{";
             for (size_t i = 0; i < n; ++i)
                 t += (i ? "," : "") + Quoted("key" + std::to_string(i)) +
                      ":{\"en\":\"text\",\"de\":\"Text\"}";
             t += "}}";
             return std::function<bool()>([t] {
                 vt::Json doc;
                 std::string error;
                 return vt::ParseContentJson(t, doc, error) && vt::StringTableSet::FromJson("T", doc, error);
             });
         }},
        {"string table locales", 1000,
         [](size_t n) {
             std::string locales, values;
             for (size_t i = 0; i < n; ++i) {
                 locales += (i ? "," : "") + Quoted("l" + std::to_string(i));
                 values += (i ? "," : "") + Quoted("l" + std::to_string(i)) + ":\"text\"";
             }
             std::string t = "{\"locales\":[" + locales + "],\"entries\":{\"k\":{" + values + "}}}";
             return std::function<bool()>([t] {
                 vt::Json doc;
                 std::string error;
                 auto set = vt::ParseContentJson(t, doc, error)
                                ? vt::StringTableSet::FromJson("T", doc, error)
                                : nullptr;
                 return set && set->TableFor("l0");
             });
         }},
        {"glTF extras members", 500,
         [](size_t n) {
             std::string path = TempFile("extras.gltf", Gltf(n, 0));
             return std::function<bool()>([path] { return LoadModelFile(path, false); });
         }},
        {"glTF node chain, as objects", 1000,
         [](size_t n) {
             std::string path = TempFile("chain.gltf", Gltf(0, n));
             return std::function<bool()>([path] { return LoadModelFile(path, true); });
         }},
        {"object chain, parented", 1000,
         [](size_t n) {
             return std::function<bool()>([n] {
                 vt::World world;
                 vt::SceneObject* last = world.CreateObject("0");
                 for (size_t i = 1; i < n; ++i)
                     last = world.CreateObject("n", last);
                 return last->activeInHierarchy();
             });
         }},
        {"font coverage", 7200,
         [](size_t n) {
             std::string text;
             for (size_t i = 0; i < n; ++i)
                 text += Utf8(char32_t(0x20000 + i)); // CJK Extension B: missing from most fonts
             return std::function<bool()>([text] {
                 std::u32string missing;
                 vt::text::UiFont().Missing(text, missing);
                 return true;
             });
         }},
    };
    return cases;
}

// Instructions this process retires in user space; -1 where the kernel does not count them.
int InstructionCounter() {
    perf_event_attr attr{};
    attr.type = PERF_TYPE_HARDWARE;
    attr.size = sizeof attr;
    attr.config = PERF_COUNT_HW_INSTRUCTIONS;
    attr.disabled = 1;
    attr.exclude_kernel = 1;
    attr.exclude_hv = 1;
    return int(::syscall(SYS_perf_event_open, &attr, 0, -1, -1, 0));
}

double CpuSeconds() {
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The cost of one run: instructions where `counter` counts them, else CPU seconds. Not inlined,
// so that callgrind can count it alone.
[[gnu::noinline]] double Cost(int counter, const std::function<bool()>& run, bool& ok) {
    if (counter >= 0) {
        ::ioctl(counter, PERF_EVENT_IOC_RESET, 0);
        ::ioctl(counter, PERF_EVENT_IOC_ENABLE, 0);
        ok = run();
        ::ioctl(counter, PERF_EVENT_IOC_DISABLE, 0);
        long long n = 0;
        if (::read(counter, &n, sizeof n) == sizeof n) return double(n);
    }
    double t0 = CpuSeconds();
    ok = run();
    return CpuSeconds() - t0;
}

} // namespace

int main(int argc, char** argv) {
    vt::RegisterAllComponents();
    // --once=K runs only size K (0, 1, 2) once, for an instruction count under
    // valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*Cost*'.
    int once = -1;
    std::vector<std::string> only;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a.rfind("--once=", 0) == 0)
            once = std::atoi(a.c_str() + 7);
        else
            only.push_back(a);
    }
    int counter = InstructionCounter();
    const char* unit = counter >= 0 ? "M instructions" : "ms of CPU time";
    double scale = counter >= 0 ? 1e-6 : 1e3;
    std::printf("| loader | base size | base | 10x | 100x | 10x / base | 100x / base |  (%s)\n", unit);
    std::printf("| --- | --- | --- | --- | --- | --- | --- |\n");
    int status = 0;
    for (const Case& c : Cases()) {
        if (!only.empty() && std::find(only.begin(), only.end(), c.name) == only.end()) continue;
        double t[3];
        bool ok = true;
        for (int k = 0; k < 3; ++k) {
            t[k] = 1;
            if (once >= 0 && k != once) continue;
            size_t n = c.base * (k == 0 ? 1 : k == 1 ? 10 : 100);
            auto run = c.make(n);
            if (once >= 0) run(); // untimed: the font and the allocator's first growth
            double best = 1e30;
            // The least of a few runs: the first may pay for the allocator's growth.
            for (int r = 0; r < (once >= 0 ? 1 : k == 2 ? 2 : 5); ++r) {
                bool good = true;
                best = std::min(best, Cost(counter, run, good));
                ok = ok && good;
            }
            t[k] = best;
        }
        bool linear = t[1] <= 12 * t[0] && t[2] <= 120 * t[0];
        std::printf("| %s | %zu | %.2f | %.1f | %.0f | %.1fx | %.0fx%s |\n", c.name, c.base, t[0] * scale,
                    t[1] * scale, t[2] * scale, t[1] / t[0], t[2] / t[0],
                    !ok      ? " (failed to load)"
                    : linear ? ""
                             : " (not linear)");
        if (!ok || !linear) status = 1;
    }
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(fs::temp_directory_path(), ec))
        if (e.path().filename().string().rfind("vitrine_growth_" + std::to_string(::getpid()), 0) == 0)
            fs::remove(e.path(), ec);
    return status;
}
