#include "schema.hpp"

#include "engine/scene/schema.hpp"

namespace vt::product {

using Json = nlohmann::json;

namespace {

Json Described(Json s, const char* what) {
    s["description"] = what;
    return s;
}

} // namespace

const char* const* ProductKeys() {
    static const char* const keys[] = {
        "$schema",       "model",        "title",     "languages", "strings",
        "texts",         "quality",      "views",     "parts",     "allMeshesAreParts",
        "sellingPoints", "modes",        "explode",   "airflow",   "highlight",
        "xrayMaterial",  "sceneObjects", "templates", "variants",  "rig",
        "buildScenes",   nullptr};
    return keys;
}

Json ProductSchema() {
    Json text = {
        {"description", "A text: the same for every language, one per language, or a string table key."},
        {"oneOf",
         {{{"type", "string"}},
          {{"type", "object"},
           {"required", {"key"}},
           {"properties", {{"key", {{"type", "string"}}}}},
           {"additionalProperties", false}},
          {{"type", "object"},
           {"not", {{"required", {"key"}}}},
           {"additionalProperties", {{"type", "string"}}}}}}};
    Json vec3 = {{"type", "array"}, {"items", {{"type", "number"}}}, {"minItems", 3}, {"maxItems", 3}};
    Json view = {
        {"type", "object"},
        {"required", {"name"}},
        {"properties",
         {{"name",
           Described({{"type", "string"}}, "The view's name; \"Exploded\" is the exploded mode's view.")},
          {"label", {{"$ref", "#/$defs/text"}}},
          {"yaw",
           Described({{"type", "number"}, {"default", 0}}, "Degrees around the product; 0 faces its front.")},
          {"pitch",
           Described({{"type", "number"}, {"default", 10}}, "Degrees from above; positive looks down.")},
          {"distance", Described({{"type", "number"}, {"exclusiveMinimum", 0}},
                                 "From the target; left out, the view frames the model's bounds.")},
          {"target", Described(vec3, "The point looked at; left out, the model's centre.")},
          {"fov", Described({{"type", "number"}, {"minimum", 1}, {"maximum", 170}, {"default", 40}},
                            "Vertical field of view in degrees.")},
          {"button", Described({{"type", "boolean"}}, "Whether the view bar has a button for it.")},
          {"settings",
           Described({{"$ref", "scene.schema.json#/$defs/MView"}}, "Further settings of the view.")}}},
        {"additionalProperties", false}};
    Json part = {
        {"type", "object"},
        {"properties",
         {{"node", Described({{"type", "string"}}, "A glTF node name (unnamed nodes are Node<index>).")},
          {"nodes", Described({{"type", "array"}, {"items", {{"type", "string"}}}, {"minItems", 1}},
                              "Nodes that form one part and move as one.")},
          {"key", Described({{"type", "string"}}, "The string table key of the part's text.")},
          {"name", {{"$ref", "#/$defs/text"}}},
          {"description", {{"$ref", "#/$defs/text"}}},
          {"tappable", {{"type", "boolean"}, {"default", true}}},
          {"solid", Described({{"type", "boolean"}, {"default", false}}, "Stays as it is in x-ray.")},
          {"explode", Described({{"type", "boolean"}, {"default", true}}, "Moves in the exploded mode.")},
          {"spin",
           Described({{"oneOf",
                       {{{"type", "boolean"}},
                        {{"type", "object"},
                         {"properties", {{"axis", vec3}, {"speed", {{"type", "number"}, {"default", 6}}}}},
                         {"additionalProperties", false}}}}},
                     "Spins in the airflow mode, about an axis in the model's frame, degrees a frame.")}}},
        {"oneOf", {{{"required", {"node"}}}, {{"required", {"nodes"}}}}},
        {"additionalProperties", false}};
    Json mode = {{"enum", {"Default", "Exploded", "XRay", "Airflow"}}};
    Json ratio = {{"type", "number"}, {"minimum", 0}, {"maximum", 1}};
    Json position = {
        {"type", "object"},
        {"required", {"name"}},
        {"properties",
         {{"name",
           Described({{"type", "string"}}, "The position's name; the exploded mode flies to \"Exploded\".")},
          {"target", Described(vec3, "The point the rig turns about; left out, the model's centre.")},
          {"angle", Described({{"type", "number"}, {"default", 0}}, "Degrees around the product.")},
          {"upDown", Described(ratio, "From the lowest (0) to the highest (1) height; default 0.2.")},
          {"nearFar", Described(ratio, "From the nearest (0) to the farthest (1) distance; default 0.45.")},
          {"fov", Described({{"type", "number"}, {"default", 40}}, "Vertical field of view in degrees.")},
          {"caption",
           Described({{"$ref", "#/$defs/text"}}, "Shown at the screen's foot while the rig is here.")},
          {"panels", Described({{"type", "array"}, {"items", {{"type", "string"}}}},
                               "Paths of screen objects that fade in when the rig arrives here.")},
          {"settings", Described({{"type", "object"}}, "Further settings of the saved position.")}}},
        {"additionalProperties", false}};
    Json rig = Described(
        {{"type", "object"},
         {"properties",
          {{"target", Described(vec3, "The point the rig turns about; left out, the model's centre.")},
           {"minDistance", {{"type", "number"}, {"exclusiveMinimum", 0}}},
           {"maxDistance", {{"type", "number"}, {"exclusiveMinimum", 0}}},
           {"positions", Described({{"type", "array"}, {"items", position}},
                                   "Saved positions the rig flies between, each with its caption.")},
           {"settings",
            Described({{"$ref", "scene.schema.json#/$defs/Quelt_CamRig"}}, "Further settings of the rig.")}}},
         {"additionalProperties", false}},
        "The flight rig: where it turns and the positions it flies to.");
    Json schema = {
        {"$schema", "https://json-schema.org/draft/2020-12/schema"},
        {"$id", "product.schema.json"},
        {"title", "vitrine product file"},
        {"description",
         "One product presentation: a model and a title, and what else the defaults do not give."},
        {"type", "object"},
        {"required", {"model"}},
        {"properties",
         {{"$schema", {{"type", "string"}}},
          {"model", Described({{"type", "string"}}, "The glTF model (.glb or .gltf), next to this file.")},
          {"title", {{"$ref", "#/$defs/text"}}},
          {"languages", Described({{"type", "array"}, {"items", {{"type", "string"}}}, {"default", {"en"}}},
                                  "Language codes; the first is shown first.")},
          {"strings",
           Described(
               {{"oneOf", {{{"type", "string"}}, {{"type", "array"}, {"items", {{"type", "string"}}}}}}},
               "String table files whose keys texts may name.")},
          {"texts", Described({{"type", "object"}, {"additionalProperties", {{"$ref", "#/$defs/text"}}}},
                              "Texts by key, for the interface's keys or {\"key\": ...} texts.")},
          {"quality", {{"enum", {"Low", "Medium", "High"}}, {"default", "High"}}},
          {"views", {{"type", "array"}, {"items", view}}},
          {"parts", {{"type", "array"}, {"items", part}}},
          {"allMeshesAreParts",
           Described({{"type", "boolean"}, {"default", true}},
                     "Meshes no part names are parts of their own, named after their nodes.")},
          {"sellingPoints",
           {{"type", "array"},
            {"items",
             {{"type", "object"},
              {"properties", {{"title", {{"$ref", "#/$defs/text"}}}, {"text", {{"$ref", "#/$defs/text"}}}}},
              {"additionalProperties", false}}}}},
          {"variants",
           Described({{"type", "array"},
                      {"items",
                       {{"oneOf",
                         {{{"type", "string"}},
                          {{"type", "object"},
                           {"properties",
                            {{"variant", Described({{"type", "string"}}, "The model's variant name.")},
                             {"name", {{"$ref", "#/$defs/text"}}}}},
                           {"required", {"variant"}},
                           {"additionalProperties", false}}}}}}},
                     "The model's material variants offered as buttons, in this order, the first shown "
                     "at start; left out, all of them with their own names.")},
          {"modes", Described({{"type", "array"}, {"items", mode}},
                              "The modes offered; left out, every one that suits.")},
          {"explode",
           {{"type", "object"},
            {"properties",
             {{"clip", Described({{"type", "string"}}, "The model's clip that takes it apart.")},
              {"assembleClip", {{"type", "string"}}},
              {"seconds", {{"type", "number"}, {"default", 1.5}}},
              {"distance",
               Described({{"type", "number"}, {"default", 1}}, "Scales how far parts move apart.")}}},
            {"additionalProperties", false}}},
          {"airflow",
           {{"type", "object"},
            {"properties",
             {{"emitters",
               Described(
                   {{"type", "array"},
                    {"items",
                     {{"oneOf",
                       {{{"type", "string"}},
                        {{"type", "object"},
                         {"required", {"nodes"}},
                         {"properties",
                          {{"nodes", {{"type", "array"}, {"items", {{"type", "string"}}}, {"minItems", 1}}},
                           {"particles", {{"$ref", "scene.schema.json#/$defs/ParticleEmitter"}}}}},
                         {"additionalProperties", false}}}}}}},
                   "Nodes that emit the air's particles, along their forward axis; "
                   "{\"nodes\", \"particles\"} gives some of them a look of their own.")},
              {"particles", {{"$ref", "scene.schema.json#/$defs/ParticleEmitter"}}},
              {"glass", Described({{"type", "boolean"}, {"default", true}}, "The housing turns to glass.")}}},
            {"additionalProperties", false}}},
          {"highlight",
           Described(Json::object(),
                     "A material whose colour and glow tint a hovered or tapped part's own look.")},
          {"xrayMaterial", Described(Json::object(), "The see-through material of the x-ray mode.")},
          {"rig", rig},
          {"sceneObjects",
           Described({{"type", "array"}, {"items", {{"$ref", "scene.schema.json#/$defs/object"}}}},
                     "Scene objects added as they are, for what this format does not say; one named "
                     "as an object the presentation has adjusts that object.")},
          {"buildScenes", Described({{"type", "array"}, {"items", {{"type", "string"}}}},
                                    "Scene and product files a scene menu leads to, this one among them.")},
          {"templates",
           {{"type", "object"}, {"additionalProperties", {{"$ref", "scene.schema.json#/$defs/object"}}}}}}},
        {"additionalProperties", false},
        {"$defs", {{"text", text}}}};
    // What an editor shows for keys whose form above says no more.
    const char* const notes[][2] = {
        {"/properties/title", "The heading; left out, the model's file name."},
        {"/properties/quality", "The quality a run starts at."},
        {"/properties/views", "The camera's views, the first where it starts; default Front, Side and Top."},
        {"/properties/views/items/properties/label", "The view button's text; left out, the view's name."},
        {"/properties/parts", "The parts with names, texts and behaviour of their own."},
        {"/properties/parts/items/properties/name", "The part's name; left out, its node's."},
        {"/properties/parts/items/properties/description", "Shown under the name when the part is tapped."},
        {"/properties/parts/items/properties/tappable", "Lights up and shows its text on a tap."},
        {"/properties/parts/items/properties/spin/oneOf/1/properties/axis",
         "In the model's frame; default up, [0, 1, 0]."},
        {"/properties/parts/items/properties/spin/oneOf/1/properties/speed", "Degrees a frame."},
        {"/properties/sellingPoints", "Panels that open on a tap."},
        {"/properties/sellingPoints/items/properties/title", "Shown on the closed panel."},
        {"/properties/sellingPoints/items/properties/text", "Shown when the panel opens."},
        {"/properties/variants/items/oneOf/1/properties/name", "The button's text."},
        {"/properties/explode",
         "The exploded mode: an authored clip, or the parts moved apart by themselves."},
        {"/properties/explode/properties/assembleClip", "The model's clip that puts it together again."},
        {"/properties/explode/properties/seconds", "How long the parts take to move apart."},
        {"/properties/airflow", "The airflow mode: the nodes that emit the air, and its look."},
        {"/properties/airflow/properties/particles",
         "Every emitter's particle settings; left out, sized from the model."},
        {"/properties/airflow/properties/emitters/items/oneOf/1/properties/nodes", "Node names."},
        {"/properties/airflow/properties/emitters/items/oneOf/1/properties/particles",
         "These emitters' particle settings, over the common ones."},
        {"/properties/rig/properties/minDistance",
         "The nearest the rig comes; left out, framed from the first view."},
        {"/properties/rig/properties/maxDistance",
         "The farthest the rig goes; left out, framed from the first view."},
        {"/properties/templates",
         "Scene templates by name; one named as the presentation's own (\"View\") adjusts it."},
    };
    for (const auto& [pointer, what] : notes)
        if (Json::json_pointer at(pointer); schema.contains(at)) schema[at]["description"] = what;
    return schema;
}

Json StringsSchema() {
    return {{"$schema", "https://json-schema.org/draft/2020-12/schema"},
            {"$id", "strings.schema.json"},
            {"title", "vitrine string table"},
            {"description", "A named collection's texts, by key and language."},
            {"type", "object"},
            {"required", {"locales", "entries"}},
            {"properties",
             {{"$schema", {{"type", "string"}}},
              {"locales", {{"type", "array"}, {"items", {{"type", "string"}}}, {"uniqueItems", true}}},
              {"entries",
               {{"type", "object"},
                {"additionalProperties",
                 {{"type", "object"}, {"additionalProperties", {{"type", "string"}}}}}}}}},
            {"additionalProperties", false}};
}

Json SchemaNamed(const std::string& name) {
    if (name == "scene") return SceneSchema();
    if (name == "product") return ProductSchema();
    if (name == "strings") return StringsSchema();
    return nullptr;
}

} // namespace vt::product
