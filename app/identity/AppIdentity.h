// The game's identity: its name, its data folder and the variable that moves the folder.
// The application installs it before anything reads the data folder; the layers below only
// receive it through Engine::Device.
#pragma once

#include "engine/device/Device.h"

namespace Cragwatch::App {

Engine::Device::AppIdentity Identity();
// Engine::Device::SetIdentity(Identity()).
void InstallIdentity();

}  // namespace Cragwatch::App
