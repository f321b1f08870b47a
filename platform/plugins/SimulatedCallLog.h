#pragma once
// The calls a simulated outside library has taken, one text a line, as its test face hands them out:
// a count export and a line export that copies line index into a buffer and returns its length.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace platform::plugins {

class SimulatedCallLog {
public:
    template <class... Args> void Record(const char* format, Args... args) {
        char text[160];
        std::snprintf(text, sizeof text, format, args...);
        m_lines.emplace_back(text);
    }
    void Add(std::string line) { m_lines.push_back(std::move(line)); }
    void Clear() { m_lines.clear(); }
    uint32_t Count() const { return uint32_t(m_lines.size()); }
    // The line's length; the line, cut to capacity - 1 and ended by a zero, in text.
    uint32_t Copy(uint32_t index, char* text, uint32_t capacity) const {
        if (index >= m_lines.size())
            return 0;
        const std::string& line = m_lines[index];
        if (capacity > 0) {
            const size_t copied = std::min<size_t>(line.size(), capacity - 1);
            std::memcpy(text, line.data(), copied);
            text[copied] = '\0';
        }
        return uint32_t(line.size());
    }

private:
    std::vector<std::string> m_lines;
};

} // namespace platform::plugins
