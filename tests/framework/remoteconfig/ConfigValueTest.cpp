/*
 * Checks how one configuration text is read as a double, a long, a boolean and a string, and how a
 * service's text replaces these forms one by one. The default is parsed first; a fetch then
 * overrides just the forms its text can supply, and deserialising again discards the fetched
 * values. Tables of cases drive most of the checks, with a log capture counting parse errors and a
 * stub service answering from a map.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <memory>

#include "engine/log/Log.h"
#include "framework/remoteconfig/Config.h"
#include "framework/remoteconfig/RemoteConfigService.h"

using namespace Kestrune::RemoteConfig;

namespace {

// A form that cannot be parsed reads as zero or false. Only the two numeric forms log: "2.5" fails
// as a long and gives 1 error, "soon" fails as both and gives 2. A text that is no boolean adds
// nothing to the count.
struct Case {
    const char* text;
    double d;
    int64_t l;
    bool b;
    size_t errors;  // parse errors logged (one per numeric form that fails)
};

// As doubles, 9223372036854775807 and 9223372036854775808 round to the same value, so only the
// long form tells those two rows apart.
const Case cases[] = {
    {"12", 12.0, 12, false, 0},
    {"-7", -7.0, -7, false, 0},
    {" 42 ", 42.0, 42, false, 0},      // surrounding white space is allowed
    {"2.5", 2.5, 0, false, 1},         // a fraction is no long
    {"1,000.5", 1000.5, 0, false, 1},  // invariant group separator
    {"1e3", 1000.0, 0, false, 1},
    {"true", 0, 0, true, 2},
    {"True", 0, 0, false, 2},  // case-sensitive: capitalised reads false
    {"TRUE", 0, 0, false, 2},
    {"", 0, 0, false, 2},
    {"soon", 0, 0, false, 2},
    {"12abc", 0, 0, false, 2},
    {"2,5", 25.0, 0, false, 1},  // the comma groups digits, it is no decimal point
    {"9223372036854775807", 9223372036854775807.0, 9223372036854775807LL, false, 0},
    {"9223372036854775808", 9223372036854775808.0, 0, false, 1},  // one past the long range
    {"1e400", 0, 0, false, 2},  // past the double range: an overflow, as the parser reports
};

}  // namespace

TEST(ConfigValue, DefaultTextGivesEachTypedFormOnItsOwn) {
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("default \"") + c.text + "\"");
        // Opened before the value is built, so errors logged during construction are counted, and
        // opened anew per row so that counts do not add up.
        Engine::LogCapture log;
        ConfigValue v(c.text);
        EXPECT_EQ(v.DefaultValue(), c.text);
        EXPECT_EQ(v.StringValue(), c.text);
        EXPECT_DOUBLE_EQ(v.DoubleValue(), c.d);
        EXPECT_EQ(v.LongValue(), c.l);
        EXPECT_EQ(v.BooleanValue(), c.b);
        EXPECT_EQ(log.Count(Engine::LogLevel::Error), c.errors);
    }
}

// Each value set here differs from what "5" gives in that form, so a reset that did nothing would
// show.
TEST(ConfigValue, ResetsGoBackToTheDefault) {
    ConfigValue v("5");
    v.SetDoubleValue(1);
    v.SetLongValue(2);
    v.SetStringValue("x");
    v.SetBooleanValue(true);
    v.ResetDouble();
    v.ResetLong();
    v.ResetString();
    v.ResetBoolean();
    EXPECT_EQ(v.DoubleValue(), 5.0);
    EXPECT_EQ(v.LongValue(), 5);
    EXPECT_EQ(v.StringValue(), "5");
    EXPECT_FALSE(v.BooleanValue());
}

namespace {

class FixedService : public DefaultsOnlyService {
public:
    std::map<std::string, ServiceValue> values;
    // Keys missing from the map get the base class's answer, so a test lists only the keys it
    // cares about.
    ServiceValue GetValue(const std::string& key) const override {
        auto it = values.find(key);
        return it != values.end() ? it->second : DefaultsOnlyService::GetValue(key);
    }
};

// The fields are assigned in code, so the step that normally follows loading is called by hand; it
// builds the value from the default text.
std::unique_ptr<Config> MakeConfig(const char* key, const char* def) {
    auto c = std::make_unique<Config>();
    c->key = key;
    c->defaultValue = def;
    c->OnAfterDeserialize();
    return c;
}

}  // namespace

TEST(Config, FetchValueConvertsTheServiceTextFormByForm) {
    // Remote text that does not fit a form leaves the default there: "0.75" over "3" gives the
    // double 0.75 but keeps the long 3. Remote booleans ignore case, so "TRUE" counts as true,
    // whereas the same word as a default reads false.
    struct FetchCase {
        const char* def;
        ServiceValue remote;
        double d;
        int64_t l;
        std::string s;
        bool b;
    };
    const FetchCase fetchCases[] = {
        // Digits: a number, a long, the text, and the boolean falls back to the default.
        {"true", {"12", ValueSource::Remote}, 12.0, 12, "12", true},
        {"3", {"0.75", ValueSource::Remote}, 0.75, 3, "0.75", false},
        {"3", {"false", ValueSource::Remote}, 3.0, 3, "false", false},
        {"false", {"TRUE", ValueSource::Remote}, 0, 0, "TRUE", true},
        // A key the service has never heard of: every form keeps the default's.
        {"8", {"", ValueSource::Static}, 8.0, 8, "8", false},
    };
    for (const FetchCase& c : fetchCases) {
        SCOPED_TRACE(c.remote.text);
        FixedService service;
        service.values["k"] = c.remote;
        Engine::LogCapture log;
        auto config = MakeConfig("k", c.def);
        config->FetchValue(service);
        EXPECT_DOUBLE_EQ(config->Value().DoubleValue(), c.d);
        EXPECT_EQ(config->Value().LongValue(), c.l);
        EXPECT_EQ(config->Value().StringValue(), c.s);
        EXPECT_EQ(config->Value().BooleanValue(), c.b);
        // The line is expected for the Static source too, with an empty remote text.
        EXPECT_TRUE(log.Contains("k, Default, " + std::string(c.def) + ", Remote, " +
                                 c.remote.text + ", " + ValueSourceName(c.remote.source)));
    }
}

TEST(Config, LoadingRebuildsTheValueFromTheDefault) {
    FixedService service;
    service.values["spacing"] = {"90", ValueSource::Remote};
    auto config = MakeConfig("spacing", "30");
    config->FetchValue(service);
    // Proves that the fetch took effect, so the 30 below can only come from the rebuild.
    ASSERT_EQ(config->Value().LongValue(), 90);
    config->OnAfterDeserialize();
    EXPECT_EQ(config->Value().LongValue(), 30);
}
