// One camera's share of a frame: bind its output (or an intermediate image when it has a
// post-process material), set the viewport and scissor for its rectangle, clear, gather and
// draw its queue, then post-process into the real output and raise its post-render event.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/render/DrawQueue.h"

namespace Engine {

class Camera;
class DrawContext;
class Graphics;
class RenderTexture;

class CameraPass {
public:
    CameraPass();
    ~CameraPass();
    // `screen` is where cameras without a target texture draw (nullptr: the window).
    void Render(Graphics& graphics, DrawContext& context, Camera& camera, RenderTexture* screen,
                int64_t frame);
    void Release();

private:
    void Clear(DrawContext& context, const Camera& camera);
    DrawQueue queue_;
    std::unique_ptr<RenderTexture> postTarget_;
};

}  // namespace Engine
