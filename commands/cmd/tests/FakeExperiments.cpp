/*
 * Describes and implements two small scriptable objects, a root and its list of experiments, so
 * that macro text can be run against them. The member tables name what a script may call, and the
 * dispatch tables lead the same ids to the C++ methods. A script gets the list from the root and
 * each call on it adds an entry to calls.
 */
#include "commands/cmd/tests/FakeExperiments.h"

#include "platform/com/Bstr.h"

using namespace platform::com;

namespace {

constexpr GUID kLibId = {0x7C3D2F20, 0x5B22, 0x4A1F, {0x8B, 0x02, 0x21, 0x32, 0x43, 0x54, 0x65, 0x01}};
constexpr IID kIidExperiments = {
    0x7C3D2F20, 0x5B22, 0x4A1F, {0x8B, 0x02, 0x21, 0x32, 0x43, 0x54, 0x65, 0x02}};
constexpr IID kIidRoot = {0x7C3D2F20, 0x5B22, 0x4A1F, {0x8B, 0x02, 0x21, 0x32, 0x43, 0x54, 0x65, 0x03}};

// The ids and call kinds here must agree with kExperimentsDispatch: a call by the name "Open"
// becomes id 1, which is then looked up there.
constexpr MemberInfo kExperimentsMembers[] = {
    {u"Open", 1, INVOKE_FUNC, {{u"FileName", VT_BSTR}}},
    {u"Add", 2, INVOKE_FUNC, {}},
};
constexpr MemberInfo kRootMembers[] = {
    PropertyGet(u"Experiments", 1, VT_DISPATCH),
};
constexpr InterfaceInfo kExperimentsInterface{u"IFakeExperiments", kIidExperiments, nullptr,
                                              kExperimentsMembers};
constexpr InterfaceInfo kRootInterface{u"IFakeRoot", kIidRoot, nullptr, kRootMembers};
constexpr const InterfaceInfo* kInterfaces[] = {&kExperimentsInterface, &kRootInterface};
constexpr TypeLibInfo kLibrary{u"FakeRootLib", u"Fake root", kLibId, 1, 0, kInterfaces, {}, {}, {}};

constexpr DispatchEntry kExperimentsDispatch[] = {
    DispatchTo<&IFakeExperiments::Open>(1, INVOKE_FUNC),
    DispatchTo<&IFakeExperiments::Add>(2, INVOKE_FUNC),
};
// Id 1 is used again without conflict, since ids count within one interface.
constexpr DispatchEntry kRootDispatch[] = {
    DispatchTo<&IFakeRoot::get_Experiments>(1, INVOKE_PROPERTYGET),
};

TypeInfoHolder& ExperimentsInfo() {
    // Built on first use and shared by all later objects. The library id, version 1.0 and
    // interface id must match those in kLibrary.
    static TypeInfoHolder holder(kLibId, 1, 0, kIidExperiments, kExperimentsDispatch);
    return holder;
}

TypeInfoHolder& RootInfo() {
    static TypeInfoHolder holder(kLibId, 1, 0, kIidRoot, kRootDispatch);
    return holder;
}

} // namespace

const TypeLibInfo& FakeRootLibrary() {
    return kLibrary;
}

FakeExperiments::FakeExperiments() : IDispatchImpl(ExperimentsInfo()) {}

HRESULT FakeExperiments::InternalQueryInterface(REFIID iid, void** result) {
    static constexpr ComInterfaceEntry<FakeExperiments> kMap[] = {
        ComInterface<FakeExperiments, IFakeExperiments>(IID_IDispatch),
    };
    return QueryInterfaceFromMap<FakeExperiments>(this, kMap, iid, result);
}

HRESULT FakeExperiments::Open(BSTR path) {
    // The path is stored as it arrives, so a test can see what the macro language made of the
    // quoted text.
    calls.push_back(L"Open " + platform::BstrToWide(path));
    return S_OK;
}

HRESULT FakeExperiments::Add() {
    calls.push_back(L"Add");
    return S_OK;
}

FakeRoot::FakeRoot() : IDispatchImpl(RootInfo()), experiments(CComObject<FakeExperiments>::Create()) {}

FakeRoot::~FakeRoot() {
    // Gives back the root's own reference from Create. A script that still holds the list keeps it
    // alive by its own reference.
    experiments->Release();
}

HRESULT FakeRoot::InternalQueryInterface(REFIID iid, void** result) {
    static constexpr ComInterfaceEntry<FakeRoot> kMap[] = {
        ComInterface<FakeRoot, IFakeRoot>(IID_IDispatch),
    };
    return QueryInterfaceFromMap<FakeRoot>(this, kMap, iid, result);
}

HRESULT FakeRoot::get_Experiments(IDispatch** result) {
    // QueryInterface counts a reference for the caller, who must release it.
    return experiments->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(result));
}
