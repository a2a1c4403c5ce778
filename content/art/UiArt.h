// Procedural UI images named by texture assets ("generator": "Coin"): the gold coin that
// prices, balances and flying coins show.
#pragma once

#include <memory>

#include "engine/render/Texture.h"

namespace Cragwatch::Art {

// A gold coin `size` pixels across: a rim, a face with a soft top light and a raised star,
// anti-aliased against a transparent background.
std::unique_ptr<Engine::Texture> CoinTexture(int size);

void RegisterUiArt();

}  // namespace Cragwatch::Art
