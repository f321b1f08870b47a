#pragma once
// Tests of the frame-grabber board drivers over the simulated board library of the plug-in folder:
// the board's INI file in the driver's configuration folder, frames that the board's acquisition
// writes, a frame buffer of its own planes and a recorder of the announced lines; the waits run on the
// serial stage tests' counting clock.

#include "devices/framework/testing/DeviceTestSupport.h"
#include "drivers/peripherals/tests/SerialStageFixture.h"
#include "foundation/LMessageBase.h"
#include "foundation/LSubscriber.h"
#include "platform/PluginLibrary.h"
#include "platform/plugins/mvpci32/SimulatedBoardControl.h"
#include "scanning/core/ScanDataSourceBuffer.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace peripherals::testing {

struct SFramePlanes {
    SFramePlanes(size_t channels, size_t width, size_t lines, size_t samples = 1, bool bidirectional = false);
    unsigned char Pixel(size_t channel, size_t line, size_t pixel) const {
        return planes[channel][line * size_t(buffer.m_nPixelsPerLine) + pixel];
    }
    std::vector<unsigned char> Line(size_t channel, size_t line) const;

    std::vector<std::vector<unsigned char>> planes;
    CScanDataSourceBuffer buffer;
};

// What a frame announced, to the receiver and on the bus.
class CLinesRecorder : public CLSubscriber, public CUpCommunication {
public:
    CLinesRecorder();
    ~CLinesRecorder() override;
    void OnMessage(CLSubscriptive* message) override;
    void LinesArrived(LONG first, LONG count) override { arrived.emplace_back(first, count); }

    std::vector<std::pair<LONG, LONG>> published;
    std::vector<std::pair<LONG, LONG>> arrived;
};

class BoardGrabberTest : public DeviceTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes the INI file (the board library and the "Board" lines) into the folder below the data
    // folder; its absolute path.
    std::string WriteIniFile(const std::string& folder, const std::vector<std::string>& boardLines = {});
    // The board's acquisition of one frame of the planes' layout.
    void RunFrame(const SFramePlanes& frame, uint32_t linesToWrite, uint32_t frameNumber = 0,
                  uint32_t lineMicroseconds = 0);
    void WaitFrame();
    // The raw line the board wrote for line L of channel c.
    static std::vector<unsigned char> RawLine(const SFramePlanes& frame, uint32_t frameNumber, size_t line,
                                              size_t channel);
    // The open device of the board library; null when none.
    MvDevice* OpenDevice();
    // The INI file the open device was opened with.
    std::string BoardIniFile();
    std::string BoardLog();
    void ClearBoardLog();

private:
    std::unique_ptr<platform::PluginLibrary> m_library;
};

} // namespace peripherals::testing
