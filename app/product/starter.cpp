#include "starter.hpp"

#include "app/model/model.hpp"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <set>

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace vt::product {

namespace {

// The files a .gltf names beside itself (buffers and images); a .glb holds its own.
bool Companions(const fs::path& model, std::vector<std::string>& out, std::string& error) {
    if (model.extension() != ".gltf") return true;
    std::ifstream f(model);
    Json doc = Json::parse(f, nullptr, false);
    if (!doc.is_object()) {
        error = model.string() + " is not JSON";
        return false;
    }
    for (const char* list : {"buffers", "images"})
        for (const auto& e : doc.value(list, Json::array())) {
            std::string uri = e.is_object() ? e.value("uri", "") : "";
            if (uri.empty() || uri.rfind("data:", 0) == 0) continue;
            fs::path p = fs::path(uri).lexically_normal();
            // Only files beside the model or below it are copied; others stay out of the folder.
            if (p.is_absolute() || uri.find("%") != std::string::npos || *p.begin() == "..") {
                error = model.string() + " names '" + uri + "' outside its folder; copy it in by hand";
                return false;
            }
            out.push_back(p.string());
        }
    return true;
}

// Two-space indented, with each entry of a list of objects and each string table entry on a line
// of its own: a hundred parts read as a hundred lines.
std::string Format(const Json& doc) {
    std::string out = "{\n";
    size_t i = 0;
    for (const auto& [key, value] : doc.items()) {
        out += "  " + Json(key).dump() + ": ";
        bool rows = (value.is_array() && !value.empty() && value[0].is_object()) || key == "entries";
        if (rows) {
            bool array = value.is_array();
            out += array ? "[\n" : "{\n";
            size_t k = 0;
            for (const auto& [name, row] : value.items()) {
                out += "    " + (array ? "" : Json(name).dump() + ": ") + row.dump();
                out += ++k < value.size() ? ",\n" : "\n";
            }
            out += array ? "  ]" : "  }";
        } else {
            out += value.dump();
        }
        out += ++i < doc.size() ? ",\n" : "\n";
    }
    return out + "}\n";
}

std::string Label(const render::ModelData& m, int n) {
    const auto& node = m.nodes[size_t(n)];
    if (node.name != "Node" + std::to_string(n)) return node.name;
    if (node.mesh >= 0 && !m.meshes[size_t(node.mesh)].name.empty()) return m.meshes[size_t(node.mesh)].name;
    return "Part " + std::to_string(n);
}

} // namespace

bool WriteStarter(const std::string& modelPath, const std::string& dirPath, bool force, std::string& report,
                  std::string& error) {
    std::error_code ec;
    fs::path model(modelPath);
    if (!fs::is_regular_file(model, ec)) {
        error = modelPath + ": no such model file";
        return false;
    }
    std::string ext = model.extension().string();
    if (ext != ".glb" && ext != ".gltf") {
        error = modelPath + ": expected a .glb or .gltf model";
        return false;
    }
    render::ModelData m;
    if (!render::LoadModel(modelPath, m, error)) {
        error = modelPath + ": " + error;
        return false;
    }
    std::vector<std::string> companions;
    if (!Companions(model, companions, error)) return false;

    fs::path dir(dirPath);
    std::string stem = model.stem().string();
    fs::path productFile = dir / (stem + ".json"), tableFile = dir / "strings" / (stem + ".json");
    std::vector<std::pair<fs::path, fs::path>> copies = {{model, dir / model.filename()}};
    for (const auto& c : companions)
        copies.push_back({model.parent_path() / c, dir / c});
    std::vector<fs::path> targets = {productFile, tableFile};
    for (const auto& [from, to] : copies)
        targets.push_back(to);
    // Everything lands inside the folder, links and all.
    fs::create_directories(dir, ec);
    if (!fs::is_directory(dir, ec)) {
        error = dirPath + ": cannot make the folder";
        return false;
    }
    fs::path root = fs::weakly_canonical(dir, ec);
    for (const auto& t : targets) {
        fs::path c = fs::weakly_canonical(t, ec);
        auto rel = c.lexically_relative(root);
        if (rel.empty() || *rel.begin() == "..") {
            error = t.string() + " would land outside " + dirPath + "; nothing was written";
            return false;
        }
        if (fs::exists(fs::symlink_status(t, ec)) && !force) {
            error = t.string() + " exists; nothing was written (--force writes over it)";
            return false;
        }
    }

    // Parts by node: every mesh node, named by its node, its mesh or its number.
    Json parts = Json::array(), entries = Json::object();
    entries["title"] = {{"en", stem}};
    int k = 0;
    for (int n : m.order) {
        if (m.nodes[size_t(n)].mesh < 0) continue;
        std::string key = "part." + std::to_string(++k);
        parts.push_back({{"node", m.nodes[size_t(n)].name},
                         {"name", {{"key", key + ".name"}}},
                         {"description", {{"key", key + ".description"}}}});
        entries[key + ".name"] = {{"en", Label(m, n)}};
        entries[key + ".description"] = {{"en", ""}};
    }
    Json modes = {"Default"};
    if (k >= 2 || m.FindAnimation("Explode") >= 0) modes.push_back("Exploded");
    if (k >= 1) modes.push_back("XRay");
    Json product = {{"model", model.filename().string()},
                    {"title", {{"key", "title"}}},
                    {"languages", {"en"}},
                    {"strings", "strings/" + stem + ".json"},
                    {"views",
                     {{{"name", "Front"}, {"yaw", 0}, {"pitch", 10}},
                      {{"name", "Side"}, {"yaw", -90}, {"pitch", 10}},
                      {{"name", "Top"}, {"yaw", 30}, {"pitch", 60}}}},
                    {"modes", modes},
                    {"quality", "High"},
                    {"parts", parts},
                    {"sellingPoints", Json::array()}};
    Json table = {{"locales", {"en"}}, {"entries", entries}};

    fs::create_directories(tableFile.parent_path(), ec);
    for (const auto& [from, to] : copies) {
        fs::create_directories(to.parent_path(), ec);
        if (fs::equivalent(from, to, ec)) continue;
        if (!fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec)) {
            error = to.string() + ": " + ec.message();
            return false;
        }
    }
    for (const auto& [path, doc] : {std::pair{productFile, product}, std::pair{tableFile, table}}) {
        std::ofstream f(path);
        f << Format(doc);
        if (!f) {
            error = path.string() + ": cannot write";
            return false;
        }
    }
    report = "Wrote " + productFile.string() + " (" + std::to_string(k) + " parts; modes";
    for (const auto& mode : modes)
        report += " " + mode.get<std::string>();
    report += ")\nWrote " + tableFile.string() + " (English texts: the title, part names and descriptions)\n";
    for (const auto& [from, to] : copies)
        report += "Copied " + from.string() + " to " + to.string() + "\n";
    report += "Open it with: vitrine " + productFile.string() + "\n";
    return true;
}

} // namespace vt::product
