#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "game/home/PlayerNames.h"

using namespace Cragwatch::UI;

TEST(PlayerNames, TheOfferedNameIsTheTicksModuloTenThousandWithoutLeadingZeros) {
    struct Case {
        int64_t ticks;
        const char* name;
    };
    const Case cases[] = {
        {639'000'000'000'000'012, "player12"},
        {10'000, "player0"},
        {9'999, "player9999"},
        {-3, "player9997"},  // a clock before the epoch still gives 0..9999
    };
    for (const Case& c : cases) EXPECT_EQ(DefaultPlayerName(c.ticks), c.name) << c.ticks;
}

TEST(PlayerNames, NamesAreTrimmedLimitedAndNeverEmpty) {
    struct Case {
        const char* typed;
        std::optional<std::string> stored;
    };
    const Case cases[] = {
        {"  Mia  ", "Mia"},
        {"   ", std::nullopt},
        {"\t\n", std::nullopt},
        {"", std::nullopt},
        {"a\x01"
         "b",
         "ab"},  // control characters would break the label's line
        {"abcdefghijklmnopqrstuvwxyz", "abcdefghijklmnop"},
        // The limit counts characters, not bytes, and never cuts one in half.
        {"李华李华李华李华李华李华李华李华李华", "李华李华李华李华李华李华李华李华"},
        {"<color=red>x</color>", "<color=red>x</co"},
        {"abcdefghijklmno  z", "abcdefghijklmno"},  // no trailing space after the cut
    };
    for (const Case& c : cases) EXPECT_EQ(CleanPlayerName(c.typed), c.stored) << c.typed;
}

TEST(PlayerNames, MarkupInANameIsShownAsTyped) {
    EXPECT_EQ(NameLabel("<b>Bo</b>"), "<lt>b>Bo<lt>/b>");
    EXPECT_EQ(NameLabel("Mia"), "Mia");
}
