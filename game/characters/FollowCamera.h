// The match camera rig and the small presentation behaviours around it.
//
// FollowCamera sits on the rig whose child is the camera. Following, the rig glides to the
// target's x and z on scaled time (it stops when the game is frozen) while the camera eases
// back to its authored pose on real time; focusing, the camera itself flies to the target.
// It also decides whether fog of war is drawn: a white clear colour on the fog camera leaves
// the whole mask lit.
#pragma once

#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/render/Camera.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "framework/core/BaseMono.h"
#include "framework/core/BaseSO.h"
#include "framework/progression/Mission.h"
#include "framework/variables/Variables.h"

namespace Cragwatch::Characters {

class CameraVariable : public Kestrune::Variables::BaseVariable<Engine::Camera*> {};

enum class CameraAction : int32_t { Follow = 0, Focus = 1 };

class FollowCamera : public Kestrune::Core::BaseMono {
public:
    Engine::Ref<Engine::Camera> camera;
    Engine::Ref<Engine::Camera> fowCamera;
    CameraVariable* cameraVariable = nullptr;
    // TODO(world): the wall-hack PowerUp of game/progression once it exists; its Activated
    // value is what counts, read here through a boolean variable until then.
    Kestrune::Variables::BooleanVariable* wallHack = nullptr;
    float smoothDamp = 0.3f;

    Engine::Vector3 vel1{0.f}, vel2{0.f};
    Engine::Ref<Engine::SceneObject> target;
    CameraAction action = CameraAction::Follow;
    Engine::Vector3 originalLocalPos{0.f};
    Engine::Quaternion originalLocalRotation = Engine::Identity();
    Engine::Color fowCameraColor = Engine::Color::Black();

    void Initialize() override;
    void Follow(Engine::Object* t);
    void Focus(Engine::Object* t);
    void OnWin();
    void OnLose();
    void OnRevive();
    void OnClosePowerUpPopup();
    void LateTick() override;
    void Fields(Engine::FieldVisitor& f) override;

private:
    bool WallHack() const;
    void SetFog(const Engine::Color& c);
};

class CameraVariableSetter : public Kestrune::Core::BaseMono {
public:
    CameraVariable* variable = nullptr;
    Engine::Ref<Engine::Camera> camera;
    void Initialize() override;
    void Fields(Engine::FieldVisitor& f) override;
};

class KeepFollow : public Kestrune::Core::BaseMono {
public:
    Engine::Ref<Engine::SceneObject> target;
    Engine::Vector3 offset{0.f};
    void Tick() override;
    void Fields(Engine::FieldVisitor& f) override;
};

// Labels face the screen: the object's forward is the camera's forward.
class Billboard : public Kestrune::Core::BaseMono {
public:
    CameraVariable* mainCamera = nullptr;
    void LateTick() override;
    void Fields(Engine::FieldVisitor& f) override;
};

enum class RotatorSpace : int32_t { Self = 0, World = 1 };

class Rotator : public Kestrune::Core::BaseMono {
public:
    float speed = 0.f;
    Engine::Vector3 axis{0.f, 1.f, 0.f};
    RotatorSpace space = RotatorSpace::Self;
    void Tick() override;
    void Fields(Engine::FieldVisitor& f) override;
};

class ShakeRotateAnimation : public Kestrune::Core::BaseMono {
public:
    float angle = 30.f;
    float duration = 0.1f;
    float interval = 0.5f;
    Engine::Ease ease = Engine::Ease::Linear;
    Engine::Quaternion originalRotation = Engine::Identity();
    void DoEnable() override;
    void DoDisable() override;
    void Fields(Engine::FieldVisitor& f) override;
};

class PulseAnimation : public Kestrune::Core::BaseMono {
public:
    float scale = 1.2f;
    float duration = 0.2f;
    Engine::Ease ease = Engine::Ease::Linear;
    int loopCount = -1;
    bool from = false;
    Engine::Vector3 originalScale{1.f};
    void DoEnable() override;
    void DoDisable() override;
    void Fields(Engine::FieldVisitor& f) override;

protected:
    void Pulse(const Engine::Vector3& factor);
};

class PulseAnimationVector3 : public PulseAnimation {
public:
    Engine::Vector3 scale3{1.2f, 1.2f, 1.2f};
    void DoEnable() override;
    void Fields(Engine::FieldVisitor& f) override;
};

class PlayAudioRandom : public Kestrune::Core::BaseMono {
public:
    Engine::Ref<Engine::AudioSource> audioSource;
    std::vector<Engine::AudioClipPtr> audioClips;
    bool playOneTime = false;
    bool playOnEnable = false;
    bool played = false;
    void PlayOneShot();
    void Initialize() override;
    void Fields(Engine::FieldVisitor& f) override;
};

// Clears the trail of its object when disabled, so a pooled object reused elsewhere draws no
// streak from where it was.
class TrailRendererReset : public Kestrune::Core::BaseMono {
public:
    void DoDisable() override;
};

// One format asset serves every text that is a pattern around a value.
using StringFormat = Kestrune::Progression::StringFormat;

}  // namespace Cragwatch::Characters
