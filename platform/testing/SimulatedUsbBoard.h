#pragma once
// The USB micro-controller board behind its kernel device, registered as "\\.\MITSUUSB0" for the life
// of the object. It records the request block of every vendor request with the data sent beside it,
// fills a receiving request from its answer bytes, and can refuse requests or hold them pending until
// they are cancelled or the handle is closed.

#include "platform/deviceio/Device.h"
#include "platform/deviceio/UsbBoardDevice.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform::testing {

class SimulatedUsbBoard {
public:
    SimulatedUsbBoard();
    ~SimulatedUsbBoard();
    SimulatedUsbBoard(const SimulatedUsbBoard&) = delete;
    SimulatedUsbBoard& operator=(const SimulatedUsbBoard&) = delete;

    // The answer of every receiving request without an answer of its own code.
    void SetAnswer(std::string bytes);
    void SetAnswerFor(uint8_t request, std::string bytes);
    // Requests from now on fail at once.
    void RefuseRequests(bool refuse);
    // Requests from now on wait until cancelled (and then fail) instead of completing.
    void HoldRequests(bool hold);

    // The 12-byte blocks as they arrived.
    std::vector<std::vector<uint8_t>> Blocks() const;
    // The data sent beside each block, empty for a request without.
    std::vector<std::vector<uint8_t>> SentData() const;
    int Cancels() const;
    // True once no request waits in the board; false when the time runs out first.
    bool WaitUntilIdle(std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;

    struct State;

private:
    std::shared_ptr<State> m_state;
    DeviceRegistration m_registration;
};

} // namespace platform::testing
