/*
 * Turns parsed macro statements into IDispatch calls on a root object. Run finds the macro, parses
 * its lines one at a time and hands each statement to RunStatement, which converts the arguments,
 * walks the member chain and makes the final call or property put. Enumeration names come from a
 * table that the constructor fills from the type library. Failures inside a statement travel as
 * StatementFailure exceptions, and Run turns them into a result that names the macro and the line.
 */
#include "platform/macro/MacroHost.h"

#include "platform/Utf.h"
#include "platform/com/Bstr.h"
#include "platform/com/OleVariant.h"

#include <cstdio>
#include <stdexcept>

namespace platform::macro {

namespace {

// A statement that failed, with the reason and the code.
struct StatementFailure {
    HRESULT hr;
    std::wstring reason;
};

std::wstring Hex(HRESULT hr) {
    wchar_t text[16];
    std::swprintf(text, std::size(text), L"0x%08X", unsigned(hr));
    return text;
}

// Releases an interface pointer at the end of a scope.
struct DispatchRef {
    IDispatch* object = nullptr;
    DispatchRef() = default;
    // Takes over a reference the caller already owns and adds none, so the caller must AddRef a
    // pointer that it also keeps or borrows.
    explicit DispatchRef(IDispatch* held) : object(held) {}
    DispatchRef(const DispatchRef&) = delete;
    DispatchRef& operator=(const DispatchRef&) = delete;
    ~DispatchRef() {
        if (object)
            object->Release();
    }
    // Releases the old object first, so the new one must already carry a reference of its own and
    // not depend on the old one to stay alive.
    void Reset(IDispatch* held) {
        if (object)
            object->Release();
        object = held;
    }
};

DISPID FindMember(IDispatch* object, const std::wstring& name) {
    const std::u16string utf16 = WideToUtf16(name);
    // The array points into utf16, which therefore has to live until GetIDsOfNames returns.
    const OLECHAR* names[] = {utf16.c_str()};
    DISPID id = DISPID_UNKNOWN;
    if (const HRESULT hr = object->GetIDsOfNames(IID_NULL, names, 1, 0, &id); FAILED(hr))
        throw StatementFailure{hr, L"unknown member \"" + name + L"\""};
    return id;
}

// Looks the member up by name, calls it and throws StatementFailure if either step fails. The
// arguments must already be in reverse order, and result may be null when no value is wanted.
void Invoke(IDispatch* object, const std::wstring& name, WORD flags, std::vector<VARIANT>& arguments,
            bool put, VARIANT* result) {
    const DISPID id = FindMember(object, name);
    // IDispatch wants the new value of a property put passed as a named argument with this id.
    // Other calls pass no named arguments.
    DISPID putId = DISPID_PROPERTYPUT;
    DISPPARAMS parameters{arguments.data(), put ? &putId : nullptr, UINT(arguments.size()), put ? 1u : 0u};
    EXCEPINFO exception{};
    UINT argumentError = 0;
    const HRESULT hr =
        object->Invoke(id, IID_NULL, 0, flags, &parameters, result, &exception, &argumentError);
    // The description is copied before its BSTR is freed. The caller of Invoke owns the three
    // strings, and freeing a null BSTR does nothing.
    std::wstring description = BstrToWide(exception.bstrDescription);
    SysFreeString(exception.bstrSource);
    SysFreeString(exception.bstrDescription);
    SysFreeString(exception.bstrHelpFile);
    if (FAILED(hr)) {
        std::wstring reason = name + L" failed";
        if (!description.empty())
            reason += L": " + description;
        // DISP_E_EXCEPTION says only that the callee raised an error, and scode has the actual
        // code. An scode that is no failure is passed over, so the code thrown is always a
        // failure, which Run relies on to stop.
        throw StatementFailure{hr == DISP_E_EXCEPTION && FAILED(exception.scode) ? exception.scode : hr,
                               reason};
    }
}

} // namespace

// The library is read here and not kept; the root gets a reference that the destructor gives back.
MacroHost::MacroHost(IDispatch* root, ITypeLib* library) : m_root(root) {
    if (m_root)
        m_root->AddRef();
    if (library)
        ReadEnumerations(library);
}

MacroHost::~MacroHost() {
    if (m_root)
        m_root->Release();
}

// Collects the constants of the library's enumerations as 32-bit integers under their folded
// names. Entries that cannot be read are skipped. When two enumerations share a constant name,
// emplace keeps the first value found.
void MacroHost::ReadEnumerations(ITypeLib* library) {
    for (UINT index = 0; index < library->GetTypeInfoCount(); ++index) {
        TYPEKIND kind{};
        ITypeInfo* info = nullptr;
        if (FAILED(library->GetTypeInfoType(index, &kind)) || kind != TKIND_ENUM ||
            FAILED(library->GetTypeInfo(index, &info)))
            continue;
        TYPEATTR* attributes = nullptr;
        if (SUCCEEDED(info->GetTypeAttr(&attributes))) {
            for (UINT var = 0; var < attributes->cVars; ++var) {
                VARDESC* description = nullptr;
                if (FAILED(info->GetVarDesc(var, &description)))
                    continue;
                BSTR name = nullptr;
                UINT count = 0;
                COleVariant value;
                if (SUCCEEDED(info->GetNames(description->memid, &name, 1, &count)) && count == 1 &&
                    description->lpvarValue && SUCCEEDED(value.ChangeType(VT_I4, description->lpvarValue)))
                    m_enumValues.emplace(FoldCase(BstrToWide(name)), value.lVal);
                SysFreeString(name);
                info->ReleaseVarDesc(description);
            }
            // The attributes belong to info and go back to it before info itself is released.
            info->ReleaseTypeAttr(attributes);
        }
        info->Release();
    }
}

// Checks the name before recording starts, so that a bad one is not discovered only at Stop;
// Append checks it again then. On failure reason is written and must not be null. The recorder
// refers to the project, which has to outlive it.
std::unique_ptr<MacroRecorder> MacroHost::CreateRecorder(MacroProject& project, const std::wstring& name,
                                                         std::wstring* reason) {
    if (!MacroProject::IsMacroName(name)) {
        *reason = L"\"" + name + L"\" is no macro name";
        return nullptr;
    }
    if (project.Find(name)) {
        *reason = L"a macro \"" + name + L"\" exists already";
        return nullptr;
    }
    return std::make_unique<MacroRecorder>(project, name);
}

void MacroHost::RunStatement(const MacroStatement& statement) {
    std::vector<COleVariant> values;
    for (const MacroValue& argument : statement.arguments) {
        if (const auto* integer = std::get_if<int32_t>(&argument))
            values.emplace_back(LONG(*integer));
        else if (const auto* number = std::get_if<double>(&argument))
            values.emplace_back(*number);
        else if (const auto* text = std::get_if<std::wstring>(&argument))
            values.emplace_back(text->c_str());
        else if (const auto* flag = std::get_if<bool>(&argument))
            values.emplace_back(LONG(*flag), VT_BOOL);
        else {
            // EnumName is the kind left after the four tests above. The lookup folds case, as the
            // table's keys do.
            const std::wstring& name = std::get<EnumName>(argument).name;
            const auto found = m_enumValues.find(FoldCase(name));
            if (found == m_enumValues.end())
                throw StatementFailure{DISP_E_TYPEMISMATCH, L"unknown name \"" + name + L"\""};
            values.emplace_back(found->second);
        }
    }
    // Invoke takes the arguments last first.
    std::vector<VARIANT> arguments(values.rbegin(), values.rend());

    // DispatchRef releases what it holds, so the borrowed root needs a reference of its own here.
    m_root->AddRef();
    DispatchRef object(m_root);
    // Follows the chain up to the member before the last. For "Document.Page.Title = 1" it gets
    // Document from the root and Page from that, and leaves Title for the put below. A single
    // member skips the loop and is called on the root.
    for (size_t i = 0; i + 1 < statement.members.size(); ++i) {
        std::vector<VARIANT> none;
        COleVariant result;
        Invoke(object.object, statement.members[i], DISPATCH_METHOD | DISPATCH_PROPERTYGET, none, false,
               &result);
        if (result.vt != VT_DISPATCH || !result.pdispVal)
            throw StatementFailure{DISP_E_TYPEMISMATCH, statement.members[i] + L" gives no object"};
        // The result releases its own reference at the end of this pass, so the object needs
        // another to last into the next one.
        result.pdispVal->AddRef();
        object.Reset(result.pdispVal);
    }
    COleVariant result;
    if (statement.isPut)
        Invoke(object.object, statement.members.back(), DISPATCH_PROPERTYPUT, arguments, true, nullptr);
    else
        Invoke(object.object, statement.members.back(), DISPATCH_METHOD | DISPATCH_PROPERTYGET, arguments,
               false, &result);
}

// Stops at the first line that fails; what earlier lines did stays done. Since a line is parsed
// only when its turn comes, a malformed line is reported after those before it have run.
MacroResult MacroHost::Run(const MacroProject& project, std::wstring_view macroName) {
    const std::wstring name(macroName);
    if (m_running)
        return {E_FAIL, L"Macro \"" + name + L"\" cannot start while another macro runs"};
    // Points into the project, which must not change until the loop below has ended.
    const Macro* macro = project.Find(name);
    if (!macro)
        return {DISP_E_MEMBERNOTFOUND, L"There is no macro \"" + name + L"\""};
    if (!m_root)
        return {E_POINTER, L"Macro \"" + name + L"\" has no object to run on"};
    // Set while statements run, so that a call back into Run from one of them is refused.
    m_running = true;
    MacroResult outcome;
    for (const MacroLine& line : macro->lines) {
        const std::wstring where =
            L"Macro \"" + macro->name + L"\", line " + std::to_wstring(line.number) + L": ";
        try {
            // Blank lines and comments parse to no statement and are passed over.
            if (const auto statement = ParseMacroStatement(line.text))
                RunStatement(*statement);
        } catch (const std::invalid_argument& error) {
            outcome = {E_INVALIDARG, where + Utf8ToWide(error.what())};
        } catch (const StatementFailure& failure) {
            outcome = {failure.hr, where + failure.reason + L" (" + Hex(failure.hr) + L")"};
        }
        if (FAILED(outcome.hr))
            break;
    }
    m_running = false;
    return outcome;
}

} // namespace platform::macro
