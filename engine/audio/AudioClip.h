// Audio clips: PCM float samples (mono or interleaved stereo) at their own sample rate.
// Clips are shared (voices keep the clip they play alive) and never change once made.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace Engine {

class AudioClip : public std::enable_shared_from_this<AudioClip> {
public:
    AudioClip(std::string name, int sampleRate, int channels, std::vector<float> samples);

    const std::string& Name() const { return name_; }
    int SampleRate() const { return sampleRate_; }
    int Channels() const { return channels_; }
    size_t FrameCount() const { return samples_.size() / static_cast<size_t>(channels_); }
    float Length() const {
        return static_cast<float>(FrameCount()) / static_cast<float>(sampleRate_);
    }
    const std::vector<float>& Samples() const { return samples_; }
    // The shared handle of a clip made by Make or LoadWav, so code that passes clips by
    // pointer (events, variables) can hand them to playback; null for any other clip.
    std::shared_ptr<const AudioClip> Shared() const { return weak_from_this().lock(); }

    // Loads a WAV file through SDL (any format SDL reads, converted to float at the file's
    // rate; more than two channels are folded to stereo). Logs and returns null on failure.
    static std::shared_ptr<const AudioClip> LoadWav(const std::string& path);
    static std::shared_ptr<const AudioClip> Make(std::string name, int sampleRate, int channels,
                                                 std::vector<float> samples);

private:
    std::string name_;
    int sampleRate_;
    int channels_;
    std::vector<float> samples_;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace Engine
