/*
 * Collects coloured, textured quads in CPU arrays and groups neighbours with equal texture,
 * material and scissor into runs; each run becomes one sub-mesh and one DrawMeshNow call. Begin
 * empties the lists, SetScissor and the Add methods fill them, and End uploads the arrays to a
 * single mesh and hands over to Redraw, which issues the draws. Redraw reads the run list as well
 * as the mesh, so it shows something only after End and before the next Begin.
 */
#include "engine/render/QuadBatch.h"

#include "engine/render/BuiltinShaders.h"
#include "engine/render/Gl.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"

namespace Engine {

QuadBatch::QuadBatch()
    : mesh_(std::make_unique<Mesh>("quad batch")),
      defaultMaterial_(std::make_unique<Material>(&BuiltinShaders::Get(BuiltinShader::UI), "UI")) {
    mesh_->MarkDynamic();
}

QuadBatch::~QuadBatch() = default;

void QuadBatch::Begin() {
    positions_.clear();
    uvs_.clear();
    colors_.clear();
    runs_.clear();
    scissor_.reset();
    quadCount_ = 0;
}

void QuadBatch::SetScissor(std::optional<Rect> r) {
    scissor_ = r;
}

void QuadBatch::AddQuad(const QuadVertex (&v)[4], Texture* texture, Material* material) {
    if (!material) material = defaultMaterial_.get();
    // Only the newest run is compared, because joining an older one would change the draw order:
    // textures A, B, A give three runs.
    bool same = !runs_.empty() && runs_.back().texture == texture &&
                runs_.back().material == material && runs_.back().scissor == scissor_;
    if (!same) runs_.push_back({texture, material, scissor_, quadCount_, 0});
    ++runs_.back().quads;
    for (auto& q : v) {
        positions_.emplace_back(q.position, q.depth);
        uvs_.push_back(q.uv);
        colors_.push_back(q.color);
    }
    ++quadCount_;
}

void QuadBatch::AddRect(const Rect& r, const Color& c, Texture* texture, const Rect& uv,
                        Material* material) {
    QuadVertex v[4] = {{{r.x, r.y}, {uv.x, uv.y}, c},
                       {{r.x, r.y + r.height}, {uv.x, uv.y + uv.height}, c},
                       {{r.x + r.width, r.y + r.height}, {uv.x + uv.width, uv.y + uv.height}, c},
                       {{r.x + r.width, r.y}, {uv.x + uv.width, uv.y}, c}};
    AddQuad(v, texture, material);
}

void QuadBatch::End() {
    lastDraws_ = 0;
    if (runs_.empty()) return;
    mesh_->Clear();
    mesh_->SetVertices(positions_);
    mesh_->SetUVs(0, uvs_);
    mesh_->SetColors(colors_);
    mesh_->SetSubMeshCount(static_cast<int>(runs_.size()));
    for (size_t i = 0; i < runs_.size(); ++i) {
        indices_.clear();
        for (size_t q = runs_[i].firstQuad; q < runs_[i].firstQuad + runs_[i].quads; ++q) {
            // Each quad owns four vertices in the shared arrays, so quad 2 starts at vertex 8 and
            // gives triangles 8, 9, 10 and 8, 10, 11.
            auto b = static_cast<uint32_t>(q * 4);
            indices_.insert(indices_.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
        }
        mesh_->SetTriangles(indices_, static_cast<int>(i));
    }
    Redraw();
}

void QuadBatch::Redraw() {
    lastDraws_ = 0;
    if (runs_.empty()) return;
    Graphics& g = Graphics::Instance();
    int before = g.Stats().drawCalls;
    static const PropertyId mainTex = PropertyToId("_MainTex");
    Matrix4 id(1.f);
    for (size_t i = 0; i < runs_.size(); ++i) {
        const Run& r = runs_[i];
        if (Gl::Available()) {
            // Scissor state persists in GL, so a run without a rectangle must switch it off.
            // Negative sizes become 0 because glScissor rejects them.
            if (r.scissor) {
                glEnable(GL_SCISSOR_TEST);
                glScissor(static_cast<GLint>(r.scissor->x), static_cast<GLint>(r.scissor->y),
                          static_cast<GLsizei>(std::max(0.f, r.scissor->width)),
                          static_cast<GLsizei>(std::max(0.f, r.scissor->height)));
            } else {
                glDisable(GL_SCISSOR_TEST);
            }
        }
        // One block serves all runs, so an untextured run must set white or it would keep the
        // previous run's texture.
        block_.SetTexture(mainTex, r.texture ? r.texture : &g.WhiteTexture());
        g.DrawMeshNow(*mesh_, id, *r.material, static_cast<int>(i), &block_);
    }
    if (Gl::Available()) glDisable(GL_SCISSOR_TEST);
    lastDraws_ = g.Stats().drawCalls - before;
}

}  // namespace Engine
