#include "engine/scene/schema.hpp"

#include "engine/math/curve.hpp"
#include "engine/scene/scene_object.hpp"

namespace vt {

namespace {

Json Numbers(size_t n) {
    return {{"type", "array"}, {"items", {{"type", "number"}}}, {"minItems", n}, {"maxItems", n}};
}

// A value's schema from its type where the registry knows it, else from the kind of its default.
Json ValueSchema(std::type_index type, const Json& fallback) {
    const Registry& r = Registry::Instance();
    if (type == typeid(bool)) return {{"type", "boolean"}};
    if (type == typeid(int) || type == typeid(int64_t) || type == typeid(uint32_t) || type == typeid(size_t))
        return {{"type", "integer"}};
    if (type == typeid(float) || type == typeid(double)) return {{"type", "number"}};
    if (type == typeid(std::string)) return {{"type", "string"}};
    if (type == typeid(Vec2)) return Numbers(2);
    if (type == typeid(Vec3)) return Numbers(3);
    if (const auto* names = r.EnumNames(type)) {
        Json values = Json::array();
        for (const auto& [name, value] : *names)
            values.push_back(name), values.push_back(value);
        return {{"enum", values}};
    }
    if (const TypeInfo* t = r.FindByType(type); t && !t->create) return {{"$ref", "#/$defs/" + t->name}};
    // References to objects and components are paths, or null for none.
    if (fallback.is_null()) return Json::object();
    if (fallback.is_boolean()) return {{"type", "boolean"}};
    if (fallback.is_number()) return {{"type", "number"}};
    if (fallback.is_string()) return {{"type", "string"}};
    if (fallback.is_array()) return {{"type", "array"}};
    return Json::object();
}

Json SettingSchema(const TypeInfo& owner, const FieldInfo& f) {
    Json d = owner.defaultOf ? owner.defaultOf(f) : Json();
    Json s;
    if (f.element != typeid(void)) {
        Json items = ValueSchema(f.element, d.is_array() && !d.empty() ? d[0] : Json());
        s = {{"type", "array"}, {"items", items}};
    } else {
        s = ValueSchema(f.type, d);
    }
    if (f.hasRange) {
        Json& target = s.contains("items") ? s["items"] : s;
        target["minimum"] = f.min;
        target["maximum"] = f.max;
    }
    if (!d.is_null()) s["default"] = d;
    s["description"] = owner.name + "." + f.name;
    return s;
}

Json Settings(const TypeInfo& t) {
    Json props = Json::object();
    for (const auto& f : t.fields)
        props[f.name] = SettingSchema(t, f);
    return {{"type", "object"}, {"properties", props}, {"additionalProperties", false}};
}

} // namespace

Json SceneSchema() {
    const Registry& r = Registry::Instance();
    Json defs = Json::object(), kinds = Json::array(), rules = Json::array();
    for (const TypeInfo* t : r.Types()) {
        if (t->name.empty()) continue;
        Json settings = Settings(*t);
        settings["description"] =
            t->create ? "Settings of a " + t->name + " component." : "A " + t->name + " record.";
        defs[t->name] = settings;
        if (!t->create) continue;
        kinds.push_back(t->name);
        rules.push_back({{"if", {{"properties", {{"type", {{"const", t->name}}}}}}},
                         {"then", {{"properties", {{"settings", {{"$ref", "#/$defs/" + t->name}}}}}}}});
    }
    Json vec3 = Numbers(3);
    defs["component"] = {
        {"type", "object"},
        {"description", "A component: its type and the settings that differ from its defaults."},
        {"required", {"type"}},
        {"properties",
         {{"type", {{"enum", kinds}, {"description", "The component's type."}}},
          {"enabled", {{"type", "boolean"}, {"default", true}}},
          {"settings", {{"type", "object"}}}}},
        {"additionalProperties", false},
        {"allOf", rules}};
    defs["object"] = {
        {"type", "object"},
        {"description", "A scene object with its components and children."},
        {"properties",
         {{"name",
           {{"type", "string"}, {"description", "The object's name; paths such as \"Rig/Camera\" find it."}}},
          {"tag", {{"type", "string"}}},
          {"layer", {{"type", "integer"}}},
          {"active", {{"type", "boolean"}, {"default", true}}},
          {"position", vec3},
          {"rotation",
           {{"$ref", "#/$defs/vec3"}, {"description", "Euler angles in degrees: pitch, yaw, roll."}}},
          {"scale", vec3},
          {"model",
           {{"type", "string"}, {"description", "A glTF model whose nodes become the object's children."}}},
          {"template", {{"type", "string"}, {"description", "A template this object is built from."}}},
          {"overrides",
           {{"type", "object"},
            {"description", "Settings of a template instance over its template's, named "
                            "\"Component.setting\" for the instance's own object or "
                            "\"Child/Path/Component.setting\" for one the template describes below it."},
            {"propertyNames", {{"pattern", "^([^/]+/)*[^/.]+\\.[^/]+$"}}}}},
          {"components", {{"type", "array"}, {"items", {{"$ref", "#/$defs/component"}}}}},
          {"children", {{"type", "array"}, {"items", {{"$ref", "#/$defs/object"}}}}}}},
        {"additionalProperties", false}};
    defs["vec3"] = vec3;
    return {{"$schema", "https://json-schema.org/draft/2020-12/schema"},
            {"$id", "scene.schema.json"},
            {"title", "vitrine scene file"},
            {"description", "Scene objects, their components and settings, templates and the scene list."},
            {"type", "object"},
            {"required", {"objects"}},
            {"properties",
             {{"$schema", {{"type", "string"}}},
              {"objects", {{"type", "array"}, {"items", {{"$ref", "#/$defs/object"}}}}},
              {"templates", {{"type", "object"}, {"additionalProperties", {{"$ref", "#/$defs/object"}}}}},
              {"buildScenes", {{"type", "array"}, {"items", {{"type", "string"}}}}},
              {"timeScale", {{"type", "number"}, {"minimum", 0}, {"maximum", 100}}}}},
            {"additionalProperties", false},
            {"$defs", defs}};
}

} // namespace vt
