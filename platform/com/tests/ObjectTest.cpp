/*
 * Tests a COM object through the interfaces its clients use: identity and reference counts,
 * connection points, class information, a class factory and a variant enumerator. The fixture
 * registers the type library, then creates the object; teardown releases the object, checks that
 * none is left alive and unregisters the library. Events go from the object's Fire through its
 * connection point to the advised sinks, which store them for comparison. Ownership is part of
 * what is tested, so references handed out by raw calls are released by hand or taken over with
 * Attach.
 */
#include "Gadget.h"

#include "platform/com/EnumVariant.h"
#include "platform/com/testing/Automation.h"
#include "platform/testing/HermeticTest.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using platform::com::testing::CallByName;
using platform::com::testing::GetProperty;

namespace {

// An event sink that records what it receives; it can leave the connection while an event runs.
class Sink : public CComObjectRootEx<CComMultiThreadModel>, public IDispatch {
public:
    virtual ~Sink() = default;

    // An event interface that is a dispinterface has no methods of its own beyond IDispatch, so
    // the sink answers its identifier with that same base. Without the first entry Advise would
    // refuse the sink with CONNECT_E_CANNOTCONNECT, as it does below for an object that lacks the
    // interface.
    HRESULT InternalQueryInterface(REFIID iid, void** result) {
        static constexpr platform::com::ComInterfaceEntry<Sink> kMap[] = {
            platform::com::ComInterface<Sink, IDispatch>(DIID__IGadgetEvents),
            platform::com::ComInterface<Sink, IDispatch>(IID_IDispatch)};
        return platform::com::QueryInterfaceFromMap<Sink>(this, kMap, iid, result);
    }
    HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, const OLECHAR* const*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    // Checks how the source makes the call, then stores the DISPID with its argument. A call
    // without exactly one argument is stored with the value -1, so it shows up in the comparison
    // and rgvarg is not read where it may be empty. Fire(17) is stored as {1, 17}.
    HRESULT Invoke(DISPID member, REFIID, LCID locale, WORD flags, DISPPARAMS* parameters, VARIANT*,
                   EXCEPINFO*, UINT*) override {
        EXPECT_EQ(locale, LOCALE_USER_DEFAULT);
        EXPECT_EQ(flags, DISPATCH_METHOD);
        events.push_back({member, parameters->cArgs == 1 ? parameters->rgvarg[0].lVal : -1});
        // Leaving comes after the event is stored, so the last one received still counts. The call
        // goes back into the connection point in the middle of its delivery, which would block if
        // the source held a non-recursive lock across Invoke.
        if (leaveDuringEvent)
            point->Unadvise(cookie);
        return S_OK;
    }

    struct Event {
        DISPID dispid;
        LONG value;
        // Lets whole vectors of events be compared, order included, in one EXPECT_EQ.
        bool operator==(const Event&) const = default;
    };
    std::vector<Event> events;
    bool leaveDuringEvent = false;
    // Borrowed, not counted: whoever sets it keeps the connection point alive for as long as an
    // event can make the sink leave.
    IConnectionPoint* point = nullptr;
    DWORD cookie = 0;
};

class ObjectTest : public platform::testing::HermeticTest {
protected:
    void SetUp() override {
        HermeticTest::SetUp();
        platform::com::RegisterTypeLibrary(GadgetLibrary());
        // Create hands over the object with one reference, which the fixture keeps through a plain
        // pointer. The counts of 2 and 1 expected in the thread test build on this.
        m_gadget = CComObject<Gadget>::Create();
    }
    void TearDown() override {
        // This should be the last reference. One that a test forgot keeps the object alive and
        // makes the next check fail, so a leak is reported in the test that caused it.
        m_gadget->Release();
        EXPECT_EQ(Gadget::Alive(), 0);
        platform::com::UnregisterTypeLibrary(LIBID_GadgetLib, 1, 0);
        HermeticTest::TearDown();
    }

    // Gives the IUnknown pointer for comparison only: its reference is already returned, so the
    // caller must hold the object in some other way. COM requires the same IUnknown pointer from
    // all interfaces of one object, which makes equal results mean one object.
    IUnknown* Identity(IUnknown* object) {
        IUnknown* identity = nullptr;
        object->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity));
        identity->Release();
        return identity;
    }

    CComObject<Gadget>* m_gadget = nullptr;
};

TEST_F(ObjectTest, TheInterfaceMapAnswersEveryListedInterfaceWithOneIdentity) {
    IUnknown* self = static_cast<IGadgetEx*>(m_gadget);
    for (const IID* iid : {&IID_IDispatch, &IID_IGadget, &IID_IGadgetEx, &IID_ISupportErrorInfo,
                           &IID_IConnectionPointContainer, &IID_IProvideClassInfo, &IID_IProvideClassInfo2}) {
        auto found = CComPtr<IUnknown>::Query(self, *iid);
        ASSERT_TRUE(found);
        // Pointers to different interfaces of one object may differ in address, so both sides are
        // reduced to their identity first.
        EXPECT_EQ(Identity(found.Get()), Identity(self));
    }
    // Starts non-null, so that the null found afterwards proves the failed query cleared it.
    void* none = &none;
    EXPECT_EQ(self->QueryInterface(IID_IClassFactory, &none), E_NOINTERFACE);
    EXPECT_EQ(none, nullptr);

    auto support = CComPtr<ISupportErrorInfo>::Query(self, IID_ISupportErrorInfo);
    EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_IGadget), S_OK);
    // The object does answer IDispatch, but supporting an interface and reporting rich errors for
    // it are separate claims.
    EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_IDispatch), S_FALSE);
}

TEST_F(ObjectTest, ReferencesAreCountedOnAnyThread) {
    IUnknown* self = static_cast<IGadgetEx*>(m_gadget);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([self] {
            // The pairs balance on each thread, so 4 times 10000 of them must leave the count
            // where it was. A count that is not atomic would lose updates and end too high, or
            // reach zero and destroy the object while other threads use it.
            for (int i = 0; i < 10000; ++i) {
                self->AddRef();
                self->Release();
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    // The return values serve to read the count: the fixture's 1 becomes 2, then 1 again.
    EXPECT_EQ(self->AddRef(), 2u);
    EXPECT_EQ(self->Release(), 1u);
}

TEST_F(ObjectTest, AdvisedSinksReceiveEventsAndCookiesNameTheirSlots) {
    auto container = CComPtr<IConnectionPointContainer>::Query(static_cast<IGadgetEx*>(m_gadget),
                                                               IID_IConnectionPointContainer);
    CComPtr<IConnectionPoint> point;
    // The object implements IGadget itself but sends no events through it, so there is no
    // connection point to find.
    EXPECT_EQ(container->FindConnectionPoint(IID_IGadget, point.Put()), CONNECT_E_NOCONNECTION);
    ASSERT_EQ(container->FindConnectionPoint(DIID__IGadgetEvents, point.Put()), S_OK);
    IID iid;
    point->GetConnectionInterface(&iid);
    EXPECT_EQ(iid, DIID__IGadgetEvents);

    CComPtr<Sink> first(CComObject<Sink>::Create());
    // Create already counts one reference and the CComPtr adds its own. Dropping the first leaves
    // the pointer as sole owner, which later counts depend on.
    first->Release();
    CComPtr<Sink> second(CComObject<Sink>::Create());
    second->Release();
    DWORD firstCookie = 0;
    DWORD secondCookie = 0;
    ASSERT_EQ(point->Advise(static_cast<IDispatch*>(first.Get()), &firstCookie), S_OK);
    ASSERT_EQ(point->Advise(static_cast<IDispatch*>(second.Get()), &secondCookie), S_OK);
    // Cookies number the slots from one, which leaves 0 free to mean no connection.
    EXPECT_EQ(firstCookie, 1u);
    EXPECT_EQ(secondCookie, 2u);

    // The call goes in by name, so 17 travels in a VARIANT both on the way to the object and on
    // the way out to the two sinks.
    CallByName(static_cast<IGadgetEx*>(m_gadget), u"Fire", DISPATCH_METHOD, {COleVariant(LONG(17))});
    EXPECT_EQ(first->events, (std::vector<Sink::Event>{{1, 17}}));
    EXPECT_EQ(second->events, (std::vector<Sink::Event>{{1, 17}}));

    // A freed slot is used again; an unknown cookie is refused.
    EXPECT_EQ(point->Unadvise(firstCookie), S_OK);
    // The first cookie now names an empty slot, 0 lies below the first slot and 9 beyond the two
    // that were filled.
    EXPECT_EQ(point->Unadvise(firstCookie), CONNECT_E_NOCONNECTION);
    EXPECT_EQ(point->Unadvise(0), CONNECT_E_NOCONNECTION);
    EXPECT_EQ(point->Unadvise(9), CONNECT_E_NOCONNECTION);
    DWORD again = 0;
    ASSERT_EQ(point->Advise(static_cast<IDispatch*>(first.Get()), &again), S_OK);
    EXPECT_EQ(again, 1u);

    // Events run outside the lock: a sink may leave while it receives one.
    second->leaveDuringEvent = true;
    // The sink gets the point and its own cookie, the two things Invoke needs to end the
    // connection.
    second->point = point.Get();
    second->cookie = secondCookie;
    // The second sink stores 18 and leaves during that delivery, so 19 reaches only the first. The
    // test's own CComPtr keeps the second sink alive once the connection has let go of it.
    m_gadget->Fire(18);
    m_gadget->Fire(19);
    EXPECT_EQ(second->events, (std::vector<Sink::Event>{{1, 17}, {1, 18}}));
    EXPECT_EQ(first->events, (std::vector<Sink::Event>{{1, 17}, {1, 18}, {1, 19}}));
    EXPECT_EQ(point->Unadvise(again), S_OK);

    // A sink must answer the event interface.
    CComPtr<IEnumVARIANT> notASink;
    platform::com::CreateEnumVARIANT({}, notASink.Put());
    // Starts nonzero, so that the 0 found afterwards proves a refused Advise resets the cookie.
    DWORD refused = 7;
    EXPECT_EQ(point->Advise(notASink.Get(), &refused), CONNECT_E_CANNOTCONNECT);
    EXPECT_EQ(refused, 0u);
}

TEST_F(ObjectTest, EnumeratorsListThePointsAndTheSinksAdvisedWhenTheyWereMade) {
    auto container = CComPtr<IConnectionPointContainer>::Query(static_cast<IGadgetEx*>(m_gadget),
                                                               IID_IConnectionPointContainer);
    CComPtr<IEnumConnectionPoints> points;
    ASSERT_EQ(container->EnumConnectionPoints(points.Put()), S_OK);
    IConnectionPoint* found[2] = {};
    ULONG fetched = 0;
    // Two are asked for and one exists: S_FALSE reports the shortfall and fetched tells how many
    // entries of the array are valid.
    EXPECT_EQ(points->Next(2, found, &fetched), S_FALSE);
    ASSERT_EQ(fetched, 1u);
    CComPtr<IConnectionPoint> point;
    // Next hands out a counted reference. Attach takes it over without adding another, so the
    // destructor of point balances it.
    point.Attach(found[0]);
    IID iid;
    point->GetConnectionInterface(&iid);
    EXPECT_EQ(iid, DIID__IGadgetEvents);

    CComPtr<Sink> first(CComObject<Sink>::Create());
    first->Release();
    CComPtr<Sink> second(CComObject<Sink>::Create());
    second->Release();
    DWORD cookies[2] = {};
    point->Advise(static_cast<IDispatch*>(first.Get()), &cookies[0]);
    point->Advise(static_cast<IDispatch*>(second.Get()), &cookies[1]);
    // This empties the first slot while the second stays filled, so the enumerator made next must
    // pass over a gap.
    point->Unadvise(cookies[0]);
    CComPtr<IEnumConnections> connections;
    ASSERT_EQ(point->EnumConnections(connections.Put()), S_OK);
    // A sink advised later is not in the snapshot; a clone continues where its original stands.
    DWORD later = 0;
    point->Advise(static_cast<IDispatch*>(first.Get()), &later);
    CComPtr<IEnumConnections> clone;
    ASSERT_EQ(connections->Clone(clone.Put()), S_OK);
    CONNECTDATA data[3] = {};
    // Reading from the clone leaves the original at its start, where the Skip calls below need it.
    EXPECT_EQ(clone->Next(3, data, &fetched), S_FALSE);
    ASSERT_EQ(fetched, 1u);
    EXPECT_EQ(data[0].dwCookie, cookies[1]);
    EXPECT_EQ(data[0].pUnk, static_cast<IUnknown*>(static_cast<IDispatch*>(second.Get())));
    // Each connection that Next returns carries a reference owned by the caller, and CONNECTDATA
    // is a plain struct that will not release it.
    data[0].pUnk->Release();
    // One item is left, so skipping two falls short. After Reset, skipping one fits exactly.
    EXPECT_EQ(connections->Skip(2), S_FALSE);
    EXPECT_EQ(connections->Reset(), S_OK);
    EXPECT_EQ(connections->Skip(1), S_OK);
    point->Unadvise(cookies[1]);
    point->Unadvise(later);
}

TEST_F(ObjectTest, SinksStillAdvisedAreReleasedWithTheObject) {
    CComPtr<Sink> sink(CComObject<Sink>::Create());
    sink->Release();
    {
        auto container = CComPtr<IConnectionPointContainer>::Query(static_cast<IGadgetEx*>(m_gadget),
                                                                   IID_IConnectionPointContainer);
        CComPtr<IConnectionPoint> point;
        container->FindConnectionPoint(DIID__IGadgetEvents, point.Put());
        DWORD cookie;
        point->Advise(static_cast<IDispatch*>(sink.Get()), &cookie);
    }
    // Three are the CComPtr, the connection and this AddRef. The container and the point are
    // already released, so the connection outlives the pointers through which it was made. When
    // the test ends the connection holds the last reference, until TearDown releases the object.
    EXPECT_EQ(sink->AddRef(), 3u);
    sink->Release();
}

TEST_F(ObjectTest, ClassInformationNamesTheClassAndItsEvents) {
    auto info = CComPtr<IProvideClassInfo2>::Query(static_cast<IGadgetEx*>(m_gadget), IID_IProvideClassInfo2);
    GUID source;
    ASSERT_EQ(info->GetGUID(GUIDKIND_DEFAULT_SOURCE_DISP_IID, &source), S_OK);
    EXPECT_EQ(source, DIID__IGadgetEvents);
    EXPECT_EQ(info->GetGUID(5, &source), E_INVALIDARG);

    CComPtr<ITypeInfo> coclass;
    ASSERT_EQ(info->GetClassInfo(coclass.Put()), S_OK);
    TYPEATTR* attributes = nullptr;
    coclass->GetTypeAttr(&attributes);
    EXPECT_EQ(attributes->typekind, TKIND_COCLASS);
    EXPECT_EQ(attributes->guid, CLSID_Gadget);
    EXPECT_EQ(attributes->cImplTypes, 2);
    // The TYPEATTR belongs to the type information and goes back through the object that gave it,
    // after its last use.
    coclass->ReleaseTypeAttr(attributes);
    HREFTYPE reference;
    INT flags;
    // Index 1 is the second of the two types counted above. Its flags mark it as the default
    // source, the interface on which the class sends events instead of receiving calls. The handle
    // has a meaning only for the type information that returned it, so coclass must resolve it
    // too.
    ASSERT_EQ(coclass->GetRefTypeOfImplType(1, &reference), S_OK);
    coclass->GetImplTypeFlags(1, &flags);
    EXPECT_EQ(flags, IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE);
    CComPtr<ITypeInfo> events;
    ASSERT_EQ(coclass->GetRefTypeInfo(reference, events.Put()), S_OK);
    BSTR name = nullptr;
    // Member -1 asks for the documentation of the type itself, and null is passed for the parts
    // not wanted.
    events->GetDocumentation(-1, &name, nullptr, nullptr, nullptr);
    EXPECT_EQ(platform::BstrToWide(name), L"_IGadgetEvents");
    SysFreeString(name);
}

// The function through which the class factory makes its objects. Attach takes over the creation
// reference, so after a successful query the caller holds the only one; after a failed query the
// object is destroyed when gadget goes out of scope.
HRESULT CreateGadget(REFIID iid, void** result) {
    CComPtr<IUnknown> gadget;
    gadget.Attach(static_cast<IGadgetEx*>(CComObject<Gadget>::Create()));
    return gadget ? gadget->QueryInterface(iid, result) : E_OUTOFMEMORY;
}

TEST_F(ObjectTest, AClassFactoryCreatesObjectsWithoutAggregation) {
    CComModule module;
    CComPtr<IClassFactory> factory;
    factory.Attach(CComObject<CComClassFactory>::Create(&CreateGadget, &module));
    void* object = &object;
    // IID_IUnknown is the one interface COM lets an aggregating caller ask for, so the refusal
    // here is due to the outer object and not to the identifier.
    EXPECT_EQ(factory->CreateInstance(static_cast<IGadgetEx*>(m_gadget), IID_IUnknown, &object),
              CLASS_E_NOAGGREGATION);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(factory->CreateInstance(nullptr, IID_IDispatch, nullptr), E_POINTER);
    // Here the object is made before the query fails. If it were not destroyed again, the count of
    // living objects in TearDown would show it.
    EXPECT_EQ(factory->CreateInstance(nullptr, IID_IClassFactory, &object), E_NOINTERFACE);
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_IDispatch, &object), S_OK);
    auto* created = static_cast<IDispatch*>(object);
    EXPECT_EQ(GetProperty(created, u"Version").result.lVal, 7);
    created->Release();

    // Locks are counted, not switched: two locks and one unlock leave one.
    factory->LockServer(TRUE);
    factory->LockServer(TRUE);
    factory->LockServer(FALSE);
    EXPECT_EQ(module.GetLockCount(), 1);
}

TEST_F(ObjectTest, AnEnumeratorWalksCopiesOfItsItems) {
    std::vector<COleVariant> items{COleVariant(LONG(1)), COleVariant(L"two"), COleVariant(3.0)};
    // These plain VARIANTs own nothing, and their text is the BSTR that belongs to items. Clearing
    // items frees it, so the "two" read later can only come from the enumerator's own copy. The
    // array must not be used after that.
    const std::vector<VARIANT> shared(items.begin(), items.end());
    CComPtr<IEnumVARIANT> enumerator;
    ASSERT_EQ(platform::com::CreateEnumVARIANT(shared, enumerator.Put()), S_OK);
    items.clear();

    COleVariant got[2];
    ULONG fetched = 0;
    ASSERT_EQ(enumerator->Next(2, got, &fetched), S_OK);
    EXPECT_EQ(fetched, 2u);
    EXPECT_EQ(got[0].lVal, 1);
    EXPECT_EQ(platform::BstrToWide(got[1].bstrVal), L"two");
    // Next treats its slots as output, so a text still held in one could be lost; both are emptied
    // before the array is used again.
    got[0].Clear();
    got[1].Clear();

    CComPtr<IEnumVARIANT> clone;
    // The clone is taken at position 2 and keeps it, whatever the original does next, so its next
    // item is 3.0.
    ASSERT_EQ(enumerator->Clone(clone.Put()), S_OK);
    // One item is left for a request of two. At the end even a skip of one falls short, while
    // after Reset a skip of all three fits.
    EXPECT_EQ(enumerator->Next(2, got, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 1u);
    EXPECT_DOUBLE_EQ(got[0].dblVal, 3.0);
    EXPECT_EQ(enumerator->Skip(1), S_FALSE);
    EXPECT_EQ(enumerator->Reset(), S_OK);
    EXPECT_EQ(enumerator->Skip(3), S_OK);

    COleVariant last;
    // The count may be null because just one item is asked for.
    ASSERT_EQ(clone->Next(1, &last, nullptr), S_OK);
    EXPECT_EQ(last.vt, VT_R8);
}

} // namespace
