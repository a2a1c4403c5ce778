#include "engine/collation/Collation.h"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/stringpiece.h>

#include <memory>

namespace Engine::Collation {

namespace {
icu::Collator* Collator() {
    // One per thread: ICU collators are not safe to share across threads for comparison.
    thread_local std::unique_ptr<icu::Collator> collator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Collator> c(icu::Collator::createInstance(icu::Locale("zh"), status));
        if (U_FAILURE(status)) c.reset();
        return c;
    }();
    return collator.get();
}
}  // namespace

int CompareNames(std::string_view a, std::string_view b) {
    icu::Collator* c = Collator();
    if (c) {
        UErrorCode status = U_ZERO_ERROR;
        UCollationResult r =
            c->compareUTF8(icu::StringPiece(a.data(), static_cast<int32_t>(a.size())),
                           icu::StringPiece(b.data(), static_cast<int32_t>(b.size())), status);
        if (U_SUCCESS(status)) return r == UCOL_LESS ? -1 : r == UCOL_GREATER ? 1 : 0;
    }
    // Without ICU data the order is still total and stable: plain byte order.
    int r = a.compare(b);
    return r < 0 ? -1 : r > 0 ? 1 : 0;
}

}  // namespace Engine::Collation
