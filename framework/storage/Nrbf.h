// The save file's binary object-serialization format (MS-NRBF): a writer and a reader for the
// object graph a store holds. The reader treats its input as hostile: every length is checked
// against the bytes that remain, nesting is bounded, and any malformed, truncated or unknown
// content throws NrbfError instead of crashing, hanging or allocating without bound.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace Kestrune::DataStorage {

class PersistentData;

// A failure of the writer (a value the format cannot hold) or of the reader (bad input).
// where() tells the place: the key path for the writer, the byte offset for the reader.
class NrbfError : public std::runtime_error {
public:
    NrbfError(const std::string& message, std::string where)
        : std::runtime_error(message), where_(std::move(where)) {}
    const std::string& where() const { return where_; }

private:
    std::string where_;
};

namespace Nrbf {

// The deepest chain of child dictionaries either side accepts.
inline constexpr int kMaxDepth = 64;

// Appends the stream for root to out. Throws NrbfError for a value of a kind that cannot be
// stored (out is then left as it was).
void Serialize(const PersistentData& root, std::vector<uint8_t>& out);
std::vector<uint8_t> Serialize(const PersistentData& root);

// The header record's length, and a check of it alone: throws NrbfError when the first bytes
// of a file (up to kHeaderBytes) cannot begin a stream this reader accepts.
inline constexpr size_t kHeaderBytes = 17;
void CheckHeader(std::span<const uint8_t> head);

// The root dictionary, or null when the stream's root object is not a PersistentData.
std::unique_ptr<PersistentData> Deserialize(std::span<const uint8_t> bytes);

}  // namespace Nrbf
}  // namespace Kestrune::DataStorage
