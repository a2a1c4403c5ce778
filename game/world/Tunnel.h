// Tunnel: one end of a paired hole runners jump through. An end is offered to runners (it
// sits in the shared TunnelCollection) exactly while it is enabled, so the map closing a zone
// (hiding its tunnels) takes them out of play.
#pragma once

#include "framework/collections/BaseCollection.h"
#include "framework/core/BaseMono.h"

namespace Cragwatch {

class Tunnel;
class TunnelCollection : public Kestrune::Collections::BaseCollection<Tunnel*> {};

class Tunnel : public Kestrune::Core::BaseMono {
public:
    TunnelCollection* tunnelCollection = nullptr;
    Engine::Ref<Tunnel> other;

    void BindVariable() override;
    void UnbindVariable() override;
    void Fields(Engine::FieldVisitor& f) override;
};

}  // namespace Cragwatch
