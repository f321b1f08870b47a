#pragma once
// What the Tovaro stand tests share: the controller on the scripted port "COM3", message texts that
// show the errors' parameters, and a serial stand brought up by its presence test.

#include "drivers/stand/DrvTovaroMicroscopeController.h"
#include "drivers/transport/tests/SerialTestSupport.h"
#include "platform/com/OleVariant.h"

#include <string>

class TovaroTest : public SerialTest {
protected:
    void SetUp() override;

    // A reply line of the stand: the code, the value and "\r".
    void ExpectCommand(const std::string& command, const std::string& code, const std::string& value = {});
    // The stand of that type up, its presence test answered.
    void StartStand(LONG type);
    // Waits for the script's replies, then gives what was sent since the mark.
    std::string SentSince(size_t mark);

    // A property of the device through its dispatch interface, and a put of one.
    static COleVariant Property(CDevice& device, const char16_t* name);
    static HRESULT PutProperty(CDevice& device, const char16_t* name, const COleVariant& value);

    CDrvTovaroMicroscopeController* controller = nullptr;
};
