#pragma once
// A Hadrel2 scan head for the tests of the controller drivers: it records every command line, answers
// from a script (a whole line, a line prefix or a handler; raw replies, so malformed ones can be sent)
// and otherwise answers "O.K.", and keeps the flash words that "FLASHwr", "FLASHwrFlt", "FLASHrd" and
// "FLASHrdFlt" reach. It is reached in-process through a transport that implements both scan-head
// transport interfaces.

#include "drivers/transport/core/ScanHeadTransport.h"

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

class CSimulatedHadrel2Head {
public:
    using Handler = std::function<std::string(const std::string& line)>;

    // Replies are raw: without a carriage return they arrive without one.
    void Answer(std::string line, std::string reply);
    void AnswerPrefix(std::string prefix, Handler handler);

    std::vector<std::string> Lines() const;
    uint16_t FlashWord(uint16_t address) const;
    void SetFlashWord(uint16_t address, uint16_t value);

    // The raw reply to one command line.
    std::string Exchange(const std::string& line);

private:
    std::string AnswerFlash(const std::string& line);

    mutable std::mutex m_lock;
    std::vector<std::string> m_lines;
    std::map<std::string, std::string> m_answers;
    std::vector<std::pair<std::string, Handler>> m_prefixes;
    // Erased flash reads as 0xFFFF.
    std::map<uint16_t, uint16_t> m_flash;
};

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
