// Names compared the way people sort them, not by UTF-8 bytes: letters before case, accents
// after the base letters, Chinese names by their pinyin reading and ahead of Latin ones (the
// Chinese collation rules; Latin text among itself sorts as everywhere else), so the
// same roster sorts the same way on every machine. One collator per thread, built once.
#pragma once

#include <string_view>

namespace Engine::Collation {

// < 0 when `a` sorts before `b`, 0 when they collate equal, > 0 after. Input is UTF-8;
// invalid sequences compare as replacement characters, never fail.
int CompareNames(std::string_view a, std::string_view b);

}  // namespace Engine::Collation
