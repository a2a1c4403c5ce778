#include "SaveFileTarget.h"

#include <cstdio>
#include <cstdlib>

#include "framework/storage/Nrbf.h"
#include "framework/storage/PersistentData.h"

using namespace Kestrune::DataStorage;

int FuzzSaveFile(const uint8_t* data, size_t size) {
    std::unique_ptr<PersistentData> store;
    try {
        store = Nrbf::Deserialize({data, size});
    } catch (const NrbfError&) {
        return 0;
    }
    if (!store) return 0;
    // Anything the reader accepts, the writer must be able to write and read back unchanged.
    const std::vector<uint8_t> bytes = Nrbf::Serialize(*store);
    const auto again = Nrbf::Deserialize(bytes);
    if (!again || !(*again == *store)) {
        std::fprintf(stderr, "a store read from the input does not survive a write and read\n");
        std::abort();
    }
    return 0;
}
