/*
 * Checks the extended panel box: how it splits inputs into knobs and buttons, when it passes level
 * and text calls to its display driver, how its record wraps the CPanelBox record, and how it is
 * created and queried by interface. The fixture gives each test a box connected to a test display
 * driver but not yet initialized, so a test decides itself when Initialize runs. CPanelMessages
 * turns the published messages into strings, which keeps their order across both message types.
 */
#include "devices/logical/PanelBoxEx.h"
#include "devices/framework/DeviceClassRegistry.h"
#include "devices/logical/PanelBoxMessages.h"
#include "devices/logical/tests/LogicalDeviceFixture.h"
#include "platform/com/testing/Automation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using platform::com::testing::GetProperty;
using platform::com::testing::PutProperty;

namespace {

// Knob messages as "knob <panel> <index> <count>", button messages as "button <number>".
class CPanelMessages : public CLSubscriber {
public:
    // Direct subscription delivers inside the publishing call, so a test can read the list as soon
    // as OnPanelEvent returns, without draining a queue.
    CPanelMessages() {
        Subscribe(typeid(TM_HW_PanelBox), kSubscribeDirect);
        Subscribe(typeid(TM_HW_PanelBoxButton), kSubscribeDirect);
    }
    // Both subscriptions have to end before the object does, or a later message would reach a
    // destroyed subscriber.
    ~CPanelMessages() override {
        Unsubscribe(typeid(TM_HW_PanelBox));
        Unsubscribe(typeid(TM_HW_PanelBoxButton));
    }
    // One handler serves both types, so the dynamic_cast decides which format applies.
    void OnMessage(CLSubscriptive* message) override {
        if (const auto* knob = dynamic_cast<TM_HW_PanelBox*>(message))
            received.push_back("knob " + std::to_string(knob->m_nPanel) + " " +
                               std::to_string(knob->m_nKnob) + " " + std::to_string(knob->m_nCount));
        else if (const auto* button = dynamic_cast<TM_HW_PanelBoxButton*>(message))
            received.push_back("button " + std::to_string(button->m_nButton));
    }
    std::vector<std::string> received;
};

class PanelBoxExTest : public LogicalDeviceFixture {
protected:
    void SetUp() override {
        // The base class must be set up first, because the devices are added to what it prepares.
        LogicalDeviceFixture::SetUp();
        box = Add<CPanelBoxEx>(plain);
        display = Add<CTestPanelBoxDisplayDriver>(plain);
        box->SetPhysicalDevice(display);
    }
    void TearDown() override {
        // The box is stopped while its driver still exists; the base teardown comes after that.
        box->DeInitialize();
        LogicalDeviceFixture::TearDown();
    }

    CPanelBoxEx* box = nullptr;
    CTestPanelBoxDisplayDriver* display = nullptr;
};

TEST_F(PanelBoxExTest, InputsBeyondTheSixthKnobAreButtons) {
    CPanelMessages messages;
    // Indexes 0 to 5 are knobs, published with panel = index + 1 and their count. From 6 on the
    // count is dropped and the button number counts from 1: 6 gives button 1 and 7 gives button 2.
    // Index 9 has no number of its own and gives button 0.
    const std::vector<std::pair<LONG, LONG>> inputs = {{0, 1}, {5, -3}, {6, 4}, {7, -1}, {9, 2}, {6, -7}};
    for (const auto& [index, count] : inputs)
        box->OnPanelEvent(index, count);
    EXPECT_EQ(messages.received, (std::vector<std::string>{"knob 1 0 1", "knob 6 5 -3", "button 1",
                                                           "button 2", "button 0", "button 1"}));
}

TEST_F(PanelBoxExTest, TheLevelsWaitForTheInitialisationButTextsGoOutAtOnce) {
    // Before Initialize the level calls answer 0 without reaching the driver, which the empty call
    // list below confirms. WriteText does reach it, but the test driver keeps the text in m_lines
    // and not in m_calls.
    EXPECT_EQ(box->GetLevel1(), 0);
    EXPECT_EQ(box->SetLevel2(30), 0);
    EXPECT_EQ(box->WriteText(3, 1, L"Gain"), 1);
    EXPECT_EQ(display->m_lines[std::make_pair(3, 1)], "Gain");
    EXPECT_EQ(display->m_calls, std::vector<std::string>{});

    box->Initialize();
    // Changed behind the box's back, so a 70 must have been read from the driver.
    display->m_levels[1] = 70;
    EXPECT_EQ(box->GetLevel1(), 70);
    EXPECT_EQ(box->SetLevel2(30), 30);
    EXPECT_EQ(box->GetLevel2(), 30);
    EXPECT_EQ(box->GetLevel1Min(), 0);
    EXPECT_EQ(box->GetLevel2Max(), 100);
    EXPECT_EQ(display->m_calls, (std::vector<std::string>{"Initialize", "GetLevel1", "SetLevel2", "GetLevel2",
                                                          "GetLevel1Min", "GetLevel2Max"}));

    box->DeInitialize();
    // After DeInitialize the levels are cut off again, although the driver is still connected.
    EXPECT_EQ(box->GetLevel1Max(), 0);
}

TEST_F(PanelBoxExTest, ADriverWithoutADisplayAnswersZeroEverywhere) {
    auto* knobsOnly = Add<CTestPanelBoxDriver>(plain);
    // Replaces the display driver from SetUp with one that has knobs only; initialization must
    // still succeed.
    box->SetPhysicalDevice(knobsOnly);
    box->Initialize();
    ASSERT_TRUE(box->IsInitialized());
    EXPECT_EQ(box->GetDisplayDriver(), nullptr);
    EXPECT_EQ(box->WriteText(0, 0, L"x"), 0);
    // The two setters answer 0 as well, not the 5 they were given.
    const std::vector<LONG> answers = {box->GetLevel1Max(), box->GetLevel2Max(), box->GetLevel1Min(),
                                       box->GetLevel2Min(), box->GetLevel1(),    box->GetLevel2(),
                                       box->SetLevel1(5),   box->SetLevel2(5)};
    EXPECT_EQ(answers, std::vector<LONG>(8, 0));
}

TEST_F(PanelBoxExTest, TheRecordNestsThePanelBoxRecordAndOnlyVersionZeroIsRead) {
    // A timeout that differs from the default, so that the reload below proves it came from the
    // record.
    EXPECT_EQ(PutProperty(box->GetDispatch(), u"ShuttdownTimeout", COleVariant(LONG(1234))).hr, S_OK);
    const std::vector<BYTE> stored = Store(*box);
    std::vector<BYTE> expected = ArchiveBytes().Dword(0).Get();
    // The expected record is a version DWORD of 0 followed by exactly what the base class writes
    // for the same box.
    const std::vector<BYTE> panelBox = StoreAs<CPanelBox>(*box);
    expected.insert(expected.end(), panelBox.begin(), panelBox.end());
    EXPECT_EQ(stored, expected);

    CPanelBoxEx loaded;
    Load(loaded, stored);
    EXPECT_EQ(loaded.GetShutdownTimeout(), 1234);

    std::vector<BYTE> version1 = stored;
    // The version is stored low byte first, so this makes it 1 and touches nothing else.
    version1[0] = 1;
    const auto error = ErrorOf([&] { Load(loaded, version1); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, E_HW_INVALIDMACHINEDAT);
    EXPECT_NE(error->text.find(loaded.GetName().GetString()), std::wstring::npos);
}

TEST_F(PanelBoxExTest, IsCreatedByClassNameAndAnswersItsOwnInterface) {
    CDeviceOwner created = CreateDeviceByClassName(L"CPanelBoxEx");
    ASSERT_TRUE(dynamic_cast<CPanelBoxEx*>(created.get()));
    // The schema of the class is 1, while the record's own version is 0; the two numbers are
    // independent.
    EXPECT_EQ(CRuntimeClass::FromName("CPanelBoxEx")->m_wSchema, 1u);

    IDispatch* dispatch = box->GetDispatch();
    void* extended = nullptr;
    ASSERT_EQ(dispatch->QueryInterface(IID_IPanelBoxEx, &extended), S_OK);
    // QueryInterface added a reference that has to be given back.
    static_cast<IUnknown*>(extended)->Release();
    const auto timeout = GetProperty(dispatch, u"ShuttdownTimeout");
    EXPECT_EQ(timeout.hr, S_OK);
    EXPECT_EQ(timeout.result.lVal, CPanelBox::kDefaultShutdownTimeout);
}

} // namespace
