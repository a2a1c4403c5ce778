/*
 * Declares the display check and the call that runs the application.
 */
#pragma once

#include "app/cragwatch/Options.h"

namespace Cragwatch::App {

bool HasDisplay();
int Run(const Options& options);

}  // namespace Cragwatch::App
