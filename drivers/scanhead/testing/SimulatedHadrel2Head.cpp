#include "drivers/scanhead/testing/SimulatedHadrel2Head.h"

#include "platform/testing/ScriptedUdpPeer.h"
#include "platform/testing/SimulatedScanHead.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

void CSimulatedHadrel2Head::Answer(std::string line, std::string reply) {
    std::lock_guard lock(m_lock);
    m_answers[std::move(line)] = std::move(reply);
}

void CSimulatedHadrel2Head::AnswerPrefix(std::string prefix, Handler handler) {
    std::lock_guard lock(m_lock);
    // Exchange lets the last matching entry win, so a test can override an earlier prefix by
    // adding another.
    m_prefixes.emplace_back(std::move(prefix), std::move(handler));
}

std::vector<std::string> CSimulatedHadrel2Head::Lines() const {
    std::lock_guard lock(m_lock);
    return m_lines;
}

size_t CSimulatedHadrel2Head::Count(const std::string& line) const {
    std::lock_guard lock(m_lock);
    return size_t(std::count(m_lines.begin(), m_lines.end(), line));
}

bool CSimulatedHadrel2Head::WaitForCount(const std::string& line, size_t count,
                                         std::chrono::milliseconds timeout) const {
    // The count covers the whole record, so lines that came before the call count as well and the
    // wait may end at once. Exchange notifies while holding the same lock, so no arrival slips
    // between the check and the wait.
    std::unique_lock lock(m_lock);
    return m_arrived.wait_for(
        lock, timeout, [&] { return size_t(std::count(m_lines.begin(), m_lines.end(), line)) >= count; });
}

void CSimulatedHadrel2Head::SetMotorList(std::string reply) {
    std::lock_guard lock(m_lock);
    m_motorList = std::move(reply);
}

void CSimulatedHadrel2Head::SetMotorState(int device, int state) {
    std::lock_guard lock(m_lock);
    m_motorStates[device] = state;
}

void CSimulatedHadrel2Head::SetSpeeds(std::vector<int> speeds) {
    std::lock_guard lock(m_lock);
    m_speeds = std::move(speeds);
}

void CSimulatedHadrel2Head::SetDataPattern(std::vector<BYTE> pattern) {
    std::lock_guard lock(m_lock);
    m_pattern = std::move(pattern);
}

void CSimulatedHadrel2Head::ReadData(BYTE* buffer, size_t count) const {
    std::lock_guard lock(m_lock);
    if (m_pattern.empty()) {
        std::fill_n(buffer, count, BYTE(0));
        return;
    }
    // Each read starts again at the beginning of the pattern. With 3 pattern bytes and a count of
    // 8 it copies 3, 3 and 2 bytes.
    for (size_t at = 0; at < count; at += m_pattern.size())
        std::memcpy(buffer + at, m_pattern.data(), std::min(m_pattern.size(), count - at));
}

std::string CSimulatedHadrel2Head::CalibrationPoint(const std::string& kind, int device, int point) const {
    std::lock_guard lock(m_lock);
    // A point that was never set gives an empty string here, while the "MGCP" commands answer "0"
    // for it.
    const auto found = m_points.find({kind, device, point});
    return found == m_points.end() ? std::string() : found->second;
}

uint16_t CSimulatedHadrel2Head::FlashWord(uint16_t address) const {
    std::lock_guard lock(m_lock);
    const auto found = m_flash.find(address);
    return found == m_flash.end() ? 0xFFFF : found->second;
}

void CSimulatedHadrel2Head::SetFlashWord(uint16_t address, uint16_t value) {
    std::lock_guard lock(m_lock);
    m_flash[address] = value;
}

std::string CSimulatedHadrel2Head::Exchange(const std::string& line) {
    // The handler is copied out and run after the lock is released, so it may itself call the
    // head, for instance SetFlashWord. AnswerState takes the lock too and would deadlock inside
    // the block.
    Handler handler;
    {
        std::lock_guard lock(m_lock);
        m_lines.push_back(line);
        m_arrived.notify_all();
        if (const auto found = m_answers.find(line); found != m_answers.end())
            return found->second;
        for (const auto& [prefix, candidate] : m_prefixes)
            if (line.rfind(prefix, 0) == 0)
                handler = candidate;
    }
    if (handler)
        return handler(line);
    return AnswerState(line);
}

std::string CSimulatedHadrel2Head::AnswerState(const std::string& line) {
    // Both helpers lock for themselves, so they are chosen before the lock below is taken.
    if (line.rfind("FLASH", 0) == 0)
        return AnswerFlash(line);
    if (line.rfind("MSCP", 0) == 0 || line.rfind("MGCP", 0) == 0)
        return AnswerCalibration(line);
    std::lock_guard lock(m_lock);
    int value = 0;
    if (line == "mrevue")
        return m_motorList + "\r";
    if (line == "mbusy")
        return std::to_string(std::count_if(m_motorStates.begin(), m_motorStates.end(),
                                            [](const auto& motor) { return motor.second > 0; })) +
               "\r";
    // Asks count first so that a query for an unknown device answers 0 without adding it to the
    // map.
    if (std::sscanf(line.c_str(), "mstate %d", &value) == 1)
        return std::to_string(m_motorStates.count(value) ? m_motorStates[value] : 0) + "\r";
    if (line == "GFreq -2" && !m_speeds.empty())
        return std::to_string(m_speeds.size()) + "\r";
    // An index outside the list falls through to "O.K.", and so does -2 while no speeds are set.
    if (std::sscanf(line.c_str(), "GFreq %d", &value) == 1 && value >= 0 && size_t(value) < m_speeds.size())
        return std::to_string(m_speeds[size_t(value)]) + "\r";
    return "O.K.\r";
}

std::string CSimulatedHadrel2Head::AnswerCalibration(const std::string& line) {
    std::lock_guard lock(m_lock);
    int device = 0, point = 0, a = 0, b = 0, c = 0;
    double real = 0;
    char text[96];
    // A form counts only when all its numbers parse; a set command cut short stores nothing and
    // still gets "O.K.". The value passes through %f, so 1.5 is kept as "1.500000".
    if (std::sscanf(line.c_str(), "MSCPLINEAR %d,%d,%d,%lf", &device, &point, &a, &real) == 4) {
        std::snprintf(text, sizeof text, "%d %f", a, real);
        m_points[{"LINEAR", device, point}] = text;
    } else if (std::sscanf(line.c_str(), "MSCPSP %d,%d,%d,%d,%d", &device, &point, &a, &b, &c) == 5) {
        std::snprintf(text, sizeof text, "%d %d %d", a, b, c);
        m_points[{"SP", device, point}] = text;
    } else if (std::sscanf(line.c_str(), "MSCPSLOT %d,%d,%d", &device, &point, &a) == 3) {
        m_points[{"SLOT", device, point}] = std::to_string(a);
    } else {
        for (const char* kind : {"LINEAR", "SP", "SLOT"})
            if (std::sscanf(line.c_str(), (std::string("MGCP") + kind + " %d,%d").c_str(), &device, &point) ==
                2) {
                const auto found = m_points.find({kind, device, point});
                return (found == m_points.end() ? std::string("0") : found->second) + "\r";
            }
    }
    return "O.K.\r";
}

std::string CSimulatedHadrel2Head::AnswerFlash(const std::string& line) {
    std::lock_guard lock(m_lock);
    unsigned address = 0;
    int value = 0;
    float real = 0;
    const auto word = [&](unsigned at) {
        const auto found = m_flash.find(uint16_t(at));
        return found == m_flash.end() ? uint16_t(0xFFFF) : found->second;
    };
    if (std::sscanf(line.c_str(), "FLASHwrFlt %u, %f", &address, &real) == 2) {
        // A float fills two neighbouring words in memory order. On a little-endian machine 1.0
        // (0x3F800000) puts 0x0000 at the address and 0x3F80 at the next one, and FLASHrdFlt joins
        // them in the same order.
        uint16_t halves[2];
        std::memcpy(halves, &real, sizeof real);
        m_flash[uint16_t(address)] = halves[0];
        m_flash[uint16_t(address + 1)] = halves[1];
    } else if (std::sscanf(line.c_str(), "FLASHwr %u, %d", &address, &value) == 2) {
        m_flash[uint16_t(address)] = uint16_t(value);
    } else if (std::sscanf(line.c_str(), "FLASHrdFlt %u", &address) == 1) {
        const uint16_t halves[2] = {word(address), word(address + 1)};
        std::memcpy(&real, halves, sizeof real);
        char text[64];
        std::snprintf(text, sizeof text, "%f\r", double(real));
        return text;
    } else if (std::sscanf(line.c_str(), "FLASHrd %u", &address) == 1) {
        return std::to_string(word(address)) + "\r";
    }
    return "O.K.\r";
}

void CSimulatedHadrel2Transport::WriteBlock(const BYTE* data, LONG count) {
    m_blocks.emplace_back(data, data + count);
}

void CSimulatedHadrel2Transport::WriteBlockTimed(const BYTE* data, LONG count, LONG) {
    WriteBlock(data, count);
}

void CSimulatedHadrel2Transport::SendCommandTimed(const CString& command, CString& reply, LONG) {
    reply = CString(m_head.Exchange(command.ToUtf8()));
}

void CSimulatedHadrel2Transport::SendCommand(const CString& command, CString& reply) {
    SendCommandTimed(command, reply, 0);
}

void CSimulatedHadrel2Transport::ReadBlock(BYTE* buffer, LONG count, LONG) {
    m_head.ReadData(buffer, size_t(std::max<LONG>(count, 0)));
}

void ServeOverUdp(CSimulatedHadrel2Head& head, platform::testing::ScriptedUdpPeer& peer) {
    peer.SetResponder([&head](const std::string& request) -> std::vector<std::string> {
        // Cuts at the first zero byte before looking for the carriage return, because the return
        // is the last character only once the padding is gone.
        std::string line = request.substr(0, request.find('\0'));
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        return {head.Exchange(line)};
    });
}

void ServeOverScsi(CSimulatedHadrel2Head& head, platform::testing::SimulatedScanHead& bus) {
    // The lambda holds the head by reference, so the head has to outlive the responder.
    bus.SetResponder([&head](const std::string& line) { return head.Exchange(line); });
}
