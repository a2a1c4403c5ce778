/*
 * Keeps texture pixels in CPU memory and mirrors them to GL lazily: edits and sampler changes only
 * raise flags, and asking for the GL handle performs the pending work. Render targets reverse
 * this, holding no CPU pixels and building their texture, framebuffer and optional depth buffer on
 * first use. Both compare a stored context generation with the current one, so names from a lost
 * context are dropped and recreated instead of being used or deleted. Images have their top row
 * first and textures their bottom row first, so conversions between them flip the rows.
 */
#include "engine/render/Texture.h"

#include <algorithm>
#include <cmath>

#include "engine/log/Log.h"
#include "engine/render/Gl.h"

namespace Engine {

int BytesPerPixel(TextureFormat f) {
    switch (f) {
        case TextureFormat::RGBA8:
            return 4;
        case TextureFormat::RGB8:
            return 3;
        case TextureFormat::R8:
            return 1;
    }
    return 4;
}

namespace {
void GlFormat(TextureFormat f, GLint& internal, GLenum& format) {
    internal = GL_RGBA8;
    format = GL_RGBA;
    switch (f) {
        case TextureFormat::RGBA8:
            internal = GL_RGBA8;
            format = GL_RGBA;
            break;
        case TextureFormat::RGB8:
            internal = GL_RGB8;
            format = GL_RGB;
            break;
        case TextureFormat::R8:
            internal = GL_R8;
            format = GL_RED;
            break;
    }
}
// Clamps before scaling, then rounds to nearest: 0.5 gives 127.5 and so 128, and 1.5 gives 255.
uint8_t ToByte(float v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f));
}
}  // namespace

// pixels_ is sized from the clamped width_ and height_, which works because those members are
// declared, and so initialized, before it.
Texture::Texture(int width, int height, TextureFormat format, std::string name)
    : name_(std::move(name)),
      width_(std::max(1, width)),
      height_(std::max(1, height)),
      format_(format),
      pixels_(static_cast<size_t>(width_) * height_ * BytesPerPixel(format), 0) {
    if (width < 1 || height < 1)
        Log::Error("texture \"" + name_ + "\" needs a positive size; made 1x1 instead");
}

// For a RenderTexture, Release() has already run and zeroed handle_, so nothing is deleted twice.
Texture::~Texture() {
    if (handle_ && Gl::Available() && glGeneration_ == Gl::Generation())
        glDeleteTextures(1, &handle_);
}

// Reports a context change once: it records the new generation, so a second call returns false.
// The caller has to act on a true result immediately. Old names are zeroed without a GL delete,
// since they mean nothing in the new context.
bool Texture::Stale() {
    if (glGeneration_ == Gl::Generation()) return false;
    handle_ = 0;
    glGeneration_ = Gl::Generation();
    return true;
}

// Makes no GL call, so it works without a context; the next Handle() applies the setting.
void Texture::SetFilter(FilterMode f) {
    filter_ = f;
    samplerDirty_ = true;
}
void Texture::SetWrap(WrapMode w) {
    wrap_ = w;
    samplerDirty_ = true;
}

// Doesn't flag an upload, so a run of writes needs one Apply() at the end. Fill() and
// SetPixelData() set the flag themselves.
void Texture::SetPixel(int x, int y, const Color& c) {
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    int bpp = BytesPerPixel(format_);
    // Rows are tightly packed: in a 4-wide RGB8 texture, texel (2, 1) starts at byte (1 * 4 + 2) *
    // 3 = 18.
    uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * bpp];
    const float ch[4] = {c.r, c.g, c.b, c.a};
    for (int i = 0; i < bpp; ++i) p[i] = ToByte(ch[i]);
}

Color Texture::GetPixel(int x, int y) const {
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    int bpp = BytesPerPixel(format_);
    const uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * bpp];
    // Channels the format doesn't store keep these values, so an R8 texel reads as (r, 0, 0, 1).
    Color c{0, 0, 0, 1};
    float* out[4] = {&c.r, &c.g, &c.b, &c.a};
    for (int i = 0; i < bpp; ++i) *out[i] = p[i] / 255.f;
    return c;
}

void Texture::Fill(const Color& c) {
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) SetPixel(x, y, c);
    dirty_ = true;
}

bool Texture::SetPixelData(const std::vector<uint8_t>& data) {
    if (data.size() != pixels_.size()) {
        Log::Error("texture \"" + name_ + "\": pixel data of " + std::to_string(data.size()) +
                   " bytes, expected " + std::to_string(pixels_.size()));
        return false;
    }
    // The sizes match here, so the buffer keeps the length that SetPixel() and the upload index
    // by.
    pixels_ = data;
    dirty_ = true;
    return true;
}

std::unique_ptr<Texture> Texture::FromImage(const Image& img, std::string name) {
    auto t =
        std::make_unique<Texture>(img.width, img.height, TextureFormat::RGBA8, std::move(name));
    if (img.Empty()) return t;
    size_t row = static_cast<size_t>(img.width) * 4;
    // With a height of 3, image row 2 goes to texture row 0 and image row 0 to texture row 2.
    for (int y = 0; y < img.height; ++y)  // texture rows run bottom-up
        std::copy_n(&img.rgba[static_cast<size_t>(img.height - 1 - y) * row], row,
                    &t->pixels_[static_cast<size_t>(y) * row]);
    t->Apply();
    return t;
}

void Texture::ApplySampler() {
    GLint f = filter_ == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
    GLint w = wrap_ == WrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, f);
    // Only level 0 is ever uploaded, so the minifying filter must be one without mipmaps. GL's
    // default expects them and would leave the texture incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, f);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, w);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, w);
    samplerDirty_ = false;
}

// Binds the texture to the active unit only when something is pending, so a caller can't count on
// it being bound afterwards.
uint32_t Texture::Handle() {
    if (!Gl::Available()) return 0;
    // A new context has neither the pixels nor the sampler settings, so both are sent again from
    // the CPU side.
    if (Stale()) dirty_ = samplerDirty_ = true;
    if (!handle_) glGenTextures(1, &handle_);
    if (dirty_ || samplerDirty_) {
        glBindTexture(GL_TEXTURE_2D, handle_);
        if (dirty_) {
            GLint internal;
            GLenum format;
            GlFormat(format_, internal, format);
            // GL assumes rows padded to 4 bytes by default. A 3-wide RGB8 row has 9 bytes, and GL
            // would step 12 and skew the image.
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexImage2D(GL_TEXTURE_2D, 0, internal, width_, height_, 0, format, GL_UNSIGNED_BYTE,
                         pixels_.data());
            dirty_ = false;
        }
        if (samplerDirty_) ApplySampler();
    }
    return handle_;
}

// RGB8 is turned into RGBA8, as only RGBA8 and R8 are offered as colour targets. No GL object is
// made yet, so construction needs no context.
RenderTexture::RenderTexture(int width, int height, int depthBits, TextureFormat format,
                             std::string name)
    : Texture(width, height, format == TextureFormat::R8 ? format : TextureFormat::RGBA8,
              std::move(name)),
      depthBits_(depthBits) {
    dirty_ = false;
    pixels_.clear();  // the pixels live on the GPU
    pixels_.shrink_to_fit();
}

RenderTexture::~RenderTexture() {
    Release();
}

// Needs a current context and zeroed names, because the generated ones overwrite whatever the
// members hold.
void RenderTexture::Create() {
    GLint internal;
    GLenum format;
    GlFormat(format_, internal, format);
    glGenTextures(1, &handle_);
    glBindTexture(GL_TEXTURE_2D, handle_);
    glTexImage2D(GL_TEXTURE_2D, 0, internal, width_, height_, 0, format, GL_UNSIGNED_BYTE, nullptr);
    ApplySampler();
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, handle_, 0);
    if (depthBits_ > 0) {
        glGenRenderbuffers(1, &depth_);
        glBindRenderbuffer(GL_RENDERBUFFER, depth_);
        // 24 bits or more select the packed depth and stencil format; any smaller positive value
        // gets 16-bit depth without stencil.
        bool stencil = depthBits_ >= 24;
        glRenderbufferStorage(GL_RENDERBUFFER, stencil ? GL_DEPTH24_STENCIL8 : GL_DEPTH_COMPONENT16,
                              width_, height_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER,
                                  stencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT,
                                  GL_RENDERBUFFER, depth_);
    }
    // Failure is only logged. fbo_ stays set, so later calls don't retry or log again until
    // Release() or a context change.
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        Log::Error("render texture \"" + name_ + "\" is incomplete");
    // Leaves framebuffer 0 bound, not the earlier one, so callers in the middle of a pass have to
    // bind their target again.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

uint32_t RenderTexture::Handle() {
    if (!Gl::Available()) return 0;
    // Stale() clears handle_ only, so the names added by this class are dropped here, which makes
    // the next test rebuild everything. The drawn content is lost.
    if (Stale()) fbo_ = depth_ = 0;
    if (!fbo_) Create();
    if (samplerDirty_) {
        glBindTexture(GL_TEXTURE_2D, handle_);
        ApplySampler();
    }
    return handle_;
}

// The Handle() call is needed for its side effect: it creates or rebuilds the framebuffer before
// the name is read.
uint32_t RenderTexture::Framebuffer() {
    Handle();
    return fbo_;
}

void RenderTexture::Release() {
    if (Gl::Available() && glGeneration_ == Gl::Generation()) {
        if (fbo_) glDeleteFramebuffers(1, &fbo_);
        if (depth_) glDeleteRenderbuffers(1, &depth_);
        if (handle_) glDeleteTextures(1, &handle_);
    }
    // Zeroing the names makes a repeated Release() harmless and lets the next Handle() create the
    // target anew.
    fbo_ = depth_ = handle_ = 0;
}

Image RenderTexture::ReadPixels() {
    Image img;
    if (!Gl::Available()) return img;
    // The binding has to be saved before Framebuffer() runs, since creating the target there would
    // reset it to 0.
    GLint prev = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &prev);
    glBindFramebuffer(GL_FRAMEBUFFER, Framebuffer());
    img.width = width_;
    img.height = height_;
    std::vector<uint8_t> raw(static_cast<size_t>(width_) * height_ * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // RGBA/UNSIGNED_BYTE is the one read format every ES driver accepts; R8 reads as (r,0,0,1).
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(prev));
    img.rgba.resize(raw.size());
    for (int y = 0; y < height_; ++y) {  // GL rows are bottom-up
        // With a height of 3, output row 0 comes from GL row 2, which puts the top row first.
        const uint8_t* src = &raw[static_cast<size_t>(height_ - 1 - y) * width_ * 4];
        uint8_t* dst = &img.rgba[static_cast<size_t>(y) * width_ * 4];
        for (size_t x = 0; x < static_cast<size_t>(width_); ++x) {
            if (format_ == TextureFormat::R8) {
                // The red value is repeated in all three colour channels, so a stored 200 comes
                // out as the opaque grey (200, 200, 200, 255).
                dst[x * 4 + 0] = dst[x * 4 + 1] = dst[x * 4 + 2] = src[x * 4];
                dst[x * 4 + 3] = 255;
            } else {
                for (int c = 0; c < 4; ++c) dst[x * 4 + c] = src[x * 4 + c];
            }
        }
    }
    return img;
}

}  // namespace Engine
