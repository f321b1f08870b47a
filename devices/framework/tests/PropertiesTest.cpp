/*
 * Checks how the members of a device's dispatch interface become a list of named properties, and
 * how those properties read, format and write values. The test interface is described as C++
 * virtuals, as a dispatch table and as type library members, and the last two have to agree on the
 * ids 300 to 313. The fixture registers a library with this interface, puts a test device below a
 * group and reads the property list from that device. The tests then act through a property and
 * look at the device's public fields, or the other way round. One recorder of message boxes tells
 * quiet operations from those that report a failure.
 */
#include "devices/framework/Properties.h"

#include "automation/core/DeviceContainerInterfaces.h"
#include "automation/core/ItemInterfaces.h"
#include "devices/framework/DeviceContainer.h"
#include "devices/framework/LogicalDevice.h"
#include "devices/framework/testing/DeviceTestSupport.h"
#include "devices/framework/tests/TreeTestDevices.h"
#include "platform/com/Bstr.h"
#include "platform/testing/CommaLocale.h"
#include "platform/testing/MessageBoxRecorder.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using platform::com::DispatchTo;
using platform::com::MemberInfo;
using platform::com::PropertyGet;
using platform::com::PropertyPut;

// Both the dispatch table and the type description refer to this one constant, so the two cannot
// come to disagree about the interface's identity.
inline constexpr IID IID_ITestProperties = {
    0x3B8F0C52, 0x6A1D, 0x4E27, {0x9C, 0x44, 0x15, 0xD2, 0x7E, 0x80, 0xA9, 0x31}};

// An interface with a member of every kind the property model tells apart.
struct ITestProperties : ILogicalDevice {
    virtual HRESULT get_Identifier(LONG* value) = 0;
    virtual HRESULT put_Identifier(LONG value) = 0;
    virtual HRESULT get_Ratio(double* value) = 0;
    virtual HRESULT put_Ratio(double value) = 0;
    // A getter with the suffix _Unit supplies the unit of the property named before the suffix:
    // Ratio reports mm, and Ratio_Unit is no property of its own.
    virtual HRESULT get_Ratio_Unit(BSTR* unit) = 0;
    // No member is called Orphan, so this unit belongs to nothing; neither name appears in the
    // list the first test expects.
    virtual HRESULT get_Orphan_Unit(BSTR* unit) = 0;
    virtual HRESULT get_Label(BSTR* value) = 0;
    virtual HRESULT get_Level(LONG* value) = 0;
    virtual HRESULT put_Level(LONG value) = 0;
    virtual HRESULT get_Level_Choices(VARIANT* choices) = 0;
    virtual HRESULT get_Mode(BSTR* value) = 0;
    virtual HRESULT put_Mode(BSTR value) = 0;
    virtual HRESULT get_Mode_Choices(VARIANT* choices) = 0;
    // The choice list of this property is empty, which differs from having no choice list at all,
    // as with Ratio.
    virtual HRESULT get_Nothing(LONG* value) = 0;
    virtual HRESULT get_Nothing_Choices(VARIANT* choices) = 0;
    virtual HRESULT get_Target(IDispatch** value) = 0;
    virtual HRESULT put_Target(IDispatch* value) = 0;
    virtual HRESULT get_Target_Choices(VARIANT* choices) = 0;
    virtual HRESULT get_Broken(LONG* value) = 0;

protected:
    // Protected and not virtual, so nobody can delete a device through a pointer to this
    // interface.
    ~ITestProperties() = default;
};

} // namespace

// An explicit specialization has to stand in a scope that encloses its template, so the unnamed
// namespace is closed around it. It also has to precede CTestPropertyDevice, whose base class
// takes the interface as a template argument.
template <> struct CLComInterface<ITestProperties> {
    static constexpr const IID& kIid = IID_ITestProperties;
    static std::span<const platform::com::DispatchEntry> Table() {
        // A getter and its setter share one id and differ only in the INVOKE flag. Ids must match
        // those in kTestMembers, or a property found by name would reach another method.
        static constexpr std::array own = {
            DispatchTo<&ITestProperties::get_Identifier>(300, INVOKE_PROPERTYGET),
            DispatchTo<&ITestProperties::put_Identifier>(300, INVOKE_PROPERTYPUT),
            DispatchTo<&ITestProperties::get_Ratio>(301, INVOKE_PROPERTYGET),
            DispatchTo<&ITestProperties::put_Ratio>(301, INVOKE_PROPERTYPUT),
            DispatchTo<&ITestProperties::get_Ratio_Unit>(302, INVOKE_PROPERTYGET),
            DispatchTo<&ITestProperties::get_Orphan_Unit>(303, INVOKE_PROPERTYGET),
            DispatchTo<&ITestProperties::get_Label>(304, INVOKE_PROPERTYGET),
            DispatchTo<&ITestProperties::get_Level>(305, INVOKE_PROPERTYGET),
            DispatchTo<&ITestProperties::put_Level>(305, INVOKE_PROPERTYPUT),
            DispatchTo<&ITestProperties::get_Level_Choices>(306, INVOKE_PROPERTYGET),
            DispatchTo<&ITestProperties::get_Mode>(307, INVOKE_PROPERTYGET),
            DispatchTo<&ITestProperties::put_Mode>(307, INVOKE_PROPERTYPUT),
            DispatchTo<&ITestProperties::get_Mode_Choices>(308, INVOKE_PROPERTYGET),
            DispatchTo<&ITestProperties::get_Nothing>(309, INVOKE_PROPERTYGET),
            DispatchTo<&ITestProperties::get_Nothing_Choices>(310, INVOKE_PROPERTYGET),
            DispatchTo<&ITestProperties::get_Target>(311, INVOKE_PROPERTYGET),
            DispatchTo<&ITestProperties::put_Target>(311, INVOKE_PROPERTYPUT),
            DispatchTo<&ITestProperties::get_Target_Choices>(312, INVOKE_PROPERTYGET),
            DispatchTo<&ITestProperties::get_Broken>(313, INVOKE_PROPERTYGET),
        };
        // Static because the caller gets a span into this vector; a plain local would be gone when
        // the call returns.
        static const std::vector<platform::com::DispatchEntry> table = AfterLogicalDevice(own);
        return table;
    }
};

namespace {

// The order here decides the order of the property list. Each type has to fit the C++ signature:
// VT_I4 for LONG, VT_R8 for double, VT_BSTR for BSTR, VT_DISPATCH for IDispatch and VT_VARIANT for
// the choice lists.
constexpr MemberInfo kTestMembers[] = {
    PropertyGet(u"Identifier", 300, VT_I4),
    PropertyPut(u"Identifier", 300, VT_I4),
    PropertyGet(u"Ratio", 301, VT_R8),
    PropertyPut(u"Ratio", 301, VT_R8),
    PropertyGet(u"Ratio_Unit", 302, VT_BSTR),
    PropertyGet(u"Orphan_Unit", 303, VT_BSTR),
    PropertyGet(u"Label", 304, VT_BSTR),
    PropertyGet(u"Level", 305, VT_I4),
    PropertyPut(u"Level", 305, VT_I4),
    PropertyGet(u"Level_Choices", 306, VT_VARIANT),
    PropertyGet(u"Mode", 307, VT_BSTR),
    PropertyPut(u"Mode", 307, VT_BSTR),
    PropertyGet(u"Mode_Choices", 308, VT_VARIANT),
    PropertyGet(u"Nothing", 309, VT_I4),
    PropertyGet(u"Nothing_Choices", 310, VT_VARIANT),
    PropertyGet(u"Target", 311, VT_DISPATCH),
    PropertyPut(u"Target", 311, VT_DISPATCH),
    PropertyGet(u"Target_Choices", 312, VT_VARIANT),
    PropertyGet(u"Broken", 313, VT_I4),
};

// The link to the base interface brings in the inherited members: Name, Class, State and
// PhysicalDevice are not in kTestMembers, yet they lead the expected list.
const platform::com::InterfaceInfo kTestInterface = {u"ITestProperties", IID_ITestProperties,
                                                     &kILogicalDeviceInterface, kTestMembers};

// Keeps its state in public fields, so a test can set or check a value without going through the
// property code it is testing.
class CTestPropertyDevice : public CLogicalDeviceDispatch<CLogicalDevice, ITestProperties> {
public:
    HRESULT get_Identifier(LONG* value) override { return AnswerValue(value, identifier); }
    HRESULT put_Identifier(LONG value) override {
        identifier = value;
        return S_OK;
    }
    HRESULT get_Ratio(double* value) override { return AnswerValue(value, ratio); }
    HRESULT put_Ratio(double value) override {
        ratio = value;
        return S_OK;
    }
    HRESULT get_Ratio_Unit(BSTR* unit) override { return AnswerText(unit, L"mm"); }
    HRESULT get_Orphan_Unit(BSTR* unit) override { return AnswerText(unit, L"s"); }
    HRESULT get_Label(BSTR* value) override { return AnswerText(value, L"label"); }
    HRESULT get_Level(LONG* value) override { return AnswerValue(value, level); }
    // Takes any number, also one outside the choices. The tests rely on this: the unknown text
    // "medium" arrives here as -1.
    HRESULT put_Level(LONG value) override {
        level = value;
        return S_OK;
    }
    // Both choices have a defined value, so texts are translated to numbers and back: the initial
    // level 2 reads as "high", and writing "low" stores 1.
    HRESULT get_Level_Choices(VARIANT* choices) override {
        CPropertyChoices list;
        list.AddChoice(L"low", 1);
        list.AddChoice(L"high", 2);
        list.GetAsVariant(choices);
        return S_OK;
    }
    HRESULT get_Mode(BSTR* value) override { return AnswerText(value, mode); }
    HRESULT put_Mode(BSTR value) override {
        mode = CString(platform::BstrToWide(value).c_str());
        return S_OK;
    }
    // The value -1 counts as undefined, and the one on "slow" is enough to have the whole list
    // compared by text.
    HRESULT get_Mode_Choices(VARIANT* choices) override {
        CPropertyChoices list;
        list.AddChoice(L"fast", 3);
        list.AddChoice(L"slow", -1);
        list.GetAsVariant(choices);
        return S_OK;
    }
    HRESULT get_Nothing(LONG* value) override { return AnswerValue(value, LONG(0)); }
    HRESULT get_Nothing_Choices(VARIANT* choices) override {
        CPropertyChoices().GetAsVariant(choices);
        return S_OK;
    }
    // The result is cleared first, so a device without a target succeeds with a null object
    // instead of leaving the caller's pointer unset.
    HRESULT get_Target(IDispatch** value) override {
        *value = nullptr;
        return target ? target->QueryDispatch(value) : S_OK;
    }
    // The field is a plain pointer and does not keep the target alive.
    HRESULT put_Target(IDispatch* value) override {
        target = CDevice::FromDispatch(value);
        return S_OK;
    }
    // Built anew on each call from the devices then in the container, so the choices follow
    // additions and removals. The device must already be in a container when this is called.
    HRESULT get_Target_Choices(VARIANT* choices) override {
        CPropertyChoices list;
        for (CDevice* device : GetContainer()->GetDevices())
            list.AddDeviceChoice(*device);
        list.GetAsVariant(choices);
        return S_OK;
    }
    // Fails without touching the output, which gives the failure test a property that cannot be
    // read.
    HRESULT get_Broken(LONG*) override { return E_NOTIMPL; }

    LONG identifier = 7;
    double ratio = 1.5;
    LONG level = 2;
    CString mode = L"slow";
    CDevice* target = nullptr;
};

// The device library with the test interface; it lives as long as the type information handed out.
const platform::com::TypeLibInfo& TestLibrary() {
    // Filled once, on the first call, and declared ahead of the library that is built from it.
    static const std::vector<const platform::com::InterfaceInfo*> interfaces = [] {
        std::vector<const platform::com::InterfaceInfo*> all;
        for (const auto group : {DeviceInterfaceInfos(), DeviceContainerInterfaceInfos()})
            all.insert(all.end(), group.begin(), group.end());
        all.push_back(&kTestInterface);
        return all;
    }();
    static const platform::com::TypeLibInfo library = {u"Mirell",
                                                       u"Mirell 1.0 Type Library",
                                                       LIBID_MIRELLLIB,
                                                       kMirellLibMajor,
                                                       kMirellLibMinor,
                                                       interfaces,
                                                       {},
                                                       {},
                                                       {}};
    return library;
}

class PropertiesTest : public DeviceTest {
protected:
    // The order matters: the library is registered before the properties are read, because their
    // names come from type information, and the group is added before the device that goes below
    // it.
    void SetUp() override {
        DeviceTest::SetUp();
        platform::com::RegisterTypeLibrary(TestLibrary());
        // The container takes ownership, so root and device are borrowed pointers that end with
        // DeleteAllDevices. The downcasts hold because the object is created in the same
        // statement.
        root = static_cast<CTestGroup*>(container.AddDevice(nullptr, CDeviceOwner(new CTestGroup)));
        device = static_cast<CTestPropertyDevice*>(
            container.AddDevice(root, CDeviceOwner(new CTestPropertyDevice)));
        properties.ReadFrom(*device);
    }
    void TearDown() override {
        container.DeleteAllDevices();
        DeviceTest::TearDown();
    }

    // FindByName answers -1 for an unknown name; streaming the name into the expectation tells
    // which lookup failed.
    CProperty& Property(const wchar_t* name) {
        const LONG index = properties.FindByName(name);
        EXPECT_GE(index, 0) << std::wstring(name);
        return properties.GetAt(index);
    }

    // Members are destroyed in reverse order, so the recorder outlives both the property list and
    // the container.
    platform::testing::MessageBoxRecorder boxes;
    CDeviceTreeContainer container;
    CTestGroup* root = nullptr;
    CTestPropertyDevice* device = nullptr;
    CProperties properties;
};

// The 19 entries of kTestMembers shrink to eight properties: a getter and setter pair becomes one
// entry, and the _Unit and _Choices getters do not become entries. Inherited members come first.
TEST_F(PropertiesTest, MembersBecomePropertiesInTypeLibraryOrder) {
    std::vector<CString> names;
    for (LONG i = 0; i < properties.GetSize(); ++i)
        names.push_back(properties.GetAt(i).GetName());
    EXPECT_EQ(names,
              (std::vector<CString>{L"Name", L"Class", L"State", L"PhysicalDevice", L"Identifier", L"Ratio",
                                    L"Label", L"Level", L"Mode", L"Nothing", L"Target", L"Broken"}));
    // A property is writable when the interface has a setter for it; Label has only a getter.
    EXPECT_TRUE(Property(L"Name").IsWritable());
    EXPECT_FALSE(Property(L"Class").IsWritable());
    EXPECT_FALSE(Property(L"Label").IsWritable());
    EXPECT_TRUE(Property(L"State").HasChoices());
    EXPECT_TRUE(Property(L"Level").HasChoices());
    EXPECT_FALSE(Property(L"Ratio").HasChoices());
    // Names are matched with case, so the lower-case spelling is not found.
    EXPECT_EQ(properties.FindByName(L"identifier"), -1);
    EXPECT_THROW(properties.GetAt(properties.GetSize()), std::invalid_argument);
}

TEST_F(PropertiesTest, ValuesUnitsAndChoiceTexts) {
    EXPECT_EQ(Property(L"Identifier").GetValueText(), L"7");
    EXPECT_EQ(Property(L"Ratio").GetUnit(), L"mm");
    EXPECT_EQ(Property(L"Identifier").GetUnit(), L"");
    CProperties group;
    group.ReadFrom(*root);
    // The reference is kept across Initialize to show that the text is read from the device on
    // each call, not stored when the list was read.
    CProperty& state = group.GetAt(group.FindByName(L"State"));
    EXPECT_EQ(state.GetValueText(), L"not initialized");
    root->Initialize();
    EXPECT_EQ(state.GetValueText(), L"initialized");
    EXPECT_EQ(Property(L"Level").GetValueText(), L"high");
    // The value 5 belongs to neither choice (1 and 2), so the text for no match appears.
    device->level = 5;
    EXPECT_EQ(Property(L"Level").GetValueText(), L"------");
    // One choice without a value makes the list text-only.
    EXPECT_EQ(Property(L"Mode").GetValueText(), L"slow");
    // "3" is the number behind "fast", but a text-only list compares it with the choice texts and
    // finds none.
    device->mode = L"3";
    EXPECT_EQ(Property(L"Mode").GetValueText(), L"------");
    EXPECT_EQ(Property(L"Nothing").GetValueText(), L"------");
    EXPECT_EQ(Property(L"PhysicalDevice").GetValueText(), L"------");
    EXPECT_EQ(Property(L"Target").GetValueText(), L"------");
    // The group is in the container and therefore among the choices, so its name can be shown.
    device->target = root;
    EXPECT_EQ(Property(L"Target").GetValueText(), root->GetName());
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(PropertiesTest, TextsAreWrittenBackByType) {
    // A comma is read as a decimal point, and reading stops at the first character that no longer
    // fits: "1,234,5" becomes 1.234,5 and yields 1.234. Leading blanks, a plus sign and an
    // exponent are accepted, and a text without a number gives 0.
    const std::pair<const wchar_t*, double> decimals[] = {
        {L"0,5", 0.5}, {L"1,234,5", 1.234}, {L"2.25", 2.25}, {L" +3e2", 300.0}, {L"x", 0.0}};
    for (const auto& [text, value] : decimals) {
        Property(L"Ratio").SetValueFromText(text);
        EXPECT_EQ(device->ratio, value) << std::wstring(text);
    }
    Property(L"Identifier").SetValueFromText(L" -42abc");
    EXPECT_EQ(device->identifier, -42);
    Property(L"Level").SetValueFromText(L"low");
    EXPECT_EQ(device->level, 1);
    // An unknown text in a list with defined values is written as -1, without a message.
    Property(L"Level").SetValueFromText(L"medium");
    EXPECT_EQ(device->level, -1);
    // A text-only list passes the text through as typed, even when it is not one of the choices.
    Property(L"Mode").SetValueFromText(L"anything");
    EXPECT_EQ(device->mode, L"anything");
    Property(L"Name").SetValueFromText(L"Renamed");
    EXPECT_EQ(device->GetName(), L"Renamed");
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(PropertiesTest, DecimalsIgnoreTheUsersLocale) {
    // In such a locale, a conversion that follows the locale would stop at the point and give 1
    // instead of 1.75. The object has to stay in scope during the write.
    platform::testing::ScopedCommaLocale comma(Root());
    if (!comma.IsActive())
        GTEST_SKIP() << "no comma locale";
    Property(L"Ratio").SetValueFromText(L"1.75");
    EXPECT_EQ(device->ratio, 1.75);
}

TEST_F(PropertiesTest, ObjectPropertiesTakeTheDeviceOfAChoice) {
    CProperty& target = Property(L"Target");
    target.SetValueFromText(root->GetName());
    EXPECT_EQ(device->target, root);
    // A choice text resolves to the device's handle; a handle of no live device is refused.
    auto* gone = container.AddDevice(root, CDeviceOwner(new CTestGroup));
    gone->SetName(L"Gone");
    CPropertyChoices choices;
    // The choices are fetched while the device still lives, so the list keeps its handle after the
    // removal.
    target.GetChoices(choices);
    // Read before RemoveDevice, since the pointer may not be used afterwards.
    const LONG goneHandle = gone->GetHandle();
    container.RemoveDevice(gone);
    EXPECT_EQ(CDevice::FromHandle(goneHandle), nullptr);
    ASSERT_EQ(choices.ValueOfText(L"Gone"), CString(std::to_wstring(goneHandle).c_str()));

    // Made from just an object and a name, this property gets the handle as plain digits instead
    // of a choice text.
    CProperty untyped(device->GetDispatch());
    untyped.SetName(L"Target");
    EXPECT_FALSE(untyped.SetValueFromText(CString(std::to_wstring(goneHandle).c_str())));
    EXPECT_EQ(device->target, root);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    // The text -1 stands for no device: the write succeeds and clears the target, unlike the stale
    // handle, which left it at root.
    EXPECT_TRUE(untyped.SetValueFromText(L"-1"));
    EXPECT_EQ(device->target, nullptr);
}

TEST_F(PropertiesTest, FailuresAreShownAndLeaveTheValue) {
    // A failed read gives an empty variant and one message. The recorder keeps counting through
    // the test, hence the sizes 1, 2 and 3 below.
    EXPECT_EQ(Property(L"Broken").GetValue().vt, VT_EMPTY);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    CProperty missing(device->GetDispatch());
    missing.SetName(L"Missing");
    EXPECT_FALSE(missing.SetValueFromText(L"1"));
    EXPECT_EQ(boxes.Shown().size(), 2u);
    // Writing a read-only property fails in the interface.
    EXPECT_FALSE(Property(L"Label").SetValueFromText(L"new"));
    EXPECT_EQ(boxes.Shown().size(), 3u);
}

} // namespace
