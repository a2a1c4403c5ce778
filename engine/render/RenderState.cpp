/*
 * Turns a shader's render state into plain integers for one draw and sends the differences to GL.
 * Resolve looks up each value, which may be a fixed number or a reference to a property, and
 * GlStateCache::Apply compares the result with the state it applied last. The three Gl functions
 * translate engine numbers to GL enums on the way. The cache knows only about changes made through
 * Apply, so code that changes the same GL state directly must be followed by Invalidate.
 */
#include "engine/render/RenderState.h"

#include "engine/render/Gl.h"
#include "engine/render/Material.h"

namespace Engine {

namespace {
// A negative property id means the state is the fixed number in v.value. Otherwise the first
// source holding a non-texture value wins, and a texture under that id is skipped in favour of the
// next source. Floats are cut towards zero, so 2.9 becomes 2. Without a material the shader
// defaults are not consulted either, and v.value is the last resort.
int Value(const StateValue& v, const PropertySet* block, const Material* m) {
    if (v.property >= 0) {
        if (block)
            if (auto* p = block->Find(v.property); p && p->kind != PropertyValue::Kind::Texture)
                return static_cast<int>(p->vector.x);
        if (m) {
            if (auto* p = m->Properties().Find(v.property);
                p && p->kind != PropertyValue::Kind::Texture)
                return static_cast<int>(p->vector.x);
            if (auto* s = m->GetShader())
                if (auto* p = s->Defaults().Find(v.property);
                    p && p->kind != PropertyValue::Kind::Texture)
                    return static_cast<int>(p->vector.x);
        }
    }
    return static_cast<int>(v.value);
}
}  // namespace

ResolvedState Resolve(const RenderState& s, const PropertySet* block, const Material* m) {
    // The initialisers are matched to ResolvedState by position and are all ints, so swapping two
    // lines or reordering the struct compiles but mixes up states.
    return {Value(s.cull, block, m),
            Value(s.zWrite, block, m),
            Value(s.zTest, block, m),
            Value(s.blendSrc, block, m),
            Value(s.blendDst, block, m),
            Value(s.colorMask, block, m),
            Value(s.stencilRef, block, m),
            Value(s.stencilReadMask, block, m),
            Value(s.stencilWriteMask, block, m),
            Value(s.stencilComp, block, m),
            Value(s.stencilPass, block, m),
            Value(s.stencilFail, block, m),
            Value(s.stencilZFail, block, m)};
}

// Values outside the enum also reach the default and pass.
unsigned GlCompare(int c) {
    switch (static_cast<CompareFunction>(c)) {
        case CompareFunction::Never:
            return GL_NEVER;
        case CompareFunction::Less:
            return GL_LESS;
        case CompareFunction::Equal:
            return GL_EQUAL;
        case CompareFunction::LessEqual:
            return GL_LEQUAL;
        case CompareFunction::Greater:
            return GL_GREATER;
        case CompareFunction::NotEqual:
            return GL_NOTEQUAL;
        case CompareFunction::GreaterEqual:
            return GL_GEQUAL;
        default:
            return GL_ALWAYS;  // Disabled and Always both pass
    }
}

// Keep and any unknown number leave the stencil value as it is.
unsigned GlStencilOp(int op) {
    switch (static_cast<StencilOp>(op)) {
        case StencilOp::Zero:
            return GL_ZERO;
        case StencilOp::Replace:
            return GL_REPLACE;
        case StencilOp::IncrementSaturate:
            return GL_INCR;
        case StencilOp::DecrementSaturate:
            return GL_DECR;
        case StencilOp::Invert:
            return GL_INVERT;
        case StencilOp::IncrementWrap:
            return GL_INCR_WRAP;
        case StencilOp::DecrementWrap:
            return GL_DECR_WRAP;
        default:
            return GL_KEEP;
    }
}

unsigned GlBlendFactor(int f) {
    switch (static_cast<BlendFactor>(f)) {
        case BlendFactor::Zero:
            return GL_ZERO;
        case BlendFactor::One:
            return GL_ONE;
        case BlendFactor::DstColor:
            return GL_DST_COLOR;
        case BlendFactor::SrcColor:
            return GL_SRC_COLOR;
        case BlendFactor::OneMinusDstColor:
            return GL_ONE_MINUS_DST_COLOR;
        case BlendFactor::SrcAlpha:
            return GL_SRC_ALPHA;
        case BlendFactor::OneMinusSrcColor:
            return GL_ONE_MINUS_SRC_COLOR;
        case BlendFactor::DstAlpha:
            return GL_DST_ALPHA;
        case BlendFactor::OneMinusDstAlpha:
            return GL_ONE_MINUS_DST_ALPHA;
        case BlendFactor::SrcAlphaSaturate:
            return GL_SRC_ALPHA_SATURATE;
        case BlendFactor::OneMinusSrcAlpha:
            return GL_ONE_MINUS_SRC_ALPHA;
    }
    // Reached only for numbers outside the cases above.
    return GL_ONE;
}

// Compares field groups with the last applied state and issues GL calls only for groups that
// differ. Fields that one GL call or switch depends on are tested together, so a group is always
// sent whole.
void GlStateCache::Apply(const ResolvedState& s) {
    // Before the first call and after Invalidate the cached values say nothing about GL, so every
    // group is sent.
    bool all = !valid_;
    const ResolvedState& c = cur_;
    if (all || s.cull != c.cull) {
        if (s.cull == static_cast<int>(CullMode::Off)) {
            glDisable(GL_CULL_FACE);
        } else {
            glEnable(GL_CULL_FACE);
            glCullFace(s.cull == static_cast<int>(CullMode::Front) ? GL_FRONT : GL_BACK);
        }
    }
    if (all || s.zWrite != c.zWrite) glDepthMask(s.zWrite ? GL_TRUE : GL_FALSE);
    if (all || s.zTest != c.zTest) {
        if (s.zTest == static_cast<int>(CompareFunction::Disabled) ||
            s.zTest == static_cast<int>(CompareFunction::Always)) {
            glDisable(GL_DEPTH_TEST);
        } else {
            glEnable(GL_DEPTH_TEST);
            glDepthFunc(GlCompare(s.zTest));
        }
    }
    if (all || s.blendSrc != c.blendSrc || s.blendDst != c.blendDst) {
        // One and Zero mean source * 1 + destination * 0, which is plain overwriting, so blending
        // can be off.
        if (s.blendSrc == static_cast<int>(BlendFactor::One) &&
            s.blendDst == static_cast<int>(BlendFactor::Zero)) {
            glDisable(GL_BLEND);
        } else {
            glEnable(GL_BLEND);
            glBlendFunc(GlBlendFactor(s.blendSrc), GlBlendFactor(s.blendDst));
        }
    }
    // Bit 8 is red, 4 green, 2 blue and 1 alpha: 15 writes everything, 14 leaves alpha untouched.
    if (all || s.colorMask != c.colorMask)
        glColorMask((s.colorMask & 8) != 0, (s.colorMask & 4) != 0, (s.colorMask & 2) != 0,
                    (s.colorMask & 1) != 0);
    // Any stencil field triggers the whole group. While the test is disabled the other values are
    // cached without being sent, and the change of stencilComp that enables it again sends them
    // all.
    bool stencilChanged = all || s.stencilComp != c.stencilComp || s.stencilRef != c.stencilRef ||
                          s.stencilReadMask != c.stencilReadMask ||
                          s.stencilWriteMask != c.stencilWriteMask ||
                          s.stencilPass != c.stencilPass || s.stencilFail != c.stencilFail ||
                          s.stencilZFail != c.stencilZFail;
    if (stencilChanged) {
        if (s.stencilComp == static_cast<int>(CompareFunction::Disabled)) {
            glDisable(GL_STENCIL_TEST);
        } else {
            glEnable(GL_STENCIL_TEST);
            glStencilFunc(GlCompare(s.stencilComp), s.stencilRef,
                          static_cast<GLuint>(s.stencilReadMask));
            glStencilMask(static_cast<GLuint>(s.stencilWriteMask));
            // GL takes the operations in the order stencil fail, depth fail, pass, which differs
            // from the field order in ResolvedState.
            glStencilOp(GlStencilOp(s.stencilFail), GlStencilOp(s.stencilZFail),
                        GlStencilOp(s.stencilPass));
        }
    }
    // Stored last, because `c` refers to cur_ and the comparisons above need the old values.
    cur_ = s;
    valid_ = true;
}

}  // namespace Engine
