#pragma once
// The program's macro interpreter: runs the macros of a project by name on the host's root object,
// through IDispatch by member name, with the enumeration names of the type library it is given, and
// records new macros into a project. A macro runs modally: while one runs, no other starts.

#include "platform/com/TypeLib.h"
#include "platform/com/Unknown.h"
#include "platform/macro/MacroProject.h"
#include "platform/macro/MacroStatement.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform::macro {

// S_OK, or the failure with a text that names the macro and the line.
struct MacroResult {
    HRESULT hr = S_OK;
    std::wstring message;
};

// Lines of one new macro; Stop appends it to the project.
class MacroRecorder {
public:
    MacroRecorder(MacroProject& project, std::wstring name) : m_project(project), m_name(std::move(name)) {}

    void RecordLine(std::wstring line) { m_lines.push_back(std::move(line)); }
    // Throws MacroError when the project cannot take the macro.
    void Stop() { m_project.Append(m_name, m_lines); }
    const std::vector<std::wstring>& Lines() const { return m_lines; }

private:
    MacroProject& m_project;
    std::wstring m_name;
    std::vector<std::wstring> m_lines;
};

class MacroHost {
public:
    // Holds a reference of each; the library may be null (then no enumeration names).
    MacroHost(IDispatch* root, ITypeLib* library);
    ~MacroHost();
    MacroHost(const MacroHost&) = delete;
    MacroHost& operator=(const MacroHost&) = delete;

    MacroResult Run(const MacroProject& project, std::wstring_view macroName);
    bool IsRunning() const { return m_running; }
    // Null with the reason when the name is not a word or is taken.
    std::unique_ptr<MacroRecorder> CreateRecorder(MacroProject& project, const std::wstring& name,
                                                  std::wstring* reason);

private:
    void RunStatement(const MacroStatement& statement);
    void ReadEnumerations(ITypeLib* library);

    IDispatch* m_root;
    std::map<std::wstring, LONG> m_enumValues;
    bool m_running = false;
};

} // namespace platform::macro
