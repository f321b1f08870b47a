#include "devices/framework/Properties.h"

#include "devices/framework/Device.h"
#include "foundation/LErrorPtr.h"
#include "foundation/LMessageManager.h"
#include "platform/Utf.h"
#include "platform/com/Bstr.h"
#include "platform/com/TypeLib.h"

#include <cctype>
#include <charconv>
#include <cwctype>
#include <stdexcept>

namespace {

// The system default locale, in which every call is made.
constexpr LCID kLocale = 0x800;
constexpr const wchar_t* kUnitSuffix = L"_Unit";
constexpr const wchar_t* kChoicesSuffix = L"_Choices";

void ThrowIfFailed(HRESULT result, const wchar_t* unit, int line) {
    if (FAILED(result))
        throw CLErrorPtr(CLMessageManager::GetInstance()->AddErrorGeneral(DWORD(result), unit, line));
}

bool EndsWith(const CString& text, const wchar_t* end) {
    const std::wstring_view whole(text.Str());
    const std::wstring_view tail(end);
    return whole.size() >= tail.size() && whole.substr(whole.size() - tail.size()) == tail;
}

CString WithoutSuffix(const CString& text, const wchar_t* suffix) {
    return CString(text.Str().substr(0, text.Str().size() - std::wstring_view(suffix).size()).c_str());
}

// The text read as strtod reads it in the C locale, after the first "," became "."; 0 without a number.
double ReadDecimal(const CString& text) {
    std::string narrow = platform::WideToUtf8(text.Str());
    if (const size_t comma = narrow.find(','); comma != std::string::npos)
        narrow[comma] = '.';
    size_t start = 0;
    while (start < narrow.size() && std::isspace(static_cast<unsigned char>(narrow[start])))
        ++start;
    if (start < narrow.size() && narrow[start] == '+')
        ++start;
    double value = 0.0;
    const auto [end, error] = std::from_chars(narrow.data() + start, narrow.data() + narrow.size(), value);
    return error == std::errc() ? value : 0.0;
}

[[noreturn]] void ThrowNoDevice(const CString& text) {
    throw CLErrorPtr(CLMessageManager::GetInstance()->AddGenericError(
        L"\"" + text + L"\" names no device of the hardware tree", L"Property", __LINE__));
}

// The type information and one function description of it, released in the right order.
class CTypeInfoReader {
public:
    explicit CTypeInfoReader(IDispatch& dispatch) {
        ThrowIfFailed(dispatch.GetTypeInfo(0, kLocale, &m_typeInfo), L"Properties", __LINE__);
        ThrowIfFailed(m_typeInfo->GetTypeAttr(&m_attributes), L"Properties", __LINE__);
    }
    CTypeInfoReader(const CTypeInfoReader&) = delete;
    CTypeInfoReader& operator=(const CTypeInfoReader&) = delete;
    ~CTypeInfoReader() {
        if (m_attributes)
            m_typeInfo->ReleaseTypeAttr(m_attributes);
        if (m_typeInfo)
            m_typeInfo->Release();
    }

    UINT GetFunctionCount() const { return m_attributes->cFuncs; }
    // Calls visit(description, name) for the function at the index.
    template <class Visit> void VisitFunction(UINT index, Visit&& visit) const {
        FUNCDESC* function = nullptr;
        ThrowIfFailed(m_typeInfo->GetFuncDesc(index, &function), L"Properties", __LINE__);
        BSTR name = nullptr;
        const HRESULT named = m_typeInfo->GetDocumentation(function->memid, &name, nullptr, nullptr, nullptr);
        const CString text(platform::BstrToWide(name).c_str());
        SysFreeString(name);
        try {
            ThrowIfFailed(named, L"Properties", __LINE__);
            visit(*function, text);
        } catch (...) {
            m_typeInfo->ReleaseFuncDesc(function);
            throw;
        }
        m_typeInfo->ReleaseFuncDesc(function);
    }

private:
    ITypeInfo* m_typeInfo = nullptr;
    TYPEATTR* m_attributes = nullptr;
};

} // namespace

CProperty::CProperty(IDispatch* dispatch) : m_pDispatch(dispatch) {
    m_pDispatch->AddRef();
}

CProperty::~CProperty() {
    m_pDispatch->Release();
}

HRESULT CProperty::GetDispId(const CString& member, DISPID& id) const {
    const std::u16string name = platform::WideToUtf16(member.Str());
    const OLECHAR* names[] = {name.c_str()};
    return m_pDispatch->GetIDsOfNames(IID_NULL, names, 1, kLocale, &id);
}

CLVariant CProperty::Read(const CString& member) const {
    DISPID id = DISPID_UNKNOWN;
    ThrowIfFailed(GetDispId(member, id), L"Property", __LINE__);
    DISPPARAMS none = {nullptr, nullptr, 0, 0};
    VARIANT result;
    VariantInit(&result);
    ThrowIfFailed(
        m_pDispatch->Invoke(id, IID_NULL, kLocale, DISPATCH_PROPERTYGET, &none, &result, nullptr, nullptr),
        L"Property", __LINE__);
    CLVariant value(result);
    VariantClear(&result);
    return value;
}

void CProperty::Write(const VARIANT& value) const {
    DISPID id = DISPID_UNKNOWN;
    ThrowIfFailed(GetDispId(m_name, id), L"Property", __LINE__);
    VARIANT argument = value;
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS parameters = {&argument, &named, 1, 1};
    ThrowIfFailed(m_pDispatch->Invoke(id, IID_NULL, kLocale, DISPATCH_PROPERTYPUT, &parameters, nullptr,
                                      nullptr, nullptr),
                  L"Property", __LINE__);
}

CLVariant CProperty::GetValue() const {
    try {
        return Read(m_name);
    } catch (const CLErrorPtr& error) {
        error.GetMessage()->Show();
        return CLVariant();
    }
}

CString CProperty::GetUnit() const {
    DISPID id = DISPID_UNKNOWN;
    if (FAILED(GetDispId(m_name + kUnitSuffix, id)))
        return CString();
    return Read(m_name + kUnitSuffix).GetAsString();
}

void CProperty::GetChoices(CPropertyChoices& choices) const {
    CLVariant list = Read(m_name + kChoicesSuffix);
    choices.SetFromVariant(list);
}

CString CProperty::GetValueText() const {
    const CLVariant value = GetValue();
    if (!m_bHasChoices)
        return value.vt == VT_DISPATCH ? CString() : value.GetAsString();
    CPropertyChoices choices;
    GetChoices(choices);
    return choices.AllValuesDefined() ? choices.TextOfValue(value) : choices.MatchText(value.GetAsString());
}

COleVariant CProperty::Converted(const CString& text, VARTYPE type) const {
    switch (type) {
    case VT_I4:
        return COleVariant(ReadLeadingInteger(text.Str()), VT_I4);
    case VT_R8:
        return COleVariant(ReadDecimal(text));
    case VT_BSTR:
        return COleVariant(text);
    case VT_DISPATCH: {
        // A choice carries the device's handle, which only a live device of this run answers to.
        const LONG handle = ReadLeadingInteger(text.Str());
        COleVariant object;
        object.vt = VT_DISPATCH;
        object.pdispVal = nullptr;
        if (handle == -1)
            return object;
        CDevice* device = CDevice::FromHandle(handle);
        if (!device || device->IsOrphaned())
            ThrowNoDevice(text);
        object.pdispVal = device->GetDispatch();
        object.pdispVal->AddRef();
        return object;
    }
    default: {
        COleVariant zero;
        zero.vt = type;
        return zero;
    }
    }
}

bool CProperty::SetValueFromText(const CString& text) {
    try {
        const CLVariant current = Read(m_name);
        CString written = text;
        if (m_bHasChoices) {
            CPropertyChoices choices;
            GetChoices(choices);
            if (choices.AllValuesDefined())
                written = choices.ValueOfText(text);
        }
        Write(Converted(written, current.vt));
        return true;
    } catch (const CLErrorPtr& error) {
        error.GetMessage()->Show();
        return false;
    }
}

bool CProperties::IsPropertyMember(const FUNCDESC& function, const CString& name) {
    return function.invkind == INVOKE_PROPERTYGET && function.cParams == 0 && !EndsWith(name, kUnitSuffix) &&
           !EndsWith(name, kChoicesSuffix) && name != L"ID" && !EndsWith(name, L"SubNodes") &&
           !EndsWith(name, L"RefCount") && !EndsWith(name, L"Calibrateable");
}

bool CProperties::ReadFrom(CBase& object) {
    IDispatch* dispatch = nullptr;
    try {
        ThrowIfFailed(
            object.GetDispatch()->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch)),
            L"Properties", __LINE__);
        const CTypeInfoReader reader(*dispatch);
        for (UINT i = 0; i < reader.GetFunctionCount(); ++i)
            reader.VisitFunction(i, [&](const FUNCDESC& function, const CString& name) {
                if (!IsPropertyMember(function, name))
                    return;
                m_properties.push_back(std::make_unique<CProperty>(dispatch));
                m_properties.back()->SetName(name);
            });
        for (UINT i = 0; i < reader.GetFunctionCount(); ++i)
            reader.VisitFunction(i, [&](const FUNCDESC& function, const CString& name) {
                if (function.invkind == INVOKE_PROPERTYPUT && FindByName(name) >= 0)
                    GetAt(FindByName(name)).SetWritable(true);
                if (EndsWith(name, kChoicesSuffix)) {
                    const LONG index = FindByName(WithoutSuffix(name, kChoicesSuffix));
                    if (index >= 0)
                        GetAt(index).SetHasChoices(true);
                }
            });
    } catch (const CLErrorPtr& error) {
        error.GetMessage()->Show();
    }
    if (dispatch)
        dispatch->Release();
    return true;
}

LONG CProperties::FindByName(const CString& name) const {
    for (size_t i = 0; i < m_properties.size(); ++i)
        if (m_properties[i]->GetName() == name)
            return LONG(i);
    return -1;
}

CProperty& CProperties::GetAt(LONG index) const {
    if (index < 0 || index >= GetSize())
        throw std::invalid_argument("property index out of range");
    return *m_properties[size_t(index)];
}
