/*
 * Turns a clip asset's fields into a playable clip on first request and keeps the result, failure
 * included, until Forget clears it. Three function-local tables are shared by the assets:
 * generators by name, the asset behind each clip, and the folder for relative paths. The
 * clip-to-asset table lets the VisitField overloads show a clip field as its asset and turn a
 * newly chosen asset back into a clip.
 */
#include "engine/audio/AudioClipAsset.h"

#include <map>
#include <string_view>

#include "engine/core/Fields.h"
#include "engine/log/Log.h"

namespace Engine {

namespace {
std::map<std::string, AudioClipAsset::Generator>& Generators() {
    static std::map<std::string, AudioClipAsset::Generator> g;
    return g;
}
// Keyed by raw address, so an entry has to go before its clip is freed; a later clip at the same
// address would otherwise be taken for this asset's.
std::map<const AudioClip*, AudioClipAsset*>& Owners() {
    static std::map<const AudioClip*, AudioClipAsset*> o;
    return o;
}
std::filesystem::path& ContentRoot() {
    static std::filesystem::path root;
    return root;
}
constexpr std::string_view NoGenerator = "None";
}  // namespace

AudioClipAsset::~AudioClipAsset() {
    Forget();
}

void AudioClipAsset::Forget() {
    if (clip_) Owners().erase(clip_.get());
    clip_.reset();
    tried_ = false;
}

std::filesystem::path AudioClipAsset::FilePath() const {
    std::filesystem::path p(path);
    // With root "content", "a.wav" becomes "content/a.wav"; an absolute path is left alone.
    return p.is_relative() && !ContentRoot().empty() ? ContentRoot() / p : p;
}

const AudioClipPtr& AudioClipAsset::Shared() {
    if (tried_) return clip_;
    // Set before the work, so a failed attempt also counts: the error is logged once and null is
    // returned until Forget.
    tried_ = true;
    const std::string who = "audio clip \"" + AssetName() + "\"";
    if (!generator.empty()) {
        auto it = Generators().find(generator);
        if (it == Generators().end())
            Log::Error(who + ": no sound generator named \"" + generator + "\"");
        else
            clip_ = it->second(variant);
    } else if (!path.empty()) {
        clip_ = AudioClip::LoadWav(FilePath().string());  // logs its own failure
    } else {
        Log::Error(who + " names neither a generator nor a file");
    }
    if (clip_) Owners()[clip_.get()] = this;
    return clip_;
}

const AudioClip* AudioClipAsset::Clip() {
    return Shared().get();
}

void AudioClipAsset::Fields(FieldVisitor& f) {
    // The generator is a choice among the registered names, so a misspelt one is a content
    // error that lists them; the field stays a plain name for code.
    std::vector<std::string> names = GeneratorNames();
    // Views into names, which must stay unchanged while choices is in use. NoGenerator comes
    // first, so names[1] is choice 2.
    std::vector<std::string_view> choices{NoGenerator};
    for (auto& n : names) choices.push_back(n);
    int32_t index = 0;
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == generator) index = static_cast<int32_t>(i + 1);
    const int32_t before = index;
    f.Enum("generator", index, choices);
    // An unregistered name shows as index 0; if the visitor leaves the index alone, that name is
    // kept rather than cleared.
    if (index != before)
        generator = index > 0 && static_cast<size_t>(index) < choices.size()
                        ? std::string(choices[static_cast<size_t>(index)])
                        : std::string();
    f("variant", variant);
    f("path", path);
}

void AudioClipAsset::OnAfterDeserialize() {
    Forget();
    if (!generator.empty() && !path.empty())
        Log::Warning("audio clip \"" + AssetName() + "\" names a generator and a file; the " +
                     "generator is used");
    if (generator.empty() && !path.empty()) {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(FilePath(), ec))
            Log::Error("audio clip \"" + AssetName() + "\": no file \"" + FilePath().string() +
                       "\"");
    }
}

void AudioClipAsset::RegisterGenerator(const std::string& name, Generator make) {
    Generators()[name] = std::move(make);
}

std::vector<std::string> AudioClipAsset::GeneratorNames() {
    std::vector<std::string> out;
    for (auto& [name, g] : Generators()) out.push_back(name);
    return out;
}

void AudioClipAsset::SetContentRoot(std::filesystem::path root) {
    ContentRoot() = std::move(root);
}

AudioClipAsset* AudioClipAsset::Of(const AudioClip* clip) {
    auto it = Owners().find(clip);
    return it == Owners().end() ? nullptr : it->second;
}

void VisitField(FieldVisitor& f, FieldKey k, const AudioClip*& clip) {
    AudioClipAsset* asset = AudioClipAsset::Of(clip);
    AudioClipAsset* const before = asset;
    f(k, asset);
    // An untouched field keeps its clip, so one made by code, for which Of gives null, is not
    // wiped by a visit.
    if (asset != before) clip = asset ? asset->Clip() : nullptr;
}

void VisitField(FieldVisitor& f, FieldKey k, AudioClipPtr& clip) {
    AudioClipAsset* asset = AudioClipAsset::Of(clip.get());
    AudioClipAsset* const before = asset;
    f(k, asset);
    if (asset != before) clip = asset ? asset->Shared() : nullptr;
}

}  // namespace Engine
