/*
 * Issues the GL draw calls and owns the one instance buffer they share. PrepareGpu must run once
 * per context before drawing, and UploadInstances must fill the buffer before a Draw with more
 * than one instance. Draw then goes through the shader's passes, binding program, uniforms and
 * render state for each.
 */
#include "engine/render/DrawContext.h"

#include <algorithm>

#include "engine/render/Gl.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Shader.h"

namespace Engine {

void DrawContext::PrepareGpu() {
    // These settings belong to the context, so they are made once and again only after Release
    // clears the flag.
    if (gpuReady_ || !Gl::Available()) return;
    gpuReady_ = true;
    // Attributes a mesh may lack read these constants.
    glVertexAttrib4f(VertexAttribute::Normal, 0.f, 1.f, 0.f, 0.f);
    glVertexAttrib4f(VertexAttribute::Color, 1.f, 1.f, 1.f, 1.f);
    glVertexAttrib4f(VertexAttribute::InstanceColor, 1.f, 1.f, 1.f, 1.f);
    glFrontFace(GL_CW);  // meshes wind clockwise seen from the front
}

void DrawContext::UploadInstances(const float* matrices, size_t count) {
    if (!Gl::Available()) return;
    if (!instanceVbo_) glGenBuffers(1, &instanceVbo_);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    size_t bytes = count * 16 * sizeof(float);
    // Growth at least doubles the buffer, so slowly rising counts seldom reallocate: after 100
    // matrices (6400 bytes), 110 need 7040 and get 12800.
    if (bytes > instanceCapacity_) {
        instanceCapacity_ = std::max(bytes, instanceCapacity_ * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr,
                     GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), matrices);
}

void DrawContext::Draw(Shader& shader, Material& material, Mesh& mesh, int submesh,
                       const PropertySet* block, const Matrix4* model, int instances, int pass) {
    size_t first = 0, count = 0;
    mesh.SubMeshRange(submesh, first, count);
    if (count == 0) return;
    // A negative pass means all passes. A pass beyond the last leaves begin at or above end, so
    // nothing is drawn.
    size_t begin = pass >= 0 ? static_cast<size_t>(pass) : 0;
    size_t end = pass >= 0 ? begin + 1 : shader.Passes().size();
    end = std::min(end, shader.Passes().size());
    for (size_t p = begin; p < end; ++p) {
        // Counted before the GL check, so the statistics also work without a context. 36 indices
        // drawn 10 times add 120 triangles.
        if (stats) {
            ++stats->drawCalls;
            if (instances > 1) ++stats->instancedDrawCalls;
            stats->triangles += static_cast<int64_t>(count / 3) * std::max(1, instances);
        }
        if (!Gl::Available()) continue;
        ShaderProgram* prog = shader.Program(p, material.Keywords(), instances > 1);
        if (!prog || !mesh.Bind()) continue;
        glUseProgram(prog->handle);
        BindUniforms(*prog, material, block, model, uniforms);
        state.Apply(Resolve(shader.Passes()[p].state, block, &material));
        // GL takes a byte offset into the index buffer here, disguised as a pointer: first index
        // 36 becomes 144.
        const void* offset = reinterpret_cast<const void*>(first * sizeof(uint32_t));
        if (instances > 1) {
            // glVertexAttribPointer captures the buffer bound at that moment. A matrix attribute
            // takes four consecutive locations, one column each, 16 bytes apart.
            glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
            for (int c = 0; c < 4; ++c) {
                GLuint loc = VertexAttribute::InstanceMatrix + c;
                glEnableVertexAttribArray(loc);
                glVertexAttribPointer(loc, 4, GL_FLOAT, GL_FALSE, 16 * sizeof(float),
                                      reinterpret_cast<const void*>(c * 4 * sizeof(float)));
                glVertexAttribDivisor(loc, 1);
            }
            glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                                    offset, instances);
            // Undone so that a later draw of this mesh without instancing does not read the
            // instance buffer.
            for (int c = 0; c < 4; ++c) {
                GLuint loc = VertexAttribute::InstanceMatrix + c;
                glVertexAttribDivisor(loc, 0);
                glDisableVertexAttribArray(loc);
            }
        } else {
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT, offset);
        }
    }
}

// Zeroing the handle and capacity makes the next upload create and size a new buffer.
void DrawContext::Release() {
    if (Gl::Available() && instanceVbo_) glDeleteBuffers(1, &instanceVbo_);
    instanceVbo_ = 0;
    instanceCapacity_ = 0;
    gpuReady_ = false;
    state.Invalidate();
}

}  // namespace Engine
