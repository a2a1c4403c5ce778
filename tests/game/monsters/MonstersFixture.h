// The runners' match floor plus monsters made in code on the humanoid rig with its real
// clips, so an attack runs on the clip's own dash, grab, hit, throw and into-idle events.
// Prey are player runners with a still stick: they stand where they are put.
#pragma once

#include <memory>
#include <string>

#include "../runners/RunnersFixture.h"
#include "engine/audio/AudioSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "framework/core/Pools.h"
#include "game/monsters/Blue.h"
#include "game/monsters/Green.h"
#include "game/monsters/Orange.h"
#include "game/monsters/OrangeRoute.h"
#include "game/monsters/Purple.h"
#include "game/monsters/Red.h"

namespace MonstersTest {

using namespace RunnersTest;
using Kestrune::Events::IntegerEvent;

// Every value an integer event was raised with.
struct IntLog : Kestrune::Events::IEventListener<int> {
    // Goes up together with values, so it equals their number. A test can note it before a call
    // and compare afterwards to see whether anything was raised.
    int n = 0;
    std::vector<int> values;
    void OnEventRaised(const int& v) override {
        ++n;
        values.push_back(v);
    }
};

// The hunters keep pointers to these members: the stat, the pool, the events, the hit sounds and
// the slam template. A change to monsterStat therefore shows in hunters that already exist, and
// the members must outlive the frames the hunters run in.
struct MonstersFixture : RunnersFixture {
    CharacterStat monsterStat;
    IntegerEvent bloodUI;
    Kestrune::Events::Event killCamActivated;
    IntLog bloodLog;
    Count<> killCamCount;
    AudioClipCollection hits;
    Kestrune::Pools::Pools pools;
    std::unique_ptr<ObjectTemplate> slamTemplate;
    // Counts how often the template builds an object. A slam taken again from the pool does not
    // raise it.
    int slamsMade = 0;

    void SetUp() override {
        RunnersFixture::SetUp();
        AudioSystem::Instance().OpenNull();
        hits.audioClips.push_back(AudioClip::Make("hit", 8000, 1, std::vector<float>(800, 0.1f)));
        bloodUI.AddListener(&bloodLog);
        killCamActivated.AddListener(&killCamCount);
        monsterStat.iq = 0.f;
        // The tests place their prey by these ranges: a runner 5 ahead is seen (within 8) but out
        // of reach (beyond 1.5), while one at 1 or 1.2 can be attacked.
        monsterStat.viewRadius = 8.f;
        monsterStat.viewAngle = 90.f;
        monsterStat.attackRadius = 1.5f;
        monsterStat.walkSpeed = 2.f;
        monsterStat.runSpeed = 6.f;
        monsterStat.dashSpeed = 9.f;
        monsterStat.wanderingRadius = 4.f;
        monsterStat.stoppingDistance = 0.3f;
        monsterStat.acceleration = 30.f;
        pools.Initialize();
        // Effects simulate in the animation phase, which the window would hook up.
        app.AddPhaseCallback(FramePhase::Animation, [] { ParticleSystem::SimulateAll(); });
        // A short burst that goes back to the pool when its last particle dies.
        slamTemplate = std::make_unique<ObjectTemplate>("slam", [this](SceneObject& o) {
            ++slamsMade;
            auto& ps = o.AddComponent<ParticleSystem>();
            ps.playOnAwake = false;
            // The burst fires at time 0 and its particles live 0.2 to 0.3 s, so an effect is over
            // about 0.3 s after it starts. The pool limits in the tests rest on this.
            ps.duration = 0.2f;
            ps.startLifetime = {0.2f, 0.3f};
            ps.bursts = {ParticleBurst{0.f, 10}};
            auto& cb = o.AddComponent<Kestrune::Pools::PooledParticleCallback>();
            cb.pools = &pools;
            // This is the way back to the pool: the system stops, the callback runs, and the pool
            // gets the object. The captured reference is to the component itself, which sits on
            // the same object as the particle system.
            ps.stopped.Add([&cb] { cb.OnParticleSystemStopped(); });
        });
    }
    void TearDown() override {
        // The pool is emptied before the base fixture tears down, as its objects live in the scene
        // that the base set up.
        pools.DespawnAll();
        pools.DestroyAll();
        AudioSystem::Instance().Close();
        RunnersFixture::TearDown();
    }

    // The rig, relay, cone, hand slot, blood, slam placement and kill camera of a hunter.
    template <class M>
    M& MakeHunter(const std::string& name, Vector3 at, float yaw = 0.f) {
        auto& o = S().CreateObject(name);
        // Stays inactive until everything below is wired, so that no component starts up with its
        // references still unset.
        o.SetActive(false);
        o.SetPosition(at);
        o.SetRotation(Euler(0.f, yaw, 0.f));
        auto& body = o.CreateChild("Body");
        // The bone objects have to exist before BindBones ties the animator to them, and both
        // sides use the same skeleton.
        Art::CreateBoneObjects(body, Art::HumanoidSkeleton());
        auto& animator = body.AddComponent<Animator>();
        animator.Setup(Art::HumanoidController(), Art::HumanoidSkeleton());
        animator.BindBones(&body);
        auto& listener = body.AddComponent<Characters::AnimatorEventListener>();
        auto& slot = o.CreateChild("GrabSlot");
        slot.SetLocalPosition({0.3f, 1.2f, 0.6f});
        auto& blood = o.CreateChild("Blood").AddComponent<ParticleSystem>();
        blood.playOnAwake = false;
        blood.looping = true;
        blood.emissionRate = 20.f;
        auto& slam = o.CreateChild("SlamFx");
        slam.SetLocalPosition({0.f, 0.1f, 1.2f});
        slam.AddComponent<ParticleSystem>().playOnAwake = false;
        slam.SetActive(false);
        auto& camHolder = o.CreateChild("KillCam");
        auto& camObj = camHolder.CreateChild("Cam");
        camObj.SetLocalPosition({0.f, 3.f, 4.f});
        auto& cam = camObj.AddComponent<Camera>();
        auto& kc = camHolder.AddConfiguredComponent<Cragwatch::KillCamera>([&](auto& k) {
            k.cam.Reset(&cam);
            k.killCameraActivateEvent = &killCamActivated;
        });
        kc.Initialize();
        auto& source = o.AddComponent<AudioSource>();
        auto& m = o.AddComponent<M>();
        m.ticker = &ticker;
        m.tick = true;
        m.stat = &monsterStat;
        m.allyCollection = &monsters;
        m.enemyCollection = &runners;
        m.animator.Reset(&animator);
        m.animatorEventListener.Reset(&listener);
        m.idleAnim = Art::States::Idle;
        m.attackAnim = Art::States::Attack;
        m.grabSlot.Reset(&slot);
        m.killCamera.Reset(&kc);
        m.blood.Reset(&blood);
        m.hitAudioCollection = &hits;
        m.bloodUIEvent = &bloodUI;
        m.audioSource.Reset(&source);
        // Only a hunter derived from MovableCharacter gets an agent, a field of view and the
        // walking clips. The branch is dropped at compile time for other types, so they need not
        // have these members.
        if constexpr (std::is_base_of_v<Characters::MovableCharacter, M>) {
            auto& agent = o.AddComponent<NavigationAgent>();
            agent.SetRadius(0.5f);
            auto& eye = S().CreateObject(name + "Eye");
            auto& fov = eye.AddComponent<Characters::FieldOfView>();
            fov.highWallMask = LayerMask::Of(wallLayer);
            fov.allWallMask = LayerMask::Of(wallLayer);
            m.agent.Reset(&agent);
            m.fieldOfView.Reset(&fov);
            m.walkAnim = Art::States::Walk;
            m.runAnim = Art::States::Run;
        }
        // Goes by the member, not by the class: any monster type with a slamFxPrefab gets the pool
        // and the counting template.
        if constexpr (requires { m.slamFxPrefab; }) {
            m.pools = &pools;
            m.slamFx.Reset(slam.GetComponent<ParticleSystem>());
            m.slamFxPrefab = slamTemplate.get();
        }
        o.SetActive(true);
        // Comes last, when the object is active and fully wired. Tests can read the state straight
        // after MakeHunter, before any frame has run.
        m.Initialize();
        return m;
    }

    // A runner standing still (the player's state machine with a released stick).
    Runner& Prey(const std::string& name, Vector3 at, bool player = true) {
        Runner& r = MakeRunner(name, at, true);
        r.IsPlayer = player;
        return r;
    }

    template <class StateT, class M>
    static bool InState(const M& m) {
        // The cast of a null pointer gives null, so a machine without a current state answers
        // false. A state derived from StateT also counts as a match.
        return dynamic_cast<StateT*>(m.GetStateMachine()->CurrentState()) != nullptr;
    }
    template <class M>
    static std::string StateName(const M& m) {
        auto* s = m.GetStateMachine()->CurrentState();
        // typeid on the dereferenced pointer names the state's actual class, not the base class
        // the machine returns. The tests compare it with bare class names such as
        // "BlueChaseState".
        return s ? Demangle(typeid(*s)) : "none";
    }
};

}  // namespace MonstersTest
