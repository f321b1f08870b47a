/*
 * Keeps a macro project as its text and derives the list of macros from it. Parse walks the text
 * with TextLine, recognises block starts with SubName and throws MacroError with a line number at
 * the first breach of the rules. Append and Remove edit a copy of the text and parse it again as a
 * new project that then replaces this one, so text and macros stay in step and a failed edit
 * changes nothing. Load and Save convert between this text and UTF-8 bytes.
 */
#include "platform/macro/MacroProject.h"

#include "platform/macro/MacroStatement.h"

#include "platform/Folders.h"
#include "platform/ReplacingFile.h"
#include "platform/Utf.h"

#include <fstream>
#include <iterator>
#include <optional>

namespace platform::macro {

namespace {

// Returns a view into the same characters, so the text behind it must outlive the result.
std::wstring_view Trimmed(std::wstring_view text) {
    while (!text.empty() && (text.front() == L' ' || text.front() == L'\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == L' ' || text.back() == L'\t'))
        text.remove_suffix(1);
    return text;
}

// The name of a "Sub Name()" line, or empty.
std::wstring SubName(std::wstring_view line) {
    // Folding works character by character and keeps the length, so positions in lower fit line as
    // well. The size of 6 is "sub " and "()" together: "Sub Go()" has 8 characters, and 2 from
    // position 4 give "Go". "Sub ()" gives an empty name and so does not count as a Sub line.
    const std::wstring lower = FoldCase(line);
    if (lower.rfind(L"sub ", 0) != 0 || lower.size() < 6 || lower.substr(lower.size() - 2) != L"()")
        return {};
    return std::wstring(Trimmed(line.substr(4, line.size() - 6)));
}

[[noreturn]] void Fail(size_t line, const std::string& reason) {
    throw MacroError("line " + std::to_string(line) + ": " + reason);
}

// The lines of a project's text one after the other, without their line ends, with the offsets of
// each line's start and of the next line's.
class TextLine {
public:
    explicit TextLine(std::wstring_view text) : m_text(text) {}
    // Moves to the next line and gives false at the end. In "a\r\nb" the first line is "a" with
    // start 0 and next 3, the second "b" with start 3 and next 4. A line end that closes the text
    // adds no empty line after it.
    bool More() {
        if (m_next >= m_text.size())
            return false;
        m_start = m_next;
        size_t end = m_text.find(L'\n', m_start);
        m_next = end == std::wstring_view::npos ? m_text.size() : end + 1;
        if (end == std::wstring_view::npos)
            end = m_text.size();
        m_line = m_text.substr(m_start, end - m_start);
        if (!m_line.empty() && m_line.back() == L'\r')
            m_line.remove_suffix(1);
        return true;
    }
    std::wstring_view Line() const { return m_line; }
    size_t Start() const { return m_start; }
    size_t Next() const { return m_next; }

private:
    std::wstring_view m_text;
    std::wstring_view m_line;
    size_t m_start = 0;
    size_t m_next = 0;
};

} // namespace

MacroProject::MacroProject(std::wstring text) : m_text(std::move(text)) {
    Parse();
}

// Allows 1 to 255 characters: an ASCII letter, then letters, digits or underscores. A leading
// underscore is refused here, although member names in statements may have one.
bool MacroProject::IsMacroName(std::wstring_view name) {
    if (name.empty() || name.size() > 255)
        return false;
    for (size_t i = 0; i < name.size(); ++i) {
        const wchar_t c = name[i];
        const bool letter = (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z');
        if (!letter && (i == 0 || !((c >= L'0' && c <= L'9') || c == L'_')))
            return false;
    }
    return true;
}

void MacroProject::Parse() {
    m_macros.clear();
    // Points to the macro whose block is open, or is null between blocks. A macro is added only
    // while this is null, so a growing vector cannot leave it dangling.
    Macro* open = nullptr;
    size_t number = 0;
    for (TextLine next{m_text}; next.More();) {
        const std::wstring_view line = next.Line();
        ++number;
        // Measured before trimming, so leading and trailing blanks count towards the limit.
        if (line.size() > kMaxLineLength)
            Fail(number, "the line is too long");
        const std::wstring_view text = Trimmed(line);
        if (const std::wstring name = SubName(text); !name.empty()) {
            if (open)
                Fail(number, "a Sub begins inside another");
            if (!IsMacroName(name))
                Fail(number, "the macro's name is not a word");
            if (Find(name))
                Fail(number, "a second macro of that name");
            open = &m_macros.emplace_back(Macro{name, {}});
        } else if (FoldCase(text) == L"end sub") {
            if (!open)
                Fail(number, "End Sub without a Sub");
            open = nullptr;
        } else if (open) {
            // Blank lines and comments are kept as well. Statements are not parsed here, so a
            // malformed one shows only when the macro runs.
            open->lines.push_back({number, std::wstring(text)});
        } else if (!text.empty() && text.front() != L'\'') {
            Fail(number, "a statement outside a Sub");
        }
    }
    if (open)
        Fail(number, "the Sub " + WideToUtf8(open->name) + " has no End Sub");
}

MacroProject MacroProject::Load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw MacroError("cannot open " + file.string());
    std::string bytes;
    // One byte more than allowed is asked for: a file of exactly the limit still passes, while a
    // larger one fills the extra byte and is refused without being read further.
    bytes.resize(kMaxProjectBytes + 1);
    in.read(bytes.data(), std::streamsize(bytes.size()));
    bytes.resize(size_t(in.gcount()));
    if (bytes.size() > kMaxProjectBytes)
        throw MacroError(file.string() + " is too large for a macro project");
    try {
        // A parse error names only the line, so the file's name is put before it.
        return MacroProject(Utf8ToWide(bytes));
    } catch (const MacroError& error) {
        throw MacroError(file.string() + ", " + error.what());
    }
}

void MacroProject::Save(const std::filesystem::path& file) const {
    const std::string bytes = WideToUtf8(m_text);
    // A bare file name has no parent path, and then there is no folder to make.
    if (file.has_parent_path() && !CreateFolders(file.parent_path()))
        throw MacroError("cannot make the folder of " + file.string());
    if (!ReplaceFileContents(file, std::span(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size())))
        throw MacroError("cannot write " + file.string());
}

std::vector<std::wstring> MacroProject::MacroNames() const {
    std::vector<std::wstring> names;
    for (const Macro& macro : m_macros)
        names.push_back(macro.name);
    return names;
}

// The pointer refers into m_macros and is valid only until the project is changed or destroyed.
const Macro* MacroProject::Find(std::wstring_view name) const {
    const std::wstring wanted = FoldCase(name);
    for (const Macro& macro : m_macros)
        if (FoldCase(macro.name) == wanted)
            return &macro;
    return nullptr;
}

void MacroProject::Append(const std::wstring& name, const std::vector<std::wstring>& lines) {
    if (!IsMacroName(name))
        throw MacroError("the macro's name is not a word");
    if (Find(name))
        throw MacroError("a second macro of that name");
    std::wstring block;
    // Without this a last line that lacks its line end would run together with the new "Sub" line.
    if (!m_text.empty() && m_text.back() != L'\n')
        block += L"\r\n";
    block += L"Sub " + name + L"()\r\n";
    for (const std::wstring& line : lines) {
        // A line is one line: its own line ends would start statements of their own.
        std::wstring single;
        for (wchar_t c : line)
            if (c != L'\r' && c != L'\n')
                single += c;
        // Cut to the limit, because Parse would refuse the whole project for one longer line.
        block += single.substr(0, kMaxLineLength) + L"\r\n";
    }
    block += L"End Sub\r\n";
    std::wstring text = m_text + block;
    // Parsing the complete new text first means that a throw leaves this project as it was. A
    // recorded line "End Sub", for instance, closes the block early, and the real "End Sub" after
    // it is then refused.
    MacroProject checked(text);
    *this = std::move(checked);
}

// Notes where the wanted "Sub" line starts and erases from there to the start of the line after
// the next "End Sub". Blocks do not nest, so that "End Sub" is the macro's own. Text before and
// after the block is kept unchanged.
bool MacroProject::Remove(std::wstring_view name) {
    const std::wstring wanted = FoldCase(name);
    std::optional<size_t> begin;
    for (TextLine next{m_text}; next.More();) {
        const std::wstring_view text = Trimmed(next.Line());
        if (const std::wstring sub = SubName(text); !sub.empty()) {
            if (FoldCase(sub) == wanted)
                begin = next.Start();
        } else if (begin && FoldCase(text) == L"end sub") {
            std::wstring rest = m_text;
            rest.erase(*begin, next.Next() - *begin);
            *this = MacroProject(std::move(rest));
            return true;
        }
    }
    return false;
}

} // namespace platform::macro
