/*
 * Holds mesh data on the CPU and copies it to GL only when needed. Setters replace one stream and
 * mark the mesh dirty; Bind then uploads everything in one go, or just binds the vertex array if
 * nothing changed. Set vertices before triangles, since indices are checked against the current
 * positions, and recalculate normals after both. GL handles belong to one context generation: when
 * that changes, Bind drops them and builds new ones from the CPU data.
 */
#include "engine/render/Mesh.h"

#include <algorithm>

#include "engine/log/Log.h"
#include "engine/render/Gl.h"

namespace Engine {

Mesh::Mesh(std::string name) : name_(std::move(name)) {}

Mesh::~Mesh() {
    // Handles from an earlier context mean nothing in the present one, where the same numbers may
    // name other objects, so they are not deleted.
    if (!Gl::Available() || glGeneration_ != Gl::Generation()) return;
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (ibo_) glDeleteBuffers(1, &ibo_);
    for (auto b : vbo_)
        if (b) glDeleteBuffers(1, &b);
}

void Mesh::Clear() {
    positions_.clear();
    normals_.clear();
    uv0_.clear();
    uv1_.clear();
    colors_.clear();
    boneWeights_.clear();
    boneIndices_.clear();
    // Each list is emptied on its own, which keeps its capacity and also the sub-mesh count.
    for (auto& s : submeshes_) s.clear();
    bounds_ = {};
    dirty_ = true;
}

void Mesh::SetVertices(const std::vector<Vector3>& v) {
    positions_.assign(v.begin(), v.end());
    RecalculateBounds();
    dirty_ = true;
}
void Mesh::SetNormals(const std::vector<Vector3>& n) {
    // The length is not checked here; Upload leaves out a stream that has fewer entries than there
    // are positions.
    normals_.assign(n.begin(), n.end());
    dirty_ = true;
}
void Mesh::SetUVs(int channel, const std::vector<Vector2>& uv) {
    (channel == 1 ? uv1_ : uv0_).assign(uv.begin(), uv.end());
    dirty_ = true;
}
void Mesh::SetColors(const std::vector<Color>& c) {
    colors_.assign(c.begin(), c.end());
    dirty_ = true;
}
void Mesh::SetBoneWeights(const std::vector<Vector4>& weights,
                          const std::vector<Vector4>& indices) {
    boneWeights_.assign(weights.begin(), weights.end());
    boneIndices_.assign(indices.begin(), indices.end());
    dirty_ = true;
}

void Mesh::SetSubMeshCount(int n) {
    submeshes_.resize(static_cast<size_t>(std::max(0, n)));
    dirty_ = true;
}

void Mesh::SetTriangles(const std::vector<uint32_t>& tris, int submesh) {
    if (submesh < 0) {
        Log::Error("mesh \"" + name_ + "\": negative sub-mesh index");
        return;
    }
    if (static_cast<size_t>(submesh) >= submeshes_.size()) submeshes_.resize(submesh + 1);
    auto& dst = submeshes_[submesh];
    // Emptied before the checks, so a rejected list leaves no old triangles behind.
    dst.clear();
    dirty_ = true;
    if (tris.size() % 3 != 0) {
        Log::Error("mesh \"" + name_ + "\": index count " + std::to_string(tris.size()) +
                   " is not a multiple of 3");
        return;
    }
    for (uint32_t i : tris) {
        if (i >= positions_.size()) {
            Log::Error("mesh \"" + name_ + "\": index " + std::to_string(i) + " out of " +
                       std::to_string(positions_.size()) + " vertices");
            return;
        }
    }
    dst.assign(tris.begin(), tris.end());
}

const std::vector<uint32_t>& Mesh::Triangles(int submesh) const {
    // A static empty list gives the returned reference something lasting to point to when the
    // index is out of range.
    static const std::vector<uint32_t> none;
    return submesh >= 0 && static_cast<size_t>(submesh) < submeshes_.size() ? submeshes_[submesh]
                                                                            : none;
}

size_t Mesh::TriangleCount() const {
    size_t n = 0;
    for (auto& s : submeshes_) n += s.size() / 3;
    return n;
}

void Mesh::RecalculateNormals() {
    normals_.assign(positions_.size(), Vector3(0.f));
    for (auto& s : submeshes_) {
        for (size_t i = 0; i + 2 < s.size(); i += 3) {
            const Vector3& a = positions_[s[i]];
            const Vector3& b = positions_[s[i + 1]];
            const Vector3& c = positions_[s[i + 2]];
            // Clockwise front faces (seen from outside) in a left-handed frame.
            Vector3 n = glm::cross(b - a, c - a);
            normals_[s[i]] += n;
            normals_[s[i + 1]] += n;
            normals_[s[i + 2]] += n;
        }
    }
    for (auto& n : normals_) n = Normalized(n);
    dirty_ = true;
}

void Mesh::RecalculateBounds() {
    if (positions_.empty()) {
        bounds_ = {};
        return;
    }
    // Starting from a real point rather than zero keeps the origin out of the box when the mesh
    // lies away from it.
    Vector3 mn = positions_[0], mx = positions_[0];
    for (auto& p : positions_) {
        mn = glm::min(mn, p);
        mx = glm::max(mx, p);
    }
    bounds_ = Bounds::FromMinMax(mn, mx);
}

void Mesh::SubMeshRange(int submesh, size_t& firstIndex, size_t& count) const {
    // Both results count indices, not bytes. With sub-meshes of 6, 9 and 3 indices, sub-mesh 2
    // gives firstIndex 15 and count 3; an unknown sub-mesh gives count 0.
    firstIndex = 0;
    count = 0;
    for (int i = 0; i < SubMeshCount(); ++i) {
        if (i == submesh) {
            count = submeshes_[i].size();
            return;
        }
        firstIndex += submeshes_[i].size();
    }
}

namespace {
// Writes `bytes` into `buffer`, growing it only when it is too small.
void Fill(GLenum target, uint32_t& buffer, size_t& capacity, const void* data, size_t bytes,
          bool dynamic) {
    if (!buffer) glGenBuffers(1, &buffer);
    glBindBuffer(target, buffer);
    // A static buffer is sized exactly and reallocated whenever its size changes. A dynamic one
    // only grows, at least doubling: going from 100 to 120 bytes allocates 200, and a later 150
    // fits without a new allocation.
    if (bytes > capacity || (!dynamic && bytes != capacity)) {
        capacity = dynamic ? std::max(bytes, capacity * 2) : bytes;
        glBufferData(target, static_cast<GLsizeiptr>(capacity), nullptr,
                     dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
    }
    if (bytes) glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
}
}  // namespace

void Mesh::Upload() {
    if (!vao_) glGenVertexArrays(1, &vao_);
    // The vertex array must be bound first, because it records the attribute pointers and the
    // index buffer binding set below.
    glBindVertexArray(vao_);
    struct Stream {
        const void* data;
        size_t count;
        int components;
        size_t size;
        int location;
    };
    // The order here fixes which slot of vbo_ and capacity_ a stream uses, so entries must keep
    // matching slots between uploads.
    const Stream streams[7] = {
        {positions_.data(), positions_.size(), 3, sizeof(Vector3), VertexAttribute::Position},
        {normals_.data(), normals_.size(), 3, sizeof(Vector3), VertexAttribute::Normal},
        {uv0_.data(), uv0_.size(), 2, sizeof(Vector2), VertexAttribute::UV0},
        {uv1_.data(), uv1_.size(), 2, sizeof(Vector2), VertexAttribute::UV1},
        {colors_.data(), colors_.size(), 4, sizeof(Color), VertexAttribute::Color},
        {boneWeights_.data(), boneWeights_.size(), 4, sizeof(Vector4),
         VertexAttribute::BoneWeights},
        {boneIndices_.data(), boneIndices_.size(), 4, sizeof(Vector4),
         VertexAttribute::BoneIndices},
    };
    for (int i = 0; i < 7; ++i) {
        const Stream& s = streams[i];
        // A stream shorter than the positions would read out of bounds: treat it as absent.
        if (s.count == 0 || s.count < positions_.size()) {
            // The array may still be enabled from an earlier upload, so it has to be switched off
            // explicitly.
            glDisableVertexAttribArray(s.location);
            continue;
        }
        Fill(GL_ARRAY_BUFFER, vbo_[i], capacity_[i], s.data, s.count * s.size, dynamic_);
        glEnableVertexAttribArray(s.location);
        glVertexAttribPointer(s.location, s.components, GL_FLOAT, GL_FALSE,
                              static_cast<GLsizei>(s.size), nullptr);
    }
    allIndices_.clear();
    // Sub-meshes are joined in index order, the same order SubMeshRange adds up to find where each
    // one starts.
    for (auto& s : submeshes_) allIndices_.insert(allIndices_.end(), s.begin(), s.end());
    Fill(GL_ELEMENT_ARRAY_BUFFER, ibo_, capacity_[7], allIndices_.data(),
         allIndices_.size() * sizeof(uint32_t), dynamic_);
    dirty_ = false;
}

bool Mesh::Bind() {
    if (!Gl::Available() || positions_.empty()) return false;
    if (glGeneration_ != Gl::Generation()) {  // made under an older context: start afresh
        // The old handles are forgotten, not deleted. Zeroed capacities force Fill to allocate
        // storage again, and the dirty flag makes the upload below run.
        vao_ = ibo_ = 0;
        vbo_ = {};
        capacity_ = {};
        dirty_ = true;
        glGeneration_ = Gl::Generation();
    }
    if (dirty_) {
        Upload();
    } else {
        // The vertex array already holds the whole setup from the last upload, so binding it is
        // enough.
        glBindVertexArray(vao_);
    }
    return true;
}

}  // namespace Engine
