/*
 * Exercises late-bound calls on a Gadget whose type library is registered for the length of each
 * test. Most calls go by name through CallByName, GetProperty and PutProperty; Invoke is called
 * directly where a test needs an argument layout, an id or a missing EXCEPINFO that those helpers
 * don't offer. Effects are checked on both sides: in the Outcome the caller receives and in the
 * fields of m_gadget that the member wrote. The fixture ends by checking that no Gadget is left
 * alive, so a leaked reference fails the test that caused it.
 */
#include "Gadget.h"

#include "platform/com/SafeArray.h"
#include "platform/com/testing/Automation.h"
#include "platform/testing/HermeticTest.h"

#include <gtest/gtest.h>

using platform::com::testing::CallByName;
using platform::com::testing::GetProperty;
using platform::com::testing::NamedArguments;
using platform::com::testing::Outcome;
using platform::com::testing::PutProperty;

namespace {

COleVariant Text(const wchar_t* text) {
    return COleVariant(text);
}

// The standard marker for an argument left out. It keeps a place in a positional list, so that a
// later argument can still be given.
COleVariant Missing() {
    COleVariant missing(LONG(DISP_E_PARAMNOTFOUND), VT_ERROR);
    return missing;
}

class DispatchTest : public platform::testing::HermeticTest {
protected:
    void SetUp() override {
        HermeticTest::SetUp();
        platform::com::RegisterTypeLibrary(GadgetLibrary());
        m_gadget = CComObject<Gadget>::Create();
        // A second reference, held by the smart pointer beside the plain one in m_gadget; TearDown
        // has to give back both.
        m_dispatch = CComPtr<IDispatch>::Query(static_cast<IGadgetEx*>(m_gadget), IID_IDispatch);
    }
    void TearDown() override {
        // Released by hand, because the member's destructor would run only after the count of
        // living gadgets is checked. The library is unregistered once the objects are gone.
        m_dispatch.Release();
        m_gadget->Release();
        EXPECT_EQ(Gadget::Alive(), 0);
        platform::com::UnregisterTypeLibrary(LIBID_GadgetLib, 1, 0);
        HermeticTest::TearDown();
    }

    CComObject<Gadget>* m_gadget = nullptr;
    CComPtr<IDispatch> m_dispatch;
};

TEST_F(DispatchTest, NamesAnswerTheirDispatchIdsWithoutCase) {
    // The first name is the member, the others are its parameters. A parameter's id is its
    // position from 0: Move takes x, y, speed and tag, so Speed is 2 and tag is 3, whatever order
    // they are asked in.
    const OLECHAR* names[] = {u"mOVE", u"Speed", u"tag"};
    DISPID ids[3];
    ASSERT_EQ(m_dispatch->GetIDsOfNames(IID_NULL, names, 3, 0, ids), S_OK);
    EXPECT_EQ(ids[0], 5);
    EXPECT_EQ(ids[1], 2);
    EXPECT_EQ(ids[2], 3);

    const OLECHAR* unknown[] = {u"Move", u"height"};
    ASSERT_EQ(m_dispatch->GetIDsOfNames(IID_NULL, unknown, 2, 0, ids), DISP_E_UNKNOWNNAME);
    // One unknown name fails the whole request, yet the names that were found still get their ids.
    EXPECT_EQ(ids[0], 5);
    EXPECT_EQ(ids[1], DISPID_UNKNOWN);
    const OLECHAR* base[] = {u"Version"};
    ASSERT_EQ(m_dispatch->GetIDsOfNames(IID_NULL, base, 1, 0, ids), S_OK);
    EXPECT_EQ(ids[0], 20);
    const OLECHAR* none[] = {u"Teleport"};
    EXPECT_EQ(m_dispatch->GetIDsOfNames(IID_NULL, none, 1, 0, ids), DISP_E_UNKNOWNNAME);
}

TEST_F(DispatchTest, PropertiesAreReadAndSetByName) {
    EXPECT_EQ(PutProperty(m_dispatch.Get(), u"Name", Text(L"stage")).hr, S_OK);
    Outcome name = GetProperty(m_dispatch.Get(), u"name");
    ASSERT_EQ(name.hr, S_OK);
    ASSERT_EQ(name.result.vt, VT_BSTR);
    EXPECT_EQ(platform::BstrToWide(name.result.bstrVal), L"stage");

    // A text becomes the property's number; a boolean is -1.
    EXPECT_EQ(PutProperty(m_dispatch.Get(), u"Level", Text(L"42")).hr, S_OK);
    EXPECT_EQ(m_gadget->level, 42);
    EXPECT_EQ(PutProperty(m_dispatch.Get(), u"Enabled", COleVariant(LONG(1))).hr, S_OK);
    EXPECT_EQ(m_gadget->enabled, VARIANT_TRUE);
    Outcome enabled = GetProperty(m_dispatch.Get(), u"Enabled");
    ASSERT_EQ(enabled.result.vt, VT_BOOL);
    EXPECT_EQ(enabled.result.boolVal, VARIANT_TRUE);

    // A value put without the DISPID_PROPERTYPUT name goes by position.
    const OLECHAR* level = u"Level";
    DISPID id;
    m_dispatch->GetIDsOfNames(IID_NULL, &level, 1, 0, &id);
    COleVariant seven(LONG(7));
    DISPPARAMS parameters{&seven, nullptr, 1, 0};
    EXPECT_EQ(
        m_dispatch->Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYPUT, &parameters, nullptr, nullptr, nullptr),
        S_OK);
    EXPECT_EQ(m_gadget->level, 7);

    Outcome version = GetProperty(m_dispatch.Get(), u"Version");
    EXPECT_EQ(version.result.lVal, 7);

    // A VARIANT result comes back as the value the member wrote.
    Outcome tag = GetProperty(m_dispatch.Get(), u"Tag");
    ASSERT_EQ(tag.hr, S_OK);
    ASSERT_EQ(tag.result.vt, VT_BSTR);
    EXPECT_EQ(platform::BstrToWide(tag.result.bstrVal), L"tagged");
}

TEST_F(DispatchTest, ObjectsAreReachedThroughProperties) {
    Outcome child = GetProperty(m_dispatch.Get(), u"Child");
    ASSERT_EQ(child.hr, S_OK);
    ASSERT_EQ(child.result.vt, VT_DISPATCH);
    // The level is set through the first answer and read through the second, which shows that both
    // reach the same child and not a fresh one each time.
    EXPECT_EQ(PutProperty(child.result.pdispVal, u"Level", COleVariant(LONG(3))).hr, S_OK);
    Outcome again = GetProperty(m_dispatch.Get(), u"Child");
    EXPECT_EQ(again.result.pdispVal, child.result.pdispVal);
    EXPECT_EQ(GetProperty(again.result.pdispVal, u"Level").result.lVal, 3);
    // The parent and its one child. Both outcomes go out of scope before TearDown expects the
    // count to be 0.
    EXPECT_EQ(Gadget::Alive(), 2);
}

TEST_F(DispatchTest, OptionalArgumentsTakeTheirDefaultsAndNamedOnesTheirPlace) {
    Outcome plain =
        CallByName(m_dispatch.Get(), u"Move", DISPATCH_METHOD, {COleVariant(3.0), COleVariant(4.0)});
    ASSERT_EQ(plain.hr, S_OK);
    EXPECT_EQ(plain.result.vt, VT_R8);
    // Move answers the length of (3, 4), which is 5. That is separate from lastSpeed, which is 5
    // because it is the default of the speed left out.
    EXPECT_DOUBLE_EQ(plain.result.dblVal, 5.0);
    EXPECT_EQ(m_gadget->lastSpeed, 5);
    // An omitted optional VARIANT has no default to take, so it reaches the member as a VT_ERROR
    // value.
    EXPECT_EQ(m_gadget->lastTag, VT_ERROR);

    // The array becomes {"t", 4.0, 3.0} with the named ids {3, 1}. The last entry is the only
    // positional one and fills x, so the length is again 5 although tag was written before y.
    Outcome named = CallByName(m_dispatch.Get(), u"Move", DISPATCH_METHOD, {COleVariant(3.0)},
                               {{u"tag", Text(L"t")}, {u"y", COleVariant(4.0)}});
    ASSERT_EQ(named.hr, S_OK);
    EXPECT_DOUBLE_EQ(named.result.dblVal, 5.0);
    EXPECT_EQ(m_gadget->lastSpeed, 5);
    EXPECT_EQ(m_gadget->lastTag, VT_BSTR);

    // The marker in third place selects the default speed, while 9 still lands in tag. In the
    // array the order is 9, marker, 1.0, 0.0.
    Outcome skipped = CallByName(m_dispatch.Get(), u"Move", DISPATCH_METHOD,
                                 {COleVariant(0.0), COleVariant(1.0), Missing(), COleVariant(LONG(9))});
    ASSERT_EQ(skipped.hr, S_OK);
    EXPECT_EQ(m_gadget->lastSpeed, 5);
    EXPECT_EQ(m_gadget->lastTag, VT_I4);

    // An enumeration travels as its number.
    EXPECT_EQ(CallByName(m_dispatch.Get(), u"SetMode", DISPATCH_METHOD, {COleVariant(LONG(eFast))}).hr, S_OK);
    EXPECT_EQ(m_gadget->mode, eFast);
}

TEST_F(DispatchTest, OutValuesGoBackThroughTheCallersReferences) {
    double low = 0;
    // A by-reference variant only points at the caller's variable. That variable has to outlive
    // the call, and its type has to be stated in vt next to VT_BYREF.
    COleVariant lowReference;
    lowReference.vt = VT_BYREF | VT_R8;
    lowReference.pdblVal = &low;
    // The variant held a text already: it is freed when the value is written.
    COleVariant unit = Text(L"old");
    COleVariant unitReference;
    unitReference.vt = VT_BYREF | VT_VARIANT;
    unitReference.pvarVal = &unit;
    Outcome range = CallByName(m_dispatch.Get(), u"GetRange", DISPATCH_METHOD, {lowReference, unitReference});
    ASSERT_EQ(range.hr, S_OK);
    EXPECT_DOUBLE_EQ(low, -2.5);
    ASSERT_EQ(unit.vt, VT_BSTR);
    EXPECT_EQ(platform::BstrToWide(unit.bstrVal), L"mm");

    // Here the reference is to a plain BSTR and not to a VARIANT. The variable holds the new
    // string after the call, and as textReference doesn't own it, the test frees it.
    BSTR text = SysAllocString(u"before");
    COleVariant textReference;
    textReference.vt = VT_BYREF | VT_BSTR;
    textReference.pbstrVal = &text;
    ASSERT_EQ(CallByName(m_dispatch.Get(), u"GetRange", DISPATCH_METHOD, {lowReference, textReference}).hr,
              S_OK);
    EXPECT_EQ(platform::BstrToWide(text), L"mm");
    SysFreeString(text);

    // A reference of another type is no place for the value.
    LONG wrong = 0;
    COleVariant wrongReference;
    wrongReference.vt = VT_BYREF | VT_I4;
    wrongReference.plVal = &wrong;
    Outcome mismatch =
        CallByName(m_dispatch.Get(), u"GetRange", DISPATCH_METHOD, {wrongReference, unitReference});
    EXPECT_EQ(mismatch.hr, DISP_E_TYPEMISMATCH);
    // The index counts in the reversed array {unit, low}: the wrong reference was written first,
    // so it stands at 1.
    EXPECT_EQ(mismatch.argumentError, 1u);
}

TEST_F(DispatchTest, InOutValuesStartFromTheCallersOnes) {
    LONG value = 21;
    COleVariant valueReference;
    valueReference.vt = VT_BYREF | VT_I4;
    valueReference.plVal = &value;
    COleVariant text(L"ab");
    COleVariant textReference;
    textReference.vt = VT_BYREF | VT_VARIANT;
    textReference.pvarVal = &text;
    // Both parameters are read before they are written: 21 doubles to 42 and "ab" to "abab". The
    // number is referenced directly, the text through a VARIANT.
    ASSERT_EQ(CallByName(m_dispatch.Get(), u"Twice", DISPATCH_METHOD, {valueReference, textReference}).hr,
              S_OK);
    EXPECT_EQ(value, 42);
    EXPECT_EQ(platform::BstrToWide(text.bstrVal), L"abab");

    // The referenced variant's value is converted to the parameter's type.
    COleVariant number(L"3");
    COleVariant numberReference;
    numberReference.vt = VT_BYREF | VT_VARIANT;
    numberReference.pvarVal = &number;
    ASSERT_EQ(CallByName(m_dispatch.Get(), u"Twice", DISPATCH_METHOD, {numberReference, textReference}).hr,
              S_OK);
    // The text "3" is converted to the number 3 and doubled. The result goes back as VT_I4, so the
    // caller's variant changes its type as well as its value.
    ASSERT_EQ(number.vt, VT_I4);
    EXPECT_EQ(number.lVal, 6);
}

TEST_F(DispatchTest, ArraysArePassedIn) {
    // The vector's lower bound is 1, so the valid indexes are 1 to 3 and the loop has to start at
    // 1. The elements are 10, 20 and 30, which add up to 60.
    SAFEARRAY* values = SafeArrayCreateVector(VT_I4, 1, 3);
    for (LONG index = 1; index <= 3; ++index) {
        LONG value = index * 10;
        SafeArrayPutElement(values, &index, &value);
    }
    // The variant holds the array by value from here on, so the test doesn't destroy it
    // separately.
    COleVariant array;
    array.vt = VT_ARRAY | VT_I4;
    array.parray = values;
    Outcome sum = CallByName(m_dispatch.Get(), u"Sum", DISPATCH_METHOD, {array});
    ASSERT_EQ(sum.hr, S_OK);
    EXPECT_EQ(sum.result.lVal, 60);
    // A single number is not turned into an array of one element.
    Outcome wrong = CallByName(m_dispatch.Get(), u"Sum", DISPATCH_METHOD, {COleVariant(LONG(1))});
    EXPECT_EQ(wrong.hr, DISP_E_TYPEMISMATCH);
}

// A record passed by reference, directly or in a referenced VARIANT, is read and filled in place; a
// record of another type, a record by value or a number is refused before the member runs.
TEST_F(DispatchTest, ARecordByReferenceIsFilledInThePlaceOfTheCaller) {
    CComPtr<IRecordInfo> info;
    ASSERT_EQ(GetRecordInfoFromGuids(LIBID_GadgetLib, 1, 0, 0, GUID_GadgetChange, info.Put()), S_OK);
    // Bump stores the gadget's level in the record's value, which is where the 42 expected below
    // comes from.
    m_gadget->level = 42;

    GadgetChange change{};
    change.id = 6;
    // The record starts with a text in its value, so the call has to replace a string with a
    // number, besides raising id from 6 to 7.
    change.value.vt = VT_BSTR;
    change.value.bstrVal = SysAllocString(u"old");
    COleVariant direct;
    direct.vt = VT_BYREF | VT_RECORD;
    direct.pvRecord = &change;
    direct.pRecInfo = info.Get();
    ASSERT_EQ(CallByName(m_dispatch.Get(), u"Bump", DISPATCH_METHOD, {direct}).hr, S_OK);
    EXPECT_EQ(change.id, 7);
    ASSERT_EQ(change.value.vt, VT_I4);
    EXPECT_EQ(change.value.lVal, 42);
    direct.vt = VT_EMPTY; // the reference owns nothing

    COleVariant held;
    held.vt = VT_RECORD;
    held.pvRecord = info->RecordCreate();
    held.pRecInfo = info.Get();
    // A VT_RECORD variant held by value owns its record and a reference to the record info. Get()
    // adds no reference, so the one that clearing the variant gives back is taken here.
    info->AddRef();
    COleVariant throughVariant;
    throughVariant.vt = VT_BYREF | VT_VARIANT;
    throughVariant.pvarVal = &held;
    ASSERT_EQ(CallByName(m_dispatch.Get(), u"Bump", DISPATCH_METHOD, {throughVariant}).hr, S_OK);
    ASSERT_EQ(held.vt, VT_RECORD);
    // A freshly created record starts with id 0, so one Bump leaves 1. The record is read in
    // place, through the variant that still owns it.
    EXPECT_EQ(static_cast<GadgetChange*>(held.pvRecord)->id, 1);
    throughVariant.vt = VT_EMPTY;

    // A record info of another record type: the library's enumeration has none, so a stand-in that
    // answers another GUID is made from the same description with its GUID changed.
    struct OtherRecordInfo : IRecordInfo {
        // The remaining methods forward to the real description, so only the identity of the type
        // differs.
        explicit OtherRecordInfo(IRecordInfo* real) : real(real) {}
        HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
        // Fixed answers are enough: the object lives on the stack and no count decides its
        // lifetime.
        ULONG AddRef() override { return 2; }
        ULONG Release() override { return 1; }
        HRESULT RecordInit(void* r) override { return real->RecordInit(r); }
        HRESULT RecordClear(void* r) override { return real->RecordClear(r); }
        HRESULT RecordCopy(void* a, void* b) override { return real->RecordCopy(a, b); }
        HRESULT GetGuid(GUID* guid) override {
            *guid = LIBID_GadgetLib;
            return S_OK;
        }
        HRESULT GetName(BSTR* name) override { return real->GetName(name); }
        HRESULT GetSize(ULONG* size) override { return real->GetSize(size); }
        HRESULT GetTypeInfo(ITypeInfo** t) override { return real->GetTypeInfo(t); }
        HRESULT GetField(void* r, const OLECHAR* n, VARIANT* f) override { return real->GetField(r, n, f); }
        HRESULT PutField(ULONG fl, void* r, const OLECHAR* n, VARIANT* v) override {
            return real->PutField(fl, r, n, v);
        }
        // Refuses here too, so that the type differs whether it is compared by GUID or by this
        // method.
        BOOL IsMatchingType(IRecordInfo*) override { return FALSE; }
        void* RecordCreate() override { return real->RecordCreate(); }
        HRESULT RecordCreateCopy(void* s, void** c) override { return real->RecordCreateCopy(s, c); }
        HRESULT RecordDestroy(void* r) override { return real->RecordDestroy(r); }
        IRecordInfo* real;
    } other(info.Get());
    const LONG before = change.id;
    COleVariant wrongType;
    wrongType.vt = VT_BYREF | VT_RECORD;
    wrongType.pvRecord = &change;
    wrongType.pRecInfo = &other;
    EXPECT_EQ(CallByName(m_dispatch.Get(), u"Bump", DISPATCH_METHOD, {wrongType}).hr, DISP_E_TYPEMISMATCH);
    wrongType.vt = VT_EMPTY;
    // The type matches this time, but there is no record to fill.
    COleVariant nullRecord;
    nullRecord.vt = VT_BYREF | VT_RECORD;
    nullRecord.pRecInfo = info.Get();
    EXPECT_EQ(CallByName(m_dispatch.Get(), u"Bump", DISPATCH_METHOD, {nullRecord}).hr, DISP_E_TYPEMISMATCH);
    nullRecord.vt = VT_EMPTY;
    EXPECT_EQ(CallByName(m_dispatch.Get(), u"Bump", DISPATCH_METHOD, {COleVariant(LONG(1))}).hr,
              DISP_E_TYPEMISMATCH);
    EXPECT_EQ(CallByName(m_dispatch.Get(), u"Bump", DISPATCH_METHOD, {held}).hr, DISP_E_TYPEMISMATCH)
        << "a record by value";
    EXPECT_EQ(change.id, before);
    VariantClear(&change.value);
}

// One call that has to fail. argumentError is an index into the reversed argument array, or
// UINT(-1) when no single argument is to blame.
struct WrongCall {
    const char* what;
    std::u16string member;
    WORD flags;
    std::vector<COleVariant> positional;
    NamedArguments named;
    HRESULT expected;
    UINT argumentError;
};

TEST_F(DispatchTest, WrongCallsAreAnsweredWithTheStandardCodes) {
    // Also the value an Outcome starts with, so it is what remains when the call never gets as far
    // as Invoke.
    const UINT none = UINT(-1);
    // Examples of the index: 1.0, "far", 1 travel as 1, "far", 1.0, which puts "far" at 1. In the
    // call that names x twice, the named x comes first in the array, at 0, and clashes with the
    // first positional value, which already fills x. 1e12 doesn't fit the 32-bit number of an
    // enumeration.
    const WrongCall calls[] = {
        {"text for a number",
         u"Move",
         DISPATCH_METHOD,
         {COleVariant(1.0), Text(L"far"), COleVariant(LONG(1))},
         {},
         DISP_E_TYPEMISMATCH,
         1},
        {"number out of range", u"SetMode", DISPATCH_METHOD, {COleVariant(1e12)}, {}, DISP_E_OVERFLOW, 0},
        {"too many",
         u"SetMode",
         DISPATCH_METHOD,
         {COleVariant(LONG(1)), COleVariant(LONG(2))},
         {},
         DISP_E_BADPARAMCOUNT,
         none},
        {"too few", u"Move", DISPATCH_METHOD, {COleVariant(1.0)}, {}, DISP_E_BADPARAMCOUNT, none},
        {"required one left out",
         u"Move",
         DISPATCH_METHOD,
         {},
         {{u"y", COleVariant(1.0)}},
         DISP_E_PARAMNOTOPTIONAL,
         none},
        {"required one marked missing",
         u"Move",
         DISPATCH_METHOD,
         {Missing(), COleVariant(1.0)},
         {},
         DISP_E_PARAMNOTOPTIONAL,
         none},
        {"named twice",
         u"Move",
         DISPATCH_METHOD,
         {COleVariant(1.0), COleVariant(1.0)},
         {{u"x", COleVariant(1.0)}},
         DISP_E_PARAMNOTFOUND,
         0},
        {"put of a read-only property",
         u"Child",
         DISPATCH_PROPERTYPUT,
         {COleVariant(LONG(1))},
         {},
         DISP_E_MEMBERNOTFOUND,
         none},
        {"method called as a property put",
         u"Throw",
         DISPATCH_PROPERTYPUT,
         {},
         {},
         DISP_E_MEMBERNOTFOUND,
         none},
        {"unknown name", u"Teleport", DISPATCH_METHOD, {}, {}, DISP_E_UNKNOWNNAME, none},
    };
    for (const WrongCall& call : calls) {
        Outcome outcome = CallByName(m_dispatch.Get(), call.member, call.flags, call.positional, call.named);
        EXPECT_EQ(outcome.hr, call.expected) << call.what;
        EXPECT_EQ(outcome.argumentError, call.argumentError) << call.what;
        // A failed call leaves no value behind in the result.
        EXPECT_EQ(outcome.result.vt, VT_EMPTY) << call.what;
    }

    // These two calls skip the name lookup, since it would never produce the id 99 or pass an
    // interface id other than IID_NULL.
    DISPPARAMS nothing{nullptr, nullptr, 0, 0};
    EXPECT_EQ(m_dispatch->Invoke(99, IID_NULL, 0, DISPATCH_METHOD, &nothing, nullptr, nullptr, nullptr),
              DISP_E_MEMBERNOTFOUND);
    EXPECT_EQ(m_dispatch->Invoke(10, IID_IGadget, 0, DISPATCH_METHOD, &nothing, nullptr, nullptr, nullptr),
              DISP_E_UNKNOWNINTERFACE);
}

TEST_F(DispatchTest, AFailingMemberGivesAnExceptionWithItsErrorInformation) {
    Outcome failed = CallByName(m_dispatch.Get(), u"Fail", DISPATCH_METHOD, {Text(L"Motor stalled")});
    EXPECT_EQ(failed.hr, DISP_E_EXCEPTION);
    EXPECT_EQ(failed.scode, DISP_E_EXCEPTION);
    EXPECT_EQ(failed.source, L"Gadget");
    EXPECT_EQ(failed.description, L"Motor stalled");
    IErrorInfo* left = nullptr;
    // GetErrorInfo takes the object off the thread and answers S_FALSE when there is none.
    EXPECT_EQ(GetErrorInfo(0, &left), S_FALSE) << "the information moved into EXCEPINFO";

    Outcome thrown = CallByName(m_dispatch.Get(), u"Throw", DISPATCH_METHOD, {});
    EXPECT_EQ(thrown.hr, DISP_E_EXCEPTION);
    // Throw supplies no text, so scode alone tells the cause.
    EXPECT_EQ(thrown.scode, E_UNEXPECTED);
    EXPECT_TRUE(thrown.description.empty());
}

TEST_F(DispatchTest, InvokeClearsStaleErrorInformationFirst) {
    // Planted on the thread beforehand. The property read that follows succeeds and sets no error
    // of its own, so anything still found afterwards would be this old one.
    platform::com::SetThreadErrorInfo(GUID_NULL, u"old", u"stale");
    ASSERT_EQ(GetProperty(m_dispatch.Get(), u"Level").hr, S_OK);
    IErrorInfo* left = nullptr;
    EXPECT_EQ(GetErrorInfo(0, &left), S_FALSE);

    // Without an EXCEPINFO the caller takes the information from the thread.
    const OLECHAR* name = u"Fail";
    DISPID id;
    m_dispatch->GetIDsOfNames(IID_NULL, &name, 1, 0, &id);
    COleVariant text = Text(L"no light");
    DISPPARAMS parameters{&text, nullptr, 1, 0};
    EXPECT_EQ(m_dispatch->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &parameters, nullptr, nullptr, nullptr),
              DISP_E_EXCEPTION);
    CComPtr<IErrorInfo> info;
    // The object now belongs to info and is gone from the thread. The description read from it is
    // a separate string that the test frees.
    ASSERT_EQ(GetErrorInfo(0, info.Put()), S_OK);
    BSTR description = nullptr;
    info->GetDescription(&description);
    EXPECT_EQ(platform::BstrToWide(description), L"no light");
    SysFreeString(description);
}

TEST_F(DispatchTest, TheDispatchTableCoversTheInterface) {
    // The check answers an empty text when the table fits the interface, and otherwise a text that
    // names the member at fault.
    EXPECT_EQ(GadgetTypeInfo().CheckDispatchTable(), u"");
    platform::com::TypeInfoHolder holder(LIBID_GadgetLib, 1, 0, IID_IGadgetEx, {});
    EXPECT_EQ(holder.CheckDispatchTable(), u"Name (get) has no dispatch entry");
    // The id 1 with a property get is the reading of Name, which hands back a value, whereas Throw
    // takes no arguments. The entry is therefore found, but its argument count doesn't match.
    static constexpr platform::com::DispatchEntry kWrongArity[] = {
        platform::com::DispatchTo<&IGadget::Throw>(1, INVOKE_PROPERTYGET)};
    platform::com::TypeInfoHolder wrong(LIBID_GadgetLib, 1, 0, IID_IGadget, kWrongArity);
    EXPECT_EQ(wrong.CheckDispatchTable(), u"Name (get) takes another number of arguments");
    // SetUp registers version 1.0, so 2.0 is unknown. Building the holder doesn't report that;
    // asking it for the type information does.
    platform::com::TypeInfoHolder unregistered(LIBID_GadgetLib, 2, 0, IID_IGadget, {});
    ITypeInfo* typeInfo = nullptr;
    EXPECT_EQ(unregistered.GetTypeInfo(0, 0, &typeInfo), TYPE_E_LIBNOTREGISTERED);
}

} // namespace
