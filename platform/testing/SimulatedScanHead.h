#pragma once
// A scan head on a SCSI bus behind the pass-through requests, registered under a scanner or adapter
// name ("\\.\scanner0", "\\.\scsi0:") for the life of the object. It answers the bus rescan, the
// adapter's inquiry data (one bus whose chained records are the given targets) and the pass-through
// requests: command texts (WRITE(10), channel 0x81) are answered by the reply read next (READ(10),
// channel 0x70) from a script; data blocks (channel 0x80) are recorded; data reads (channel 0) are filled
// from the read data. Every pass-through request is recorded with its block and data.

#include "platform/deviceio/Device.h"
#include "platform/deviceio/ScsiPassThrough.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform::testing {

struct SimulatedScsiTarget {
    uint8_t target = 0;
    // As the inquiry data holds them: padded with blanks to 8, 16 and 4 characters.
    std::string vendor;
    std::string product;
    std::string revision;
};

struct ScsiRequest {
    uint32_t code = 0;
    scsi::SPassThrough block;
    // What the caller sent (writes) or what the scan head returned (reads).
    std::vector<uint8_t> data;

    std::vector<uint8_t> Cdb() const { return {block.cdb.begin(), block.cdb.begin() + block.cdbLength}; }
};

class SimulatedScanHead {
public:
    SimulatedScanHead(std::string path, std::vector<SimulatedScsiTarget> targets);
    ~SimulatedScanHead();
    SimulatedScanHead(const SimulatedScanHead&) = delete;
    SimulatedScanHead& operator=(const SimulatedScanHead&) = delete;

    // The reply to a command line (the text without its terminator); lines not expected get an empty
    // reply.
    void Expect(std::string line, std::string reply);
    // Answers the lines the script does not; it runs with the scan head's lock held and must not call it.
    void SetResponder(std::function<std::string(const std::string& line)> responder);
    void SetReadData(std::string bytes);
    // Replaces the adapter's inquiry data by these bytes (to test broken offsets and chains).
    void SetInquiryData(std::vector<uint8_t> bytes);
    // Pass-through requests fail as a whole, or complete with that SCSI status.
    void FailRequests(bool fail);
    void AnswerWithStatus(uint8_t status);

    std::vector<ScsiRequest> Requests() const;
    // The command lines received, without their terminators.
    std::vector<std::string> Lines() const;

    // The scan head's side, shared with the channels of its openers.
    struct State;

private:
    std::shared_ptr<State> m_state;
    DeviceRegistration m_registration;
};

} // namespace platform::testing
