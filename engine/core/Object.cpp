#include "engine/core/Object.h"

#include <vector>

namespace Engine {

namespace {
struct SlotTable {
    std::vector<uint32_t> gens;  // generation per slot; odd = free
    std::vector<uint32_t> freeList;
};
SlotTable& Table() {
    static SlotTable t;
    return t;
}
}  // namespace

namespace detail {
bool SlotAlive(uint32_t slot, uint32_t gen) {
    auto& t = Table();
    return slot < t.gens.size() && t.gens[slot] == gen;
}
}  // namespace detail

Object::Object() {
    auto& t = Table();
    if (!t.freeList.empty()) {
        slot_ = t.freeList.back();
        t.freeList.pop_back();
        gen_ = ++t.gens[slot_];  // from odd (free) to even (live)
    } else {
        slot_ = static_cast<uint32_t>(t.gens.size());
        t.gens.push_back(2);
        gen_ = 2;
    }
}

void Object::MarkDestroyed() {
    if (destroyed_) return;
    destroyed_ = true;
    auto& t = Table();
    ++t.gens[slot_];  // now odd: every Ref reads empty
}

Object::~Object() {
    auto& t = Table();
    if (!destroyed_) ++t.gens[slot_];
    t.freeList.push_back(slot_);
}

}  // namespace Engine
