/*
 * Drives a decoupler directly and checks what reaches sinks advised on the application's events.
 * Messages or a trigger go in, a tick arrives through the GUI queue, and draining that queue on
 * the test's thread makes the decoupler fire, so a test has to drain before it looks for events.
 * The cases cover the pacing of ticks, the XML list built from the messages, the server nodes' own
 * events, a failing sink and destruction with a tick under way.
 */
#include "automation/GenericMessageDecoupler.h"

#include "automation/ModelServerNodes.h"
#include "automation/tests/RecordingSink.h"
#include "store/base/XML_DOMDocument.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

using KetraVessamo::CVeskString;
using KetraVessamo::CXML_DOMDocument;
using KetraVessamo::CXML_DOMNode;

namespace {

// Each test drives a decoupler of its own over the application's sinks: the application's router, which
// would bring a second one, stays out.
class GenericMessageDecouplerTest : public EventTest {
protected:
    void SetUp() override {
        EventTest::SetUp();
        Events().SetSinkWatcher(nullptr);
    }
};

TEST_F(GenericMessageDecouplerTest, MessagesSoonAfterADeliveryComeAsOneEventAfterTheTick) {
    AdvisedSink sink(Events());
    CGenericMessageDecoupler decoupler(Events(), nullptr);
    // With no messages and no server nodes this tick fires nothing. It is needed as the earlier
    // delivery from which the next tick is paced.
    decoupler.Trigger();
    ASSERT_TRUE(DrainNext());
    EXPECT_TRUE(sink->events.empty());

    // The clock starts only after the earlier tick was drained, so the measured span can fall
    // slightly short of the real gap between the ticks.
    const auto delivered = std::chrono::steady_clock::now();
    for (int index = 0; index < 10; ++index)
        decoupler.AddMessage(L"ZDrivePosition", {{L"ZPosition", CString(std::to_wstring(index).c_str())}});
    ASSERT_TRUE(queue->WaitForMessage(std::chrono::seconds(5)));
    EXPECT_GE(std::chrono::steady_clock::now() - delivered, std::chrono::milliseconds(95));
    queue->Drain();

    ASSERT_EQ(sink->Dispids(), (std::vector<DISPID>{kOnGenericChangeMessage}));
    EXPECT_EQ(sink->events[0].thread, std::this_thread::get_id());
    CXML_DOMDocument document;
    const CXML_DOMNode list = ListOf(document, sink->events[0].text);
    // Nothing is merged by name: ten messages called ZDrivePosition stay ten children, in the
    // order added, with ZPosition running from 0 to 9.
    ASSERT_EQ(list.GetNumberOfChildNodes(), 10);
    for (int index = 0; index < 10; ++index) {
        const CXML_DOMNode message = list.GetChildNode(index);
        EXPECT_EQ(message.GetName(), CVeskString(u"Message"));
        EXPECT_EQ(Attribute(message, u"Name"), L"ZDrivePosition");
        ASSERT_EQ(message.GetNumberOfChildNodes(), 1);
        EXPECT_EQ(Attribute(message.GetChildNode(0), u"Name"), L"ZPosition");
        EXPECT_EQ(Attribute(message.GetChildNode(0), u"Value"), std::to_wstring(index));
    }
}

TEST_F(GenericMessageDecouplerTest, ParametersKeepTheirOrderAndAMessageWithoutThemHasNoChildren) {
    AdvisedSink sink(Events());
    CGenericMessageDecoupler decoupler(Events(), nullptr);
    decoupler.AddMessage(L"SpectrophotometerChanged");
    decoupler.AddMessage(
        L"Aotf", {{L"eQualifier", L"10"}, {L"nIndexOfChangedLaserLine", L"2"}, {L"bLowIsChanged", L"0"}});
    ASSERT_TRUE(DrainNext());

    ASSERT_EQ(sink->events.size(), 1u);
    CXML_DOMDocument document;
    const CXML_DOMNode list = ListOf(document, sink->events[0].text);
    ASSERT_EQ(list.GetNumberOfChildNodes(), 2);
    EXPECT_EQ(Attribute(list.GetChildNode(0), u"Name"), L"SpectrophotometerChanged");
    EXPECT_EQ(list.GetChildNode(0).GetNumberOfChildNodes(), 0);
    const CXML_DOMNode aotf = list.GetChildNode(1);
    ASSERT_EQ(aotf.GetNumberOfChildNodes(), 3);
    EXPECT_EQ(Attribute(aotf.GetChildNode(0), u"Name"), L"eQualifier");
    EXPECT_EQ(Attribute(aotf.GetChildNode(1), u"Name"), L"nIndexOfChangedLaserLine");
    EXPECT_EQ(Attribute(aotf.GetChildNode(2), u"Value"), L"0");
}

TEST_F(GenericMessageDecouplerTest, ATriggerAloneFlushesTheServerNodesWithoutAChangeMessage) {
    AdvisedSink sink(Events());
    // The test holds its own reference until Release at the end. The inner block makes the
    // decoupler go first, while the nodes still exist.
    auto* nodes = new CModelServerNodes;
    {
        CGenericMessageDecoupler decoupler(Events(), nodes);
        decoupler.Trigger();
        ASSERT_TRUE(DrainNext());
        EXPECT_EQ(sink->Dispids(), (std::vector<DISPID>{kOnNewNodes}));

        // Cleared so that the next comparison sees the second flush alone: one value change for
        // test1 with 6, and no repeated kOnNewNodes.
        sink->events.clear();
        const CServerNodeRef test1 = nodes->GetRoot()->GetChildren().at(0);
        COleVariant value;
        nodes->RegisterNode(test1->GetID(), value);
        test1->SetValue(LONG(6));
        decoupler.Trigger();
        ASSERT_TRUE(DrainNext());
        ASSERT_EQ(sink->Dispids(), (std::vector<DISPID>{kOnServerNodes_ValueChanges}));
        EXPECT_EQ(sink->events[0].ids, (std::vector<LONG>{test1->GetID()}));
        EXPECT_EQ(sink->events[0].values[0].lVal, 6);
    }
    nodes->Release();
}

TEST_F(GenericMessageDecouplerTest, AFailingSinkDoesNotStopTheOthers) {
    AdvisedSink failing(Events());
    failing->failing = true;
    AdvisedSink passing(Events());
    CGenericMessageDecoupler decoupler(Events(), nullptr);
    decoupler.AddMessage(L"ZDrivePosition", {{L"ZPosition", L"1"}});
    ASSERT_TRUE(DrainNext());
    // The failing sink records the event as well, which shows that it was really called and that
    // the passing one was served in spite of it.
    EXPECT_EQ(failing->Dispids(), (std::vector<DISPID>{kOnGenericChangeMessage}));
    EXPECT_EQ(passing->Dispids(), (std::vector<DISPID>{kOnGenericChangeMessage}));
}

TEST_F(GenericMessageDecouplerTest, ATickOnItsWayIsDroppedWhenTheDecouplerGoes) {
    AdvisedSink sink(Events());
    auto decoupler = std::make_unique<CGenericMessageDecoupler>(Events(), nullptr);
    decoupler->AddMessage(L"ZDrivePosition");
    // Returns once the tick is in the queue but before it is handled. Drain must then find 0
    // messages, or the tick would run for a decoupler that is gone.
    ASSERT_TRUE(queue->WaitForMessage(std::chrono::seconds(5)));
    decoupler.reset();
    EXPECT_EQ(queue->Drain(), 0u);
    EXPECT_TRUE(sink->events.empty());

    // Gone while its worker paces a tick.
    decoupler = std::make_unique<CGenericMessageDecoupler>(Events(), nullptr);
    // This delivery makes the worker hold back the tick for the next message, so the reset below
    // comes during that wait and not after it.
    decoupler->Trigger();
    ASSERT_TRUE(DrainNext());
    decoupler->AddMessage(L"ZDrivePosition");
    decoupler.reset();
    EXPECT_EQ(queue->Drain(), 0u);
    EXPECT_TRUE(sink->events.empty());
}

} // namespace
