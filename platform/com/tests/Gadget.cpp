/*
 * Builds an automation object from two halves that must agree: constexpr tables describing its
 * library, and the methods that do the work. A member's id and invoke kind appear both in its
 * description and in kGadgetDispatch, which binds them to a C++ method. GadgetLibrary gives out
 * the description, while GadgetTypeInfo holds the one dispatch shared by all gadgets and is passed
 * to the base class by the constructor. Results go back through out pointers, with strings handed
 * over as BSTRs that the caller frees.
 */
#include "Gadget.h"

#include "platform/com/SafeArray.h"

#include <cmath>
#include <cstddef>
#include <stdexcept>

using namespace platform::com;

namespace {

constexpr USHORT kOut = PARAMFLAG_FOUT;
// Marks the out parameter that becomes the value of the call; kOut alone marks one that comes back
// only through the caller's reference, as both parameters of GetRange do.
constexpr USHORT kResult = PARAMFLAG_FOUT | PARAMFLAG_FRETVAL;

// A property's getter and setter share an id and differ only in invoke kind, so both together
// identify an entry. A new member needs a matching line in kGadgetDispatch.
constexpr MemberInfo kGadgetMembers[] = {
    {u"Name", 1, INVOKE_PROPERTYGET, {{u"name", VT_BYREF | VT_BSTR, kResult}}},
    {u"Name", 1, INVOKE_PROPERTYPUT, {{u"name", VT_BSTR}}},
    {u"Level", 2, INVOKE_PROPERTYGET, {{u"level", VT_BYREF | VT_I4, kResult}}},
    {u"Level", 2, INVOKE_PROPERTYPUT, {{u"level", VT_I4}}},
    {u"Enabled", 3, INVOKE_PROPERTYGET, {{u"enabled", VT_BYREF | VT_BOOL, kResult}}},
    {u"Enabled", 3, INVOKE_PROPERTYPUT, {{u"enabled", VT_BOOL}}},
    {u"Child", 4, INVOKE_PROPERTYGET, {{u"child", VT_BYREF | VT_DISPATCH, kResult}}},
    {u"Move",
     5,
     INVOKE_FUNC,
     {{u"x", VT_R8},
      {u"y", VT_R8},
      {u"speed", VT_I4, PARAMFLAG_FIN | PARAMFLAG_FOPT | PARAMFLAG_FHASDEFAULT, u"5"},
      {u"tag", VT_VARIANT, PARAMFLAG_FIN | PARAMFLAG_FOPT},
      {u"distance", VT_BYREF | VT_R8, kResult}}},
    {u"GetRange", 6, INVOKE_FUNC, {{u"low", VT_BYREF | VT_R8, kOut}, {u"unit", VT_BYREF | VT_BSTR, kOut}}},
    {u"SetMode", 7, INVOKE_FUNC, {{u"mode", VT_I4}}},
    {u"Sum", 8, INVOKE_FUNC, {{u"values", VT_ARRAY | VT_I4}, {u"total", VT_BYREF | VT_I4, kResult}}},
    {u"Fail", 9, INVOKE_FUNC, {{u"text", VT_BSTR}}},
    {u"Throw", 10, INVOKE_FUNC, {}},
    {u"Fire", 11, INVOKE_FUNC, {{u"value", VT_I4}}},
    {u"Twice",
     12,
     INVOKE_FUNC,
     {{u"value", VT_BYREF | VT_I4, PARAMFLAG_FIN | PARAMFLAG_FOUT},
      {u"text", VT_BYREF | VT_BSTR, PARAMFLAG_FIN | PARAMFLAG_FOUT}}},
};

// These ids share one dispatch with the inherited members, which take 1 to 12, so they must not
// repeat any of those. Bump's parameter carries the record's GUID because VT_RECORD alone does not
// say which record it is.
constexpr MemberInfo kGadgetExMembers[] = {
    {u"Version", 20, INVOKE_PROPERTYGET, {{u"version", VT_BYREF | VT_I4, kResult}}},
    {u"Tag", 21, INVOKE_PROPERTYGET, {{u"tag", VT_BYREF | VT_VARIANT, kResult}}},
    {u"Bump",
     22,
     INVOKE_FUNC,
     {{u"change", VT_BYREF | VT_RECORD, PARAMFLAG_FIN | PARAMFLAG_FOUT, nullptr, &GUID_GadgetChange}}},
    {u"Samples", 23, INVOKE_FUNC, {{u"count", VT_I4}, {u"samples", VT_BYREF | VT_VARIANT, kResult}}},
};

constexpr MemberInfo kGadgetEventMembers[] = {
    {u"OnFired", 1, INVOKE_FUNC, {{u"value", VT_I4}}},
};

constexpr InterfaceInfo kIGadget{u"IGadget", IID_IGadget, nullptr, kGadgetMembers};
constexpr InterfaceInfo kIGadgetEx{u"IGadgetEx", IID_IGadgetEx, &kIGadget, kGadgetExMembers};
constexpr InterfaceInfo kIGadgetEvents{u"_IGadgetEvents", DIID__IGadgetEvents, nullptr, kGadgetEventMembers,
                                       TYPEFLAG_FDISPATCHABLE};

constexpr EnumValueInfo kModeValues[] = {{u"eSlow", eSlow}, {u"eFast", eFast}};
constexpr EnumInfo kEGadgetMode{u"EGadgetMode", GUID_EGadgetMode, kModeValues};

// The offsets come from the struct itself, so reordering GadgetChange keeps them right, but a
// changed field type must be repeated here.
constexpr FieldInfo kChangeFields[] = {
    {u"ID", VT_I4, offsetof(GadgetChange, id)},
    {u"Value", VT_VARIANT, offsetof(GadgetChange, value)},
};
constexpr RecordInfoDesc kGadgetChange{u"UDT_GADGET_CHANGE", GUID_GadgetChange, sizeof(GadgetChange),
                                       kChangeFields};

// Names IGadgetEx as the interface of the class and the event interface as the one it calls out
// on.
constexpr CoClassInfo kGadgetClass{u"Gadget", CLSID_Gadget, &kIGadgetEx, &kIGadgetEvents};

constexpr const InterfaceInfo* kInterfaces[] = {&kIGadget, &kIGadgetEx, &kIGadgetEvents};
constexpr const EnumInfo* kEnums[] = {&kEGadgetMode};
constexpr const RecordInfoDesc* kRecords[] = {&kGadgetChange};
constexpr const CoClassInfo* kClasses[] = {&kGadgetClass};

constexpr TypeLibInfo kLibrary{
    u"GadgetLib", u"Gadget 1.0 Type Library", LIBID_GadgetLib, 1, 0, kInterfaces, kEnums, kRecords, kClasses};

constexpr DispatchEntry kGadgetDispatch[] = {
    DispatchTo<&IGadget::get_Name>(1, INVOKE_PROPERTYGET),
    DispatchTo<&IGadget::put_Name>(1, INVOKE_PROPERTYPUT),
    DispatchTo<&IGadget::get_Level>(2, INVOKE_PROPERTYGET),
    DispatchTo<&IGadget::put_Level>(2, INVOKE_PROPERTYPUT),
    DispatchTo<&IGadget::get_Enabled>(3, INVOKE_PROPERTYGET),
    DispatchTo<&IGadget::put_Enabled>(3, INVOKE_PROPERTYPUT),
    DispatchTo<&IGadget::get_Child>(4, INVOKE_PROPERTYGET),
    DispatchTo<&IGadget::Move>(5, INVOKE_FUNC),
    DispatchTo<&IGadget::GetRange>(6, INVOKE_FUNC),
    DispatchTo<&IGadget::SetMode>(7, INVOKE_FUNC),
    DispatchTo<&IGadget::Sum>(8, INVOKE_FUNC),
    DispatchTo<&IGadget::Fail>(9, INVOKE_FUNC),
    DispatchTo<&IGadget::Throw>(10, INVOKE_FUNC),
    DispatchTo<&IGadget::Fire>(11, INVOKE_FUNC),
    DispatchTo<&IGadget::Twice>(12, INVOKE_FUNC),
    DispatchTo<&IGadgetEx::get_Version>(20, INVOKE_PROPERTYGET),
    DispatchTo<&IGadgetEx::get_Tag>(21, INVOKE_PROPERTYGET),
    DispatchTo<&IGadgetEx::Bump>(22, INVOKE_FUNC),
    DispatchTo<&IGadgetEx::Samples>(23, INVOKE_FUNC),
};

// Allocates by length rather than up to a terminator, so embedded nulls survive. An empty text
// still gives an allocated BSTR, which is why a null result can only mean that memory ran out.
HRESULT HandText(const std::u16string& text, BSTR* result) {
    if (!result)
        return E_POINTER;
    *result = SysAllocStringLen(text.data(), UINT(text.size()));
    return *result ? S_OK : E_OUTOFMEMORY;
}

} // namespace

const TypeLibInfo& GadgetLibrary() {
    return kLibrary;
}

// The holder is made on the first call and then shared. The library id and version 1.0 repeat
// those in kLibrary, so they have to change together.
TypeInfoHolder& GadgetTypeInfo() {
    static TypeInfoHolder holder(LIBID_GadgetLib, 1, 0, IID_IGadgetEx, kGadgetDispatch);
    return holder;
}

Gadget::Gadget() : IDispatchImpl(GadgetTypeInfo()), m_events(*this, DIID__IGadgetEvents, ObjectLock()) {
    ++Alive();
}

Gadget::~Gadget() {
    --Alive();
}

// The counter is a local static, so it exists before the first gadget counts itself, whatever the
// order of static initialisation.
std::atomic<int>& Gadget::Alive() {
    static std::atomic<int> alive{0};
    return alive;
}

// IDispatch, IGadget and IGadgetEx form a single inheritance chain, so one IGadgetEx pointer
// answers for all three. IProvideClassInfo is likewise answered through the interface that extends
// it.
HRESULT Gadget::InternalQueryInterface(REFIID iid, void** result) {
    static constexpr ComInterfaceEntry<Gadget> kMap[] = {
        ComInterface<Gadget, IGadgetEx>(IID_IDispatch),
        ComInterface<Gadget, IGadgetEx>(IID_IGadget),
        ComInterface<Gadget, IGadgetEx>(IID_IGadgetEx),
        ComInterface<Gadget, ISupportErrorInfo>(IID_ISupportErrorInfo),
        ComInterface<Gadget, IConnectionPointContainer>(IID_IConnectionPointContainer),
        ComInterface<Gadget, IProvideClassInfo2>(IID_IProvideClassInfo),
        ComInterface<Gadget, IProvideClassInfo2>(IID_IProvideClassInfo2),
    };
    return QueryInterfaceFromMap<Gadget>(this, kMap, iid, result);
}

// S_FALSE is a success code too, so a caller has to compare with S_OK instead of using SUCCEEDED.
HRESULT Gadget::InterfaceSupportsErrorInfo(REFIID iid) {
    return iid == IID_IGadget || iid == IID_IGadgetEx ? S_OK : S_FALSE;
}

HRESULT Gadget::get_Name(BSTR* name) {
    return HandText(m_name, name);
}

HRESULT Gadget::put_Name(BSTR name) {
    m_name = platform::BstrView(name);
    return S_OK;
}

HRESULT Gadget::get_Level(LONG* value) {
    *value = level;
    return S_OK;
}

HRESULT Gadget::put_Level(LONG value) {
    level = value;
    return S_OK;
}

HRESULT Gadget::get_Enabled(VARIANT_BOOL* value) {
    *value = enabled;
    return S_OK;
}

HRESULT Gadget::put_Enabled(VARIANT_BOOL value) {
    enabled = value;
    return S_OK;
}

HRESULT Gadget::get_Child(IGadget** child) {
    *child = nullptr;
    // The child is made on demand because a gadget that made one in its constructor would start an
    // endless chain. Attach takes over the reference that Create returns without adding another.
    if (!m_child)
        m_child.Attach(CComObject<Gadget>::Create());
    if (!m_child)
        return E_OUTOFMEMORY;
    // The caller gets a reference of its own, while m_child keeps the child alive for later calls.
    return m_child->QueryInterface(IID_IGadget, reinterpret_cast<void**>(child));
}

// Keeps the speed and the type of the tag so that a test can see what arrived for arguments the
// caller left out. For x = 3 and y = 4 the distance is 5.
HRESULT Gadget::Move(double x, double y, LONG speed, VARIANT tag, double* distance) {
    lastSpeed = speed;
    lastTag = tag.vt;
    *distance = std::hypot(x, y);
    return S_OK;
}

HRESULT Gadget::GetRange(double* low, BSTR* unit) {
    *low = -2.5;
    return HandText(u"mm", unit);
}

HRESULT Gadget::SetMode(EGadgetMode value) {
    mode = value;
    return S_OK;
}

HRESULT Gadget::Sum(SAFEARRAY* values, LONG* total) {
    LONG low = 0;
    // Starting with the upper bound below the lower one leaves the loop empty when no bounds are
    // read, and the total is then 0.
    LONG high = -1;
    SafeArrayGetLBound(values, 1, &low);
    SafeArrayGetUBound(values, 1, &high);
    *total = 0;
    // Both bounds are inclusive: a vector of three elements runs from 0 to 2, and the values 0, 1,
    // 2 give 3.
    for (LONG index = low; index <= high; ++index) {
        LONG value = 0;
        SafeArrayGetElement(values, &index, &value);
        *total += value;
    }
    return S_OK;
}

HRESULT Gadget::Fail(BSTR text) {
    // The description travels in the thread's error information, so it must be set before the code
    // that sends the caller looking for it is returned.
    SetThreadErrorInfo(IID_IGadget, u"Gadget", platform::BstrView(text));
    return DISP_E_EXCEPTION;
}

HRESULT Gadget::Throw() {
    throw std::runtime_error("escaped");
}

HRESULT Gadget::Fire(LONG value) {
    VARIANT argument;
    VariantInit(&argument);
    argument.vt = VT_I4;
    argument.lVal = value;
    // Id 1 is OnFired in kGadgetEventMembers. The argument is a plain integer that needs no
    // clearing, and what the sinks answer does not change the result.
    m_events.Fire(1, {&argument, 1});
    return S_OK;
}

HRESULT Gadget::Twice(LONG* value, BSTR* text) {
    *value *= 2;
    // The text is copied before its BSTR is freed, since the new one is built from it. With 21 and
    // "ab" the caller gets back 42 and "abab".
    std::u16string doubled(platform::BstrView(*text));
    doubled += doubled;
    SysFreeString(*text);
    return HandText(doubled, text);
}

HRESULT Gadget::Bump(GadgetChange* change) {
    ++change->id;
    // Releases whatever the old value held, such as a string, before its type and contents are
    // overwritten. At level 42, a change with id 1 comes back with id 2 and the integer 42.
    VariantClear(&change->value);
    change->value.vt = VT_I4;
    change->value.lVal = level;
    return S_OK;
}

HRESULT Gadget::get_Version(LONG* version) {
    *version = 7;
    return S_OK;
}

HRESULT Gadget::Samples(LONG count, VARIANT* samples) {
    // A negative count must stop here, because the cast to ULONG below would turn -1 into
    // 4294967295. Zero passes and gives an empty array.
    if (count < 0)
        return E_INVALIDARG;
    samples->vt = VT_ARRAY | VT_UI1;
    samples->parray = SafeArrayCreateVector(VT_UI1, 0, ULONG(count));
    return samples->parray ? S_OK : E_OUTOFMEMORY;
}

HRESULT Gadget::get_Tag(VARIANT* tag) {
    tag->vt = VT_BSTR;
    tag->bstrVal = SysAllocString(u"tagged");
    return S_OK;
}
