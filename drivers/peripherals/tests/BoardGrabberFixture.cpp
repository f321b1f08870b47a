/*
 * Runs the grabber tests against a simulated board held as a loaded plug-in library. The helpers
 * that reach the board look up their entry points in that library by name, so they work only
 * between SetUp and TearDown. A test writes the INI file before the driver opens the board, then
 * lets the board write a frame and compares the driver's planes with RawLine.
 */
#include "drivers/peripherals/tests/BoardGrabberFixture.h"

#include "drivers/scanhead/core/ScanDataSourceMessages.h"
#include "platform/Folders.h"

#include <fstream>
#include <stdexcept>

namespace peripherals::testing {

SFramePlanes::SFramePlanes(size_t channels, size_t width, size_t lines, size_t samples, bool bidirectional)
    : planes(channels, std::vector<unsigned char>(width * lines)) {
    // The buffer takes the raw address of each plane, so a plane that is resized afterwards may
    // leave it with a stale pointer.
    for (auto& plane : planes)
        buffer.push_back(plane.data());
    buffer.m_nPixelsPerLine = LONG(width);
    buffer.m_nLines = LONG(lines);
    buffer.m_nControllerFactor = LONG(samples);
    buffer.m_nScanDirection = bidirectional ? 2 : 1;
    buffer.m_nBitsPerPixel = 8;
}

std::vector<unsigned char> SFramePlanes::Line(size_t channel, size_t line) const {
    const size_t width = size_t(buffer.m_nPixelsPerLine);
    const auto begin = planes[channel].begin() + std::ptrdiff_t(line * width);
    return {begin, begin + std::ptrdiff_t(width)};
}

CLinesRecorder::CLinesRecorder() {
    Subscribe(typeid(TM_HW_ScanDataSource), kSubscribeDirect);
}

CLinesRecorder::~CLinesRecorder() {
    Unsubscribe(typeid(TM_HW_ScanDataSource));
}

void CLinesRecorder::OnMessage(CLSubscriptive* message) {
    // The cast is unchecked and holds because the recorder subscribes to this one message type.
    const auto* lines = static_cast<TM_HW_ScanDataSource*>(message);
    published.emplace_back(lines->GetFirstLine(), lines->GetLineCount());
}

void BoardGrabberTest::SetUp() {
    DeviceTest::SetUp();
    platform::PluginLoadError error;
    m_library = platform::PluginLibrary::LoadByName("mvpci32.so", error);
    if (!m_library)
        throw std::runtime_error("the simulated board library does not load: " + error.text);
}

void BoardGrabberTest::TearDown() {
    m_library.reset();
    DeviceTest::TearDown();
}

std::string BoardGrabberTest::WriteIniFile(const std::string& folder,
                                           const std::vector<std::string>& boardLines) {
    const std::filesystem::path directory = platform::DataDir() / folder;
    platform::CreateFolders(directory);
    const std::filesystem::path path = directory / "MirellFg.ini";
    // Binary mode keeps the explicit CR LF pairs as written.
    std::ofstream file(path, std::ios::binary);
    file << "[FrameGrabber]\r\nDriver=mvpci32.so\r\n[Board]\r\n";
    for (const std::string& line : boardLines)
        file << line << "\r\n";
    return path.string();
}

void BoardGrabberTest::RunFrame(const SFramePlanes& frame, uint32_t linesToWrite, uint32_t frameNumber,
                                uint32_t lineMicroseconds) {
    // The fields are filled by position: width, samples, channels, lines, then how many lines are
    // written, the delay per line and the frame number.
    const MvSimFrame setup{uint32_t(frame.buffer.m_nPixelsPerLine),
                           uint32_t(frame.buffer.m_nControllerFactor),
                           uint32_t(frame.planes.size()),
                           uint32_t(frame.buffer.m_nLines),
                           linesToWrite,
                           lineMicroseconds,
                           frameNumber};
    // A failed assertion here leaves only this helper; the calling test goes on.
    ASSERT_EQ(m_library->Find<MvSimRunFrameFunction>("mvSimRunFrame")(&setup), 0);
}

void BoardGrabberTest::WaitFrame() {
    m_library->Find<MvSimWaitFrameFunction>("mvSimWaitFrame")();
}

std::vector<unsigned char> BoardGrabberTest::RawLine(const SFramePlanes& frame, uint32_t frameNumber,
                                                     size_t line, size_t channel) {
    // The expected bytes are computed from the pattern function, without reading the board's
    // memory.
    std::vector<unsigned char> raw(size_t(frame.buffer.m_nPixelsPerLine));
    for (size_t x = 0; x < raw.size(); ++x)
        raw[x] = MvSimPatternByte(frameNumber, uint32_t(line), uint32_t(x), 0, uint32_t(channel));
    return raw;
}

MvDevice* BoardGrabberTest::OpenDevice() {
    return m_library->Find<MvSimDeviceFunction>("mvSimDevice")();
}

std::string BoardGrabberTest::BoardIniFile() {
    MvDevice* device = OpenDevice();
    // No open device gives an empty string instead of a call with null.
    const char* name =
        device ? m_library->Find<MvGetIniFilenameFunction>("mvGetIniFilename")(device) : nullptr;
    return name ? name : "";
}

std::string BoardGrabberTest::BoardLog() {
    return m_library->Find<MvSimLogFunction>("mvSimLog")();
}

void BoardGrabberTest::ClearBoardLog() {
    m_library->Find<MvSimClearLogFunction>("mvSimClearLog")();
}

} // namespace peripherals::testing
