#pragma once
// A channel-addressed stage controller on the far side of a pseudo-terminal, speaking the block
// protocol: it answers STX with DLE, checks each command frame's checksum (ACK or NAK), and answers
// every command with a block of its own once the port asks for it with DLE. It keeps a position per
// channel, answers "#n?P" and "#n?Z" from it and records every command it took.

#include "platform/testing/ScriptedPtyPeer.h"

#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace peripherals::testing {

class FramedStagePeer {
public:
    explicit FramedStagePeer(platform::testing::ScriptedPtyPeer& peer);

    // The commands taken, without checksum and framing; a frame whose checksum is wrong as "NAK".
    std::vector<std::string> Commands() const;
    void ClearCommands();

    void SetPosition(int channel, long position);
    long Position(int channel) const;
    // The next answers to "#n?Z" (then "#n" alone: ready).
    void QueueStatus(int channel, std::vector<std::string> answers);
    // The next "#n?P" answers still report the axis this far from where a move sent it.
    void Lag(int channel, int polls, long distance = 1000);
    // The answer to "#n?P" as it stands, for a controller that reports a malformed position; an empty
    // one returns to reporting the position.
    void SetPositionReply(int channel, std::string reply);

private:
    std::string Respond(std::string& unmatched);
    std::string Answer(const std::string& command);

    mutable std::mutex m_lock;
    std::vector<std::string> m_commands;
    std::map<int, long> m_positions;
    std::map<int, std::deque<std::string>> m_status;
    std::map<int, std::pair<int, long>> m_lag;
    std::map<int, std::string> m_positionReply;
    std::string m_pendingReply;
    bool m_awaitingDle = false;
};

} // namespace peripherals::testing
