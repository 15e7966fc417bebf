#pragma once
#include <source_location>

namespace zcgl {

// A place in the code, as a default argument records its caller's. clang before 16 cannot
// build std::source_location with libstdc++ (the fuzz build uses it), so there the same
// three facts come from the builtins behind it.
#if defined(__cpp_lib_source_location)
using CodePlace = std::source_location;
#else
class CodePlace {
public:
    static constexpr CodePlace current(const char* file = __builtin_FILE(), const char* function = __builtin_FUNCTION(),
                                       unsigned line = __builtin_LINE()) noexcept
    {
        CodePlace at;
        at.file_ = file;
        at.function_ = function;
        at.line_ = line;
        return at;
    }
    constexpr const char* file_name() const noexcept { return file_; }
    constexpr const char* function_name() const noexcept { return function_; }
    constexpr unsigned line() const noexcept { return line_; }

private:
    const char* file_ = "";
    const char* function_ = "";
    unsigned line_ = 0;
};
#endif

}  // namespace zcgl
