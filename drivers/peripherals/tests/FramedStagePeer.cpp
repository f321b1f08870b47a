/*
 * Plays the controller's side of the block protocol as a responder that the pseudo-terminal peer
 * calls with the bytes not yet consumed. One exchange takes several calls: STX is answered with
 * DLE, the command frame with ACK and STX, and the port's DLE with the reply block. Between calls
 * the reply waits in m_pendingReply and m_awaitingDle tells which step is due. The test's own
 * calls and the responder share the positions, queues and command list, so both take m_lock.
 */
#include "drivers/peripherals/tests/FramedStagePeer.h"

#include "drivers/peripherals/FramedStageProtocol.h"
#include "platform/Utf.h"

#include <cstdio>

namespace peripherals::testing {

namespace {

constexpr char STX = 0x02, ETX = 0x03, ACK = 0x06, DLE = 0x10, NAK = 0x15;

// XORs the bytes together; "#1?P" gives 0x7D.
char Checksum(const std::string& data) {
    char checksum = 0;
    for (const char byte : data)
        checksum ^= byte;
    return checksum;
}

// Writes the checksum as two characters, each half added to '0', so values above 9 become ':' to
// '?' and not hex letters: 0x7D becomes "7=". The mask after the shift removes the sign bits of a
// negative char. No STX is put in front, because Respond has already sent it with the ACK.
std::string Block(const std::string& data) {
    const char checksum = Checksum(data);
    return data + char('0' + ((checksum >> 4) & 0x0F)) + char('0' + (checksum & 0x0F)) + DLE + ETX;
}

} // namespace

// The responder keeps a pointer to this object, so the object must live for as long as the peer
// may still call it.
FramedStagePeer::FramedStagePeer(platform::testing::ScriptedPtyPeer& peer) {
    peer.SetResponder([this](std::string& unmatched) { return Respond(unmatched); });
}

std::vector<std::string> FramedStagePeer::Commands() const {
    std::lock_guard lock(m_lock);
    return m_commands;
}

void FramedStagePeer::ClearCommands() {
    std::lock_guard lock(m_lock);
    m_commands.clear();
}

void FramedStagePeer::SetPosition(int channel, long position) {
    std::lock_guard lock(m_lock);
    m_positions[channel] = position;
}

long FramedStagePeer::Position(int channel) const {
    std::lock_guard lock(m_lock);
    const auto found = m_positions.find(channel);
    // A channel that was never set or moved stands at 0; the lookup adds no entry.
    return found == m_positions.end() ? 0 : found->second;
}

void FramedStagePeer::QueueStatus(int channel, std::vector<std::string> answers) {
    std::lock_guard lock(m_lock);
    // Appends, so answers queued by an earlier call are given first.
    m_status[channel].insert(m_status[channel].end(), answers.begin(), answers.end());
}

void FramedStagePeer::Lag(int channel, int polls, long distance) {
    std::lock_guard lock(m_lock);
    m_lag[channel] = {polls, distance};
}

void FramedStagePeer::SetPositionReply(int channel, std::string reply) {
    std::lock_guard lock(m_lock);
    if (reply.empty())
        m_positionReply.erase(channel);
    else
        m_positionReply[channel] = std::move(reply);
}

std::string FramedStagePeer::Respond(std::string& unmatched) {
    std::lock_guard lock(m_lock);
    // Needs at least one byte; front() on an empty string is undefined.
    const char first = unmatched.front();
    // The port's verdict on the last block is consumed without effect, so a NAK does not make the
    // peer send the block again. Tested before the DLE wait, so it is accepted in either state.
    if (first == ACK || first == NAK) {
        unmatched.erase(0, 1);
        return {};
    }
    if (m_awaitingDle) {
        // Other bytes stay in the buffer unanswered until a DLE is at its front.
        if (first != DLE)
            return {};
        unmatched.erase(0, 1);
        m_awaitingDle = false;
        return Block(m_pendingReply);
    }
    if (first == STX) {
        unmatched.erase(0, 1);
        return std::string(1, DLE);
    }
    const size_t end = unmatched.find(std::string{DLE, ETX});
    // An unfinished frame stays in the buffer for the next call; two characters are the least a
    // frame needs, for its checksum.
    if (end == std::string::npos || end < 2)
        return {};
    const std::string frame = unmatched.substr(0, end);
    unmatched.erase(0, end + 2);
    const std::string command = frame.substr(0, frame.size() - 2);
    const char checksum = Checksum(command);
    if (frame[frame.size() - 2] != char('0' + ((checksum >> 4) & 0x0F)) ||
        frame[frame.size() - 1] != char('0' + (checksum & 0x0F))) {
        // m_awaitingDle stays false, so the peer is ready for the port to start over with STX.
        m_commands.push_back("NAK");
        return std::string(1, NAK);
    }
    m_commands.push_back(command);
    // The answer is fixed here, when the command arrives, not when the DLE fetches it; a position
    // set in between is not seen.
    m_pendingReply = Answer(command);
    m_awaitingDle = true;
    return std::string{ACK, STX};
}

// Runs under the lock Respond holds and must not take it again, since std::mutex is not recursive.
// Text that does not have the form "#", number, two characters is echoed back.
std::string FramedStagePeer::Answer(const std::string& command) {
    int channel = 0;
    char kind = 0;
    char letter = 0;
    if (std::sscanf(command.c_str(), "#%d%c%c", &channel, &kind, &letter) != 3)
        return command;
    const std::string address = "#" + std::to_string(channel);
    if (kind == '?' && letter == 'P') {
        // Returns before the lag is counted, so a fixed reply uses up none of its polls.
        if (const auto reply = m_positionReply.find(channel); reply != m_positionReply.end())
            return reply->second;
        long reported = m_positions[channel];
        // With position 5000 and a lag of 2 polls by 1000, the answers are 6000, 6000, then 5000.
        // The stored position does not change, and a channel without a lag gets an entry of 0
        // polls.
        if (auto& [polls, distance] = m_lag[channel]; polls > 0) {
            --polls;
            reported += distance;
        }
        return "P" + platform::WideToUtf8(framedstage::PositionText(reported).Str());
    }
    // A reference run answers as the status does.
    if ((kind == '?' && letter == 'Z') || (kind == '!' && letter == 'H')) {
        // Both commands draw from the same queue, so a reference run uses up an answer meant for a
        // later status query.
        std::deque<std::string>& queued = m_status[channel];
        if (queued.empty())
            return address;
        std::string answer = queued.front();
        queued.pop_front();
        return answer;
    }
    if (kind == '!' && letter == 'G') {
        // Skips the 'G' and the character after it, and puts "P" in front to get the form
        // ParsePosition reads. The axis arrives at once; a target that can't be parsed leaves the
        // position as it was, with the same answer.
        const std::string text = "P" + command.substr(command.find('G') + 2);
        if (const auto target = framedstage::ParsePosition(CString(platform::Utf8ToWide(text))))
            m_positions[channel] = *target;
    }
    return address;
}

} // namespace peripherals::testing
