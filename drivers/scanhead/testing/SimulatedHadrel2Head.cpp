#include "drivers/scanhead/testing/SimulatedHadrel2Head.h"

#include <cstdio>
#include <cstring>

void CSimulatedHadrel2Head::Answer(std::string line, std::string reply) {
    std::lock_guard lock(m_lock);
    m_answers[std::move(line)] = std::move(reply);
}

void CSimulatedHadrel2Head::AnswerPrefix(std::string prefix, Handler handler) {
    std::lock_guard lock(m_lock);
    m_prefixes.emplace_back(std::move(prefix), std::move(handler));
}

std::vector<std::string> CSimulatedHadrel2Head::Lines() const {
    std::lock_guard lock(m_lock);
    return m_lines;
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
    Handler handler;
    {
        std::lock_guard lock(m_lock);
        m_lines.push_back(line);
        if (const auto found = m_answers.find(line); found != m_answers.end())
            return found->second;
        for (const auto& [prefix, candidate] : m_prefixes)
            if (line.rfind(prefix, 0) == 0)
                handler = candidate;
    }
    if (handler)
        return handler(line);
    return AnswerFlash(line);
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
    std::memset(buffer, 0, size_t(count));
}
