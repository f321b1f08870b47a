/*
 * Drives a frame grabber board through function pointers bound at run time from a shared library,
 * and offers it to callers as plain C functions. Those functions share one process-wide state: the
 * open device, a cached copy of the 32-bit I/O word and the buffer descriptors. fg_Init has to
 * succeed in opening the board first; until then, and after fg_Close, calls that need the device
 * answer with an error number or zero. Port and bit writes change the cached word and send it
 * whole, so what the cache holds for the other bits goes to the board too.
 */
#include "drivers/peripherals/FrameGrabberInterface.h"

#include "automation/core/AppEnvironment.h"
#include "drivers/peripherals/CameraDefinitions.h"
#include "platform/Folders.h"
#include "platform/PluginLibrary.h"
#include "platform/Utf.h"
#include "libs/framegrabber/camera/UnitConversion.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace {

constexpr uint16_t kCameraCapacity = 10;
// Equals 2048 x 2048, and exactly that many pixels are still accepted.
constexpr uint32_t kMaxFormatPixels = 4194304;
constexpr int32_t kFormatTooLarge = 20;
constexpr int32_t kNoCameraDefinition = -2;
constexpr int32_t kNoDevice = -1;
// What fg_Init answers when it cannot get as far as the board: the board library is missing or lacks
// an entry point, or the configuration is no plain file name.
constexpr uint16_t kNoBoardLibrary = 0xFFFF;
constexpr uint16_t kBadConfigurationName = 20;
constexpr uint32_t kAcquiredWidth = 4080;
constexpr uint16_t kTallFormatLines = 1024;
constexpr uint32_t kLineOffsetOfBoard = 4;
constexpr uint8_t kPorts = 4;
constexpr int32_t kBits = 32;
constexpr uint32_t kDirectionRead = 0x10;
constexpr uint32_t kDirectionWrite = 0x1C;
constexpr uint32_t kDirectionAllInput = 0;

// The entry points are valid only while the library stays loaded, so both are kept, moved and
// replaced together.
struct BoardLibrary {
    std::unique_ptr<platform::PluginLibrary> library;
    MvOpenDeviceFunction openDevice = nullptr;
    MvCloseDeviceFunction closeDevice = nullptr;
    MvAddUserFunctionFunction addUserFunction = nullptr;
    MvBoardInit boardInit = nullptr;
    MvGrabberInit grabberInit = nullptr;
};

// Only buffers[0] is ever filled and currentBuffer stays 0; the other descriptors remain zero.
struct GrabberState {
    BoardLibrary board;
    MvDevice* device = nullptr;
    uint32_t ioWord = 0;
    FgBufferDescriptor buffers[32] = {};
    uint16_t currentBuffer = 0;
    uint16_t bufferCount = 0;
};

GrabberState& State() {
    static GrabberState state;
    return state;
}

// Loaded once, by the first fg_Init that finds it with every entry point.
bool LoadBoardLibrary(BoardLibrary& board) {
    // A set library pointer also means that every entry point is bound, since board is assigned
    // only after the last Bind succeeds.
    if (board.library)
        return true;
    platform::PluginLoadError error;
    std::unique_ptr<platform::PluginLibrary> library =
        platform::PluginLibrary::LoadByName("mvpci32.so", error);
    // Binding goes into a local, so a missing entry point leaves board empty and the next fg_Init
    // tries again.
    BoardLibrary bound;
    if (!library || !library->Bind("mvOpenDevice", bound.openDevice) ||
        !library->Bind("mvCloseDevice", bound.closeDevice) ||
        !library->Bind("mvAddUserFunction", bound.addUserFunction) ||
        !library->Bind("pcibLibInit", bound.boardInit) || !library->Bind("pcigmLibInit", bound.grabberInit))
        return false;
    bound.library = std::move(library);
    board = std::move(bound);
    return true;
}

bool IsPlainFileName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\\') == std::string_view::npos;
}

// Compares whole path components, not characters: with a data folder /data, /data/x.cfg passes and
// /database/x.cfg does not. A ".." anywhere is refused, because it could lead back out after a
// matching start.
bool IsBelowDataFolder(std::string_view name) {
    const std::filesystem::path path(name);
    if (!path.is_absolute())
        return false;
    for (const auto& part : path)
        if (part == "..")
            return false;
    const std::filesystem::path data = platform::DataDir().lexically_normal();
    auto inner = path.begin();
    for (const auto& part : data) {
        // A data folder ending in a slash yields an empty last component, which would match
        // nothing in the name.
        if (part.empty())
            continue;
        if (inner == path.end() || *inner != part)
            return false;
        ++inner;
    }
    // Something must follow the folder, so the data folder itself is refused.
    return inner != path.end();
}

// Expects a name that fg_Init has already checked. An absolute path below the data folder is used
// as it stands; a plain name is taken as Latin-1, appended to the calibration path and returned as
// UTF-8.
std::string ConfigurationPath(const char* configuration) {
    if (IsBelowDataFolder(configuration))
        return configuration;
    const CString path = CAppEnvironment::GetInstance().GetCalibrationDataPath() +
                         CString(platform::Latin1ToWide(configuration).c_str());
    return path.ToUtf8();
}

uint16_t StatusNumber(const MvDevice& device) {
    return device.status & kMvStatusNumberMask;
}

// Merges two fields into one frame: the heights add up, while width and line length take the
// larger value and the start the lower one. Fields of 512 lines each give 1024. Line length is
// divided by the bytes per pixel, where 0 counts as 1 to avoid a division by zero.
FgBufferDescriptor DescriptorOf(const MvDevice& device, const MvGrabberSettings& settings) {
    const uint16_t bytesPerPixel = std::max<uint16_t>(settings.bytesPerPixel, 1);
    return {std::max(settings.fieldWidth[0], settings.fieldWidth[1]),
            uint16_t(settings.fieldHeight[0] + settings.fieldHeight[1]),
            device.frameMemoryBase + std::min(settings.fieldStart[0], settings.fieldStart[1]),
            std::max(settings.lineLength[0], settings.lineLength[1]) / bytesPerPixel,
            1,
            1};
}

// Clearing the pointer makes a repeated close do nothing and DeviceWith answer null from then on.
void CloseDevice(GrabberState& state) {
    if (state.device)
        state.board.closeDevice(state.device);
    state.device = nullptr;
}

// The open device when it has that entry point, else null.
template <typename Entry> MvDevice* DeviceWith(Entry MvDevice::*entry) {
    MvDevice* device = State().device;
    return device && device->*entry ? device : nullptr;
}

// Without a device the answer is 0, which callers cannot tell from a real 0.
int32_t Query(int32_t selector) {
    MvDevice* device = DeviceWith(&MvDevice::query);
    return device ? device->query(device, selector, 0, 0) : 0;
}

// Reads the board's I/O word into the cache; false without a device that can.
bool ReadIOWord() {
    MvDevice* device = DeviceWith(&MvDevice::readDigitalIO);
    if (device)
        State().ioWord = device->readDigitalIO(device);
    return device != nullptr;
}

int32_t WriteIOWord() {
    MvDevice* device = DeviceWith(&MvDevice::writeDigitalIO);
    return device ? device->writeDigitalIO(device, State().ioWord) : kNoDevice;
}

// Port 0 is the lowest byte. The port must be below 4, as a shift by 32 or more is undefined.
uint8_t CachedPort(uint8_t port) {
    return uint8_t(State().ioWord >> (8 * port));
}

// Replaces one byte and keeps the rest: port 1 set to 0xAB turns 0x11223344 into 0x1122AB44. The
// cache alone changes until WriteIOWord sends it.
void SetCachedPort(uint8_t port, uint8_t value) {
    const uint32_t shift = 8u * port;
    State().ioWord = (State().ioWord & ~(0xFFu << shift)) | (uint32_t(value) << shift);
}

// The device is tested before the cache is touched, so a refused call leaves the cached word as it
// was. No read comes first: the other ports are sent with their cached values.
int32_t SetPort(uint8_t port, uint8_t value) {
    if (!DeviceWith(&MvDevice::writeDigitalIO))
        return kNoDevice;
    SetCachedPort(port, value);
    return WriteIOWord();
}

uint8_t GetPort(uint8_t port) {
    return ReadIOWord() ? CachedPort(port) : 0;
}

int32_t SetDirection(uint32_t direction) {
    MvDevice* device = DeviceWith(&MvDevice::setDigitalDirection);
    return device ? device->setDigitalDirection(device, direction) : kNoDevice;
}

constexpr uint8_t kPortA = 1;
constexpr uint8_t kPortB = 2;
constexpr uint8_t kPortC = 3;

} // namespace

FgFrameMemory GetGrabberFrameMemory() {
    MvDevice* device = DeviceWith(&MvDevice::getMemory);
    MvMemoryDescriptor memory{};
    if (!device || device->getMemory(device, &memory) != 0)
        return {nullptr, 0};
    const GrabberState& state = State();
    return {memory.address, state.buffers[state.currentBuffer].pitch};
}

extern "C" {

uint16_t fg_Init(const char* configuration) {
    GrabberState& state = State();
    if (!configuration || !(IsPlainFileName(configuration) || IsBelowDataFolder(configuration)))
        return kBadConfigurationName;
    if (!LoadBoardLibrary(state.board))
        return kNoBoardLibrary;
    // Comes after both checks, so a bad name or missing library leaves an already open device
    // running.
    CloseDevice(state);
    RegisterCameraCommands(kCameraCapacity, state.board.addUserFunction);
    const std::string path = ConfigurationPath(configuration);
    uint16_t error = 0;
    state.device = state.board.openDevice(path.c_str(), path.c_str(), 0, &error, state.board.boardInit);
    if (!state.device)
        return error;
    if (state.device->initGrabber)
        state.device->initGrabber(state.device, path.c_str(), 0, 0, state.board.grabberInit);
    // An error from opening takes precedence over the device's own status. Either one is returned
    // with the device still open, so fg_Close still applies.
    if (error == 0)
        error = StatusNumber(*state.device);
    // Cleared before the settings are read, so if that read fails no descriptor of the previous
    // device survives and the count stays 0.
    std::fill(std::begin(state.buffers), std::end(state.buffers), FgBufferDescriptor{});
    state.currentBuffer = 0;
    state.bufferCount = 0;
    MvGrabberSettings settings{};
    if (error == 0 && state.device->readGrabberSettings &&
        state.device->readGrabberSettings(state.device, &settings) == 0) {
        state.buffers[0] = DescriptorOf(*state.device, settings);
        state.bufferCount = 1;
    }
    return error;
}

int32_t fg_Close() {
    CloseDevice(State());
    return 0;
}

// Picks one of two fixed formats by height alone; width counts only towards the size limit. A
// height of 1000 gives 1024 lines per field at pitch 4096, a height of 1500 gives 2048 lines at
// pitch 2048.
int32_t fg_Set_Format(uint16_t width, uint16_t height) {
    MvDevice* device = DeviceWith(&MvDevice::readGrabberSettings);
    if (!device || !device->writeGrabberSettings)
        return kNoDevice;
    // The product of two 16-bit numbers fits in 32 bits, so the comparison cannot be fooled by a
    // wrap.
    if (uint32_t(width) * height > kMaxFormatPixels)
        return kFormatTooLarge;
    CameraDefinition* definition = GetCurrentCameraDefinition();
    if (!definition)
        return kNoCameraDefinition;
    const bool tall = height > kTallFormatLines;
    const uint32_t lines = tall ? 2048 : 1024;
    const uint32_t pitch = tall ? 2048 : 4096;
    // The window is 4080 pixels and that many lines whatever unit the definition holds them in.
    definition->horizontalAcquireLength =
        definition->horizontalUnit == kCameraUnitTime
            ? platform::camera::CountToTime(kAcquiredWidth, definition->pixelClock,
                                            platform::camera::Rounding::Up)
            : kAcquiredWidth;
    definition->verticalAcquireLength =
        definition->verticalUnit == kCameraUnitTime
            ? platform::camera::CountToTime(lines, definition->horizontalFrequency,
                                            platform::camera::Rounding::Up)
            : lines;
    // A refusal is handed on before the grabber settings and buffer 0 are changed.
    if (const int32_t refused = SelectCamera(device, definition->name); refused != 0)
        return refused;
    // Read, changed and written back, so that the fields not set here keep their values.
    MvGrabberSettings settings{};
    device->readGrabberSettings(device, &settings);
    std::fill(std::begin(settings.lineLength), std::end(settings.lineLength), pitch);
    std::fill(std::begin(settings.fieldHeight), std::end(settings.fieldHeight), uint16_t(lines));
    device->writeGrabberSettings(device, &settings);
    FgBufferDescriptor& buffer = State().buffers[0];
    // Twice the lines set per field, matching the sum of both field heights that DescriptorOf
    // takes.
    buffer.height = uint16_t(tall ? 4096 : 2048);
    buffer.pitch = pitch;
    return 0;
}

int32_t fg_Enable_Acquisition() {
    MvDevice* device = DeviceWith(&MvDevice::startAcquisition);
    if (!device)
        return kNoDevice;
    device->startAcquisition(device);
    return StatusNumber(*device);
}

int32_t fg_Disable_Acquisition() {
    MvDevice* device = DeviceWith(&MvDevice::stopAcquisition);
    if (!device)
        return kNoDevice;
    device->stopAcquisition(device);
    return 0;
}

int32_t fg_Get_Acq_Line() {
    const int32_t line = int32_t(uint32_t(Query(kMvQueryCurrentLine)) & kMvStatusNumberMask);
    return std::max<int32_t>(line - int32_t(kLineOffsetOfBoard), 0);
}

int32_t fg_is_busy() {
    return Query(kMvQueryBusy);
}

int32_t fg_Get_Acq_Status() {
    return Query(kMvQueryAcquisitionState);
}

int32_t fg_Get_Version() {
    return 1;
}

double fg_Get_Revision() {
    MvDevice* device = DeviceWith(&MvDevice::getInfo);
    MvDeviceInfo info{};
    if (!device || device->getInfo(device, &info) != 0)
        return 0.0;
    // The length is bounded by the array, so a text that fills it without a terminator is not read
    // past its end.
    std::string_view text(info.revision, strnlen(info.revision, sizeof info.revision));
    // from_chars does not skip leading blanks itself and would fail on them.
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    double revision = 0.0;
    // Stops at the first character that is no part of the number, so "2.5 b" gives 2.5; text
    // without a number leaves 0.0.
    std::from_chars(text.data(), text.data() + text.size(), revision);
    return revision;
}

// A null destination just asks for the count; otherwise it needs room for a whole
// FgBufferDescriptor.
uint16_t fg_Get_Buffer_Info(void* destination) {
    const GrabberState& state = State();
    if (destination)
        std::memcpy(destination, &state.buffers[state.currentBuffer], sizeof(FgBufferDescriptor));
    return state.bufferCount;
}

int32_t fg_Alloc_Buffer() {
    return -1;
}

int32_t fg_Free_Buffer() {
    return -1;
}

int32_t fg_Set_Buffer(uint16_t buffer) {
    return buffer == 0 ? 0 : -1;
}

int32_t fg_Configure_Digital_IO(uint32_t direction) {
    if (!DeviceWith(&MvDevice::setDigitalDirection))
        return kNoDevice;
    SetDirection(direction);
    // Refreshes the cache after the direction change, so that later writes start from the word as
    // the board now reports it.
    ReadIOWord();
    return 0;
}

// Reads the board first, so the other three ports are written back with their present values.
int32_t fg_Write_Digital_IO(uint8_t port, uint8_t value) {
    if (port >= kPorts || !ReadIOWord())
        return -1;
    return SetPort(port, value) == 0 ? 0 : -1;
}

// An invalid port gives -1, but a board that cannot be read gives 0, the same as a port at zero.
int32_t fg_Read_Digital_IO(uint8_t port) {
    if (port >= kPorts)
        return -1;
    return GetPort(port);
}

// Bits count through the whole word: bit 9 is bit 1 of port 1.
int32_t fg_Set_Bit(int32_t bit, bool on) {
    if (bit < 0 || bit >= kBits || !ReadIOWord())
        return -1;
    const uint32_t mask = 1u << bit;
    State().ioWord = on ? State().ioWord | mask : State().ioWord & ~mask;
    return WriteIOWord() == 0 ? 0 : -1;
}

int32_t fg_Get_Bit(int32_t bit) {
    if (bit < 0 || bit >= kBits)
        return -1;
    return ReadIOWord() ? int32_t((State().ioWord >> bit) & 1u) : 0;
}

int32_t set_cntrl_read() {
    return SetDirection(kDirectionRead);
}

int32_t set_cntrl_write() {
    return SetDirection(kDirectionWrite);
}

int32_t set_cntrl_all_input() {
    return SetDirection(kDirectionAllInput);
}

// The low byte goes to port 1 and the high byte to port 2: 0x1234 sets them to 0x34 and 0x12. Both
// travel in a single write, so they change together.
int32_t set_ab(uint16_t value) {
    if (!DeviceWith(&MvDevice::writeDigitalIO))
        return kNoDevice;
    SetCachedPort(kPortA, uint8_t(value));
    SetCachedPort(kPortB, uint8_t(value >> 8));
    return WriteIOWord();
}

int32_t set_a(uint8_t value) {
    return SetPort(kPortA, value);
}

int32_t set_b(uint8_t value) {
    return SetPort(kPortB, value);
}

int32_t set_c(uint8_t value) {
    return SetPort(kPortC, value);
}

// Takes both bytes from one read, so they belong to the same moment; two GetPort calls could
// straddle a change.
uint16_t get_ab() {
    if (!ReadIOWord())
        return 0;
    return uint16_t((CachedPort(kPortB) << 8) + CachedPort(kPortA));
}

uint8_t get_a() {
    return GetPort(kPortA);
}

uint8_t get_b() {
    return GetPort(kPortB);
}

uint8_t get_c() {
    return GetPort(kPortC);
}
}
