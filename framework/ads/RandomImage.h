// RandomImage: a UI picture that, every time it is enabled, asks the image service for a
// fresh picture of its own size (seeded with the game time) and shows it: black until the
// picture arrives, a drawn placeholder when the service cannot be reached. The download and
// the decoding run on a worker thread; the main loop takes the pixels when they are ready.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"
#include "framework/core/BaseMono.h"

namespace Kestrune::Ads {

class RandomImage : public Core::BaseMono {
public:
    // Pictures are fetched from "<serviceUrl>/<width>/<height>?seed=<n>".
    std::string serviceUrl = "http://127.0.0.1:8765/image";
    int timeoutMs = 3000;

    RandomImage() = default;
    RandomImage(const RandomImage&) = delete;
    RandomImage& operator=(const RandomImage&) = delete;
    ~RandomImage() override;

    // What the picture shows now.
    enum class State { Waiting, Downloaded, Placeholder };
    State Current() const { return state_; }
    const Engine::Texture* Picture() const { return texture_.get(); }
    // The address of the last request.
    const std::string& LastRequest() const { return lastRequest_; }

    void DoEnable() override;
    void DoDisable() override;
    void Fields(Engine::FieldVisitor& f) override;

protected:
    void OnDestroy() override;

private:
    struct Result {
        std::mutex lock;
        bool done = false;
        bool ok = false;
        int width = 0, height = 0;
        std::vector<uint8_t> rgba;  // rows top to bottom
        std::string error;
    };
    void Fetch();
    void Poll(std::shared_ptr<Result> result);
    void Apply(Result& r);
    void Show(std::unique_ptr<Engine::Texture> t);
    void Join();

    std::shared_ptr<Result> pending_;
    std::thread worker_;
    std::unique_ptr<Engine::Texture> texture_;
    State state_ = State::Waiting;
    std::string lastRequest_;
};

}  // namespace Kestrune::Ads
