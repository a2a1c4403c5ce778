/*
 * Builds the identity on each call and hands it to the device layer.
 */
#include "app/identity/AppIdentity.h"

namespace Cragwatch::App {

Engine::Device::AppIdentity Identity() {
    return {"Cragwatch", "cragwatch", "CRAGWATCH_DATA_DIR"};
}

void InstallIdentity() {
    Engine::Device::SetIdentity(Identity());
}

}  // namespace Cragwatch::App
