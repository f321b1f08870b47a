#include "automation/COMMessageRouter.h"

#include "automation/ModelServerNodes.h"
#include "automation/tests/RecordingSink.h"
#include "devices/logical/LightPathMessages.h"
#include "drivers/stand/core/ZDrivePositionMessage.h"
#include "foundation/LPublisher.h"
#include "scanning/engine/ScanEngineMessages.h"
#include "store/base/XML_DOMDocument.h"

#include <gtest/gtest.h>

#include <optional>

using KetraVessamo::CVeskString;
using KetraVessamo::CXML_DOMDocument;
using KetraVessamo::CXML_DOMNode;

namespace {

class COMMessageRouterTest : public EventTest {
protected:
    static CModelApplication& Application() { return *CModelApplication::GetInstance(); }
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
    static LONG ValueOf(const wchar_t* name) { return ScannerNode(name)->GetValue().lVal; }
    // Runs the decoupled deliveries and ticks until the sink has as many events, or gives up.
    bool DeliverUntil(const AdvisedSink& sink, size_t events) {
        while (sink->events.size() < events)
            if (!DrainNext())
                return false;
        return true;
    }
};

TEST_F(COMMessageRouterTest, TheRouterLivesFromTheFirstAdviseToTheLastUnadvise) {
    const CServerNodeRef root = Application().GetServerNodes()->GetRoot();
    EXPECT_FALSE(Application().GetRouter());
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
    EXPECT_EQ(names,
              (std::vector<CString>{L"FrameNumber", L"ScanState", L"CurrentCoord", L"CurrentScanImageID"}));

    {
        AdvisedSink second(Events());
        EXPECT_EQ(Application().GetRouter(), router);
    }
    EXPECT_EQ(Application().GetRouter(), router);
    first.reset();
    EXPECT_FALSE(Application().GetRouter());
    EXPECT_FALSE(Child(root, L"Scanner"));
    EXPECT_EQ(root->GetChildren().size(), 2u);

    AdvisedSink again(Events());
    EXPECT_TRUE(Child(root, L"Scanner"));
}

TEST_F(COMMessageRouterTest, AFinishedFrameIsCountedFromOneAndItsNodeFromZero) {
    AdvisedSink sink(Events());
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
        std::swprintf(expected, std::size(expected), L"%le", index * 1.5e-6);
        EXPECT_EQ(Attribute(message.GetChildNode(0), u"Value"), expected);
    }
    const CXML_DOMNode aotf = list.GetChildNode(10);
    EXPECT_EQ(Attribute(aotf, u"Name"), L"Aotf");
    ASSERT_EQ(aotf.GetNumberOfChildNodes(), 3);
    const std::pair<const char16_t*, const wchar_t*> parameters[] = {
        {u"eQualifier", L"10"}, {u"nIndexOfChangedLaserLine", L"2"}, {u"bLowIsChanged", L"1"}};
    for (int index = 0; index < 3; ++index) {
        EXPECT_EQ(Attribute(aotf.GetChildNode(index), u"Name"),
                  CVeskString(parameters[index].first).ToWide());
        EXPECT_EQ(Attribute(aotf.GetChildNode(index), u"Value"), parameters[index].second);
    }
}

} // namespace
