#pragma once
// Late binding over a type-library table: a per-interface dispatch table maps each member (dispatch id
// and invoke kind) onto a C++ member function of the interface, a TypeInfoHolder answers names, dispatch
// ids and type information from the table and carries a call onto the C++ member with the codes of
// automation, and IDispatchImpl<I> gives an interface I the four IDispatch members through a holder.
//
// The program's own holder (CLComTypeInfoHolder, fixed to its library id and version) and its tables
// live with the automation layer; this is the generic part.
//
// How Invoke treats a call: it clears the thread's error information; finds the member by dispatch id
// and kind (a call with DISPATCH_METHOD | DISPATCH_PROPERTYGET takes a method first, else the property
// get); matches the arguments with the parameters (positional ones last first, named ones by their
// parameter's position, the value of a property put also by DISPID_PROPERTYPUT); fills a left-out
// optional parameter with its default, a left-out optional VARIANT with VT_ERROR DISP_E_PARAMNOTFOUND
// (as is a VT_ERROR DISP_E_PARAMNOTFOUND argument); converts each argument to its parameter's type
// (DISP_E_TYPEMISMATCH or DISP_E_OVERFLOW with the argument's index in rgvarg); a by-reference
// parameter needs a reference of its own type or to a VARIANT, and starts from a copy of the caller's
// value when it is [in] too (a record by reference: VT_BYREF | VT_RECORD, or a referenced VARIANT
// holding a record, of the parameter's record type, which the member reads and fills in a copy); calls the
// member; writes [out] values back into the caller's references (freeing what they held), the [retval] into
// the result; a member's success code (S_FALSE too) is Invoke's. A member that fails gives DISP_E_EXCEPTION
// with EXCEPINFO filled from the thread's error information and scode = the member's result. Other codes:
// DISP_E_MEMBERNOTFOUND, DISP_E_BADPARAMCOUNT, DISP_E_PARAMNOTOPTIONAL, DISP_E_PARAMNOTFOUND,
// DISP_E_UNKNOWNINTERFACE.

#include "platform/com/ComObject.h"
#include "platform/com/TypeLib.h"

#include <array>
#include <initializer_list>
#include <mutex>
#include <span>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace platform::com {

// Moves the value into what the by-reference variant points to, freeing what it held there; a record
// is copied into the caller's record, which keeps its memory. The value is left empty.
void StoreThroughReference(VARIANT& reference, VARIANT& value);

// Calls one member with the prepared arguments: one variant per parameter in declared order, each
// already of the parameter's type (an [out] parameter's variant holds its type and a zero value and
// receives the result; a VARIANT* parameter's variant is VT_BYREF | VT_VARIANT).
using DispatchThunk = HRESULT (*)(void* object, VARIANT* arguments);

struct DispatchEntry {
    DISPID dispid;
    INVOKEKIND kind;
    DispatchThunk call;
    UINT argumentCount;
};

namespace detail {

template <class> inline constexpr bool kUnsupportedArgument = false;

// The C++ type of a prepared argument's value.
template <class T> T ReadArgument(VARIANT& v) {
    if constexpr (std::is_same_v<T, VARIANT>) {
        return v;
    } else if constexpr (std::is_same_v<T, VARIANT*>) {
        return v.pvarVal;
    } else if constexpr (std::is_enum_v<T>) {
        return static_cast<T>(v.lVal);
    } else if constexpr (std::is_same_v<T, BSTR>) {
        return v.bstrVal;
    } else if constexpr (std::is_same_v<T, IDispatch*>) {
        return v.pdispVal;
    } else if constexpr (std::is_same_v<T, IUnknown*>) {
        return v.punkVal;
    } else if constexpr (std::is_same_v<T, SAFEARRAY*>) {
        return v.parray;
    } else if constexpr (std::is_same_v<T, double>) {
        return v.dblVal;
    } else if constexpr (std::is_same_v<T, float>) {
        return v.fltVal;
    } else if constexpr (std::is_same_v<T, LONG>) {
        return v.lVal;
    } else if constexpr (std::is_same_v<T, ULONG>) {
        return v.ulVal;
    } else if constexpr (std::is_same_v<T, SHORT>) {
        return v.iVal;
    } else if constexpr (std::is_same_v<T, USHORT>) {
        return v.uiVal;
    } else if constexpr (std::is_same_v<T, BYTE>) {
        return v.bVal;
    } else if constexpr (std::is_same_v<T, LONGLONG>) {
        return v.llVal;
    } else if constexpr (std::is_pointer_v<T> && std::is_class_v<std::remove_pointer_t<T>> &&
                         !std::is_base_of_v<IUnknown, std::remove_pointer_t<T>>) {
        // A record by reference: the member works on the frame's copy of the caller's record.
        return static_cast<T>(v.pvRecord);
    } else {
        static_assert(kUnsupportedArgument<T>, "no automation type for this parameter");
    }
}

// Stores an [out] value into its prepared variant, whose type is already set.
template <class T> void WriteArgument(VARIANT& v, T value) {
    // An array first: SAFEARRAY is an incomplete type here, which the interface tests below cannot take.
    if constexpr (std::is_same_v<T, SAFEARRAY*>) {
        v.parray = value;
    } else if constexpr (std::is_enum_v<T>) {
        v.lVal = LONG(value);
    } else if constexpr (std::is_pointer_v<T> && std::is_base_of_v<IDispatch, std::remove_pointer_t<T>>) {
        v.pdispVal = value;
    } else if constexpr (std::is_pointer_v<T> && std::is_base_of_v<IUnknown, std::remove_pointer_t<T>>) {
        v.punkVal = value;
    } else if constexpr (std::is_same_v<T, BSTR>) {
        v.bstrVal = value;
    } else if constexpr (std::is_same_v<T, double>) {
        v.dblVal = value;
    } else if constexpr (std::is_same_v<T, float>) {
        v.fltVal = value;
    } else if constexpr (std::is_same_v<T, LONG>) {
        v.lVal = value;
    } else if constexpr (std::is_same_v<T, ULONG>) {
        v.ulVal = value;
    } else if constexpr (std::is_same_v<T, SHORT>) {
        v.iVal = value;
    } else if constexpr (std::is_same_v<T, USHORT>) {
        v.uiVal = value;
    } else if constexpr (std::is_same_v<T, BYTE>) {
        v.bVal = value;
    } else if constexpr (std::is_same_v<T, LONGLONG>) {
        v.llVal = value;
    } else {
        static_assert(kUnsupportedArgument<T>, "no automation type for this [out] parameter");
    }
}

// A pointer to a scalar, an enumeration or a pointer is an [out] parameter; strings and pointers to
// classes (interfaces, VARIANT, SAFEARRAY) are passed in.
template <class T>
inline constexpr bool kIsOutParameter =
    std::is_pointer_v<T> && !std::is_class_v<std::remove_pointer_t<T>> && !std::is_same_v<T, BSTR>;

template <class T> class ArgumentSlot {
public:
    explicit ArgumentSlot(VARIANT& v) : m_value(ReadArgument<T>(v)) {}
    T Pass() const { return m_value; }
    void Finish(VARIANT&) const {}

private:
    T m_value;
};

// Starts from the prepared value (zero for a pure [out] parameter; an [in, out] interface of a type
// other than IDispatch or IUnknown starts null) and hands what the member left there back.
template <class T>
requires kIsOutParameter<T>
class ArgumentSlot<T> {
    using Value = std::remove_pointer_t<T>;

public:
    explicit ArgumentSlot(VARIANT& v) {
        if constexpr (!std::is_pointer_v<Value> || std::is_same_v<Value, BSTR> ||
                      std::is_same_v<Value, IDispatch*> || std::is_same_v<Value, IUnknown*> ||
                      std::is_same_v<Value, SAFEARRAY*>)
            m_value = ReadArgument<Value>(v);
    }
    T Pass() { return &m_value; }
    void Finish(VARIANT& v) const { WriteArgument(v, m_value); }

private:
    Value m_value{};
};

template <auto Member> struct MemberThunk;

template <class Class, class... Args, HRESULT (Class::*Member)(Args...)> struct MemberThunk<Member> {
    static constexpr UINT kArgumentCount = sizeof...(Args);

    // object is the interface pointer: interfaces extend their bases along first bases, so a member of
    // a base is reached through the same address.
    static HRESULT Call(void* object, VARIANT* arguments) {
        return CallWith(static_cast<Class*>(object), arguments, std::index_sequence_for<Args...>{});
    }

private:
    template <size_t... Index>
    static HRESULT CallWith(Class* object, [[maybe_unused]] VARIANT* arguments,
                            std::index_sequence<Index...>) {
        std::tuple<ArgumentSlot<Args>...> slots{ArgumentSlot<Args>(arguments[Index])...};
        const HRESULT result = (object->*Member)(std::get<Index>(slots).Pass()...);
        (std::get<Index>(slots).Finish(arguments[Index]), ...);
        return result;
    }
};

} // namespace detail

// The dispatch-table line for a member function of an interface (or of one of its bases), e.g.
// DispatchTo<&IMirell::get_Hardware>(0x65, INVOKE_PROPERTYGET).
template <auto Member> constexpr DispatchEntry DispatchTo(DISPID dispid, INVOKEKIND kind) {
    using Thunk = detail::MemberThunk<Member>;
    return {dispid, kind, &Thunk::Call, Thunk::kArgumentCount};
}

namespace detail {

template <auto Member, LONG Index> struct IndexedThunk;

template <class Class, class Arg, HRESULT (Class::*Member)(LONG, Arg), LONG Index>
struct IndexedThunk<Member, Index> {
    static HRESULT Call(void* object, VARIANT* arguments) {
        ArgumentSlot<Arg> slot(arguments[0]);
        const HRESULT result = (static_cast<Class*>(object)->*Member)(Index, slot.Pass());
        slot.Finish(arguments[0]);
        return result;
    }
};

} // namespace detail

// The line for one of a row of alike members (LaserLine0 ... LaserLine9) that one member function of
// the interface serves: it is called with the index first and the member's one argument after it.
template <auto Member, LONG Index> constexpr DispatchEntry DispatchIndexedTo(DISPID dispid, INVOKEKIND kind) {
    return {dispid, kind, &detail::IndexedThunk<Member, Index>::Call, 1};
}

// Two dispatch tables as one: an interface's table after its base's.
template <size_t A, size_t B>
constexpr std::array<DispatchEntry, A + B> JoinEntries(const std::array<DispatchEntry, A>& first,
                                                       const std::array<DispatchEntry, B>& second) {
    std::array<DispatchEntry, A + B> joined{};
    for (size_t i = 0; i < A; ++i)
        joined[i] = first[i];
    for (size_t i = 0; i < B; ++i)
        joined[A + i] = second[i];
    return joined;
}

// Tables as one, in order, for tables that exist only at run time: an interface's table after its
// base's, or after its base's and a shared part.
inline std::vector<DispatchEntry> JoinEntries(std::initializer_list<std::span<const DispatchEntry>> parts) {
    std::vector<DispatchEntry> joined;
    for (const std::span<const DispatchEntry> part : parts)
        joined.insert(joined.end(), part.begin(), part.end());
    return joined;
}

// Answers one interface of a library: its table is found in the registered library on first use.
class TypeInfoHolder {
public:
    TypeInfoHolder(const GUID& libid, WORD major, WORD minor, const IID& iid,
                   std::span<const DispatchEntry> dispatchTable);
    ~TypeInfoHolder();
    TypeInfoHolder(const TypeInfoHolder&) = delete;
    TypeInfoHolder& operator=(const TypeInfoHolder&) = delete;

    // The four IDispatch members for an object whose interface pointer is object.
    HRESULT GetTypeInfoCount(UINT* count) const;
    HRESULT GetTypeInfo(UINT index, LCID locale, ITypeInfo** typeInfo);
    HRESULT GetIDsOfNames(REFIID iid, const OLECHAR* const* names, UINT count, LCID locale, DISPID* dispids);
    HRESULT Invoke(void* object, DISPID member, REFIID iid, LCID locale, WORD flags, DISPPARAMS* parameters,
                   VARIANT* result, EXCEPINFO* exception, UINT* argumentError);

    // The interface's members with those of its bases first; empty while the library is not
    // registered.
    std::span<const MemberInfo* const> Members();
    // Empty when every member has a dispatch entry taking as many arguments as it has parameters and
    // every entry has a member; else a line naming the first that does not.
    std::u16string CheckDispatchTable();

private:
    bool Resolve();
    const DispatchEntry* EntryFor(const MemberInfo& member) const;

    const GUID m_libid;
    const WORD m_major;
    const WORD m_minor;
    const IID m_iid;
    const std::span<const DispatchEntry> m_dispatchTable;
    std::mutex m_lock;
    ITypeInfo* m_typeInfo = nullptr;
    std::vector<const MemberInfo*> m_members;
};

// The IDispatch part of an interface I (derived from IDispatch); the object's IUnknown comes from the
// final class.
template <class I> class IDispatchImpl : public I {
public:
    HRESULT GetTypeInfoCount(UINT* count) override { return m_holder.GetTypeInfoCount(count); }
    HRESULT GetTypeInfo(UINT index, LCID locale, ITypeInfo** typeInfo) override {
        return m_holder.GetTypeInfo(index, locale, typeInfo);
    }
    HRESULT GetIDsOfNames(REFIID iid, const OLECHAR* const* names, UINT count, LCID locale,
                          DISPID* dispids) override {
        return m_holder.GetIDsOfNames(iid, names, count, locale, dispids);
    }
    HRESULT Invoke(DISPID member, REFIID iid, LCID locale, WORD flags, DISPPARAMS* parameters,
                   VARIANT* result, EXCEPINFO* exception, UINT* argumentError) override {
        return m_holder.Invoke(static_cast<I*>(this), member, iid, locale, flags, parameters, result,
                               exception, argumentError);
    }

protected:
    explicit IDispatchImpl(TypeInfoHolder& holder) : m_holder(holder) {}
    ~IDispatchImpl() = default;

private:
    TypeInfoHolder& m_holder;
};

} // namespace platform::com
