#include "platform/com/TypeLib.h"

#include "platform/com/ComObject.h"
#include "platform/com/TypeLibTables.h"
#include "platform/com/ValueSize.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

namespace platform::com {

bool NamesEqual(const OLECHAR* a, const OLECHAR* b) {
    auto lower = [](OLECHAR c) { return c >= u'A' && c <= u'Z' ? OLECHAR(c - u'A' + u'a') : c; };
    for (; *a && *b; ++a, ++b)
        if (lower(*a) != lower(*b))
            return false;
    return *a == *b;
}

namespace {

std::mutex g_registryLock;
std::vector<const TypeLibInfo*> g_registry;

} // namespace

const TypeLibInfo* FindRegisteredLibrary(const GUID& libid, WORD major, WORD minor) {
    std::lock_guard lock(g_registryLock);
    for (const TypeLibInfo* library : g_registry)
        if (library->libid == libid && library->majorVersion == major && library->minorVersion >= minor)
            return library;
    return nullptr;
}

void RegisterTypeLibrary(const TypeLibInfo& library) {
    UnregisterTypeLibrary(library.libid, library.majorVersion, library.minorVersion);
    std::lock_guard lock(g_registryLock);
    g_registry.push_back(&library);
}

void UnregisterTypeLibrary(const GUID& libid, WORD major, WORD minor) {
    std::lock_guard lock(g_registryLock);
    std::erase_if(g_registry, [&](const TypeLibInfo* library) {
        return library->libid == libid && library->majorVersion == major && library->minorVersion == minor;
    });
}

const InterfaceInfo* FindInterface(const TypeLibInfo& library, const IID& iid) {
    for (const InterfaceInfo* info : library.interfaces)
        if (info->iid == iid)
            return info;
    return nullptr;
}

std::vector<const MemberInfo*> AllMembers(const InterfaceInfo& info) {
    std::vector<const MemberInfo*> members;
    if (info.base)
        members = AllMembers(*info.base);
    for (const MemberInfo& member : info.members)
        members.push_back(&member);
    return members;
}

const ParamInfo* ResultParam(const MemberInfo& member) {
    if (member.params.size() == 0)
        return nullptr;
    const ParamInfo& last = member.params[member.params.size() - 1];
    return (last.flags & PARAMFLAG_FRETVAL) ? &last : nullptr;
}

} // namespace platform::com

namespace {

using namespace platform::com;

HRESULT HandName(const OLECHAR* name, BSTR* result) {
    if (!result)
        return S_OK;
    *result = SysAllocString(name);
    return *result ? S_OK : E_OUTOFMEMORY;
}

// A field as a variant that shares its value (not owned).
VARIANT FieldView(const FieldInfo& field, const BYTE* record) {
    if (field.type == VT_VARIANT)
        return *reinterpret_cast<const VARIANT*>(record + field.offset);
    VARIANT view;
    VariantInit(&view);
    view.vt = field.type;
    std::memcpy(&view.llVal, record + field.offset, ValueSize(field.type));
    return view;
}

// Frees what the field owns and zeroes it.
void ClearField(const FieldInfo& field, BYTE* record) {
    VARIANT value = FieldView(field, record);
    VariantClear(&value);
    std::memset(record + field.offset, 0, ValueSize(field.type));
}

// Moves an owned value of the field's type into the (cleared) field.
void MoveIntoField(const FieldInfo& field, BYTE* record, const VARIANT& value) {
    if (field.type == VT_VARIANT)
        std::memcpy(record + field.offset, &value, sizeof value);
    else
        std::memcpy(record + field.offset, &value.llVal, ValueSize(field.type));
}

class TypeLibObject;

// Type information of one entry of a library: an interface, an enumeration, a record or a class.
class TypeInfoObject : public CComObjectRootEx<CComMultiThreadModel>, public ITypeInfo {
public:
    TypeInfoObject(ITypeLib* library, const TypeLibInfo& info, UINT index);
    virtual ~TypeInfoObject() = default;

    HRESULT InternalQueryInterface(REFIID iid, void** result) {
        static constexpr ComInterfaceEntry<TypeInfoObject> kMap[] = {
            ComInterface<TypeInfoObject, ITypeInfo>(IID_ITypeInfo)};
        return QueryInterfaceFromMap<TypeInfoObject>(this, kMap, iid, result);
    }

    HRESULT GetTypeAttr(TYPEATTR** attributes) override;
    HRESULT GetFuncDesc(UINT index, FUNCDESC** function) override;
    HRESULT GetVarDesc(UINT index, VARDESC** variable) override;
    HRESULT GetNames(MEMBERID member, BSTR* names, UINT maxNames, UINT* count) override;
    HRESULT GetRefTypeOfImplType(UINT index, HREFTYPE* reference) override;
    HRESULT GetImplTypeFlags(UINT index, INT* flags) override;
    HRESULT GetIDsOfNames(const OLECHAR* const* names, UINT count, MEMBERID* ids) override;
    HRESULT GetDocumentation(MEMBERID member, BSTR* name, BSTR* docString, DWORD* helpContext,
                             BSTR* helpFile) override;
    HRESULT GetRefTypeInfo(HREFTYPE reference, ITypeInfo** typeInfo) override;
    HRESULT GetContainingTypeLib(ITypeLib** library, UINT* index) override;
    void ReleaseTypeAttr(TYPEATTR* attributes) override { delete attributes; }
    void ReleaseFuncDesc(FUNCDESC* function) override { std::free(function); }
    void ReleaseVarDesc(VARDESC* variable) override { std::free(variable); }

private:
    // Names of the enumeration values or the record fields, by member id (their index).
    std::vector<const OLECHAR*> VariableNames() const;
    HREFTYPE IndexOfInterface(const InterfaceInfo* info) const;

    CComPtr<ITypeLib> m_library;
    const TypeLibInfo& m_info;
    const UINT m_index;
    TYPEKIND m_kind;
    const InterfaceInfo* m_interface = nullptr;
    const EnumInfo* m_enum = nullptr;
    const RecordInfoDesc* m_record = nullptr;
    const CoClassInfo* m_coclass = nullptr;
    std::vector<const MemberInfo*> m_members;
};

// The entries in index order: interfaces, enumerations, records, classes.
class TypeLibObject : public CComObjectRootEx<CComMultiThreadModel>, public ITypeLib {
public:
    explicit TypeLibObject(const TypeLibInfo& info) : m_info(info) {}
    virtual ~TypeLibObject() = default;

    HRESULT InternalQueryInterface(REFIID iid, void** result) {
        static constexpr ComInterfaceEntry<TypeLibObject> kMap[] = {
            ComInterface<TypeLibObject, ITypeLib>(IID_ITypeLib)};
        return QueryInterfaceFromMap<TypeLibObject>(this, kMap, iid, result);
    }

    UINT GetTypeInfoCount() override {
        return UINT(m_info.interfaces.size() + m_info.enums.size() + m_info.records.size() +
                    m_info.coclasses.size());
    }
    HRESULT GetTypeInfo(UINT index, ITypeInfo** typeInfo) override {
        if (!typeInfo)
            return E_INVALIDARG;
        *typeInfo = nullptr;
        if (index >= GetTypeInfoCount())
            return TYPE_E_ELEMENTNOTFOUND;
        *typeInfo = CComObject<TypeInfoObject>::Create(this, m_info, index);
        return *typeInfo ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT GetTypeInfoType(UINT index, TYPEKIND* kind) override {
        if (!kind)
            return E_INVALIDARG;
        if (index >= GetTypeInfoCount())
            return TYPE_E_ELEMENTNOTFOUND;
        *kind = KindOf(m_info, index);
        return S_OK;
    }
    HRESULT GetTypeInfoOfGuid(REFGUID guid, ITypeInfo** typeInfo) override {
        if (!typeInfo)
            return E_INVALIDARG;
        *typeInfo = nullptr;
        for (UINT index = 0; index < GetTypeInfoCount(); ++index)
            if (GuidOf(m_info, index) == guid)
                return GetTypeInfo(index, typeInfo);
        return TYPE_E_ELEMENTNOTFOUND;
    }
    HRESULT GetDocumentation(INT index, BSTR* name, BSTR* docString, DWORD* helpContext,
                             BSTR* helpFile) override {
        if (helpContext)
            *helpContext = 0;
        if (helpFile)
            *helpFile = nullptr;
        if (index == -1) {
            const HRESULT hr = HandName(m_info.name, name);
            return FAILED(hr) ? hr : HandName(m_info.helpString, docString);
        }
        if (docString)
            *docString = nullptr;
        if (index < 0 || UINT(index) >= GetTypeInfoCount())
            return TYPE_E_ELEMENTNOTFOUND;
        return HandName(NameOf(m_info, UINT(index)), name);
    }

    static TYPEKIND KindOf(const TypeLibInfo& info, UINT index) {
        if (index < info.interfaces.size())
            return TKIND_DISPATCH;
        index -= UINT(info.interfaces.size());
        if (index < info.enums.size())
            return TKIND_ENUM;
        index -= UINT(info.enums.size());
        return index < info.records.size() ? TKIND_RECORD : TKIND_COCLASS;
    }
    // The position of the entry within the list of its kind.
    static UINT PositionOf(const TypeLibInfo& info, UINT index) {
        switch (KindOf(info, index)) {
        case TKIND_DISPATCH:
            return index;
        case TKIND_ENUM:
            return index - UINT(info.interfaces.size());
        case TKIND_RECORD:
            return index - UINT(info.interfaces.size() + info.enums.size());
        default:
            return index - UINT(info.interfaces.size() + info.enums.size() + info.records.size());
        }
    }
    static GUID GuidOf(const TypeLibInfo& info, UINT index) {
        const UINT position = PositionOf(info, index);
        switch (KindOf(info, index)) {
        case TKIND_DISPATCH:
            return info.interfaces[position]->iid;
        case TKIND_ENUM:
            return info.enums[position]->guid;
        case TKIND_RECORD:
            return info.records[position]->guid;
        default:
            return info.coclasses[position]->clsid;
        }
    }
    static const OLECHAR* NameOf(const TypeLibInfo& info, UINT index) {
        const UINT position = PositionOf(info, index);
        switch (KindOf(info, index)) {
        case TKIND_DISPATCH:
            return info.interfaces[position]->name;
        case TKIND_ENUM:
            return info.enums[position]->name;
        case TKIND_RECORD:
            return info.records[position]->name;
        default:
            return info.coclasses[position]->name;
        }
    }

private:
    const TypeLibInfo& m_info;
};

TypeInfoObject::TypeInfoObject(ITypeLib* library, const TypeLibInfo& info, UINT index)
    : m_library(library), m_info(info), m_index(index), m_kind(TypeLibObject::KindOf(info, index)) {
    const UINT position = TypeLibObject::PositionOf(info, index);
    switch (m_kind) {
    case TKIND_DISPATCH:
        m_interface = info.interfaces[position];
        m_members = AllMembers(*m_interface);
        break;
    case TKIND_ENUM:
        m_enum = info.enums[position];
        break;
    case TKIND_RECORD:
        m_record = info.records[position];
        break;
    default:
        m_coclass = info.coclasses[position];
        break;
    }
}

std::vector<const OLECHAR*> TypeInfoObject::VariableNames() const {
    std::vector<const OLECHAR*> names;
    if (m_enum)
        for (const EnumValueInfo& value : m_enum->values)
            names.push_back(value.name);
    if (m_record)
        for (const FieldInfo& field : m_record->fields)
            names.push_back(field.name);
    return names;
}

HREFTYPE TypeInfoObject::IndexOfInterface(const InterfaceInfo* info) const {
    for (size_t index = 0; index < m_info.interfaces.size(); ++index)
        if (m_info.interfaces[index] == info)
            return HREFTYPE(index);
    return HREFTYPE(-1);
}

HRESULT TypeInfoObject::GetTypeAttr(TYPEATTR** attributes) {
    if (!attributes)
        return E_INVALIDARG;
    *attributes = new (std::nothrow) TYPEATTR{};
    if (!*attributes)
        return E_OUTOFMEMORY;
    TYPEATTR& a = **attributes;
    a.guid = TypeLibObject::GuidOf(m_info, m_index);
    a.typekind = m_kind;
    a.wMajorVerNum = m_info.majorVersion;
    a.wMinorVerNum = m_info.minorVersion;
    a.cFuncs = WORD(m_members.size());
    a.cVars = WORD(VariableNames().size());
    if (m_interface) {
        a.cImplTypes = m_interface->base ? 1 : 0;
        a.wTypeFlags = m_interface->flags;
        a.cbSizeInstance = sizeof(void*);
    } else if (m_record) {
        a.cbSizeInstance = m_record->size;
    } else if (m_enum) {
        a.cbSizeInstance = sizeof(LONG);
    } else {
        a.cImplTypes = m_coclass->defaultSource ? 2 : 1;
        a.wTypeFlags = TYPEFLAG_FCANCREATE;
    }
    return S_OK;
}

HRESULT TypeInfoObject::GetFuncDesc(UINT index, FUNCDESC** function) {
    if (!function)
        return E_INVALIDARG;
    *function = nullptr;
    if (index >= m_members.size())
        return TYPE_E_ELEMENTNOTFOUND;
    const MemberInfo& member = *m_members[index];
    const ParamInfo* result = ResultParam(member);
    const size_t params = member.params.size() - (result ? 1 : 0);
    void* block = std::calloc(1, sizeof(FUNCDESC) + params * sizeof(ELEMDESC));
    if (!block)
        return E_OUTOFMEMORY;
    auto* description = static_cast<FUNCDESC*>(block);
    auto* elements = reinterpret_cast<ELEMDESC*>(description + 1);
    description->memid = member.dispid;
    description->funckind = FUNC_DISPATCH;
    description->invkind = member.kind;
    description->callconv = CC_STDCALL;
    description->cParams = SHORT(params);
    description->lprgelemdescParam = params ? elements : nullptr;
    description->elemdescFunc.tdesc.vt = result ? VARTYPE(result->type & ~VT_BYREF) : VT_VOID;
    for (size_t i = 0; i < params; ++i) {
        elements[i].tdesc.vt = member.params[i].type;
        elements[i].paramdesc.wParamFlags = member.params[i].flags;
        if (member.params[i].flags & PARAMFLAG_FOPT)
            ++description->cParamsOpt;
    }
    *function = description;
    return S_OK;
}

HRESULT TypeInfoObject::GetVarDesc(UINT index, VARDESC** variable) {
    if (!variable)
        return E_INVALIDARG;
    *variable = nullptr;
    if (index >= VariableNames().size())
        return TYPE_E_ELEMENTNOTFOUND;
    void* block = std::calloc(1, sizeof(VARDESC) + sizeof(VARIANT));
    if (!block)
        return E_OUTOFMEMORY;
    auto* description = static_cast<VARDESC*>(block);
    description->memid = MEMBERID(index);
    if (m_enum) {
        auto* value = reinterpret_cast<VARIANT*>(description + 1);
        value->vt = VT_I4;
        value->lVal = m_enum->values[index].value;
        description->lpvarValue = value;
        description->varkind = VAR_CONST;
        description->elemdescVar.tdesc.vt = VT_I4;
    } else {
        description->oInst = m_record->fields[index].offset;
        description->varkind = VAR_PERINSTANCE;
        description->elemdescVar.tdesc.vt = m_record->fields[index].type;
    }
    *variable = description;
    return S_OK;
}

HRESULT TypeInfoObject::GetNames(MEMBERID member, BSTR* names, UINT maxNames, UINT* count) {
    if (!names || !count)
        return E_INVALIDARG;
    *count = 0;
    std::vector<const OLECHAR*> found;
    for (const MemberInfo* candidate : m_members) {
        if (candidate->dispid != member)
            continue;
        found.push_back(candidate->name);
        for (const ParamInfo& param : candidate->params.All())
            if (!(param.flags & PARAMFLAG_FRETVAL))
                found.push_back(param.name);
        break;
    }
    const std::vector<const OLECHAR*> variables = VariableNames();
    if (found.empty() && member >= 0 && size_t(member) < variables.size())
        found.push_back(variables[size_t(member)]);
    if (found.empty())
        return TYPE_E_ELEMENTNOTFOUND;
    for (; *count < found.size() && *count < maxNames; ++*count) {
        const HRESULT hr = HandName(found[*count], &names[*count]);
        if (FAILED(hr))
            return hr;
    }
    return S_OK;
}

HRESULT TypeInfoObject::GetRefTypeOfImplType(UINT index, HREFTYPE* reference) {
    if (!reference)
        return E_INVALIDARG;
    const InterfaceInfo* implemented = nullptr;
    if (m_interface && index == 0)
        implemented = m_interface->base;
    if (m_coclass)
        implemented = index == 0   ? m_coclass->defaultInterface
                      : index == 1 ? m_coclass->defaultSource
                                   : nullptr;
    const HREFTYPE found = IndexOfInterface(implemented);
    if (!implemented || found == HREFTYPE(-1))
        return TYPE_E_ELEMENTNOTFOUND;
    *reference = found;
    return S_OK;
}

HRESULT TypeInfoObject::GetImplTypeFlags(UINT index, INT* flags) {
    if (!flags)
        return E_INVALIDARG;
    HREFTYPE reference;
    const HRESULT hr = GetRefTypeOfImplType(index, &reference);
    if (FAILED(hr))
        return hr;
    *flags =
        m_coclass ? (index == 0 ? IMPLTYPEFLAG_FDEFAULT : IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE) : 0;
    return S_OK;
}

HRESULT TypeInfoObject::GetIDsOfNames(const OLECHAR* const* names, UINT count, MEMBERID* ids) {
    if (!names || !ids || count == 0)
        return E_INVALIDARG;
    for (UINT i = 0; i < count; ++i)
        ids[i] = DISPID_UNKNOWN;
    HRESULT hr = S_OK;
    const MemberInfo* named = nullptr;
    for (const MemberInfo* candidate : m_members)
        if (NamesEqual(candidate->name, names[0])) {
            named = candidate;
            break;
        }
    const std::vector<const OLECHAR*> variables = VariableNames();
    if (named) {
        ids[0] = named->dispid;
    } else {
        for (size_t index = 0; index < variables.size(); ++index)
            if (NamesEqual(variables[index], names[0]))
                ids[0] = MEMBERID(index);
        if (ids[0] == DISPID_UNKNOWN)
            hr = DISP_E_UNKNOWNNAME;
    }
    // Parameter names: those of any member of that name (a get and a put may differ).
    for (UINT i = 1; i < count; ++i) {
        for (const MemberInfo* candidate : m_members) {
            if (!NamesEqual(candidate->name, names[0]))
                continue;
            for (size_t position = 0; position < candidate->params.size(); ++position)
                if (ids[i] == DISPID_UNKNOWN && NamesEqual(candidate->params[position].name, names[i]))
                    ids[i] = MEMBERID(position);
        }
        if (ids[i] == DISPID_UNKNOWN)
            hr = DISP_E_UNKNOWNNAME;
    }
    return hr;
}

HRESULT TypeInfoObject::GetDocumentation(MEMBERID member, BSTR* name, BSTR* docString, DWORD* helpContext,
                                         BSTR* helpFile) {
    if (docString)
        *docString = nullptr;
    if (helpContext)
        *helpContext = 0;
    if (helpFile)
        *helpFile = nullptr;
    if (member == -1)
        return HandName(TypeLibObject::NameOf(m_info, m_index), name);
    BSTR names[1] = {nullptr};
    UINT count = 0;
    const HRESULT hr = GetNames(member, names, 1, &count);
    if (FAILED(hr))
        return hr;
    if (name)
        *name = names[0];
    else
        SysFreeString(names[0]);
    return S_OK;
}

HRESULT TypeInfoObject::GetRefTypeInfo(HREFTYPE reference, ITypeInfo** typeInfo) {
    return m_library->GetTypeInfo(reference, typeInfo);
}

HRESULT TypeInfoObject::GetContainingTypeLib(ITypeLib** library, UINT* index) {
    if (!library)
        return E_INVALIDARG;
    *library = CComPtr<ITypeLib>(m_library).Detach();
    if (index)
        *index = m_index;
    return S_OK;
}

// Copies, clears and reads records of one type, field by field.
class RecordInfoObject : public CComObjectRootEx<CComMultiThreadModel>, public IRecordInfo {
public:
    RecordInfoObject(ITypeLib* library, const RecordInfoDesc& record)
        : m_library(library), m_record(record) {}
    virtual ~RecordInfoObject() = default;

    HRESULT InternalQueryInterface(REFIID iid, void** result) {
        static constexpr ComInterfaceEntry<RecordInfoObject> kMap[] = {
            ComInterface<RecordInfoObject, IRecordInfo>(IID_IRecordInfo)};
        return QueryInterfaceFromMap<RecordInfoObject>(this, kMap, iid, result);
    }

    HRESULT RecordInit(void* record) override {
        if (!record)
            return E_INVALIDARG;
        std::memset(record, 0, m_record.size);
        return S_OK;
    }
    HRESULT RecordClear(void* record) override {
        if (!record)
            return E_INVALIDARG;
        for (const FieldInfo& field : m_record.fields)
            ClearField(field, static_cast<BYTE*>(record));
        return S_OK;
    }
    HRESULT RecordCopy(void* existing, void* target) override {
        if (!existing || !target)
            return E_INVALIDARG;
        if (existing == target)
            return S_OK;
        RecordClear(target);
        std::memcpy(target, existing, m_record.size);
        // The plain copy shares what the fields own; give the target copies of its own.
        for (const FieldInfo& field : m_record.fields) {
            std::memset(static_cast<BYTE*>(target) + field.offset, 0, ValueSize(field.type));
            VARIANT copy;
            VariantInit(&copy);
            const VARIANT view = FieldView(field, static_cast<const BYTE*>(existing));
            const HRESULT hr = VariantCopy(&copy, &view);
            if (FAILED(hr)) {
                RecordClear(target);
                return hr;
            }
            MoveIntoField(field, static_cast<BYTE*>(target), copy);
        }
        return S_OK;
    }
    HRESULT GetGuid(GUID* guid) override {
        if (!guid)
            return E_INVALIDARG;
        *guid = m_record.guid;
        return S_OK;
    }
    HRESULT GetName(BSTR* name) override { return name ? HandName(m_record.name, name) : E_INVALIDARG; }
    HRESULT GetSize(ULONG* size) override {
        if (!size)
            return E_INVALIDARG;
        *size = m_record.size;
        return S_OK;
    }
    HRESULT GetTypeInfo(ITypeInfo** typeInfo) override {
        return m_library->GetTypeInfoOfGuid(m_record.guid, typeInfo);
    }
    HRESULT GetField(void* record, const OLECHAR* name, VARIANT* value) override {
        const FieldInfo* field = Find(name);
        if (!record || !value || !field)
            return field ? E_INVALIDARG : DISP_E_UNKNOWNNAME;
        const VARIANT view = FieldView(*field, static_cast<const BYTE*>(record));
        return VariantCopy(value, &view);
    }
    HRESULT PutField(ULONG, void* record, const OLECHAR* name, VARIANT* value) override {
        const FieldInfo* field = Find(name);
        if (!record || !value || !field)
            return field ? E_INVALIDARG : DISP_E_UNKNOWNNAME;
        VARIANT converted;
        VariantInit(&converted);
        const HRESULT hr = field->type == VT_VARIANT ? VariantCopyInd(&converted, value)
                                                     : VariantChangeType(&converted, value, 0, field->type);
        if (FAILED(hr))
            return hr;
        ClearField(*field, static_cast<BYTE*>(record));
        MoveIntoField(*field, static_cast<BYTE*>(record), converted);
        return S_OK;
    }
    BOOL IsMatchingType(IRecordInfo* other) override {
        GUID guid;
        return other && SUCCEEDED(other->GetGuid(&guid)) && guid == m_record.guid;
    }
    void* RecordCreate() override { return std::calloc(1, m_record.size ? m_record.size : 1); }
    HRESULT RecordCreateCopy(void* source, void** copy) override {
        if (!source || !copy)
            return E_INVALIDARG;
        *copy = RecordCreate();
        if (!*copy)
            return E_OUTOFMEMORY;
        const HRESULT hr = RecordCopy(source, *copy);
        if (FAILED(hr)) {
            std::free(*copy);
            *copy = nullptr;
        }
        return hr;
    }
    HRESULT RecordDestroy(void* record) override {
        if (record)
            RecordClear(record);
        std::free(record);
        return S_OK;
    }

private:
    const FieldInfo* Find(const OLECHAR* name) const {
        if (name)
            for (const FieldInfo& field : m_record.fields)
                if (NamesEqual(field.name, name))
                    return &field;
        return nullptr;
    }

    CComPtr<ITypeLib> m_library;
    const RecordInfoDesc& m_record;
};

} // namespace

namespace platform::com {

HRESULT CreateTypeLib(const TypeLibInfo& library, ITypeLib** result) {
    if (!result)
        return E_INVALIDARG;
    *result = CComObject<TypeLibObject>::Create(library);
    return *result ? S_OK : E_OUTOFMEMORY;
}

} // namespace platform::com

HRESULT LoadRegTypeLib(REFGUID libid, WORD major, WORD minor, LCID, ITypeLib** library) {
    if (!library)
        return E_INVALIDARG;
    *library = nullptr;
    const TypeLibInfo* info = FindRegisteredLibrary(libid, major, minor);
    return info ? CreateTypeLib(*info, library) : TYPE_E_LIBNOTREGISTERED;
}

HRESULT GetRecordInfoFromGuids(REFGUID libid, ULONG major, ULONG minor, LCID locale, REFGUID recordGuid,
                               IRecordInfo** recordInfo) {
    if (!recordInfo)
        return E_INVALIDARG;
    *recordInfo = nullptr;
    CComPtr<ITypeLib> library;
    HRESULT hr = LoadRegTypeLib(libid, WORD(major), WORD(minor), locale, library.Put());
    if (FAILED(hr))
        return hr;
    const TypeLibInfo* info = FindRegisteredLibrary(libid, WORD(major), WORD(minor));
    for (const RecordInfoDesc* record : info->records) {
        if (record->guid == recordGuid) {
            *recordInfo = CComObject<RecordInfoObject>::Create(library.Get(), *record);
            return *recordInfo ? S_OK : E_OUTOFMEMORY;
        }
    }
    return TYPE_E_ELEMENTNOTFOUND;
}

namespace platform::com {

HRESULT FindRecordInfo(REFGUID recordGuid, IRecordInfo** recordInfo) {
    if (!recordInfo)
        return E_INVALIDARG;
    *recordInfo = nullptr;
    const TypeLibInfo* owner = nullptr;
    {
        std::lock_guard lock(g_registryLock);
        for (const TypeLibInfo* library : g_registry)
            for (const RecordInfoDesc* record : library->records)
                if (record->guid == recordGuid)
                    owner = library;
    }
    return owner ? GetRecordInfoFromGuids(owner->libid, owner->majorVersion, owner->minorVersion, 0,
                                          recordGuid, recordInfo)
                 : TYPE_E_ELEMENTNOTFOUND;
}

} // namespace platform::com
