// The game executable: parses options, then runs the loop against a window, or headless
// at a fixed frame time when there is no display or --headless is given.
#include <chrono>
#include <cstdlib>
#include <iostream>

#include "app/cragwatch/Options.h"
#include "app/cragwatch/Run.h"
#include "app/identity/AppIdentity.h"

int main(int argc, char** argv) {
    Cragwatch::App::InstallIdentity();
    Cragwatch::App::Options options;
    if (auto code = Cragwatch::App::ParseOptions(argc, argv, options)) return *code;
    return Cragwatch::App::Run(options);
}
