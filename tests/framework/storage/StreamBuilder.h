// Hand-built save streams for the reader's hostile-input tests: each piece is one record of
// the format, so a test can assemble exactly the malformed graph it needs.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "framework/storage/NrbfNames.h"

struct Stream {
    std::vector<uint8_t> b;

    Stream& U8(int v) {
        b.push_back(static_cast<uint8_t>(v));
        return *this;
    }
    Stream& I32(int32_t v) {
        uint8_t x[4];
        std::memcpy(x, &v, 4);
        b.insert(b.end(), x, x + 4);
        return *this;
    }
    Stream& F64(double v) {
        uint8_t x[8];
        std::memcpy(x, &v, 8);
        b.insert(b.end(), x, x + 8);
        return *this;
    }
    Stream& Str(std::string_view s) {
        uint32_t n = static_cast<uint32_t>(s.size());
        while (n >= 0x80) {
            U8(static_cast<int>((n & 0x7f) | 0x80));
            n >>= 7;
        }
        U8(static_cast<int>(n));
        b.insert(b.end(), s.begin(), s.end());
        return *this;
    }

    // Header and our library (id 2).
    Stream& Begin(int32_t root = 1,
                  std::string_view library = Kestrune::DataStorage::Nrbf::kLibraryName) {
        U8(0).I32(root).I32(-1).I32(1).I32(0);
        return U8(12).I32(2).Str(library);
    }
    Stream& End() { return U8(11); }

    // A PersistentData object whose dictionary is object `dict`. The first one defines the
    // class; later ones (first = false) refer to metadata of object `meta`.
    Stream& Store(int32_t id, int32_t dict, bool first = true, int32_t meta = 1) {
        using namespace Kestrune::DataStorage::Nrbf;
        if (first) {
            U8(5)
                .I32(id)
                .Str(kPersistentData)
                .I32(1)
                .Str(kDataMember)
                .U8(3)
                .Str(kDictionary)
                .I32(2);
        } else {
            U8(1).I32(id).I32(meta);
        }
        return U8(9).I32(dict);
    }
    // A dictionary with its comparer inline and its pairs array as object `pairs`.
    Stream& Dictionary(int32_t id, int32_t pairs, int32_t comparerId, int32_t hashSize = 3) {
        using namespace Kestrune::DataStorage::Nrbf;
        U8(4).I32(id).Str(kDictionary).I32(4);
        Str("Version").Str("Comparer").Str("HashSize").Str("KeyValuePairs");
        U8(0).U8(3).U8(0).U8(3).U8(8).Str(kComparer).U8(8).Str(kPairArray);
        I32(1);
        U8(4).I32(comparerId).Str(kComparer).I32(0);  // the comparer, inline
        I32(hashSize);
        return U8(9).I32(pairs);
    }
    Stream& PairArray(int32_t id, int32_t length) {
        using namespace Kestrune::DataStorage::Nrbf;
        return U8(7).I32(id).U8(0).I32(1).I32(length).U8(3).Str(kPair);
    }
    // A pair whose key is an inline string; the value record follows (caller appends it).
    Stream& Pair(int32_t id, int32_t keyId, std::string_view key, bool first, int32_t meta = 0) {
        using namespace Kestrune::DataStorage::Nrbf;
        if (first) {
            U8(4).I32(id).Str(kPair).I32(2).Str("key").Str("value").U8(1).U8(2);
        } else {
            U8(1).I32(id).I32(meta);
        }
        return U8(6).I32(keyId).Str(key);
    }
    Stream& Ref(int32_t id) { return U8(9).I32(id); }
    Stream& Int(int32_t v) { return U8(8).U8(8).I32(v); }
    // A ShortDouble object (its class defined here, in library 2).
    Stream& ShortDouble(int32_t id, double v) {
        using namespace Kestrune::DataStorage::Nrbf;
        return U8(5).I32(id).Str(kShortDouble).I32(1).Str("value").U8(0).U8(6).I32(2).F64(v);
    }
};
