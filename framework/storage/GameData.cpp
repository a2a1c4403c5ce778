/*
 * Holds the one store behind GameData in a function-local static, which Storage fills on demand
 * and Clear empties.
 */
#include "framework/storage/GameData.h"

#include <memory>

namespace Kestrune::DataStorage {
namespace {
std::unique_ptr<DataStorage>& Instance() {
    static std::unique_ptr<DataStorage> storage;
    return storage;
}
}  // namespace

DataStorage& GameData::Storage() {
    auto& s = Instance();
    if (!s) s = std::make_unique<DataStorage>("data.dat");
    return *s;
}

// References obtained from Storage() dangle after this, and changes not yet saved are lost.
void GameData::Clear() {
    Instance().reset();
}

}  // namespace Kestrune::DataStorage
