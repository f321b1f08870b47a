#pragma once
// What the simulator tests share: the device fixture with the drivers' message texts, an acquisition
// buffer that owns its channel images, and recorders of the reported line blocks, both for the bus
// message TM_HW_ScanDataSource and for a lines-ready target.

#include "devices/framework/PhysicalDevice.h"
#include "devices/framework/testing/DeviceTestSupport.h"
#include "devices/logical/PanelBoxSelectivityArray.h"
#include "foundation/LSubscriber.h"
#include "scanning/core/ScanDataSourceBuffer.h"

#include <condition_variable>
#include <mutex>
#include <string>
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

// An IEEE double as the archive writes it.
void AppendDouble(ArchiveBytes& bytes, double value);

class SimulatorTest : public DeviceTest {
protected:
    void SetUp() override;

    // A record of that version: the version word, the driver base's part of the device as it stands,
    // then the fields.
    template <class Device>
    static std::vector<BYTE> VersionRecord(DWORD version, Device& device, const ArchiveBytes& fields) {
        std::vector<BYTE> all = ArchiveBytes().Dword(version).Get();
        const std::vector<BYTE> base = StoreAs<CPhysicalDevice>(device);
        all.insert(all.end(), base.begin(), base.end());
        all.insert(all.end(), fields.Get().begin(), fields.Get().end());
        return all;
    }
    // A knob table's entries as (text, steps).
    static std::vector<std::pair<std::wstring, LONG>> Entries(const CPanelBoxSelectivityArray& table);
};
