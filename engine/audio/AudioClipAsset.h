// AudioClipAsset: a sound as content. Either a synthesised clip made by a named generator
// (the art code registers them: "Pickup", "Footstep.Grass", ...; `variant` picks a take)
// or a WAV file by `path` (relative paths start at the content root):
//
//   {"type": "AudioClipAsset", "id": "pickup", "generator": "Pickup"}
//   {"type": "AudioClipAsset", "id": "grassStep2", "generator": "Footstep.Grass", "variant": 2}
//   {"type": "AudioClipAsset", "id": "door", "path": "assets/audio/door.wav"}
//
// Fields of clip type (`const AudioClip*`, `AudioClipPtr`) are authored by the asset's id,
// so an event payload, a variable and an AudioSource all hold the same engine clip.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/DataAsset.h"

namespace Engine {

struct FieldKey;

class AudioClipAsset : public DataAsset {
public:
    using Generator = std::function<AudioClipPtr(int variant)>;

    std::string generator;  // empty: the clip comes from `path`
    int32_t variant = 0;
    std::string path;

    ~AudioClipAsset() override;
    // Made on first use and kept; null (with an error line naming the asset) when the
    // generator is unknown, the file cannot be read or neither is given.
    const AudioClip* Clip();
    const AudioClipPtr& Shared();

    void Fields(FieldVisitor& f) override;
    // Drops a clip made before a reload, and reports a source that cannot work.
    void OnAfterDeserialize() override;

    static void RegisterGenerator(const std::string& name, Generator make);
    static std::vector<std::string> GeneratorNames();
    // Where relative paths start (the content folder); the working folder by default.
    static void SetContentRoot(std::filesystem::path root);
    // The asset whose clip this is, or null (a clip made by code).
    static AudioClipAsset* Of(const AudioClip* clip);

private:
    std::filesystem::path FilePath() const;
    void Forget();
    AudioClipPtr clip_;
    bool tried_ = false;
};

void VisitField(FieldVisitor& f, FieldKey k, const AudioClip*& clip);
void VisitField(FieldVisitor& f, FieldKey k, AudioClipPtr& clip);

}  // namespace Engine
