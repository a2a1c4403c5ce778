// Textures: pixels kept on the CPU (so the null backend and tests can read them) and
// uploaded to GL on demand. RenderTexture is a texture that cameras draw into.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Math.h"
#include "engine/render/Image.h"

namespace Engine {

enum class TextureFormat { RGBA8, RGB8, R8 };
enum class FilterMode { Point, Bilinear };
enum class WrapMode { Clamp, Repeat };

int BytesPerPixel(TextureFormat f);

class Texture : public Object {
public:
    Texture(int width, int height, TextureFormat format = TextureFormat::RGBA8,
            std::string name = "texture");
    ~Texture() override;

    const std::string& Name() const { return name_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    TextureFormat Format() const { return format_; }
    FilterMode Filter() const { return filter_; }
    void SetFilter(FilterMode f);
    WrapMode Wrap() const { return wrap_; }
    void SetWrap(WrapMode w);

    // CPU pixels, rows bottom to top (texture space: v = 0 is row 0). Changes show after Apply.
    std::vector<uint8_t>& Pixels() { return pixels_; }
    const std::vector<uint8_t>& Pixels() const { return pixels_; }
    // Writes one texel (channels beyond the format's are ignored); clamped into range.
    void SetPixel(int x, int y, const Color& c);
    Color GetPixel(int x, int y) const;
    // Fills every texel.
    void Fill(const Color& c);
    // Takes `data` of Width*Height*BytesPerPixel bytes; false (and logged) on a size mismatch.
    bool SetPixelData(const std::vector<uint8_t>& data);
    // A texture holding `img` (its top row becomes the top of the texture).
    static std::unique_ptr<Texture> FromImage(const Image& img, std::string name = "image");
    // Uploads the CPU pixels on the next bind.
    void Apply() { dirty_ = true; }

    // GL side (0 without a context). Binding uploads pending changes.
    virtual uint32_t Handle();

protected:
    std::string name_;
    int width_;
    int height_;
    TextureFormat format_;
    FilterMode filter_ = FilterMode::Bilinear;
    WrapMode wrap_ = WrapMode::Clamp;
    std::vector<uint8_t> pixels_;
    uint32_t handle_ = 0;
    unsigned glGeneration_ = 0;
    bool dirty_ = true;
    // Drops names of an older context; true when the GL side must be rebuilt.
    bool Stale();
    bool samplerDirty_ = true;
    void ApplySampler();
};

// A camera target. Colour is RGBA8 or R8; depth is 0, 16 or 24 bits (24 carries stencil).
class RenderTexture : public Texture {
public:
    RenderTexture(int width, int height, int depthBits, TextureFormat format = TextureFormat::RGBA8,
                  std::string name = "render texture");
    ~RenderTexture() override;

    int DepthBits() const { return depthBits_; }
    uint32_t Handle() override;
    // Framebuffer object (0 without a context).
    uint32_t Framebuffer();
    // Frees the GL side; the texture may be bound again later (it is recreated).
    void Release();
    bool Created() const { return fbo_ != 0; }
    // Reads the colour back (R8 is widened to grey RGBA); top row first. Empty without GL.
    Image ReadPixels();

private:
    void Create();
    int depthBits_;
    uint32_t fbo_ = 0;
    uint32_t depth_ = 0;
};

}  // namespace Engine
