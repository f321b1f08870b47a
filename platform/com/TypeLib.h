#pragma once
// Type libraries as declarative tables in code: each interface with its members in type-library
// order, enumerations, records and creatable classes. A library is registered by its id and version
// and then answers type information (ITypeLib, ITypeInfo) and record descriptions (IRecordInfo) as a
// compiled library would.
//
// Type descriptions fold pointers and arrays into the VARTYPE flags: an [out] BSTR* is
// VT_BYREF | VT_BSTR, a SAFEARRAY(long) VT_ARRAY | VT_I4; an enumeration travels as VT_I4, an
// interface pointer as VT_DISPATCH (or VT_UNKNOWN).

#include "platform/com/Variant.h"

#include <array>
#include <initializer_list>
#include <span>

enum TYPEKIND {
    TKIND_ENUM = 0,
    TKIND_RECORD = 1,
    TKIND_MODULE = 2,
    TKIND_INTERFACE = 3,
    TKIND_DISPATCH = 4,
    TKIND_COCLASS = 5,
    TKIND_ALIAS = 6,
    TKIND_UNION = 7
};
enum INVOKEKIND {
    INVOKE_FUNC = 1,
    INVOKE_PROPERTYGET = 2,
    INVOKE_PROPERTYPUT = 4,
    INVOKE_PROPERTYPUTREF = 8
};
enum FUNCKIND {
    FUNC_VIRTUAL = 0,
    FUNC_PUREVIRTUAL = 1,
    FUNC_NONVIRTUAL = 2,
    FUNC_STATIC = 3,
    FUNC_DISPATCH = 4
};
enum VARKIND { VAR_PERINSTANCE = 0, VAR_STATIC = 1, VAR_CONST = 2, VAR_DISPATCH = 3 };
enum CALLCONV { CC_STDCALL = 4 };

constexpr USHORT PARAMFLAG_NONE = 0;
constexpr USHORT PARAMFLAG_FIN = 0x1;
constexpr USHORT PARAMFLAG_FOUT = 0x2;
constexpr USHORT PARAMFLAG_FRETVAL = 0x8;
constexpr USHORT PARAMFLAG_FOPT = 0x10;
constexpr USHORT PARAMFLAG_FHASDEFAULT = 0x20;

constexpr WORD TYPEFLAG_FCANCREATE = 0x2;
constexpr WORD TYPEFLAG_FDUAL = 0x40;
constexpr WORD TYPEFLAG_FDISPATCHABLE = 0x1000;
constexpr INT IMPLTYPEFLAG_FDEFAULT = 0x1;
constexpr INT IMPLTYPEFLAG_FSOURCE = 0x2;

using HREFTYPE = DWORD;

namespace platform::com {

// One parameter: its name, type and PARAMFLAG_ bits. A default value is written as text and converted
// to the parameter's type when the call leaves the parameter out. A record parameter names its record
// type, so that a call with a record of another type is refused.
struct ParamInfo {
    const OLECHAR* name;
    VARTYPE type;
    USHORT flags = PARAMFLAG_FIN;
    const OLECHAR* defaultValue = nullptr;
    const GUID* record = nullptr;
};

// The parameters of one member, declared order, the [retval] one (if any) last.
class ParamList {
public:
    static constexpr size_t kCapacity = 12;

    constexpr ParamList() = default;
    constexpr ParamList(std::initializer_list<ParamInfo> params) : m_count(params.size()) {
        if (params.size() > kCapacity)
            throw "too many parameters for ParamList::kCapacity";
        size_t index = 0;
        for (const ParamInfo& param : params)
            m_params[index++] = param;
    }

    constexpr std::span<const ParamInfo> All() const { return {m_params.data(), m_count}; }
    constexpr size_t size() const { return m_count; }
    constexpr const ParamInfo& operator[](size_t index) const { return m_params[index]; }

private:
    std::array<ParamInfo, kCapacity> m_params{};
    size_t m_count = 0;
};

// A member of an interface. A property get returns its value through a [retval] parameter, a
// property put takes it as its last parameter; the members of a dispatch event interface are methods.
struct MemberInfo {
    const OLECHAR* name;
    DISPID dispid;
    INVOKEKIND kind;
    ParamList params;
};

// A property get with one [out, retval] value of that type.
constexpr MemberInfo PropertyGet(const OLECHAR* name, DISPID dispid, VARTYPE type) {
    return {name,
            dispid,
            INVOKE_PROPERTYGET,
            {{u"pVal", VARTYPE(VT_BYREF | type), PARAMFLAG_FOUT | PARAMFLAG_FRETVAL}}};
}

// A property put taking its value of that type.
constexpr MemberInfo PropertyPut(const OLECHAR* name, DISPID dispid, VARTYPE type) {
    return {name, dispid, INVOKE_PROPERTYPUT, {{u"newVal", type}}};
}

struct InterfaceInfo {
    const OLECHAR* name;
    IID iid;
    // The interface it extends (its members come first); null when it extends IDispatch directly.
    const InterfaceInfo* base;
    std::span<const MemberInfo> members;
    // TYPEFLAG_ bits; a dual interface by default.
    WORD flags = TYPEFLAG_FDUAL | TYPEFLAG_FDISPATCHABLE;
};

struct EnumValueInfo {
    const OLECHAR* name;
    LONG value;
};

struct EnumInfo {
    const OLECHAR* name;
    GUID guid;
    std::span<const EnumValueInfo> values;
};

// A field of a record as it lies in memory on this platform.
struct FieldInfo {
    const OLECHAR* name;
    VARTYPE type;
    ULONG offset;
};

// A record with its real size and offsets here (sizeof and offsetof of the C++ struct).
struct RecordInfoDesc {
    const OLECHAR* name;
    GUID guid;
    ULONG size;
    std::span<const FieldInfo> fields;
};

struct CoClassInfo {
    const OLECHAR* name;
    CLSID clsid;
    const InterfaceInfo* defaultInterface;
    // The default event interface; null when the class fires none.
    const InterfaceInfo* defaultSource;
};

struct TypeLibInfo {
    const OLECHAR* name;
    const OLECHAR* helpString;
    GUID libid;
    WORD majorVersion;
    WORD minorVersion;
    std::span<const InterfaceInfo* const> interfaces;
    std::span<const EnumInfo* const> enums;
    std::span<const RecordInfoDesc* const> records;
    std::span<const CoClassInfo* const> coclasses;
};

} // namespace platform::com

// ---- Type information as automation describes it ----------------------------------------------------

struct TYPEDESC {
    VARTYPE vt;
};

struct PARAMDESC {
    USHORT wParamFlags;
};

struct ELEMDESC {
    TYPEDESC tdesc;
    PARAMDESC paramdesc;
};

struct TYPEATTR {
    GUID guid;
    LCID lcid;
    ULONG cbSizeInstance;
    TYPEKIND typekind;
    WORD cFuncs;
    WORD cVars;
    WORD cImplTypes;
    WORD wTypeFlags;
    WORD wMajorVerNum;
    WORD wMinorVerNum;
};

// In the dispatch view: cParams leaves the [retval] parameter out, whose type is elemdescFunc's
// (VT_VOID when the member returns nothing).
struct FUNCDESC {
    MEMBERID memid;
    FUNCKIND funckind;
    INVOKEKIND invkind;
    CALLCONV callconv;
    SHORT cParams;
    SHORT cParamsOpt;
    ELEMDESC* lprgelemdescParam;
    ELEMDESC elemdescFunc;
    WORD wFuncFlags;
};

// A value of an enumeration (VAR_CONST, lpvarValue) or a field of a record (VAR_PERINSTANCE, oInst).
struct VARDESC {
    MEMBERID memid;
    union {
        ULONG oInst;
        VARIANT* lpvarValue;
    };
    ELEMDESC elemdescVar;
    VARKIND varkind;
};

struct ITypeLib;

// Interfaces are described in their dispatch view (TKIND_DISPATCH), as IDispatch::GetTypeInfo gives
// them.
struct ITypeInfo : IUnknown {
    virtual HRESULT GetTypeAttr(TYPEATTR** attributes) = 0;
    // Functions of an interface count its base interfaces' members first (IUnknown and IDispatch
    // left out); member ids of enumeration values and record fields are their index.
    virtual HRESULT GetFuncDesc(UINT index, FUNCDESC** function) = 0;
    virtual HRESULT GetVarDesc(UINT index, VARDESC** variable) = 0;
    // The member's name, then those of its parameters ([retval] left out).
    virtual HRESULT GetNames(MEMBERID member, BSTR* names, UINT maxNames, UINT* count) = 0;
    // Implemented interfaces of a class; the base interface of an interface.
    virtual HRESULT GetRefTypeOfImplType(UINT index, HREFTYPE* reference) = 0;
    virtual HRESULT GetImplTypeFlags(UINT index, INT* flags) = 0;
    virtual HRESULT GetIDsOfNames(const OLECHAR* const* names, UINT count, MEMBERID* ids) = 0;
    // MEMBERID -1 documents the type itself. Any out-pointer may be null.
    virtual HRESULT GetDocumentation(MEMBERID member, BSTR* name, BSTR* docString, DWORD* helpContext,
                                     BSTR* helpFile) = 0;
    virtual HRESULT GetRefTypeInfo(HREFTYPE reference, ITypeInfo** typeInfo) = 0;
    virtual HRESULT GetContainingTypeLib(ITypeLib** library, UINT* index) = 0;
    virtual void ReleaseTypeAttr(TYPEATTR* attributes) = 0;
    virtual void ReleaseFuncDesc(FUNCDESC* function) = 0;
    virtual void ReleaseVarDesc(VARDESC* variable) = 0;

protected:
    ~ITypeInfo() = default;
};

struct ITypeLib : IUnknown {
    virtual UINT GetTypeInfoCount() = 0;
    virtual HRESULT GetTypeInfo(UINT index, ITypeInfo** typeInfo) = 0;
    virtual HRESULT GetTypeInfoType(UINT index, TYPEKIND* kind) = 0;
    virtual HRESULT GetTypeInfoOfGuid(REFGUID guid, ITypeInfo** typeInfo) = 0;
    // index -1 documents the library itself.
    virtual HRESULT GetDocumentation(INT index, BSTR* name, BSTR* docString, DWORD* helpContext,
                                     BSTR* helpFile) = 0;

protected:
    ~ITypeLib() = default;
};

// Knows how to create, copy, clear and read a record of one type.
struct IRecordInfo : IUnknown {
    // Zeroes a record's memory.
    virtual HRESULT RecordInit(void* record) = 0;
    // Frees what the record owns (strings, variants, interfaces) and zeroes those fields.
    virtual HRESULT RecordClear(void* record) = 0;
    // Copies existing into target (which is cleared first).
    virtual HRESULT RecordCopy(void* existing, void* target) = 0;
    virtual HRESULT GetGuid(GUID* guid) = 0;
    virtual HRESULT GetName(BSTR* name) = 0;
    virtual HRESULT GetSize(ULONG* size) = 0;
    virtual HRESULT GetTypeInfo(ITypeInfo** typeInfo) = 0;
    // A copy of the named field.
    virtual HRESULT GetField(void* record, const OLECHAR* name, VARIANT* field) = 0;
    // Stores a copy of the value, converted to the field's type, into the named field.
    virtual HRESULT PutField(ULONG flags, void* record, const OLECHAR* name, VARIANT* value) = 0;
    virtual BOOL IsMatchingType(IRecordInfo* other) = 0;
    // A new initialised record (free it with RecordDestroy); null when out of memory.
    virtual void* RecordCreate() = 0;
    virtual HRESULT RecordCreateCopy(void* source, void** copy) = 0;
    virtual HRESULT RecordDestroy(void* record) = 0;

protected:
    ~IRecordInfo() = default;
};

inline constexpr IID IID_ITypeInfo = {
    0x00020401, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr IID IID_ITypeLib = {
    0x00020402, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr IID IID_IRecordInfo = {
    0x0000002F, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

// The registered library of that id whose major version matches and whose minor version is at least
// the one asked for; TYPE_E_LIBNOTREGISTERED otherwise.
HRESULT LoadRegTypeLib(REFGUID libid, WORD major, WORD minor, LCID locale, ITypeLib** library);
// The description of a record of a registered library.
HRESULT GetRecordInfoFromGuids(REFGUID libid, ULONG major, ULONG minor, LCID locale, REFGUID recordGuid,
                               IRecordInfo** recordInfo);

namespace platform::com {

// Registers a library table for LoadRegTypeLib (the table must outlive every use); registering one
// id and version again replaces the earlier table.
void RegisterTypeLibrary(const TypeLibInfo& library);
void UnregisterTypeLibrary(const GUID& libid, WORD major, WORD minor);
// The description of a record of whichever registered library holds its id.
HRESULT FindRecordInfo(REFGUID recordGuid, IRecordInfo** recordInfo);
// A library over a table without registering it.
HRESULT CreateTypeLib(const TypeLibInfo& library, ITypeLib** result);

} // namespace platform::com
