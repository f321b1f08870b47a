#pragma once
// The plug-in's view of a parameter block: looks up records by name in a block the program made, and
// builds the block that describes a file.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tiffadapter {

class ParameterBlockReader {
public:
    // The block as the program passes it: its header gives the record count and size.
    explicit ParameterBlockReader(const uint8_t* block);

    std::optional<int32_t> GetLong(std::u16string_view name) const;
    // A record of a 32- or 64-bit float; none for a record of another type.
    std::optional<double> GetFloat(std::u16string_view name) const;
    std::optional<std::u16string> GetText(std::u16string_view name) const;

private:
    const uint8_t* Find(std::u16string_view name) const;

    const uint8_t* m_block;
};

class ParameterBlockWriter {
public:
    void AddLong(std::u16string_view name, int32_t value, std::u16string_view label);
    void AddText(std::u16string_view name, std::u16string_view text, std::u16string_view label);
    void AddFloat(std::u16string_view name, float value, std::u16string_view label);
    // The block in memory from malloc, which the receiver frees; null when memory is short.
    uint8_t* Release() const;

private:
    std::vector<uint8_t>& AddRecord(std::u16string_view name, uint16_t type, std::u16string_view label);

    std::vector<std::vector<uint8_t>> m_records;
};

} // namespace tiffadapter
