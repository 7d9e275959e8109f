#pragma once
#include <memory>
#include <string_view>

#include "engine/render/renderer.hpp"
#include "engine/scene/registry.hpp"

namespace vt {

// Registers materials, the mesh renderer's scene settings and particle emitters.
void RegisterRenderTypes(Registry& registry);

// A shared built-in mesh: "Cube" (unit cube centred on the origin), or null for other names.
std::shared_ptr<const Mesh> BuiltinMesh(std::string_view name);

// Scene form: an object with the material's settings, or null.
template <> struct FieldCodec<std::shared_ptr<Material>> {
    static void Read(std::shared_ptr<Material>& out, const Json& v, LoadContext& ctx, const std::string& p) {
        if (v.is_null()) {
            out = nullptr;
            return;
        }
        auto m = std::make_shared<Material>();
        FieldCodec<Material>::Read(*m, v, ctx, p);
        out = std::move(m);
    }
    static Json Write(const std::shared_ptr<Material>& m) {
        return m ? FieldCodec<Material>::Write(*m) : Json();
    }
};

// Scene form: the name of a built-in mesh, or null.
template <> struct FieldCodec<std::shared_ptr<const Mesh>> {
    static void Read(std::shared_ptr<const Mesh>& out, const Json& v, LoadContext& ctx,
                     const std::string& p) {
        if (v.is_null()) {
            out = nullptr;
            return;
        }
        if (!v.is_string()) CodecFail(ctx, p, "a built-in mesh name (\"Cube\")", v);
        out = BuiltinMesh(v.get<std::string>());
        if (!out) ctx.Fail(p, "unknown built-in mesh '" + v.get<std::string>() + "'");
    }
    static Json Write(const std::shared_ptr<const Mesh>& m) { return m ? Json(m->name) : Json(); }
};

} // namespace vt
