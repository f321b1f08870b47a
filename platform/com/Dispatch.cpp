#include "platform/com/Dispatch.h"

#include "platform/com/ErrorInfo.h"
#include "platform/com/TypeLibTables.h"
#include "platform/com/ValueSize.h"

#include <cstring>
#include <new>

namespace platform::com {
namespace {

bool IsMissing(const VARIANT& argument) {
    return argument.vt == VT_ERROR && argument.scode == DISP_E_PARAMNOTFOUND;
}

void MarkMissing(VARIANT& argument) {
    argument.vt = VT_ERROR;
    argument.scode = DISP_E_PARAMNOTFOUND;
}

// An owned copy of an object argument as the other object type: a dispatch parameter takes an
// unknown that answers IDispatch, an unknown parameter any object.
HRESULT ConvertObject(const VARIANT& value, VARTYPE type, VARIANT& argument) {
    argument.vt = type;
    if (!value.punkVal)
        return S_OK;
    if (type == VT_UNKNOWN) {
        value.punkVal->AddRef();
        argument.punkVal = value.punkVal;
        return S_OK;
    }
    return FAILED(value.punkVal->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&argument.pdispVal)))
               ? DISP_E_TYPEMISMATCH
               : S_OK;
}

// The record a by-reference record argument points to, directly or through a referenced VARIANT.
bool CallersRecord(const VARIANT& reference, void*& record, IRecordInfo*& recordInfo);

// The arguments of one call, matched with the member's parameters and converted to their types. The
// frame owns every value it prepared and frees what was not handed over.
class CallFrame {
public:
    CallFrame(const MemberInfo& member, DISPPARAMS& parameters)
        : m_member(member), m_parameters(parameters), m_result(ResultParam(member)),
          m_inputs(member.params.size() - (m_result ? 1 : 0)), m_arguments(member.params.size()),
          m_scratch(member.params.size()), m_targets(member.params.size(), nullptr) {
        for (VARIANT& argument : m_arguments)
            VariantInit(&argument);
        for (VARIANT& scratch : m_scratch)
            VariantInit(&scratch);
    }
    ~CallFrame() {
        for (VARIANT& argument : m_arguments)
            VariantClear(&argument);
        for (VARIANT& scratch : m_scratch)
            VariantClear(&scratch);
    }
    CallFrame(const CallFrame&) = delete;
    CallFrame& operator=(const CallFrame&) = delete;

    // On failure, argumentError (when given) names the offending argument's index in rgvarg.
    HRESULT Prepare(UINT* argumentError);
    VARIANT* Arguments() { return m_arguments.data(); }
    // Hands the [out] values to the caller's references and the [retval] to the result.
    void Deliver(VARIANT* result);

private:
    HRESULT Match(std::vector<int>& sources, UINT* argumentError) const;
    HRESULT FillLeftOut(size_t index);
    HRESULT Convert(size_t index, VARIANT& given);
    HRESULT ConvertRecordReference(size_t index, VARIANT& given);
    // The record a by-reference argument points at, directly or through a referenced VARIANT.

    const MemberInfo& m_member;
    DISPPARAMS& m_parameters;
    const ParamInfo* m_result;
    const size_t m_inputs;
    std::vector<VARIANT> m_arguments;
    // Values a VARIANT* parameter points at when the caller gave none of its own.
    std::vector<VARIANT> m_scratch;
    // The caller's reference that receives an [out] value.
    std::vector<VARIANT*> m_targets;
};

HRESULT CallFrame::Match(std::vector<int>& sources, UINT* argumentError) const {
    const UINT named = m_parameters.cNamedArgs;
    const UINT positional = m_parameters.cArgs - named;
    if (positional > m_inputs)
        return DISP_E_BADPARAMCOUNT;
    for (UINT i = 0; i < positional; ++i)
        sources[i] = int(m_parameters.cArgs - 1 - i);
    const bool isPut = m_member.kind == INVOKE_PROPERTYPUT || m_member.kind == INVOKE_PROPERTYPUTREF;
    for (UINT j = 0; j < named; ++j) {
        const DISPID id = m_parameters.rgdispidNamedArgs[j];
        size_t target = m_inputs;
        if (id == DISPID_PROPERTYPUT && isPut && m_inputs > 0)
            target = m_inputs - 1;
        else if (id >= 0 && size_t(id) < m_inputs)
            target = size_t(id);
        if (target == m_inputs || sources[target] != -1) {
            if (argumentError)
                *argumentError = j;
            return DISP_E_PARAMNOTFOUND;
        }
        sources[target] = int(j);
    }
    size_t required = 0;
    for (size_t i = 0; i < m_inputs; ++i)
        if (!(m_member.params[i].flags & (PARAMFLAG_FOPT | PARAMFLAG_FHASDEFAULT)))
            required = i + 1;
    if (named == 0 && positional < required)
        return DISP_E_BADPARAMCOUNT;
    return S_OK;
}

HRESULT CallFrame::Prepare(UINT* argumentError) {
    if (m_parameters.cNamedArgs > m_parameters.cArgs || (m_parameters.cArgs && !m_parameters.rgvarg) ||
        (m_parameters.cNamedArgs && !m_parameters.rgdispidNamedArgs))
        return E_INVALIDARG;
    std::vector<int> sources(m_inputs, -1);
    HRESULT hr = Match(sources, argumentError);
    if (FAILED(hr))
        return hr;
    for (size_t i = 0; i < m_inputs; ++i) {
        const bool leftOut = sources[i] == -1 || IsMissing(m_parameters.rgvarg[sources[i]]);
        hr = leftOut ? FillLeftOut(i) : Convert(i, m_parameters.rgvarg[sources[i]]);
        if (FAILED(hr)) {
            if (argumentError && !leftOut)
                *argumentError = UINT(sources[i]);
            return hr;
        }
    }
    if (m_result && m_result->type == (VT_BYREF | VT_VARIANT)) {
        // A VARIANT result is written into a scratch value the member receives by pointer.
        m_arguments[m_inputs].vt = m_result->type;
        m_arguments[m_inputs].pvarVal = &m_scratch[m_inputs];
    } else if (m_result) {
        m_arguments[m_inputs].vt = m_result->type & ~VT_BYREF;
    }
    return S_OK;
}

HRESULT CallFrame::FillLeftOut(size_t index) {
    const ParamInfo& param = m_member.params[index];
    if (!(param.flags & (PARAMFLAG_FOPT | PARAMFLAG_FHASDEFAULT)))
        return DISP_E_PARAMNOTOPTIONAL;
    VARIANT& argument = m_arguments[index];
    if (param.type == (VT_BYREF | VT_VARIANT)) {
        MarkMissing(m_scratch[index]);
        argument.vt = param.type;
        argument.pvarVal = &m_scratch[index];
        return S_OK;
    }
    if (param.type & VT_BYREF) {
        argument.vt = param.type & ~VT_BYREF;
        return S_OK;
    }
    if (!param.defaultValue) {
        if (param.type == VT_VARIANT)
            MarkMissing(argument);
        else
            argument.vt = param.type;
        return S_OK;
    }
    VARIANT text;
    VariantInit(&text);
    text.vt = VT_BSTR;
    text.bstrVal = SysAllocString(param.defaultValue);
    if (!text.bstrVal)
        return E_OUTOFMEMORY;
    const HRESULT hr = param.type == VT_VARIANT ? VariantCopy(&argument, &text)
                                                : VariantChangeType(&argument, &text, 0, param.type);
    VariantClear(&text);
    return hr;
}

HRESULT CallFrame::Convert(size_t index, VARIANT& given) {
    const VARTYPE type = m_member.params[index].type;
    VARIANT& argument = m_arguments[index];
    if (type == VT_VARIANT)
        return VariantCopyInd(&argument, &given);
    if (type == (VT_BYREF | VT_VARIANT)) {
        if (given.vt == type) {
            argument = given;
            return S_OK;
        }
        const HRESULT hr = VariantCopyInd(&m_scratch[index], &given);
        argument.vt = type;
        argument.pvarVal = &m_scratch[index];
        return hr;
    }
    if (type == (VT_BYREF | VT_RECORD))
        return ConvertRecordReference(index, given);
    if (type & VT_BYREF) {
        if ((given.vt != type && given.vt != (VT_BYREF | VT_VARIANT)) || !given.byref)
            return DISP_E_TYPEMISMATCH;
        m_targets[index] = &given;
        argument.vt = type & ~VT_BYREF;
        // An [in, out] parameter starts from a copy of the caller's value; a pure [out] one from zero.
        if (!(m_member.params[index].flags & PARAMFLAG_FIN))
            return S_OK;
        const HRESULT hr = VariantChangeType(&argument, &given, 0, type & ~VT_BYREF);
        return hr == E_INVALIDARG || hr == DISP_E_BADVARTYPE ? DISP_E_TYPEMISMATCH : hr;
    }
    VARIANT value;
    if (!DereferenceVariant(given, value))
        return DISP_E_TYPEMISMATCH;
    if (type & VT_ARRAY)
        return value.vt == type ? VariantCopy(&argument, &value) : DISP_E_TYPEMISMATCH;
    const bool objects = (type == VT_DISPATCH || type == VT_UNKNOWN);
    if (objects && (value.vt == VT_DISPATCH || value.vt == VT_UNKNOWN) && value.vt != type)
        return ConvertObject(value, type, argument);
    const HRESULT hr = VariantChangeType(&argument, &value, 0, type);
    return hr == E_INVALIDARG || hr == DISP_E_BADVARTYPE ? DISP_E_TYPEMISMATCH : hr;
}

HRESULT CallFrame::ConvertRecordReference(size_t index, VARIANT& given) {
    const ParamInfo& param = m_member.params[index];
    void* record = nullptr;
    IRecordInfo* recordInfo = nullptr;
    if (!CallersRecord(given, record, recordInfo) || !param.record)
        return DISP_E_TYPEMISMATCH;
    GUID guid{};
    if (FAILED(recordInfo->GetGuid(&guid)) || !(guid == *param.record))
        return DISP_E_TYPEMISMATCH;
    VARIANT& argument = m_arguments[index];
    if (param.flags & PARAMFLAG_FIN) {
        const HRESULT hr = recordInfo->RecordCreateCopy(record, &argument.pvRecord);
        if (FAILED(hr))
            return hr;
    } else if (!(argument.pvRecord = recordInfo->RecordCreate())) {
        return E_OUTOFMEMORY;
    }
    recordInfo->AddRef();
    argument.pRecInfo = recordInfo;
    argument.vt = VT_RECORD;
    m_targets[index] = &given;
    return S_OK;
}

bool CallersRecord(const VARIANT& reference, void*& record, IRecordInfo*& recordInfo) {
    const VARIANT* holder = &reference;
    if (reference.vt == (VT_BYREF | VT_VARIANT)) {
        if (!reference.pvarVal || reference.pvarVal->vt != VT_RECORD)
            return false;
        holder = reference.pvarVal;
    } else if (reference.vt != (VT_BYREF | VT_RECORD)) {
        return false;
    }
    record = holder->pvRecord;
    recordInfo = holder->pRecInfo;
    return record && recordInfo;
}

} // namespace

void StoreThroughReference(VARIANT& reference, VARIANT& value) {
    if (value.vt == VT_RECORD) {
        // The member's copy goes back into the caller's record, which keeps its memory.
        void* record = nullptr;
        IRecordInfo* recordInfo = nullptr;
        if (CallersRecord(reference, record, recordInfo))
            recordInfo->RecordCopy(value.pvRecord, record);
        VariantClear(&value);
        return;
    }
    if (reference.vt == (VT_BYREF | VT_VARIANT)) {
        VariantClear(reference.pvarVal);
        *reference.pvarVal = value;
    } else {
        VARIANT old;
        if (DereferenceVariant(reference, old))
            VariantClear(&old);
        const ULONG size = (value.vt & VT_ARRAY) ? ULONG(sizeof(SAFEARRAY*)) : ValueSize(value.vt);
        std::memcpy(reference.byref, &value.llVal, size);
    }
    VariantInit(&value);
}

namespace {

void CallFrame::Deliver(VARIANT* result) {
    for (size_t i = 0; i < m_inputs; ++i)
        if (m_targets[i])
            StoreThroughReference(*m_targets[i], m_arguments[i]);
    if (!result)
        return;
    VariantInit(result);
    if (m_result) {
        VARIANT& value =
            m_arguments[m_inputs].vt == (VT_BYREF | VT_VARIANT) ? m_scratch[m_inputs] : m_arguments[m_inputs];
        *result = value;
        VariantInit(&value);
    }
}

// Moves the thread's error information into the caller's EXCEPINFO.
void FillException(EXCEPINFO* exception, HRESULT failure) {
    if (!exception)
        return;
    *exception = EXCEPINFO{};
    exception->scode = failure;
    CComPtr<IErrorInfo> errorInfo;
    if (GetErrorInfo(0, errorInfo.Put()) != S_OK)
        return;
    errorInfo->GetSource(&exception->bstrSource);
    errorInfo->GetDescription(&exception->bstrDescription);
    errorInfo->GetHelpFile(&exception->bstrHelpFile);
    errorInfo->GetHelpContext(&exception->dwHelpContext);
}

HRESULT CallMember(const DispatchEntry& entry, void* object, VARIANT* arguments) {
    try {
        return entry.call(object, arguments);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        // No exception crosses the interface.
        return E_UNEXPECTED;
    }
}

const OLECHAR* KindName(INVOKEKIND kind) {
    switch (kind) {
    case INVOKE_PROPERTYGET:
        return u" (get)";
    case INVOKE_PROPERTYPUT:
        return u" (put)";
    case INVOKE_PROPERTYPUTREF:
        return u" (putref)";
    default:
        return u"";
    }
}

} // namespace

TypeInfoHolder::TypeInfoHolder(const GUID& libid, WORD major, WORD minor, const IID& iid,
                               std::span<const DispatchEntry> dispatchTable)
    : m_libid(libid), m_major(major), m_minor(minor), m_iid(iid), m_dispatchTable(dispatchTable) {}

TypeInfoHolder::~TypeInfoHolder() {
    if (m_typeInfo)
        m_typeInfo->Release();
}

bool TypeInfoHolder::Resolve() {
    std::lock_guard lock(m_lock);
    if (m_typeInfo)
        return true;
    const TypeLibInfo* library = FindRegisteredLibrary(m_libid, m_major, m_minor);
    const InterfaceInfo* info = library ? FindInterface(*library, m_iid) : nullptr;
    if (!info)
        return false;
    CComPtr<ITypeLib> typeLib;
    if (FAILED(CreateTypeLib(*library, typeLib.Put())) ||
        FAILED(typeLib->GetTypeInfoOfGuid(m_iid, &m_typeInfo)))
        return false;
    try {
        m_members = AllMembers(*info);
    } catch (const std::bad_alloc&) {
        m_typeInfo->Release();
        m_typeInfo = nullptr;
        return false;
    }
    return true;
}

std::span<const MemberInfo* const> TypeInfoHolder::Members() {
    if (!Resolve())
        return {};
    return m_members;
}

const DispatchEntry* TypeInfoHolder::EntryFor(const MemberInfo& member) const {
    for (const DispatchEntry& entry : m_dispatchTable)
        if (entry.dispid == member.dispid && entry.kind == member.kind)
            return &entry;
    return nullptr;
}

std::u16string TypeInfoHolder::CheckDispatchTable() {
    if (!Resolve())
        return u"the interface is not in a registered library";
    for (const MemberInfo* member : m_members) {
        const DispatchEntry* entry = EntryFor(*member);
        if (!entry)
            return std::u16string(member->name) + KindName(member->kind) + u" has no dispatch entry";
        if (entry->argumentCount != member->params.size())
            return std::u16string(member->name) + KindName(member->kind) +
                   u" takes another number of arguments";
    }
    for (const DispatchEntry& entry : m_dispatchTable) {
        bool found = false;
        for (const MemberInfo* member : m_members)
            found = found || (member->dispid == entry.dispid && member->kind == entry.kind);
        if (!found)
            return u"a dispatch entry names no member";
    }
    return {};
}

HRESULT TypeInfoHolder::GetTypeInfoCount(UINT* count) const {
    if (!count)
        return E_POINTER;
    *count = 1;
    return S_OK;
}

HRESULT TypeInfoHolder::GetTypeInfo(UINT index, LCID, ITypeInfo** typeInfo) {
    if (!typeInfo)
        return E_POINTER;
    *typeInfo = nullptr;
    if (index != 0)
        return DISP_E_BADINDEX;
    if (!Resolve())
        return TYPE_E_LIBNOTREGISTERED;
    m_typeInfo->AddRef();
    *typeInfo = m_typeInfo;
    return S_OK;
}

HRESULT TypeInfoHolder::GetIDsOfNames(REFIID iid, const OLECHAR* const* names, UINT count, LCID,
                                      DISPID* dispids) {
    if (iid != IID_NULL)
        return DISP_E_UNKNOWNINTERFACE;
    if (!Resolve())
        return TYPE_E_LIBNOTREGISTERED;
    return m_typeInfo->GetIDsOfNames(names, count, dispids);
}

HRESULT TypeInfoHolder::Invoke(void* object, DISPID dispid, REFIID iid, LCID, WORD flags,
                               DISPPARAMS* parameters, VARIANT* result, EXCEPINFO* exception,
                               UINT* argumentError) {
    SetErrorInfo(0, nullptr);
    if (iid != IID_NULL)
        return DISP_E_UNKNOWNINTERFACE;
    if (!parameters)
        return E_INVALIDARG;
    if (!Resolve())
        return TYPE_E_LIBNOTREGISTERED;
    auto find = [&](INVOKEKIND kind) -> const MemberInfo* {
        for (const MemberInfo* member : m_members)
            if (member->dispid == dispid && member->kind == kind)
                return member;
        return nullptr;
    };
    const MemberInfo* member = nullptr;
    for (const INVOKEKIND kind : {INVOKE_FUNC, INVOKE_PROPERTYGET, INVOKE_PROPERTYPUT, INVOKE_PROPERTYPUTREF})
        if (!member && (flags & WORD(kind)))
            member = find(kind);
    const DispatchEntry* entry = member ? EntryFor(*member) : nullptr;
    if (!entry || entry->argumentCount != member->params.size())
        return DISP_E_MEMBERNOTFOUND;
    try {
        CallFrame frame(*member, *parameters);
        HRESULT hr = frame.Prepare(argumentError);
        if (FAILED(hr))
            return hr;
        hr = CallMember(*entry, object, frame.Arguments());
        if (FAILED(hr)) {
            FillException(exception, hr);
            return DISP_E_EXCEPTION;
        }
        frame.Deliver(result);
        return hr;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

} // namespace platform::com
