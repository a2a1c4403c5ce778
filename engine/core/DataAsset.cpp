/*
 * Names a data asset by its runtime type, through Demangle.
 */
#include "engine/core/DataAsset.h"

#include "engine/core/Component.h"

namespace Engine {

std::string DataAsset::TypeName() const {
    return Demangle(typeid(*this));
}

}  // namespace Engine
