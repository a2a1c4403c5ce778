/*
 * Builds log lines and passes them to the engine log. Plain values are joined by Join and sent
 * through Write with an optional context name, while formatted messages go through EmitFormat,
 * which carries no context.
 */
#include "framework/utils/Logwright.h"

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"

namespace Kestrune::Utils {

std::string Logwright::Join(std::span<const Engine::FormatArg> values) {
    std::string line;
    for (const Engine::FormatArg& v : values) {
        std::string text = v.Text();
        // No separator while nothing has been written: a leading missing value leaves no
        // stray ", " behind.
        if (!line.empty()) line += ", ";
        // Only leading empty texts vanish; later ones keep their separator, so "", "a", "", "b"
        // gives "a, , b".
        line += text;
    }
    return line;
}

std::string Logwright::ContextName(const Engine::Object* context) {
    // A destroyed context is treated like a missing one, so its name and owner are not read.
    if (!context || context->IsDestroyed()) return {};
    if (auto* object = dynamic_cast<const Engine::SceneObject*>(context)) return object->Name();
    if (auto* component = dynamic_cast<const Engine::Component*>(context))
        return component->Owner().Name() + " (" + component->TypeName() + ")";
    return {};
}

void Logwright::Write(Engine::LogLevel level, const std::string& line, const std::string& context) {
    Engine::Log::Write(level, line, context);
}

void Logwright::EmitFormat(Engine::LogLevel level, std::string_view format,
                           std::span<const Engine::FormatArg> values) {
    if (format.empty()) format = "{0}";
    std::string line;
    try {
        line = Engine::FormatList(format, values);
    } catch (const Engine::FormatError& e) {
        // A bad format must not throw into the code that is logging, so the error text replaces
        // the message and the values are dropped.
        Engine::Log::Error(std::string("LogFormat: ") + e.what());
        return;
    }
    Write(level, line, {});
}

}  // namespace Kestrune::Utils
