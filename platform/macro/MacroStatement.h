#pragma once
// One statement of the macro language as a recorded macro writes it: "Obj.Member", "Obj.Member a, b"
// or "Obj.Prop = v", with members nested by dots. Arguments are signed integers and decimals (always
// with a point), double-quoted strings with "" for a quote, True and False, and names of enumeration
// values. A line that is empty or starts with an apostrophe is no statement.

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace platform::macro {

constexpr size_t kMaxMemberDepth = 16;
constexpr size_t kMaxArguments = 16;

// A bare name among the arguments: an enumeration value, looked up when the statement runs.
struct EnumName {
    std::wstring name;
    friend bool operator==(const EnumName&, const EnumName&) = default;
};

using MacroValue = std::variant<int32_t, double, std::wstring, bool, EnumName>;

struct MacroStatement {
    // The chain of members: the first of the root, the last the one called or put.
    std::vector<std::wstring> members;
    bool isPut = false;
    std::vector<MacroValue> arguments;
};

// Names of the language compare without regard to case: this is the form they are compared in.
std::wstring FoldCase(std::wstring_view name);

// nullopt for a line without a statement; throws std::invalid_argument with a reason for a line the
// language does not allow.
std::optional<MacroStatement> ParseMacroStatement(std::wstring_view line);

} // namespace platform::macro
