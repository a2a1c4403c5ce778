/*
 * Uploads the uniforms for one draw, first the engine's own (matrices, camera, time, light, blobs)
 * and then the properties the shader lists. glUniform calls write to the program in use, so the
 * caller must already have made p current. Property values come from a layered lookup, and a
 * property with no value still gets a default, so nothing is left over from an earlier draw. The
 * blob data is sent only when its stamp differs from the one p last received.
 */
#include "engine/render/FrameUniforms.h"
#include "engine/render/Gl.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "engine/time/Time.h"

namespace Engine {

namespace {
// The first hit wins: the per-draw block, the material, the frame's globals, then the shader's
// defaults. A global therefore shows only where neither block nor material sets the property.
const PropertyValue* Lookup(PropertyId id, const PropertySet* block, const Material& m,
                            const PropertySet* globals) {
    if (block)
        if (auto* v = block->Find(id)) return v;
    if (auto* v = m.Properties().Find(id)) return v;
    if (globals)
        if (auto* v = globals->Find(id)) return v;
    if (auto* s = m.GetShader()) return s->Defaults().Find(id);
    return nullptr;
}

void BindEngineUniforms(const ShaderProgram& p, const Matrix4* model, const FrameUniforms& f) {
    // A location below 0 means the program has no such uniform. With a null model the program
    // keeps the matrix it had before.
    if (p.model >= 0 && model) glUniformMatrix4fv(p.model, 1, GL_FALSE, &(*model)[0][0]);
    if (p.view >= 0) glUniformMatrix4fv(p.view, 1, GL_FALSE, &f.view[0][0]);
    if (p.projection >= 0) glUniformMatrix4fv(p.projection, 1, GL_FALSE, &f.proj[0][0]);
    if (p.viewProj >= 0) glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, &f.viewProj[0][0]);
    if (p.cameraPos >= 0) glUniform3fv(p.cameraPos, 1, &f.cameraPos[0]);
    if (p.time >= 0) {
        float t = Time::GameTime();
        // At t = 20 this sends (1, 20, 40, 60).
        glUniform4f(p.time, t / 20.f, t, t * 2.f, t * 3.f);
    }
    if (p.screen >= 0)
        glUniform4f(p.screen, static_cast<float>(f.targetW), static_cast<float>(f.targetH),
                    1.f / f.targetW, 1.f / f.targetH);
    static const Lighting defaultLight;
    const Lighting& l = f.light ? *f.light : defaultLight;
    if (p.lightDir >= 0) {
        // The shader gets the vector towards the light, so a direction of (0, -1, 0) arrives as
        // (0, 1, 0).
        Vector3 toLight = -Normalized(l.direction);
        glUniform3fv(p.lightDir, 1, &toLight[0]);
    }
    if (p.lightColor >= 0) glUniform4f(p.lightColor, l.color.r, l.color.g, l.color.b, 1.f);
    if (p.ambient >= 0)
        glUniform4f(p.ambient, l.ambient.r, l.ambient.g, l.ambient.b, l.blobShadowStrength);
    // Uniform values stay in the program object, so each program remembers the stamp it last
    // received. Whoever changes the blobs must change the stamp too, or programs keep the old
    // ones.
    if (p.blobStamp != f.blobStamp) {
        p.blobStamp = f.blobStamp;
        if (p.blobs >= 0 && f.blobCount > 0) glUniform4fv(p.blobs, f.blobCount, &f.blobs[0][0]);
        if (p.blobCount >= 0) glUniform1i(p.blobCount, f.blobCount);
        // Words are packed four to a vector and rounded up: 5 words send 2 vectors, so blobTiles
        // must be readable up to the next multiple of four.
        if (p.blobTiles >= 0 && f.blobTileShift > 0)
            glUniform4uiv(p.blobTiles, (f.blobTileWords + 3) / 4, f.blobTiles);
        if (p.blobGrid >= 0) {
            float inv = f.blobTileShift > 0 ? 1.f / static_cast<float>(1 << f.blobTileShift) : 0.f;
            glUniform4f(p.blobGrid, inv, static_cast<float>(f.blobTilesX), 0.f, 0.f);
        }
    }
}
}  // namespace

void BindUniforms(const ShaderProgram& p, const Material& m, const PropertySet* block,
                  const Matrix4* model, const FrameUniforms& f) {
    BindEngineUniforms(p, model, f);
    int unit = 0;
    for (const auto& u : p.uniforms) {
        const PropertyValue* v = Lookup(u.property, block, m, f.globals);
        switch (u.type) {
            case GL_SAMPLER_2D: {
                Texture* t = v ? v->texture.Get() : nullptr;
                if (!t) t = f.fallbackTexture;
                // Each sampler takes its own unit, even when no texture is found.
                glActiveTexture(GL_TEXTURE0 + unit);
                glBindTexture(GL_TEXTURE_2D, t ? t->Handle() : 0);
                glUniform1i(u.location, unit);
                ++unit;
                break;
            }
            case GL_FLOAT:
                glUniform1f(u.location, v ? v->vector.x : 0.f);
                break;
            case GL_INT:
                glUniform1i(u.location, v ? static_cast<int>(v->vector.x) : 0);
                break;
            case GL_FLOAT_VEC2:
                glUniform2f(u.location, v ? v->vector.x : 0.f, v ? v->vector.y : 0.f);
                break;
            case GL_FLOAT_VEC3:
                if (v)
                    glUniform3fv(u.location, 1, &v->vector[0]);
                else
                    glUniform3f(u.location, 0.f, 0.f, 0.f);
                break;
            case GL_FLOAT_VEC4: {
                // A missing vec4 becomes all ones, not zeros as the smaller types do; an st
                // uniform gets (1, 1, 0, 0).
                Vector4 x = v ? v->vector : (u.st ? Vector4(1, 1, 0, 0) : Vector4(1.f));
                glUniform4fv(u.location, 1, &x[0]);
                break;
            }
            default:
                break;
        }
    }
    // Later texture binds elsewhere would otherwise land on the last sampler's unit.
    glActiveTexture(GL_TEXTURE0);
}

}  // namespace Engine
