// How each loader's time grows with its content: every case runs at a base size, 10x and 100x,
// and the table gives the times and their ratios to the base. Linear growth is at most 12x and
// 120x; the cases are the shapes that once grew quadratically.
//   build/default/bench/vitrine_load_growth [CASE...]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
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

double Seconds(const std::function<bool()>& run, bool& ok) {
    auto t0 = std::chrono::steady_clock::now();
    ok = run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

} // namespace

int main(int argc, char** argv) {
    vt::RegisterAllComponents();
    std::vector<std::string> only(argv + 1, argv + argc);
    std::printf("| loader | base size | base | 10x | 100x | 10x / base | 100x / base |\n");
    std::printf("| --- | --- | --- | --- | --- | --- | --- |\n");
    int status = 0;
    for (const Case& c : Cases()) {
        if (!only.empty() && std::find(only.begin(), only.end(), c.name) == only.end()) continue;
        double t[3];
        bool ok = true;
        for (int k = 0; k < 3; ++k) {
            size_t n = c.base * (k == 0 ? 1 : k == 1 ? 10 : 100);
            auto run = c.make(n);
            double best = 1e30;
            // The best of a few runs: the machine is shared.
            for (int r = 0; r < (k == 2 ? 2 : 5); ++r) {
                bool good = true;
                best = std::min(best, Seconds(run, good));
                ok = ok && good;
            }
            t[k] = best;
        }
        bool linear = t[1] <= 12 * t[0] && t[2] <= 120 * t[0];
        std::printf("| %s | %zu | %.2f ms | %.1f ms | %.0f ms | %.1fx | %.0fx%s |\n", c.name, c.base,
                    t[0] * 1e3, t[1] * 1e3, t[2] * 1e3, t[1] / t[0], t[2] / t[0],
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
