#include "drivers/scanhead/Gorvan4FlashFile.h"

#include "foundation/LErrorCodes.h"
#include "foundation/LMessageManager.h"
#include "platform/Folders.h"

#include <array>
#include <bit>

namespace {

constexpr int32_t kEndOfChain = -1;

} // namespace

std::filesystem::path CGorvan4FlashFile::DefaultPath() {
    return platform::DataDir() / "Calibration Data" / "Calibration.bin";
}

bool CGorvan4FlashFile::Open(const std::filesystem::path& path) {
    std::lock_guard lock(m_lock);
    Close();
    m_path = path;
    if (!std::filesystem::exists(path))
        std::ofstream(path, std::ios::binary | std::ios::app);
    m_file.open(path, std::ios::binary | std::ios::in | std::ios::out);
    return m_file.is_open();
}

void CGorvan4FlashFile::Close() {
    std::lock_guard lock(m_lock);
    if (m_file.is_open())
        m_file.close();
    m_file.clear();
}

bool CGorvan4FlashFile::IsOpen() const {
    std::lock_guard lock(m_lock);
    return m_file.is_open();
}

std::optional<int32_t> CGorvan4FlashFile::ReadCell(uint32_t cell) const {
    std::lock_guard lock(m_lock);
    if (!m_file.is_open() || cell >= kCells)
        return std::nullopt;
    std::array<unsigned char, 4> bytes{};
    m_file.clear();
    m_file.seekg(std::streamoff(cell) * 4);
    m_file.read(reinterpret_cast<char*>(bytes.data()), 4);
    if (m_file.gcount() != 4) {
        m_file.clear();
        return std::nullopt;
    }
    return int32_t(uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
                   uint32_t(bytes[3]) << 24);
}

int32_t CGorvan4FlashFile::ReadInt(uint32_t cell) const {
    return ReadCell(cell).value_or(-1);
}

float CGorvan4FlashFile::ReadFloat(uint32_t cell) const {
    const std::optional<int32_t> bits = ReadCell(cell);
    return bits ? std::bit_cast<float>(*bits) : 0.0f;
}

void CGorvan4FlashFile::WriteCell(uint32_t cell, int32_t bits) {
    const auto value = uint32_t(bits);
    const std::array<char, 4> bytes = {char(value & 0xFF), char((value >> 8) & 0xFF),
                                       char((value >> 16) & 0xFF), char((value >> 24) & 0xFF)};
    if (m_file.is_open()) {
        m_file.clear();
        m_file.seekp(std::streamoff(cell) * 4);
        m_file.write(bytes.data(), 4);
        m_file.flush();
    }
    if (!m_file.is_open() || !m_file) {
        m_file.clear();
        throw CLErrorPtr(CLMessageManager::GetInstance()
                             ->AddErrorGeneral(E_CANNOTSAVEFILE, L"DrvGorvan4ControllerV1", __LINE__)
                             ->AddParam(CString::FromUtf8(m_path.string())));
    }
}

void CGorvan4FlashFile::WriteItem(uint32_t cell, const UDT_FLASHDATASTRUCT_VARIABLE& item) {
    WriteCell(cell, item.bIsFloatValue ? std::bit_cast<int32_t>(item.fFloatValue) : item.nIntValue);
}

std::optional<CGorvan4FlashFile::SFound> CGorvan4FlashFile::Find(int16_t identity, int16_t count,
                                                                 int16_t version) const {
    for (uint32_t cell = 0; cell + kHeaderCells <= kCells;) {
        const int32_t blockIdentity = ReadInt(cell);
        if (blockIdentity == kEndOfChain)
            return SFound{false, cell};
        const int32_t length = ReadInt(cell + 1);
        if (length < kHeaderCells || cell + uint32_t(length) > kCells)
            return std::nullopt;
        if (blockIdentity == identity && length == count + kHeaderCells && ReadInt(cell + 2) == version)
            return SFound{true, cell};
        cell += uint32_t(length);
    }
    return std::nullopt;
}

bool CGorvan4FlashFile::ReadBlock(int16_t identity, int16_t count, int16_t version,
                                  std::span<UDT_FLASHDATASTRUCT_VARIABLE> items) const {
    std::lock_guard lock(m_lock);
    if (count < 0 || items.size() < size_t(count))
        return false;
    const std::optional<SFound> block = Find(identity, count, version);
    if (!block || !block->found)
        return false;
    for (LONG index = 0; index < count; ++index) {
        UDT_FLASHDATASTRUCT_VARIABLE& item = items[size_t(index)];
        const uint32_t cell = block->cell + uint32_t(kHeaderCells + index);
        if (item.bIsFloatValue)
            item.fFloatValue = ReadFloat(cell);
        else
            item.nIntValue = ReadInt(cell);
    }
    return true;
}

bool CGorvan4FlashFile::WriteBlock(int16_t identity, int16_t count, int16_t version,
                                   std::span<const UDT_FLASHDATASTRUCT_VARIABLE> items) {
    std::lock_guard lock(m_lock);
    if (count < 0 || items.size() < size_t(count))
        return false;
    const std::optional<SFound> block = Find(identity, count, version);
    if (!block)
        return false;
    const uint32_t length = uint32_t(count + kHeaderCells);
    if (!block->found) {
        // The end header after the new block must fit as well.
        if (block->cell + length + 1 > kCells)
            return false;
        WriteCell(block->cell, identity);
        WriteCell(block->cell + 1, LONG(length));
        WriteCell(block->cell + 2, version);
    }
    for (LONG index = 0; index < count; ++index)
        WriteItem(block->cell + uint32_t(kHeaderCells + index), items[size_t(index)]);
    if (!block->found)
        WriteCell(block->cell + length, kEndOfChain);
    return true;
}
