#include "framework/core/Ticker.h"

#include <exception>
#include <stdexcept>

#include "engine/core/Application.h"
#include "engine/core/Fields.h"
#include "engine/core/Scene.h"
#include "engine/log/Log.h"
#include "engine/time/Time.h"
#include "engine/tween/TweenManager.h"

namespace Kestrune::Core {

// A dispatch holds its own reference to the list it walks; only then is a copy needed.
// Outside a dispatch the list is changed in place, so enabling many components at a scene
// load costs no more than the appends. The copy goes into the list a finished dispatch let
// go of (`spare`), whose storage is kept: a component enabled from inside a tick, as pooled
// objects are, allocates nothing once the lists have grown to the scene's size.
void Ticker::Writable(ListPtr& list, ListPtr& spare) {
    if (!list) {
        list = std::make_shared<List>();
    } else if (list.use_count() > 1) {
        if (spare && spare.use_count() == 1) {
            *spare = *list;
            std::swap(list, spare);
        } else {
            spare = list;
            list = std::make_shared<List>(*list);
        }
    }
}

void Ticker::Add(ListPtr& list, ListPtr& spare, IEntity& e) {
    Writable(list, spare);
    list->push_back(&e);
}

void Ticker::Remove(ListPtr& list, ListPtr& spare, IEntity& e) {
    if (!list) return;
    for (size_t i = list->size(); i-- > 0;) {
        if ((*list)[i] == &e) {
            Writable(list, spare);
            list->erase(list->begin() + static_cast<long>(i));
            return;
        }
    }
}

void Ticker::SubEarlyTick(IEntity& e) {
    Validate();
    Add(earlyList, earlySpare, e);
}
void Ticker::SubTick(IEntity& e) {
    Validate();
    Add(tickList, tickSpare, e);
}
void Ticker::SubLateTick(IEntity& e) {
    Validate();
    Add(lateList, lateSpare, e);
}
void Ticker::SubFixedTick(IEntity& e) {
    Validate();
    Add(fixedList, fixedSpare, e);
}
void Ticker::UnsubEarlyTick(IEntity& e) {
    Remove(earlyList, earlySpare, e);
}
void Ticker::UnsubTick(IEntity& e) {
    Remove(tickList, tickSpare, e);
}
void Ticker::UnsubLateTick(IEntity& e) {
    Remove(lateList, lateSpare, e);
}
void Ticker::UnsubFixedTick(IEntity& e) {
    Remove(fixedList, fixedSpare, e);
}

void Ticker::Fields(Engine::FieldVisitor& f) {
    f("tickerMonoPrefab", tickerMonoPrefab);
}

void Ticker::Subscribe(Ticker* t, IEntity& e, Flags f, const std::string& who) {
    if (f.Any() && !t) throw std::logic_error(who + " sets a tick flag but has no ticker");
    if (f.early) t->SubEarlyTick(e);
    if (f.tick) t->SubTick(e);
    if (f.late) t->SubLateTick(e);
    if (f.fixed) t->SubFixedTick(e);
}

void Ticker::Unsubscribe(Ticker* t, IEntity& e, Flags f) {
    if (!t) return;
    if (f.early) t->UnsubEarlyTick(e);
    if (f.tick) t->UnsubTick(e);
    if (f.late) t->UnsubLateTick(e);
    if (f.fixed) t->UnsubFixedTick(e);
}

void Ticker::Validate() {
    if (tickerMono) return;
    Engine::SceneObject* obj;
    if (tickerMonoPrefab) {
        obj = &Engine::Instantiate(*tickerMonoPrefab);
    } else {
        obj = &Engine::SceneManager::Instance().ActiveScene().CreateObject("Ticker");
    }
    TickerMono* mono = obj->GetComponent<TickerMono>();
    if (!mono) mono = &obj->AddComponent<TickerMono>();
    obj->SetName("Ticker");
    mono->SetTicker(this);
    tickerMono.Reset(mono);
}

void Ticker::Dispatch(const ListPtr& list, Kind kind) {
    // NOLINTNEXTLINE(performance-unnecessary-copy-initialization): the copy is the point,
    // it keeps this list alive and unchanged while subscribers change the member.
    ListPtr snapshot = list;
    if (!snapshot) return;
    try {
        switch (kind) {
            case Kind::Early:
                for (IEntity* e : *snapshot) e->EarlyTick();
                break;
            case Kind::Tick:
                for (IEntity* e : *snapshot) e->Tick();
                break;
            case Kind::Late:
                for (IEntity* e : *snapshot) e->LateTick();
                break;
            case Kind::Fixed:
                for (IEntity* e : *snapshot) e->FixedTick();
                break;
        }
    } catch (const std::exception& ex) {
        // Unguarded dispatch: the rest of this list waits for the next frame.
        Engine::Log::Error(std::string("tick subscriber failed: ") + ex.what());
    } catch (...) {
        Engine::Log::Error("tick subscriber failed with an unknown error");
    }
}

void Ticker::EarlyTick() {
    Dispatch(earlyList, Kind::Early);
}
void Ticker::Tick() {
    Dispatch(tickList, Kind::Tick);
    Engine::TweenManager::Instance().Advance(Engine::Time::DeltaTime(),
                                             Engine::Time::UnscaledDeltaTime());
}
void Ticker::LateTick() {
    Dispatch(lateList, Kind::Late);
}
void Ticker::FixedTick() {
    Dispatch(fixedList, Kind::Fixed);
}

void TickerMono::OnEnable() {
    auto* app = Engine::Application::Current();
    if (!app) return;
    updateToken_ = app->AddPhaseCallback(Engine::FramePhase::Update, [this] {
        if (!ticker_) return;
        ticker_->EarlyTick();
        ticker_->Tick();
    });
    lateToken_ = app->AddPhaseCallback(Engine::FramePhase::LateUpdate, [this] {
        if (ticker_) ticker_->LateTick();
    });
    fixedToken_ = app->AddPhaseCallback(Engine::FramePhase::FixedUpdate, [this] {
        if (ticker_) ticker_->FixedTick();
    });
}

void TickerMono::Start() {
    Engine::SceneManager::Instance().DontDestroyOnLoad(Owner());
}

void TickerMono::OnDisable() {
    auto* app = Engine::Application::Current();
    if (!app) return;
    app->RemovePhaseCallback(Engine::FramePhase::Update, updateToken_);
    app->RemovePhaseCallback(Engine::FramePhase::LateUpdate, lateToken_);
    app->RemovePhaseCallback(Engine::FramePhase::FixedUpdate, fixedToken_);
}

void Ticker::Subscription::Record(IEntity& e, Ticker* t, Flags f) {
    if (!f.Any()) return;
    // An entity belongs to one ticker: moving to another lets go of the first.
    if (ticker && ticker != t) Release(e);
    ticker = t;
    flags = {flags.early || f.early, flags.tick || f.tick, flags.late || f.late,
             flags.fixed || f.fixed};
}

void Ticker::Subscription::Release(IEntity& e) {
    if (flags.Any()) Ticker::Unsubscribe(ticker, e, flags);
    ticker = nullptr;
    flags = {};
}

}  // namespace Kestrune::Core
