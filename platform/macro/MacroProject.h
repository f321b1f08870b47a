#pragma once
// A macro project: a text file (UTF-8, CR LF) of "Sub Name()" ... "End Sub" blocks with one statement a
// line. The text is what the project is; its macros are read from it, and a recorded macro is
// appended to it. Outside input: the file's size, its lines' length and its blocks are checked.

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform::macro {

constexpr size_t kMaxProjectBytes = 4 * 1024 * 1024;
constexpr size_t kMaxLineLength = 4096;

// A project that the language does not allow, or a file that cannot be read or written.
class MacroError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct MacroLine {
    // Counted from 1 in the project's text.
    size_t number;
    std::wstring text;
};

struct Macro {
    std::wstring name;
    std::vector<MacroLine> lines;
};

class MacroProject {
public:
    MacroProject() = default;
    // Throws MacroError for a text the language does not allow.
    explicit MacroProject(std::wstring text);

    // Throw MacroError.
    static MacroProject Load(const std::filesystem::path& file);
    void Save(const std::filesystem::path& file) const;

    const std::wstring& Text() const { return m_text; }
    std::vector<std::wstring> MacroNames() const;
    // Names compare without regard to case; null when there is none.
    const Macro* Find(std::wstring_view name) const;
    // A new block at the end; the name must be a word of the language that no macro has yet.
    void Append(const std::wstring& name, const std::vector<std::wstring>& lines);
    // Takes the macro's block, from its "Sub" line to its "End Sub" line, out of the text; the name
    // compares without regard to case. False when the project has no such macro.
    bool Remove(std::wstring_view name);

    static bool IsMacroName(std::wstring_view name);

private:
    void Parse();

    std::wstring m_text;
    std::vector<Macro> m_macros;
};

} // namespace platform::macro
