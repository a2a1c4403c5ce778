/*
 * Installs the app identity during static initialisation, before any test runs.
 */
#include "app/identity/AppIdentity.h"

namespace {

const bool installed = [] {
    Cragwatch::App::InstallIdentity();
    return true;
}();

}  // namespace
