// The game's outside services on the desktop: the analytics queue and its uploader, the
// remote values document, the reminder notifications. Built from the authored settings
// asset (content/services) with the command line's URLs taking precedence, installed for
// the run, and driven once per frame (completions drained on the main thread, due
// reminders shown). The services object (content template "services") lives in the
// persistent scene from the start.
#pragma once

#include <memory>

#include "app/cragwatch/Content.h"
#include "app/cragwatch/Options.h"
#include "engine/core/Application.h"

namespace Cragwatch::App {

class Services {
public:
    Services(const Options& options, const GameContent& content, Engine::Application& app);
    ~Services();
    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace Cragwatch::App
