/*
 * Feeds the input to one of two parsers and checks what comes out. Expected parse errors end the
 * run quietly, while a broken schedule rule traps.
 */
#include "ServicesInput.h"

#include <exception>
#include <string>

#include "engine/notifications/DesktopNotificationCentre.h"
#include "framework/remoteconfig/DesktopRemoteConfig.h"

namespace Cragwatch::Fuzz {

int LoadServicesInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // The first byte is only the selector; the size check above keeps size - 1 from wrapping
    // round.
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] % 2 == 0) {
        std::map<std::string, std::string> values;
        try {
            values = Kestrune::RemoteConfig::DesktopRemoteConfig::ParseDocument(text);
        } catch (const std::runtime_error&) {
            return 0;
        }
        // These reads stand outside the try block, so an exception from a conversion escapes and
        // is reported.
        for (const auto& [key, value] : values) {
            Kestrune::RemoteConfig::ServiceValue v{value,
                                                   Kestrune::RemoteConfig::ValueSource::Remote};
            (void)v.AsDouble();
            (void)v.AsLong();
            (void)v.AsBoolean();
        }
        return 0;
    }
    try {
        auto s = Engine::Notifications::DesktopNotificationCentre::ParseSchedule(text);
        // Pending entries must be in fireTime order, equal times allowed, and each id must be
        // below nextId: with nextId 5, an id of 5 traps. A trap is not an exception, so the catch
        // below cannot hide it.
        for (size_t i = 1; i < s.pending.size(); ++i)
            if (s.pending[i - 1].fireTime > s.pending[i].fireTime) __builtin_trap();
        for (const auto& n : s.pending)
            if (n.id >= s.nextId) __builtin_trap();
    } catch (const std::exception&) {
    }
    return 0;
}

}  // namespace Cragwatch::Fuzz
