#pragma once
// What the tests of the devices on a micro-controller board share: a board on the scripted serial
// port, its greeting and its device states, and the texts and values of a choices property.

#include "devices/framework/PropertyChoices.h"
#include "drivers/transport/DrvV24MicroControllerBase.h"
#include "drivers/transport/tests/SerialTestSupport.h"

#include <string>
#include <utility>
#include <vector>

class JuvetBoardTest : public SerialTest {
protected:
    void SetUp() override {
        SerialTest::SetUp();
        board = Add<CDrvV24MicroControllerBase>();
        board->SetPort(port);
        board->SetBusyWaitTime(0);
    }

    // What the board answers when it is initialised.
    void ExpectGreeting() { peer.Expect("ayt\r", "ayt\r\n\x1a"); }
    // One state character per board device, index 0 first.
    void ExpectStates(const std::string& states) { ExpectBoardEchoed(peer, "motstat", "MOTSTAT  " + states); }

    // The (text, value) pairs of a choices property's answer.
    static std::vector<std::pair<CString, LONG>> Choices(VARIANT& answer) {
        CPropertyChoices choices;
        choices.SetFromVariant(answer);
        std::vector<std::pair<CString, LONG>> pairs;
        for (LONG index = 0; index < choices.GetSize(); ++index)
            pairs.emplace_back(choices.GetAt(index).GetText(), choices.GetAt(index).GetValue());
        return pairs;
    }

    CDrvV24MicroControllerBase* board = nullptr;
};
