/*
 * Registers the two concrete collections as asset types, so that content can contain them.
 */
#include "framework/collections/CollectionTypes.h"

#include "framework/collections/Collections.h"

namespace Kestrune::Collections {

void RegisterCollectionTypes(Engine::Content::TypeRegistry& t) {
    t.Asset<ObjectCollection>();
    t.Asset<Vector3Collection>();
}

}  // namespace Kestrune::Collections
