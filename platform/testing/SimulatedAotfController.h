#pragma once
// An AOTF controller behind its kernel device, registered as "\\.\AotfController-<index>" for the life
// of the object. It answers each expected command line (the bytes written up to a CR) with its scripted
// reply, records every byte written, can push bytes of its own, hands out at most 64 bytes per read
// request (a read waits until bytes are there or a stop request or the closing of the handle ends it)
// and counts the requests. Requests with another input word than the device's are refused.

#include "platform/deviceio/Device.h"

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

namespace platform::testing {

class SimulatedAotfController {
public:
    explicit SimulatedAotfController(int index);
    ~SimulatedAotfController();
    SimulatedAotfController(const SimulatedAotfController&) = delete;
    SimulatedAotfController& operator=(const SimulatedAotfController&) = delete;

    // Expected lines are answered in the order given; a line that is not the next expected one gets no
    // answer.
    void Expect(std::string line, std::string reply);
    void Push(std::string_view bytes);
    void RefuseWrites(bool refuse);

    std::string Written() const;
    int ReadRequests() const;
    int WriteRequests() const;
    int StopRequests() const;
    int PendingReads() const;

    // True once every byte pushed or answered has been handed out and a later read request waits for
    // more: the reader has taken in all it was given. False when the time runs out first.
    bool WaitUntilDrained(std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;
    // True once a read request waits; false when the time runs out first.
    bool WaitForPendingRead(std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;

private:
    struct State;
    std::shared_ptr<State> m_state;
    DeviceRegistration m_registration;
};

} // namespace platform::testing
