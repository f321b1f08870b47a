#pragma once
// The entries of a colour table: 256 to 65536 opaque colours, blue, green, red and alpha bytes each.
// The scene's colour table draws them; a height grid keeps them without any drawing.

#include <cstdint>
#include <vector>

class C3DColorEntries {
public:
    virtual ~C3DColorEntries() = default;

    // False for a count outside 256..65536, which keeps the table, and for null entries, which clear it.
    // Every alpha becomes 255.
    bool Load(int32_t count, const uint32_t* entries);
    int32_t GetCount() const { return int32_t(m_entries.size()); }
    const std::vector<uint32_t>& GetEntries() const { return m_entries; }

private:
    std::vector<uint32_t> m_entries;
};
