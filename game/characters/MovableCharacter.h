// MovableCharacter: a character that walks the navigation mesh through its agent, carries a
// vision cone that follows it every tick, answers sight and reach questions through it, and
// plays footsteps chosen by the ground under it.
#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/navigation/NavigationAgent.h"
#include "engine/physics/Layers.h"
#include "game/audio/AudioClipCollection.h"
#include "game/characters/Character.h"
#include "game/characters/FieldOfView.h"
#include "game/characters/Ground.h"

namespace Cragwatch::Characters {

using Cragwatch::AudioClipCollection;

class MovableCharacter : public Character {
public:
    Engine::Ref<Engine::NavigationAgent> agent;
    Engine::Ref<FieldOfView> fieldOfView;
    Engine::Ref<Engine::SceneObject> blobShadow;
    std::string walkAnim, runAnim;
    Engine::LayerMask groundLayer;
    AudioClipCollection* grassFootAudioCollection = nullptr;
    AudioClipCollection* metalFootAudioCollection = nullptr;
    AudioClipCollection* dirtFootAudioCollection = nullptr;
    AudioClipCollection* cementFootAudioCollection = nullptr;
    Engine::Ref<Engine::AudioSource> audioSource;
    bool shouldUpdateFov = false;
    bool fovStayOnZero = true;

    virtual void Stop();
    virtual void Move(const Engine::Vector3& direction, float speed);
    virtual void MovePosition(const Engine::Vector3& position, float speed, float stoppingDistance);
    virtual void Rotate(const Engine::Vector3& direction);

    bool IsReachDestination() const;
    float AgentRadius() const;
    void SetAcceleration(float value);
    void SetAgentActive(bool enable);
    void SetBlobShadowActive(bool active);

    bool CanSee(const Engine::Vector3& position, float viewRadius, float viewAngle) const;
    bool CanAttack(const Engine::Vector3& position, float attackRadius, float viewAngle) const;
    Character* GetCanSeeEnemy() const;
    Character* GetNearestEnemyCanSee() const;
    Engine::Vector3 GetEscapeDir(const Engine::Vector3& dir, float radius) const;
    // Up to `attempts` random points of the disc of `radius` around `center` (same height),
    // each snapped to the nearest navigation-mesh point within `radius`; the first that snaps
    // is returned, else the last raw point.
    static Engine::Vector3 GetWanderTarget(const Engine::Vector3& center, float radius,
                                           int attempts = 30);

    void DetachFov() { shouldUpdateFov = false; }
    void AttachFov() { shouldUpdateFov = true; }
    void Wrap(const Engine::Vector3& position);
    void UpdateFovPosition();

    void OnFoot();
    GroundType CheckGround() const;
    // The footstep collection for `ground` (may be unset).
    AudioClipCollection* FootCollection(GroundType ground) const;

    void Initialize() override;
    void InitComponents() override;
    void ListenEvents() override;
    void StopListenEvents() override;
    void Tick() override;
    void Fields(Engine::FieldVisitor& f) override;

private:
    Engine::Event<>::Token footToken_ = 0;
};

}  // namespace Cragwatch::Characters
