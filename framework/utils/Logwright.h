// Logwright: the framework's one entry point for log lines. Values are joined with ", "
// (a missing value gives the empty text and no separator is written while the line is
// still empty); the finished line goes to the engine log as a value, so braces inside
// values print as they are. A first argument that is an engine object (or a pointer to
// one) is the context the line is attached to, not a value.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/Object.h"
#include "engine/format/Format.h"
#include "engine/log/Log.h"

namespace Kestrune::Utils {

template <class T>
concept LogContext = std::is_base_of_v<Engine::Object, std::remove_cvref_t<T>> ||
    (std::is_pointer_v<std::remove_cvref_t<T>>&& std::is_base_of_v<
        Engine::Object, std::remove_cv_t<std::remove_pointer_t<std::remove_cvref_t<T>>>>);

class Logwright {
public:
    template <class... A>
    static void Log(const A&... values) {
        Emit(Engine::LogLevel::Info, values...);
    }
    template <class... A>
    static void LogError(const A&... values) {
        Emit(Engine::LogLevel::Error, values...);
    }
    // Composite formatting ("{0}", "{1:0.#}"); an empty or null format counts as "{0}".
    // A malformed format is reported as an error line instead of the message.
    template <class... A>
    static void LogFormat(const char* format, const A&... values) {
        EmitFormat(Engine::LogLevel::Info, format ? format : "", List(values...));
    }
    template <class... A>
    static void LogFormat(std::string_view format, const A&... values) {
        EmitFormat(Engine::LogLevel::Info, format, List(values...));
    }
    template <class... A>
    static void LogErrorFormat(const char* format, const A&... values) {
        EmitFormat(Engine::LogLevel::Error, format ? format : "", List(values...));
    }
    template <class... A>
    static void LogErrorFormat(std::string_view format, const A&... values) {
        EmitFormat(Engine::LogLevel::Error, format, List(values...));
    }

    // The joined text of `values`.
    static std::string Join(std::span<const Engine::FormatArg> values);
    // The name a context is shown under: the object's name, or "Name (Type)" for a component.
    static std::string ContextName(const Engine::Object* context);

private:
    template <class... A>
    static std::array<Engine::FormatArg, sizeof...(A)> List(const A&... values) {
        return {Engine::FormatArg(values)...};
    }
    template <class First, class... Rest>
    static void Emit(Engine::LogLevel level, const First& first, const Rest&... rest) {
        if constexpr (LogContext<First>) {
            Write(level, Join(List(rest...)), ContextName(AsPointer(first)));
        } else {
            Write(level, Join(List(first, rest...)), {});
        }
    }
    static void Emit(Engine::LogLevel level) { Write(level, {}, {}); }

    template <class T>
    static const Engine::Object* AsPointer(const T& v) {
        if constexpr (std::is_pointer_v<T>) {
            return v;
        } else {
            return &v;
        }
    }
    static void Write(Engine::LogLevel level, const std::string& line, const std::string& context);
    static void EmitFormat(Engine::LogLevel level, std::string_view format,
                           std::span<const Engine::FormatArg> values);
};

}  // namespace Kestrune::Utils
