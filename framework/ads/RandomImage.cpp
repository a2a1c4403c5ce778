/*
 * Fetches a picture of the element's size on a worker thread each time the component is enabled,
 * and shows it in the RawImage. Fetch puts up black, starts the worker and polls once a frame;
 * Apply then shows the picture, or grey stripes on failure. The two sides share only a Result
 * guarded by its lock, and pending_ marks the one still wanted. Textures are made and shown on the
 * polling side, never by the worker.
 */
#include "framework/ads/RandomImage.h"

#include <stb/stb_image.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Fields.h"
#include "engine/core/SceneObject.h"
#include "engine/time/Time.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIRenderer.h"
#include "framework/ads/HttpClient.h"
#include "framework/utils/Logwright.h"
#include "framework/utils/MonoBehaviorExtension.h"

namespace Kestrune::Ads {

// Destroying a joinable std::thread ends the program. After OnDestroy has joined, this second Join
// does nothing.
RandomImage::~RandomImage() {
    Join();
}

void RandomImage::OnDestroy() {
    Join();
    BaseMono::OnDestroy();
}

void RandomImage::Join() {
    if (worker_.joinable()) worker_.join();
}

void RandomImage::DoEnable() {
    BaseMono::DoEnable();
    Fetch();
}

void RandomImage::DoDisable() {
    BaseMono::DoDisable();
    pending_.reset();  // a late answer is dropped
}

void RandomImage::Show(std::unique_ptr<Engine::Texture> t) {
    texture_ = std::move(t);
    if (auto* raw = Owner().GetComponent<Engine::UI::RawImage>()) {
        Engine::UI::TextureId id = Engine::UI::UIRenderer::Instance().Register(*texture_);
        raw->SetTexture(id, Engine::Vector2(static_cast<float>(texture_->Width()),
                                            static_cast<float>(texture_->Height())));
        raw->SetColor(Engine::Color::White());
    }
}

void RandomImage::Fetch() {
    Engine::Vector2 size(0.f);
    if (auto* rt = Owner().GetComponent<Engine::UI::RectTransform>()) {
        size = rt->Size();
        // A size under one pixel falls back to SizeDelta, and the clamp below covers the rest: 0
        // asks for 16, 5000 for 2048.
        if (size.x < 1.f || size.y < 1.f) size = rt->SizeDelta();
    }
    int w = std::clamp(static_cast<int>(std::lround(size.x)), 16, 2048);
    int h = std::clamp(static_cast<int>(std::lround(size.y)), 16, 2048);
    auto black = std::make_unique<Engine::Texture>(4, 4, Engine::TextureFormat::RGBA8, "ad-wait");
    black->Fill(Engine::Color(0, 0, 0, 1));
    black->Apply();
    Show(std::move(black));
    state_ = State::Waiting;

    // Milliseconds of engine time, so a later request gets a different seed: 12.5 seconds gives
    // 12500.
    auto seed = static_cast<long long>(Engine::Time::TimeAsDouble() * 1000.0);
    lastRequest_ = serviceUrl + "/" + std::to_string(w) + "/" + std::to_string(h) +
                   "?seed=" + std::to_string(seed);
    // Assigning over a joinable std::thread would end the program, so the earlier worker must
    // finish first; this can block until its request ends.
    Join();
    auto result = std::make_shared<Result>();
    pending_ = result;
    worker_ = std::thread([result, url = lastRequest_, timeout = timeoutMs] {
        HttpResponse r = HttpGet(url, timeout);
        std::vector<uint8_t> rgba;
        int iw = 0, ih = 0;
        std::string error;
        if (!r.Ok()) {
            error = r.Describe();
        } else {
            int channels = 0;
            // The 4 asks stb for RGBA whatever the file holds, so the buffer is width times height
            // times 4 bytes.
            unsigned char* px =
                stbi_load_from_memory(reinterpret_cast<const unsigned char*>(r.body.data()),
                                      static_cast<int>(r.body.size()), &iw, &ih, &channels, 4);
            if (!px) {
                error = std::string("not a picture: ") + stbi_failure_reason();
            } else {
                rgba.assign(px, px + static_cast<size_t>(iw) * ih * 4);
                stbi_image_free(px);
            }
        }
        // Taken only after download and decoding, so a poll never waits on the network for the
        // lock.
        std::lock_guard<std::mutex> hold(result->lock);
        result->ok = error.empty();
        result->error = error;
        result->width = iw;
        result->height = ih;
        result->rgba = std::move(rgba);
        result->done = true;
    });
    Poll(result);
}

// Checks once a frame for the worker's answer (frame waits, so the check needs no captured
// condition in the routine).
void RandomImage::Poll(std::shared_ptr<Result> result) {
    // A disable or a newer Fetch has changed pending_, so this chain of polls stops and its result
    // is dropped.
    if (pending_ != result) return;
    bool done;
    {
        // The lock is released before Apply, which takes the same non-recursive mutex.
        std::lock_guard<std::mutex> hold(result->lock);
        done = result->done;
    }
    if (done) {
        Apply(*result);
        return;
    }
    Utils::MonoBehaviorExtension::DelayFrames(*this, 1, [this, result] { Poll(result); });
}

void RandomImage::Apply(Result& r) {
    std::lock_guard<std::mutex> hold(r.lock);
    if (r.ok) {
        auto t = std::make_unique<Engine::Texture>(r.width, r.height, Engine::TextureFormat::RGBA8,
                                                   "ad-picture");
        // Decoded rows run top to bottom; texture rows bottom to top.
        std::vector<uint8_t> flipped(r.rgba.size());
        // For a picture 100 wide and 3 high a row is 400 bytes; row 0 goes to row 2 and row 1
        // stays.
        size_t row = static_cast<size_t>(r.width) * 4;
        for (int y = 0; y < r.height; ++y)
            std::copy_n(r.rgba.begin() + static_cast<std::ptrdiff_t>(y * row), row,
                        flipped.begin() + static_cast<std::ptrdiff_t>((r.height - 1 - y) * row));
        t->SetPixelData(flipped);
        t->Apply();
        Show(std::move(t));
        state_ = State::Downloaded;
        return;
    }
    Utils::Logwright::Log("RandomImage", "no picture from " + lastRequest_, r.error,
                          "showing a placeholder");
    // Diagonal stripes in two greys, so a missing picture reads as "ad space".
    auto t =
        std::make_unique<Engine::Texture>(64, 64, Engine::TextureFormat::RGBA8, "ad-placeholder");
    // Where x + y is 0 to 7 the pixel is the darker grey, 8 to 15 the lighter, repeating every 16.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            t->SetPixel(x, y,
                        ((x + y) / 8) % 2 ? Engine::Color(0.35f, 0.38f, 0.45f, 1)
                                          : Engine::Color(0.22f, 0.24f, 0.3f, 1));
    t->Apply();
    Show(std::move(t));
    state_ = State::Placeholder;
}

void RandomImage::Fields(Engine::FieldVisitor& f) {
    BaseMono::Fields(f);
    f("serviceUrl", serviceUrl);
    f("timeoutMs", timeoutMs);
}

}  // namespace Kestrune::Ads
