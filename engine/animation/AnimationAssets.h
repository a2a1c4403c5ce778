// Authored animation data: a clip written out in a content file (keys, float curves, event
// markers) and a controller whose states name such clips. Each builds its runtime object
// once, on first use, and keeps it for the run; the authored values are the data.
//
//   {"type": "AnimationClipAsset", "id": "splat", "length": 1, "frameRate": 10,
//    "curves": [{"bone": "Drop", "position": [{"time": 0, "value": [0, 0, 0]}],
//                "rotation": [{"time": 0, "value": [0, 90, 0]}]}],   // Euler degrees
//    "events": [{"normalizedTime": 0.5, "functionName": "Splash", "intParameter": 2,
//                "hasInt": true}]}
//   {"type": "AnimatorControllerAsset", "id": "runner",
//    "layers": [{"name": "Base", "states": [{"name": "idle", "clip": "idle"}]},
//               {"name": "Arms", "defaultWeight": 0.5, "states": [...]}]}
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/AnimatorController.h"
#include "engine/core/DataAsset.h"

namespace Engine {

class FieldVisitor;

class AnimationClipAsset : public DataAsset {
public:
    // A clip made by code (AnimationGenerators); the keys below are then ignored.
    std::string generator;
    float length = 1.f;
    float frameRate = 30.f;
    bool loop = false;
    Interpolation interpolation = Interpolation::Linear;
    std::vector<BoneCurve> curves;
    std::vector<FloatCurve> floatCurves;
    std::vector<AnimationEvent> events;

    // The clip, named like the asset.
    const AnimationClip& Clip();
    void Fields(FieldVisitor& f) override;

private:
    std::unique_ptr<AnimationClip> clip_;
};

struct AnimatorStateRecord {
    std::string name;
    AnimationClipAsset* clip = nullptr;  // none: an empty state
    float speed = 1.f;
    void Fields(FieldVisitor& f);
};

struct AnimatorLayerRecord {
    std::string name;
    float defaultWeight = 1.f;
    // Empty: the first state (layer 0) or "empty" (upper layers).
    std::string defaultState;
    std::vector<AnimatorStateRecord> states;
    void Fields(FieldVisitor& f);
};

// A behaviour made by its registered name and attached to a state of a layer.
struct AnimatorBehaviourRecord {
    std::string layer;  // a layer's name; empty: the first layer with the state
    std::string state;
    std::string type;
    void Fields(FieldVisitor& f);
};

class AnimatorControllerAsset : public DataAsset {
public:
    // A controller made by code (AnimationGenerators) that the layers below extend (a layer
    // of the same name gets the states added or replaced).
    std::string generator;
    std::vector<AnimatorLayerRecord> layers;
    std::vector<AnimatorBehaviourRecord> behaviours;

    // The controller; an unknown default state logs an error and keeps the layer's default.
    const AnimatorController& Controller();
    void Fields(FieldVisitor& f) override;

private:
    std::unique_ptr<AnimatorController> controller_;
};

}  // namespace Engine
