#pragma once
// A Hadrel2 scan head for the tests of the controller drivers: it records every command line, answers
// from a script (a whole line, a line prefix or a handler; raw replies, so malformed ones can be sent)
// and otherwise from what it keeps: the flash words ("FLASHwr", "FLASHwrFlt", "FLASHrd", "FLASHrdFlt"),
// the motor calibration points ("MSCP...", "MGCP..."), the motor list of "mrevue", the motor states
// ("mstate", "mbusy") and the offered speeds ("GFreq"); anything else gets "O.K.". It is reached
// in-process through a transport that implements both scan-head transport interfaces, behind the SCSI
// stand-in of platform/testing, or as a UDP peer.

#include "drivers/transport/core/ScanHeadTransport.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

class CSimulatedHadrel2Head {
public:
    using Handler = std::function<std::string(const std::string& line)>;

    // Replies are raw: without a carriage return they arrive without one.
    void Answer(std::string line, std::string reply);
    void AnswerPrefix(std::string prefix, Handler handler);

    std::vector<std::string> Lines() const;
    size_t Count(const std::string& line) const;
    // True once the line has come that many times; false when the time runs out first.
    bool WaitForCount(const std::string& line, size_t count,
                      std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;
    uint16_t FlashWord(uint16_t address) const;
    void SetFlashWord(uint16_t address, uint16_t value);
    // The reply text of "mrevue" (without its carriage return).
    void SetMotorList(std::string reply);
    // Above 0 moving, 0 ready; "mbusy" answers the number of moving motors.
    void SetMotorState(int device, int state);
    // "GFreq -2" answers their number, "GFreq i" the i-th.
    void SetSpeeds(std::vector<int> speeds);
    // The bytes a data read delivers, repeated to its length (zeros without a pattern).
    void SetDataPattern(std::vector<BYTE> pattern);
    void ReadData(BYTE* buffer, size_t count) const;
    // The three values of a calibration point as the controller keeps them (position and value of a
    // linear point, the slot value, or the SP unit's b, c, a).
    std::string CalibrationPoint(const std::string& kind, int device, int point) const;

    // The raw reply to one command line.
    std::string Exchange(const std::string& line);

private:
    std::string AnswerState(const std::string& line);
    std::string AnswerFlash(const std::string& line);
    std::string AnswerCalibration(const std::string& line);

    mutable std::mutex m_lock;
    mutable std::condition_variable m_arrived;
    std::vector<std::string> m_lines;
    std::map<std::string, std::string> m_answers;
    std::vector<std::pair<std::string, Handler>> m_prefixes;
    // Erased flash reads as 0xFFFF.
    std::map<uint16_t, uint16_t> m_flash;
    // By kind ("LINEAR", "SP", "SLOT"), device and point: the reply text of the get command.
    std::map<std::tuple<std::string, int, int>, std::string> m_points;
    std::string m_motorList;
    std::map<int, int> m_motorStates;
    std::vector<int> m_speeds;
    std::vector<BYTE> m_pattern;
};

namespace platform::testing {
class ScriptedUdpPeer;
}

// Every datagram the peer receives is a command line (a trailing carriage return or zero bytes
// dropped); the head's raw reply goes back.
void ServeOverUdp(CSimulatedHadrel2Head& head, platform::testing::ScriptedUdpPeer& peer);

namespace platform::testing {
class SimulatedScanHead;
}

// Lines the SCSI stand-in's script does not expect reach the head.
void ServeOverScsi(CSimulatedHadrel2Head& head, platform::testing::SimulatedScanHead& bus);

class CSimulatedHadrel2Transport : public IDrvSCSICtrlV1, public IDrvSocketCtrlV1 {
public:
    explicit CSimulatedHadrel2Transport(CSimulatedHadrel2Head& head) : m_head(head) {}

    void WriteBlock(const BYTE* data, LONG count) override;
    void WriteBlockTimed(const BYTE* data, LONG count, LONG timeout) override;
    void SendCommandTimed(const CString& command, CString& reply, LONG timeout) override;
    void SendCommand(const CString& command, CString& reply) override;
    LONG WaitEvent() override { return 0; }
    void Spare() override {}
    void Spare1() override {}
    void Spare2() override {}
    void SetScannerIdentity(const CString&, const CString&) override {}
    void ReadBlock(BYTE* buffer, LONG count, LONG block) override;
    void WaitReadBlock() override {}

    const std::vector<std::vector<BYTE>>& Blocks() const { return m_blocks; }

private:
    CSimulatedHadrel2Head& m_head;
    std::vector<std::vector<BYTE>> m_blocks;
};
