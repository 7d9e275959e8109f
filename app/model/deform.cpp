#include "deform.hpp"

#include "engine/anim/animator.hpp"
#include "engine/scene/scene_object.hpp"
#include "model.hpp"

#include <algorithm>

namespace vt::render {

void MeshDeformer::Setup(std::shared_ptr<const ModelData> model, int node,
                         std::shared_ptr<const vt::Mesh> mesh, std::shared_ptr<const MeshDeformData> data,
                         std::vector<Ref<SceneObject>> joints) {
    model_ = std::move(model);
    node_ = node;
    source_ = std::move(mesh);
    data_ = std::move(data);
    joints_ = std::move(joints);
    output_ = std::make_shared<vt::Mesh>(*source_);
    output_->gpuHandle = 0;
    jointMatrices_.assign(joints_.size(), Mat4{});
    lastJointMatrices_ = jointMatrices_;
    weights_ = data_->defaultWeights;
    lastWeights_ = weights_;
    if (auto* r = object().GetComponent<vt::MeshRenderer>()) r->mesh = output_;
}

// The weights of the clip that the nearest animator above plays, or the mesh's defaults.
void MeshDeformer::ReadWeights() {
    std::copy(data_->defaultWeights.begin(), data_->defaultWeights.end(), weights_.begin());
    Animator* animator = nullptr;
    for (SceneObject* o = &object(); o && !animator; o = o->parent())
        animator = o->GetComponent<Animator>();
    if (!animator || animator->states.empty()) return;
    const std::string& state = animator->currentStateName();
    for (const AnimatorState& st : animator->states) {
        if (st.name != state || st.clip.empty()) continue;
        for (const AnimationClip& clip : animator->clips) {
            if (clip.name != st.clip) continue;
            int a = model_->FindAnimation(clip.name);
            if (a >= 0)
                SampleWeights(model_->animations[size_t(a)], node_, clip.ClipTime(animator->normalizedTime()),
                              weights_);
            return;
        }
    }
}

void MeshDeformer::OnLateFrame() {
    if (!output_) return;
    if (!weights_.empty()) ReadWeights();
    if (!joints_.empty()) {
        // Joint matrices in the mesh node's own frame, so the renderer's node transform puts the
        // skin where its joints are.
        Mat4 toLocal = object().localToWorldMatrix().Inverse();
        const auto& skin = model_->skins[size_t(model_->nodes[size_t(node_)].skin)];
        for (size_t j = 0; j < joints_.size(); ++j) {
            SceneObject* joint = joints_[j].get();
            Mat4 world = joint ? joint->localToWorldMatrix() : object().localToWorldMatrix();
            jointMatrices_[j] = toLocal * world * skin.inverseBind[j];
        }
    }
    if (!first_ && jointMatrices_ == lastJointMatrices_ && weights_ == lastWeights_) return;
    first_ = false;
    lastJointMatrices_ = jointMatrices_;
    lastWeights_ = weights_;

    const MeshDeformData& d = *data_;
    const vt::Mesh& src = *source_;
    vt::Mesh& out = *output_;
    size_t n = src.positions.size();
    for (size_t i = 0; i < n; ++i) {
        Vec3 p = src.positions[i];
        Vec3 nr = i < src.normals.size() ? src.normals[i] : Vec3{0, 1, 0};
        for (size_t t = 0; t < weights_.size(); ++t) {
            float w = weights_[t];
            if (w == 0) continue;
            p = p + d.morphPositions[t][i] * w;
            if (!d.morphNormals[t].empty()) nr = nr + d.morphNormals[t][i] * w;
        }
        if (!d.joints.empty()) {
            Mat4 m;
            for (float& f : m.m)
                f = 0;
            for (int k = 0; k < 4; ++k) {
                float w = d.weights[i][size_t(k)];
                if (w == 0) continue;
                const Mat4& jm = jointMatrices_[d.joints[i][size_t(k)]];
                for (int e = 0; e < 16; ++e)
                    m.m[e] += jm.m[e] * w;
            }
            p = m.MultiplyPoint3x4(p);
            nr = m.MultiplyVector(nr);
        }
        out.positions[i] = p;
        if (i < out.normals.size()) out.normals[i] = nr.Normalized();
        if (i == 0) out.bounds = {p, p};
        out.bounds.Encapsulate(p);
    }
    ++out.revision;
}

} // namespace vt::render
