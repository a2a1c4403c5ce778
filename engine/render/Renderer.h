// Renderer components: what draws an object. A renderer holds shared materials (one per
// sub-mesh; a list longer than the sub-mesh count draws the last sub-mesh again, a shorter
// one leaves the rest undrawn), an optional per-object material instance, and a property
// block that overrides material values for this renderer only.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/render/Properties.h"

namespace Engine {

class Material;
class Mesh;

class Renderer : public Component {
public:
    Renderer();
    ~Renderer() override;

    // Shared materials (not copied).
    std::vector<Material*> SharedMaterials() const;
    void SetSharedMaterials(const std::vector<Material*>& m);
    Material* SharedMaterial() const;
    size_t MaterialCount() const { return materials_.size(); }
    Material* MaterialAt(size_t i) const {
        return i < materials_.size() ? materials_[i].Get() : nullptr;
    }
    void SetSharedMaterial(Material* m);
    // The renderer's own copy of its first material, made on first call; changes to it touch
    // only this renderer. The copy lives as long as the renderer.
    Material* GetMaterial();

    // The block as last written (empty when never set).
    void GetPropertyBlock(MaterialPropertyBlock& out) const { out = block_; }
    void SetPropertyBlock(const MaterialPropertyBlock& block);
    bool HasPropertyBlock() const { return !block_.Empty(); }
    const PropertySet& PropertyBlock() const { return block_; }

    // Seen by at least one camera in the last rendered frame.
    bool IsVisible() const;
    bool castShadow = true;  // casts a soft blob shadow on lit surfaces
    int sortingOrder = 0;    // tie-break inside a render queue

    void Fields(FieldVisitor& f) override;
    // World-space bounds of what is drawn.
    virtual Bounds WorldBounds() const = 0;
    // The mesh drawn (nullptr: nothing), and the model matrix.
    virtual Mesh* DrawMesh() = 0;
    virtual Matrix4 ModelMatrix() const;

    // Every enabled renderer, in enable order (for the frame renderer).
    static const std::vector<Renderer*>& All();
    // Frame renderer side.
    void MarkVisible(int64_t frame) { visibleFrame_ = frame; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    std::vector<Ref<Material>> materials_;
    std::unique_ptr<Material> instance_;
    MaterialPropertyBlock block_;
    int64_t visibleFrame_ = -100;
};

// Holds the mesh of an object (shared; not owned).
class MeshFilter : public Component {
public:
    Mesh* SharedMesh() const;
    void SetSharedMesh(Mesh* m);
    std::string TypeName() const override { return "MeshFilter"; }

private:
    Ref<Mesh> mesh_;
};

class MeshAsset;
class MaterialAsset;

// Draws the MeshFilter's mesh of its object (or a mesh given to it directly). Authored
// content names a mesh asset and material assets; they are taken when the renderer awakes.
class MeshRenderer : public Renderer {
public:
    MeshAsset* mesh = nullptr;
    std::vector<MaterialAsset*> materials;
    void Fields(FieldVisitor& f) override;

    Bounds WorldBounds() const override;
    Mesh* DrawMesh() override;
    // A mesh used when the object has no MeshFilter.
    void SetMesh(Mesh* m);
    std::string TypeName() const override { return "MeshRenderer"; }

protected:
    void Awake() override;

private:
    Mesh* CurrentMesh() const;
    Ref<Mesh> mesh_;
};

// World bounds of local `b` under `m`.
Bounds TransformBounds(const Bounds& b, const Matrix4& m);

}  // namespace Engine
