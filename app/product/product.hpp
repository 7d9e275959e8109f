#pragma once
// Product files: a short description of one product presentation (a model, a title, texts in
// several languages, views, parts, selling points, modes) that expands into the scene objects
// and components a hand-written showroom scene uses. docs/product-files.md describes the format.
#include "app/model/model.hpp"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace vt::product {

using Json = nlohmann::json;

// Something in the file that the presentation leaves out or replaces: where and why.
struct Problem {
    std::string pointer;
    std::string reason;
};

struct Expansion {
    Json scene = Json::object();                                              // a scene file's document
    Json strings = {{"locales", Json::array()}, {"entries", Json::object()}}; // string table document
    std::string table = "Product";                                            // its collection name
    std::vector<std::string> languages;                                       // in the file's order
    int quality = -1;               // 0 Low, 1 Medium, 2 High; -1 unset
    std::vector<std::string> modes; // offered, of Default Exploded XRay Airflow
    std::vector<std::string> views; // view names, the start view first
    std::vector<Problem> problems;
};

// A product file is a JSON object naming a model and no scene objects of its own at the top.
bool IsProductFile(const Json& doc);

// The model the file names, confined to the file's folder (or the folders content may read).
// False with a one-line reason.
bool ModelPath(const Json& doc, const std::string& file, std::string& path, std::string& error);

// `modelPath` (as ModelPath gives it) as the expanded scene names it: relative to the file's
// folder, which the scene loader joins it to.
std::string ModelInScene(const std::string& modelPath, const std::string& file);

// Expands `doc` (read from `file`) for `model`, framing views for a frame of `aspect`. String
// tables the file names are read and confined as the scene's content is. Bad values become
// problems; what they would have added is left out and the rest is still built.
Expansion Expand(const Json& doc, const std::string& file, const render::ModelData& model, float aspect);

// "file: /pointer: reason".
std::string Describe(const std::string& file, const Problem& p);

} // namespace vt::product
