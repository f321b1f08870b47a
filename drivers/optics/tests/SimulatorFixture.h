#pragma once
// What the simulator tests share: the device fixture with the drivers' message texts, an acquisition
// buffer that owns its channel images, and recorders of the reported line blocks, both for the bus
// message TM_HW_ScanDataSource and for a lines-ready target.

#include "devices/framework/testing/DeviceTestSupport.h"
#include "foundation/LSubscriber.h"
#include "scanning/core/ScanDataSourceBuffer.h"

#include <condition_variable>
#include <mutex>
#include <utility>
#include <vector>

using CLineBlocks = std::vector<std::pair<LONG, LONG>>;

class CBlockMessages : public CLSubscriber {
public:
    CBlockMessages();
    ~CBlockMessages() override;
    void OnMessage(CLSubscriptive* message) override;
    CLineBlocks Blocks() const;

private:
    mutable std::mutex m_lock;
    CLineBlocks m_blocks;
};

class CBlockTarget : public CUpCommunication {
public:
    void LinesArrived(LONG firstLine, LONG lineCount) override;
    CLineBlocks Blocks() const;
    // False when fewer blocks than that have come within 10 s.
    bool WaitForBlocks(size_t count) const;

private:
    mutable std::mutex m_lock;
    mutable std::condition_variable m_arrived;
    CLineBlocks m_blocks;
};

// A buffer of channels x lines x pixels samples of the width, zero-filled.
class COwnedBuffer : public CScanDataSourceBuffer {
public:
    COwnedBuffer(LONG channels, LONG pixelsPerLine, LONG lines, LONG bits);
    BYTE Byte(size_t channel, LONG x, LONG y) const;
    WORD Word(size_t channel, LONG x, LONG y) const;

private:
    std::vector<std::vector<BYTE>> m_images;
};

class SimulatorTest : public DeviceTest {
protected:
    void SetUp() override;
};
