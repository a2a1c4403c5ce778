/*
 * Turns a shader's GLSL bodies into linked GL programs on demand and keeps one per pass, keyword
 * list and instancing flag. A request builds a text key, looks it up in the cache and, on a miss,
 * turns the keywords into #define lines that are compiled together with shared preludes. After
 * linking, the active uniforms are sorted into engine slots and material-driven entries, so
 * drawing code needs no name lookups. Both the cache and each program remember the GL context
 * generation they belong to, which decides when they are rebuilt and whether their GL names may
 * still be deleted.
 */
#include "engine/render/Shader.h"

#include <algorithm>

#include "engine/log/Log.h"
#include "engine/render/Gl.h"

namespace Engine {

Shader::Shader(std::string name, std::vector<ShaderPass> passes, int renderQueue)
    : name_(std::move(name)), passes_(std::move(passes)), queue_(renderQueue) {}

// Defined here, where ShaderProgram is a complete type, because programs_ owns its entries through
// unique_ptr.
Shader::~Shader() = default;

// An unset tag and a tag set to an empty string give the same result.
std::string Shader::Tag(const std::string& key) const {
    auto it = tags_.find(key);
    return it == tags_.end() ? std::string() : it->second;
}

ShaderProgram::~ShaderProgram() {
    // A handle from an earlier context is only forgotten: the same number may by now name another
    // object in the current one.
    if (handle && Gl::Available() && glGeneration == Gl::Generation()) glDeleteProgram(handle);
}

namespace {
std::string Header(bool fragment) {
    // One dialect: ES 3.00 text; desktop core 3.30 accepts the same bodies (precision is a
    // no-op there).
    std::string v = Gl::IsEs() ? "#version 300 es\n" : "#version 330 core\n";
    (void)fragment;  // ES 3.00 guarantees highp in both stages; uniforms shared by both match
    // GLSL ES has no default float precision in fragment shaders, so bodies without their own
    // precision line would not compile there.
    v += "precision highp float;\nprecision highp int;\n";
    return v;
}

// Returns 0 on failure, with the driver's message appended to the log and the shader object
// already deleted. The message is cut to what fits the 2048-byte buffer.
GLuint CompileStage(GLenum type, const std::string& src, std::string& log) {
    GLuint s = glCreateShader(type);
    const char* text = src.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char buf[2048];
        glGetShaderInfoLog(s, sizeof buf, nullptr, buf);
        log += buf;
        glDeleteShader(s);
        return 0;
    }
    return s;
}
}  // namespace

bool CompileProgram(const std::string& vertex, const std::string& fragment,
                    const std::string& defines, ShaderProgram& out, std::string& log) {
    // Leaves the log empty: having no context is not a compile error. Program() tests for this
    // first, so it never caches such a case as a failed variant.
    if (!Gl::Available()) return false;
    // Shared vertex-stage helpers: the object-to-world matrix comes from the instance stream
    // when instanced, else from cw_Model.
    static const char* vertexPrelude =
        "layout(location = 0) in vec3 a_position;\n"
        "layout(location = 1) in vec3 a_normal;\n"
        "layout(location = 2) in vec2 a_uv0;\n"
        "layout(location = 3) in vec2 a_uv1;\n"
        "layout(location = 4) in vec4 a_color;\n"
        "layout(location = 5) in vec4 a_boneWeights;\n"
        "layout(location = 6) in vec4 a_boneIndices;\n"
        "uniform mat4 cw_Model;\nuniform mat4 cw_View;\nuniform mat4 cw_Projection;\n"
        "uniform mat4 cw_ViewProj;\nuniform vec3 cw_CameraPos;\nuniform vec4 cw_Time;\n"
        "uniform vec4 cw_ScreenParams;\n"
        "#ifdef CW_INSTANCED\n"
        "layout(location = 8) in vec4 a_i0;\nlayout(location = 9) in vec4 a_i1;\n"
        "layout(location = 10) in vec4 a_i2;\nlayout(location = 11) in vec4 a_i3;\n"
        "layout(location = 12) in vec4 a_icolor;\n"
        "mat4 cw_ObjectToWorld() { return mat4(a_i0, a_i1, a_i2, a_i3); }\n"
        "vec4 cw_InstanceColor() { return a_icolor; }\n"
        "#else\n"
        "mat4 cw_ObjectToWorld() { return cw_Model; }\n"
        "vec4 cw_InstanceColor() { return vec4(1.0); }\n"
        "#endif\n";
    static const char* fragmentPrelude =
        "uniform vec4 cw_Time;\nuniform vec4 cw_ScreenParams;\nuniform vec3 cw_CameraPos;\n";
    // The order matters: #version has to come first, and the defines have to precede the prelude
    // because its #ifdef CW_INSTANCED picks the matrix source.
    std::string vs = Header(false) + defines + vertexPrelude + vertex;
    std::string fs = Header(true) + defines + fragmentPrelude + fragment;
    GLuint v = CompileStage(GL_VERTEX_SHADER, vs, log);
    // The fragment stage is skipped when the vertex stage fails, so the log then holds vertex
    // errors only.
    GLuint f = v ? CompileStage(GL_FRAGMENT_SHADER, fs, log) : 0;
    if (!v || !f) {
        if (v) glDeleteShader(v);
        return false;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // Attached shaders are only marked for deletion here; GL frees them together with the program,
    // on the failed-link path too.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char buf[2048];
        glGetProgramInfoLog(p, sizeof buf, nullptr, buf);
        log += buf;
        glDeleteProgram(p);
        return false;
    }
    // Set only after a successful link, so on every failure path the caller's program keeps handle
    // 0 and its destructor deletes nothing.
    out.handle = p;
    out.glGeneration = Gl::Generation();
    GLint count = 0;
    glGetProgramiv(p, GL_ACTIVE_UNIFORMS, &count);
    // The new program stays current on return, so compiling a variant between draws changes the GL
    // program binding.
    glUseProgram(p);
    for (GLint i = 0; i < count; ++i) {
        char name[128];
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(p, static_cast<GLuint>(i), sizeof name, nullptr, &size, &type, name);
        std::string n = name;
        // GL reports an array by its first element: "cw_Blobs[0]" becomes "cw_Blobs", which then
        // matches the table or a property name.
        if (auto b = n.find('['); b != std::string::npos) n = n.substr(0, b);
        GLint loc = glGetUniformLocation(p, name);
        // Active uniforms without a location, such as members of a uniform block, can't be set by
        // location and are left out.
        if (loc < 0) continue;
        struct Builtin {
            const char* name;
            int ShaderProgram::*slot;
        };
        static const Builtin builtins[] = {
            {"cw_Model", &ShaderProgram::model},
            {"cw_View", &ShaderProgram::view},
            {"cw_Projection", &ShaderProgram::projection},
            {"cw_ViewProj", &ShaderProgram::viewProj},
            {"cw_CameraPos", &ShaderProgram::cameraPos},
            {"cw_Time", &ShaderProgram::time},
            {"cw_ScreenParams", &ShaderProgram::screen},
            {"cw_LightDir", &ShaderProgram::lightDir},
            {"cw_LightColor", &ShaderProgram::lightColor},
            {"cw_Ambient", &ShaderProgram::ambient},
            {"cw_Blobs", &ShaderProgram::blobs},
            {"cw_BlobCount", &ShaderProgram::blobCount},
            {"cw_BlobTiles", &ShaderProgram::blobTiles},
            {"cw_BlobGrid", &ShaderProgram::blobGrid},
        };
        bool builtin = false;
        for (auto& b : builtins) {
            if (n == b.name) {
                out.*(b.slot) = glGetUniformLocation(p, n.c_str());
                builtin = true;
            }
        }
        if (builtin) continue;
        // For example, a vec4 "_MainTex_ST" is marked, while a float of that name or a bare "_ST"
        // is not. The property id is made from the full name, suffix included.
        bool st = n.size() > 3 && n.compare(n.size() - 3, 3, "_ST") == 0 && type == GL_FLOAT_VEC4;
        PropertyId id = PropertyToId(n);
        out.uniforms.push_back({id, loc, type, st});
    }
    return true;
}

ShaderProgram* Shader::Program(size_t pass, const std::vector<std::string>& keywords,
                               bool instanced) {
    if (!Gl::Available() || pass >= passes_.size()) return nullptr;
    // A new context makes every cached program useless, failed ones included, so each variant gets
    // a fresh compile. Pointers handed out earlier dangle after this clear, as they do after
    // ReleasePrograms().
    if (glGeneration_ != Gl::Generation()) {
        programs_.clear();
        glGeneration_ = Gl::Generation();
    }
    // Pass 0, instanced, with keywords A and B gives "0|I|A|B". The order counts: B before A would
    // make a second key and compile the same variant again, which is why callers pass a sorted
    // list.
    std::string key = std::to_string(pass) + (instanced ? "|I" : "|-");
    for (auto& k : keywords) key += "|" + k;
    auto it = programs_.find(key);
    if (it != programs_.end()) return it->second->failed ? nullptr : it->second.get();
    auto prog = std::make_unique<ShaderProgram>();
    std::string defines;
    if (instanced) defines += "#define CW_INSTANCED 1\n";
    for (auto& k : keywords) defines += "#define " + k + " 1\n";
    std::string log;
    if (!CompileProgram(passes_[pass].vertex, passes_[pass].fragment, defines, *prog, log)) {
        Log::Error("shader \"" + name_ + "\" pass " + std::to_string(pass) +
                   " does not compile: " + log);
        // The failed entry is cached as well, so later requests return nullptr at once instead of
        // compiling and logging every time.
        prog->failed = true;
    }
    // The address stays valid after the move and through later rehashes, since the map owns the
    // program through a pointer.
    auto* raw = prog.get();
    programs_.emplace(key, std::move(prog));
    return raw->failed ? nullptr : raw;
}

}  // namespace Engine
