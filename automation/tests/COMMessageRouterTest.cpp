/*
 * Publishes the program's internal messages and checks what the router makes of them: events at an
 * advised sink and values on the "Scanner" branch of the server nodes. The router exists only
 * while a sink is advised, so a test creates its AdvisedSink before it publishes. Node values can
 * be read right after publishing, whereas events are delivered decoupled and have to be drained
 * with DeliverUntil before they are looked at. The same fixture template serves a bare
 * application, a real image store and an instrument model built from test drivers.
 */
#include "automation/COMMessageRouter.h"

#include "automation/ModelServerNodes.h"
#include "automation/core/KnobMessages.h"
#include "automation/hardware/ModelHardware.h"
#include "automation/tests/RecordingSink.h"
#include "devices/framework/DeviceContainer.h"
#include "devices/framework/Hardware.h"
#include "devices/logical/DetectionUnit.h"
#include "devices/logical/DetectionUnitMessages.h"
#include "devices/logical/DrvScanActuatorDevice.h"
#include "devices/logical/Folders.h"
#include "devices/logical/LightPathMessages.h"
#include "devices/logical/ScanCtrlUnit.h"
#include "devices/logical/SpectrophotometerUnit.h"
#include "devices/logical/tests/TestDetectors.h"
#include "devices/logical/tests/TestScanPath.h"
#include "drivers/stand/core/ZDrivePositionMessage.h"
#include "foundation/LErrorPtr.h"
#include "foundation/LPublisher.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagemodel/tests/TestValues.h"
#include "jobs/ModelScanner.h"
#include "jobs/core/WelvarMessages.h"
#include "scanning/engine/ScanEngineMessages.h"
#include "store/base/XML_DOMDocument.h"
#include "store/client/VeskImage.h"
#include "store/client/VeskObject_Image.h"
#include "store/client/testing/RealVessamoService.h"

#include <gtest/gtest.h>

#include <optional>

using KetraVessamo::CVeskString;
using KetraVessamo::CXML_DOMDocument;
using KetraVessamo::CXML_DOMNode;

namespace {

// The base is a parameter so that the same helpers work over the hermetic environment and over the
// one with a real store. Because the base depends on a template argument, its inherited members
// need this-> to be found, as in DeliverUntil.
template <class Base> class RouterFixture : public EventFixture<Base> {
protected:
    using EventFixture<Base>::EventFixture;
    static CModelApplication& Application() { return *CModelApplication::GetInstance(); }
    // Searches the direct children only and returns null when none has the name, which the tests
    // also use to show that a branch is gone.
    static CServerNodeRef Child(const CServerNodeRef& parent, const wchar_t* name) {
        for (const CServerNodeRef& child : parent->GetChildren())
            if (child->GetName() == CString(name))
                return child;
        return nullptr;
    }
    static CServerNodeRef ScannerNode(const wchar_t* name) {
        const CServerNodeRef scanner = Child(Application().GetServerNodes()->GetRoot(), L"Scanner");
        return scanner ? Child(scanner, name) : nullptr;
    }
    // Needs an advised sink: without one there is no Scanner branch, ScannerNode returns null and
    // the access through it fails.
    static LONG ValueOf(const wchar_t* name) { return ScannerNode(name)->GetValue().lVal; }
    // Runs the decoupled deliveries and ticks until the sink has as many events, or gives up.
    bool DeliverUntil(const AdvisedSink& sink, size_t events) {
        // The number counts from the last time the sink was cleared, not from this call: a test
        // that has already received one event asks for 2 to get the next. When nothing is left to
        // drain the loop ends with false instead of running on.
        while (sink->events.size() < events)
            if (!this->DrainNext())
                return false;
        return true;
    }
    // The "Message" elements of the sink's generic change messages, as name and (name, value) pairs.
    using Parameters = std::vector<std::pair<std::wstring, std::wstring>>;
    // Joins the messages of all generic events in order, so a comparison does not depend on how
    // many events the router spread them over.
    static std::vector<std::pair<std::wstring, Parameters>> GenericMessages(const AdvisedSink& sink) {
        std::vector<std::pair<std::wstring, Parameters>> messages;
        for (const RecordingSink::SEvent& event : sink->events) {
            if (event.dispid != kOnGenericChangeMessage)
                continue;
            CXML_DOMDocument document;
            const CXML_DOMNode list = ListOf(document, event.text);
            for (int index = 0; index < list.GetNumberOfChildNodes(); ++index) {
                const CXML_DOMNode message = list.GetChildNode(index);
                Parameters parameters;
                for (int param = 0; param < message.GetNumberOfChildNodes(); ++param)
                    parameters.emplace_back(Attribute(message.GetChildNode(param), u"Name"),
                                            Attribute(message.GetChildNode(param), u"Value"));
                messages.emplace_back(Attribute(message, u"Name"), std::move(parameters));
            }
        }
        return messages;
    }
};

using COMMessageRouterTest = RouterFixture<platform::testing::HermeticTest>;

TEST_F(COMMessageRouterTest, TheRouterLivesFromTheFirstAdviseToTheLastUnadvise) {
    const CServerNodeRef root = Application().GetServerNodes()->GetRoot();
    EXPECT_FALSE(Application().GetRouter());
    // Held in an optional so that the test can unadvise this sink in the middle of its scope, by
    // reset, and look at what is left.
    std::optional<AdvisedSink> first(Events());
    CCOMMessageRouter* router = Application().GetRouter();
    ASSERT_TRUE(router);
    const CServerNodeRef scanner = Child(root, L"Scanner");
    ASSERT_TRUE(scanner);
    EXPECT_EQ(scanner->GetType(), CVirtualHWNode::kNodeType);
    EXPECT_EQ(scanner->GetAccess(), eServerNodeConst);
    std::vector<CString> names;
    for (const CServerNodeRef& child : scanner->GetChildren()) {
        names.push_back(child->GetName());
        EXPECT_EQ(child->GetValue().lVal, 0);
        EXPECT_EQ(child->GetAccess(), eServerNodeUIReadWrite);
    }
    // The vectors are compared element by element, so the order of the nodes counts as well as
    // their names.
    EXPECT_EQ(names,
              (std::vector<CString>{L"FrameNumber", L"ScanState", L"CurrentCoord", L"CurrentScanImageID"}));

    {
        AdvisedSink second(Events());
        EXPECT_EQ(Application().GetRouter(), router);
    }
    // The second sink has unadvised at the end of its block, but the first still holds the router,
    // which has to be the same object and not a new one.
    EXPECT_EQ(Application().GetRouter(), router);
    first.reset();
    EXPECT_FALSE(Application().GetRouter());
    EXPECT_FALSE(Child(root, L"Scanner"));
    // The two children left are the root's own, which do not depend on a sink.
    EXPECT_EQ(root->GetChildren().size(), 2u);

    AdvisedSink again(Events());
    EXPECT_TRUE(Child(root, L"Scanner"));
}

TEST_F(COMMessageRouterTest, AFinishedFrameIsCountedFromOneAndItsNodeFromZero) {
    AdvisedSink sink(Events());
    // The message carries an index from zero. The event adds one and the node keeps the index: 0
    // gives event 1 and node 0, and below 4 gives event 5 and node 4.
    CLPublisher::PublishNew(new TM_SCN_FrameReady(0, nullptr));
    ASSERT_TRUE(DeliverUntil(sink, 1));
    ASSERT_EQ(sink->events[0].dispid, kOnFrameReady);
    EXPECT_EQ(sink->events[0].ids, std::vector<LONG>{1});
    EXPECT_EQ(ValueOf(L"FrameNumber"), 0);

    CLPublisher::PublishNew(new TM_SCN_FrameReady(4, nullptr));
    ASSERT_TRUE(DeliverUntil(sink, 2));
    EXPECT_EQ(sink->events.back().ids, std::vector<LONG>{5});
    EXPECT_EQ(ValueOf(L"FrameNumber"), 4);
}

TEST_F(COMMessageRouterTest, AScanStateStartsTheCoordinateAgain) {
    AdvisedSink sink(Events());
    // Each update moves the coordinate on by one, even with neither image nor data, so three of
    // them give 3. Nothing is drained before the nodes are read, as their values change during
    // publishing.
    for (int update = 0; update < 3; ++update)
        CLPublisher::PublishNew(new TM_SCN_Update(nullptr, nullptr, TM_SCN_Update::kLines));
    EXPECT_EQ(ValueOf(L"CurrentCoord"), 3);
    CLPublisher::PublishNew(new TM_SCN_ScanState(1));
    EXPECT_EQ(ValueOf(L"CurrentCoord"), 0);
    EXPECT_EQ(ValueOf(L"ScanState"), 1);
}

TEST_F(COMMessageRouterTest, ValueChangesOfRegisteredScannerNodesReachTheSinkBatched) {
    AdvisedSink sink(Events());
    COleVariant value;
    // Value changes are reported for registered nodes, so the node's ID is registered before the
    // state is published.
    Application().GetServerNodes()->RegisterNode(ScannerNode(L"ScanState")->GetID(), value);
    CLPublisher::PublishNew(new TM_SCN_ScanState(1));
    ASSERT_TRUE(DeliverUntil(sink, 2));
    // The changed value, then the branch's nodes announced as new.
    ASSERT_EQ(sink->Dispids(), (std::vector<DISPID>{kOnServerNodes_ValueChanges, kOnNewNodes}));
    EXPECT_EQ(sink->events[0].ids, std::vector<LONG>{ScannerNode(L"ScanState")->GetID()});
    EXPECT_EQ(sink->events[0].values.at(0).lVal, 1);

    // An unchanged value brings no value-change event.
    sink->events.clear();
    CLPublisher::PublishNew(new TM_SCN_ScanState(1));
    // Gives the sink something to receive. Once this message has arrived as the only event, the
    // repeated scan state before it has demonstrably brought none.
    CLPublisher::PublishNew(new TM_HW_Aotf(10, 2, 0, 7, true));
    ASSERT_TRUE(DeliverUntil(sink, 1));
    EXPECT_EQ(sink->Dispids(), (std::vector<DISPID>{kOnGenericChangeMessage}));
}

TEST_F(COMMessageRouterTest, ZDriveAndAotfMessagesBecomeGenericMessagesInArrivalOrder) {
    AdvisedSink sink(Events());
    for (int index = 0; index < 10; ++index) {
        auto* position = new TM_HW_ZDrivePosition;
        position->SetPosition(index * 1.5e-6);
        CLPublisher::PublishNew(position);
    }
    CLPublisher::PublishNew(new TM_HW_Aotf(10, 2, 0, 7, true));
    ASSERT_TRUE(DeliverUntil(sink, 1));
    std::wstring xml;
    // Keeps the text of the last generic event. The count below then requires that one event to
    // hold all eleven messages, ten positions and the Aotf one.
    for (const RecordingSink::SEvent& event : sink->events)
        if (event.dispid == kOnGenericChangeMessage)
            xml = event.text;

    CXML_DOMDocument document;
    const CXML_DOMNode list = ListOf(document, xml);
    ASSERT_EQ(list.GetNumberOfChildNodes(), 11);
    wchar_t expected[64];
    for (int index = 0; index < 10; ++index) {
        const CXML_DOMNode message = list.GetChildNode(index);
        EXPECT_EQ(Attribute(message, u"Name"), L"ZDrivePosition");
        ASSERT_EQ(message.GetNumberOfChildNodes(), 1);
        EXPECT_EQ(Attribute(message.GetChildNode(0), u"Name"), L"ZPosition");
        // The router writes doubles in exponent form with six decimals, so the comparison is
        // between texts: index 1 gives 1.500000e-06 and index 9 gives 1.350000e-05.
        std::swprintf(expected, std::size(expected), L"%le", index * 1.5e-6);
        EXPECT_EQ(Attribute(message.GetChildNode(0), u"Value"), expected);
    }
    const CXML_DOMNode aotf = list.GetChildNode(10);
    EXPECT_EQ(Attribute(aotf, u"Name"), L"Aotf");
    ASSERT_EQ(aotf.GetNumberOfChildNodes(), 3);
    // Of the five constructor arguments just the 10, the 2 and the final true appear as
    // parameters, the true written as 1.
    const std::pair<const char16_t*, const wchar_t*> parameters[] = {
        {u"eQualifier", L"10"}, {u"nIndexOfChangedLaserLine", L"2"}, {u"bLowIsChanged", L"1"}};
    for (int index = 0; index < 3; ++index) {
        EXPECT_EQ(Attribute(aotf.GetChildNode(index), u"Name"),
                  CVeskString(parameters[index].first).ToWide());
        EXPECT_EQ(Attribute(aotf.GetChildNode(index), u"Value"), parameters[index].second);
    }
}

TEST_F(COMMessageRouterTest, APanelBoxIncrementIsFiredWithItsRangeAndPanel) {
    AdvisedSink sink(Events());
    auto* panelBox = new TM_APPLOGIC_PanelBox;
    panelBox->m_nIncrement = -3;
    panelBox->m_nRange = 100;
    panelBox->m_nPanel = 2;
    CLPublisher::PublishNew(panelBox);
    ASSERT_TRUE(DeliverUntil(sink, 1));
    ASSERT_EQ(sink->events[0].dispid, kOnPanelBox);
    // The order of the numbers is part of the event: increment, range, panel. The increment keeps
    // its sign.
    EXPECT_EQ(sink->events[0].ids, (std::vector<LONG>{-3, 100, 2}));
}

TEST_F(COMMessageRouterTest, AScanUpdateWithoutImageDataLeavesTheImageIDAtZero) {
    AdvisedSink sink(Events());
    // Has neither dimensions nor data, so there is no stored element whose ID could be shown.
    CNDMultiDimImage image;
    CLPublisher::PublishNew(new TM_SCN_Update(&image, nullptr, TM_SCN_Update::kLines));
    CLPublisher::PublishNew(new TM_SCN_Update(nullptr, nullptr, TM_SCN_Update::kLines));
    EXPECT_EQ(ValueOf(L"CurrentScanImageID"), 0);
    // Both updates count for the coordinate although neither names an image.
    EXPECT_EQ(ValueOf(L"CurrentCoord"), 2);
}

// Images whose samples live in the real store.
class RouterOnStoreTest : public RouterFixture<KetraVessamo::testing::RealVessamoServiceTest> {
protected:
    RouterOnStoreTest() : RouterFixture(u"automation_tests") {}
};

TEST_F(RouterOnStoreTest, AScanUpdateNamesItsImagesStoredElement) {
    AdvisedSink sink(Events());
    CNDMultiDimImage image;
    image.AddDimension(Dimension(NDKind::X, 64), 0);
    image.AddDimension(Dimension(NDKind::Y, 32), 0);
    image.GetDescription()->SetBytesPerSample(1);
    image.GetDescription()->SetBitsPerSample(8);
    // Dimensions and sample size are set before the data is created: 64 by 32 samples of one byte
    // each.
    ASSERT_TRUE(image.CreateData());
    KetraVessamo::CVeskImage* data = image.GetDataObject();
    ASSERT_TRUE(data);
    // The ID is read while the test still holds its reference to the data object, which is given
    // back on the next line. The image keeps its data for the update below.
    const auto id = LONG(data->GetDCObject_Image()->GetElementID());
    data->Release();
    // Zero is what the node shows without an image, so a zero ID would make the comparison below
    // prove nothing.
    ASSERT_NE(id, 0);

    CLPublisher::PublishNew(new TM_SCN_Update(&image, nullptr, TM_SCN_Update::kLines));
    EXPECT_EQ(ValueOf(L"CurrentScanImageID"), id);
    // An update without an image puts the node back to 0 instead of leaving the previous ID there.
    CLPublisher::PublishNew(new TM_SCN_Update(nullptr, nullptr, TM_SCN_Update::kLines));
    EXPECT_EQ(ValueOf(L"CurrentScanImageID"), 0);
}

// The router over the root's instrument model: a scan control unit on its test driver with one active
// detection unit.
class RouterOnInstrumentTest : public COMMessageRouterTest {
protected:
    static constexpr LONG kChannel = 2;

    // The whole device tree stands before Initialize runs, because the application builds its
    // models over it. The detector gets its channel and its active state before it is attached to
    // the detection unit.
    void SetUp() override {
        COMMessageRouterTest::SetUp();
        auto* root = Add<CFolderHardwareTree>(nullptr);
        auto* scanCtrl = Add<CScanCtrlUnit>(root);
        controller = Add<CTestScanCtrlDriver>(root);
        scanCtrl->SetPhysicalDevice(controller);
        auto* detector = Add<CTestDetectorDriver>(root);
        detector->m_channel = kChannel;
        detector->m_active = true;
        Add<CDetectionUnit>(scanCtrl)->SetPhysicalDevice(detector);
        try {
            Application().Initialize();
        } catch (const CLErrorPtr&) {
            // The models are made before a failing device is reported.
        }
        ASSERT_TRUE(Application().GetHardware());
    }
    void TearDown() override {
        // The application lets go of its models first, then the devices are deleted, and the base
        // environment goes last. The other way round the models would refer to deleted devices.
        Application().DeInitialize();
        DeleteHardwareObjects();
        COMMessageRouterTest::TearDown();
    }
    // The tree takes ownership of the new device; the returned pointer is only borrowed and ends
    // with DeleteHardwareObjects. A null parent makes the device a root.
    template <class T> static T* Add(CDevice* parent) {
        CDeviceTreeContainer* tree = GetDeviceTreeContainer();
        T* device = static_cast<T*>(tree->AddDevice(parent, CDeviceOwner(new T)));
        tree->SetActivated(device, true);
        return device;
    }

    // Owned by the device tree and kept here so that a test can change what the driver reports.
    CTestScanCtrlDriver* controller = nullptr;
};

TEST_F(RouterOnInstrumentTest, PhaseAndDetectorMessagesFireWithTheModelsValues) {
    AdvisedSink sink(Events());
    CModelHardware& hardware = *Application().GetHardware();
    controller->m_phase = 1500;
    double phase = -1.0;
    ASSERT_EQ(hardware.GetPhase(&phase), S_OK);
    // A phase of 0 could not be told from a value that was never filled in, so the later
    // comparison needs a non-zero one.
    EXPECT_NE(phase, 0.0);
    hardware.GetSignal()->SetDetectorGain(200, kChannel, false);

    // The phase message carries no value and the detector message just its channel, so the numbers
    // in the events must come from the models: the phase read above and the gain of 200.
    CLPublisher::PublishNew(new TM_HW_Phase);
    CLPublisher::PublishNew(new TM_HW_DetectionUnit(kChannel));
    ASSERT_TRUE(DeliverUntil(sink, 2));
    ASSERT_EQ(sink->Dispids(), (std::vector<DISPID>{kOnPhase, kOnDetectorVoltage}));
    ASSERT_EQ(sink->events[0].values.size(), 1u);
    EXPECT_DOUBLE_EQ(sink->events[0].values[0].dblVal, phase);
    EXPECT_EQ(sink->events[1].ids, std::vector<LONG>{kChannel});
    ASSERT_EQ(sink->events[1].values.size(), 1u);
    EXPECT_DOUBLE_EQ(sink->events[1].values[0].dblVal, 200.0);
}

TEST_F(RouterOnInstrumentTest, InstrumentChangesBecomeGenericMessagesWithTheModelsValues) {
    AdvisedSink sink(Events());
    CModelScanner& scanner = *Application().GetScanner();
    wchar_t position[64];
    // The actuator message below carries no position, so the expected text is made from the one
    // the scanner model reports.
    std::swprintf(position, std::size(position), L"%le", scanner.GetZPosition(scanner.QueryZPositioner()));
    wchar_t zero[64];
    std::swprintf(zero, std::size(zero), L"%le", 0.0);

    CLPublisher::PublishNew(new TM_HW_DetectionUnitActivate(kChannel));
    // Channel 3 has no detection unit, and the message is still passed on, with bActive 0.
    CLPublisher::PublishNew(new TM_HW_DetectionUnitActivate(kChannel + 1));
    CLPublisher::PublishNew(new TM_HW_ActuatorPosition);
    CLPublisher::PublishNew(new TM_HW_SpectrophotometerChanged);
    CLPublisher::PublishNew(new TM_SCN_WELVARIntensity(488, 2048));
    ASSERT_TRUE(DeliverUntil(sink, 1));
    const std::vector<std::pair<std::wstring, Parameters>> expected = {
        {L"DetectionUnitActivate", {{L"eChannel", L"2"}, {L"bActive", L"1"}}},
        {L"DetectionUnitActivate", {{L"eChannel", L"3"}, {L"bActive", L"0"}}},
        {L"ActuatorPosition", {{L"dActuatorPosition", position}}},
        {L"SpectrophotometerChanged", {}},
        // Without a beam splitter its physical value is 0.
        {L"WelvarIntensity", {{L"nLaserLine", L"488"}, {L"nIntensity", L"2048"}, {L"nIntensityWorld", zero}}},
    };
    EXPECT_EQ(GenericMessages(sink), expected);
}

} // namespace
