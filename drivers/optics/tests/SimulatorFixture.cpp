/*
 * Implements the helpers shared by the simulator tests. The two recorders append line blocks under
 * a mutex and hand out copies, so a test can read them while a driver is still reporting. The
 * owned buffer allocates one image per channel and registers its address with the base class.
 */
#include "drivers/optics/tests/SimulatorFixture.h"

#include "drivers/scanhead/core/ScanDataSourceMessages.h"
#include "foundation/LMessageBase.h"

#include <chrono>
#include <cstring>

CBlockMessages::CBlockMessages() {
    Subscribe(typeid(TM_HW_ScanDataSource), kSubscribeDirect);
}

// Unsubscribing here, while the lock and the list still exist, keeps a late message from reaching
// destroyed members.
CBlockMessages::~CBlockMessages() {
    Unsubscribe(typeid(TM_HW_ScanDataSource));
}

void CBlockMessages::OnMessage(CLSubscriptive* message) {
    // The unchecked cast holds because this is the one message type subscribed to; another
    // subscription would need a type test first.
    const auto* lines = static_cast<TM_HW_ScanDataSource*>(message);
    std::lock_guard lock(m_lock);
    m_blocks.emplace_back(lines->GetFirstLine(), lines->GetLineCount());
}

CLineBlocks CBlockMessages::Blocks() const {
    std::lock_guard lock(m_lock);
    return m_blocks;
}

void CBlockTarget::LinesArrived(LONG firstLine, LONG lineCount) {
    {
        // The lock is released before the notification, so a woken waiter does not at once block
        // on it again.
        std::lock_guard lock(m_lock);
        m_blocks.emplace_back(firstLine, lineCount);
    }
    m_arrived.notify_all();
}

CLineBlocks CBlockTarget::Blocks() const {
    std::lock_guard lock(m_lock);
    return m_blocks;
}

bool CBlockTarget::WaitForBlocks(size_t count) const {
    std::unique_lock lock(m_lock);
    // The predicate is tested before waiting, so blocks that came earlier count, and a spurious
    // wake-up does not end the wait.
    return m_arrived.wait_for(lock, std::chrono::seconds(10), [&] { return m_blocks.size() >= count; });
}

COwnedBuffer::COwnedBuffer(LONG channels, LONG pixelsPerLine, LONG lines, LONG bits) {
    m_nPixelsPerLine = pixelsPerLine;
    m_nLines = lines;
    m_nBitsPerPixel = bits;
    for (LONG channel = 0; channel < channels; ++channel) {
        // Widening each factor first keeps the product out of LONG arithmetic. At two bytes per
        // pixel, 8 pixels by 4 lines give 64 bytes.
        m_images.emplace_back(size_t(pixelsPerLine) * size_t(lines) * size_t(GetBytesPerPixel()));
        // The stored pointer stays valid when m_images grows, because moving a vector keeps its
        // heap block.
        push_back(m_images.back().data());
    }
}

// Meant for one-byte samples. With 8 pixels per line, x = 3 and y = 2 read index 19. The caller
// keeps channel, x and y in range.
BYTE COwnedBuffer::Byte(size_t channel, LONG x, LONG y) const {
    return m_images[channel][size_t(y) * size_t(m_nPixelsPerLine) + size_t(x)];
}

WORD COwnedBuffer::Word(size_t channel, LONG x, LONG y) const {
    WORD value = 0;
    // Copying the bytes avoids reading a WORD through a BYTE pointer; the same x = 3, y = 2 starts
    // at byte 38.
    std::memcpy(&value, m_images[channel].data() + 2 * (size_t(y) * size_t(m_nPixelsPerLine) + size_t(x)),
                sizeof value);
    return value;
}

void SimulatorTest::SetUp() {
    DeviceTest::SetUp();
    CLMessageTable::Set(E_PHD_LOCKTIMEOUT, L"| lock time-out");
    CLMessageTable::Set(E_HW_TIMEOUT, L"| does not answer");
    CLMessageTable::Set(E_HW_CONFIGERROR, L"| is not configured");
}

void AppendDouble(ArchiveBytes& bytes, double value) {
    bytes.Double(value);
}

std::vector<std::pair<std::wstring, LONG>> SimulatorTest::Entries(const CPanelBoxSelectivityArray& table) {
    std::vector<std::pair<std::wstring, LONG>> entries;
    for (LONG i = 0; i < table.GetSize(); ++i)
        entries.emplace_back(table.GetAt(i).text.Str(), table.GetAt(i).steps);
    return entries;
}
