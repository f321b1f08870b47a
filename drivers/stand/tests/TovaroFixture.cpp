/*
 * Brings up a serial Tovaro controller against a scripted peer and offers helpers for its commands
 * and automation properties. SetUp links the controller to the port, StartStand scripts and runs
 * the presence test, and later commands are scripted with ExpectCommand before the driver sends
 * them.
 */
#include "drivers/stand/tests/TovaroFixture.h"

#include "foundation/LErrorCodes.h"
#include "foundation/LMessageBase.h"
#include "platform/com/testing/Automation.h"

#include <gtest/gtest.h>

void TovaroTest::SetUp() {
    SerialTest::SetUp();
    CLMessageTable::Set(E_VAL_OUTOFRANGE, L"| | | | |");
    CLMessageTable::Set(E_PHD_TOVARO_COMMANDERROR, L"| |");
    CLMessageTable::Set(E_PHD_TOVARO_NOTALIVE, L"| is not alive");
    CLMessageTable::Set(E_HW_V24_COMMUNICATION, L"| does not answer as expected");
    controller = Add<CDrvTovaroMicroscopeController>();
    controller->SetPort(port);
}

void TovaroTest::ExpectCommand(const std::string& command, const std::string& code,
                               const std::string& value) {
    peer.Expect(command + "\r", code + value + "\r");
}

void TovaroTest::StartStand(LONG type) {
    controller->SetType(type);
    controller->SetTimeout(500);
    // The reply is scripted before Initialize, which sends the bare "\r" and gets "50999\r". A
    // manual stand gets no script here.
    if (!controller->IsManualStand())
        ExpectCommand("", "50999");
    controller->Initialize();
    ASSERT_TRUE(controller->IsInitialized());
    ASSERT_TRUE(peer.WaitForScriptDone());
}

std::string TovaroTest::SentSince(size_t mark) {
    EXPECT_TRUE(peer.WaitForScriptDone());
    // The mark is a length of peer.Received() taken earlier; waiting first keeps the text from
    // being cut short.
    return peer.Received().substr(mark);
}

COleVariant TovaroTest::Property(CDevice& device, const char16_t* name) {
    CComPtr<IDispatch> dispatch;
    EXPECT_EQ(device.QueryDispatch(dispatch.Put()), S_OK);
    return platform::com::testing::GetProperty(dispatch.Get(), name).result;
}

HRESULT TovaroTest::PutProperty(CDevice& device, const char16_t* name, const COleVariant& value) {
    CComPtr<IDispatch> dispatch;
    EXPECT_EQ(device.QueryDispatch(dispatch.Put()), S_OK);
    return platform::com::testing::PutProperty(dispatch.Get(), name, value).hr;
}
