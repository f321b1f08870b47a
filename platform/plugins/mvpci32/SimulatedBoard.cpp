/*
 * Builds a simulated frame-grabber device record from an INI file and answers the calls made
 * through it. The constructor fills the identity, frame memory and grabber settings, and
 * InstallEntryPoints then puts the static functions into the record. Each of those finds its board
 * again through Of, which accepts only the record of the board that Current holds, so Current must
 * be set before an entry point has any effect. Calls that change or set something pass through
 * Record, which logs them and may report a status chosen by SetEntryStatus; calls that only read
 * leave no log line.
 */
#include "platform/plugins/mvpci32/SimulatedBoard.h"

#include "platform/profile/Profile.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace {

// Bounds the frame memory a setting can ask for.
constexpr uint32_t kMaxPitch = 16384;
// Together with kMaxPitch this caps the memory at 16384 * 4096 = 67,108,864 bytes.
constexpr uint32_t kMaxLines = 4096;
// The least memory a board gets, equal to the default pitch times the default lines: 4096 * 1024.
constexpr size_t kBoardMemoryBytes = 4194304;

std::string ProfileText(const std::filesystem::path& file, const wchar_t* key, const wchar_t* defaultValue) {
    CString value;
    platform::GetPrivateProfileString(L"Board", key, defaultValue, value, 261, file);
    return value.ToUtf8();
}

// A negative result wraps when made unsigned: -1 becomes 4294967295, which the Pitch clamp then
// cuts to kMaxPitch, not to 1.
uint32_t ProfileNumber(const std::filesystem::path& file, const wchar_t* key, int32_t defaultValue) {
    return uint32_t(platform::GetPrivateProfileInt(L"Board", key, defaultValue, file));
}

// Zeroes the whole field, then copies what fits. A text as long as the field or longer leaves no
// terminating zero, so a caller that needs one passes a size one smaller than its buffer.
void CopyText(char* field, size_t size, const std::string& text) {
    std::memset(field, 0, size);
    std::memcpy(field, text.data(), std::min(size, text.size()));
}

} // namespace

// Reads every setting once; later changes to the INI file have no effect on this board. The entry
// points stay unset until InstallEntryPoints, and Current is left for the caller to set.
SimulatedBoard::SimulatedBoard(const std::filesystem::path& iniFile)
    : m_iniFile(iniFile.string()), m_pitch(std::clamp(ProfileNumber(iniFile, L"Pitch", 4096), 1u, kMaxPitch)),
      m_control(ProfileNumber(iniFile, L"ControlBlock", 0)) {
    // The record points into this object, which is one reason why a board must not be copied.
    m_device.message = m_message;
    m_device.boardId = uint8_t(ProfileNumber(iniFile, L"BoardId", 64));
    m_device.status = uint16_t(ProfileNumber(iniFile, L"OpenStatus", 0));
    // The last byte is left out of the copy and stays zero, so the message is terminated even when
    // the text is too long.
    CopyText(m_message, sizeof m_message - 1, ProfileText(iniFile, L"OpenMessage", L""));
    m_info.size = sizeof m_info;
    CopyText(m_info.serial, sizeof m_info.serial, ProfileText(iniFile, L"Serial", L"SIM00001"));
    CopyText(m_info.revision, sizeof m_info.revision, ProfileText(iniFile, L"Revision", L"1.0"));
    // Small settings still get the full minimum: Pitch 1024 with 512 lines needs 524,288 bytes but
    // yields 4,194,304. Pitch 4096 with 2048 lines yields 8,388,608.
    m_memory.resize(
        std::max(kBoardMemoryBytes,
                 size_t(m_pitch) * std::clamp(ProfileNumber(iniFile, L"Lines", 1024), 1u, kMaxLines)));
    // Must follow the resize, because the acquisition is given the raw address of the memory. A
    // later resize could move the bytes away from under it.
    m_acquisition = std::make_unique<SimulatedAcquisition>(m_memory.data(), m_memory.size(), m_pitch);
    m_device.frameMemoryBase = ProfileNumber(iniFile, L"MemoryBase", 0);
    m_settings.fields = 2;
    // An entry of 0 is raised to 1, so it does not give pixels of no size.
    m_settings.bytesPerPixel = uint16_t(std::max(ProfileNumber(iniFile, L"BytesPerPixel", 1), 1u));
    // The field number completes each key, so field 1 reads FieldStart1, LineLength1 and so on. A
    // missing line length falls back to the pitch after clamping, not to the raw Pitch entry.
    for (int field = 0; field < 2; ++field) {
        const std::wstring digit = std::to_wstring(field);
        m_settings.fieldStart[field] = ProfileNumber(iniFile, (L"FieldStart" + digit).c_str(), 0);
        m_settings.lineLength[field] =
            ProfileNumber(iniFile, (L"LineLength" + digit).c_str(), int32_t(m_pitch));
        m_settings.fieldWidth[field] = uint16_t(ProfileNumber(iniFile, (L"FieldWidth" + digit).c_str(), 768));
        m_settings.fieldHeight[field] =
            uint16_t(ProfileNumber(iniFile, (L"FieldHeight" + digit).c_str(), 288));
    }
    // Without the check an empty entry would give the INI file's folder as the path, and
    // CameraFile would no longer be empty. An absolute entry replaces the folder when joined.
    const std::string cameraFile = ProfileText(iniFile, L"CameraFile", L"");
    if (!cameraFile.empty())
        m_cameraFile = iniFile.parent_path() / cameraFile;
}

void SimulatedBoard::InstallEntryPoints() {
    m_device.getInfo = GetInfo;
    m_device.getMemory = GetMemory;
    m_device.query = Query;
    m_device.writeRegister = WriteRegister;
    m_device.startAcquisition = StartAcquisition;
    m_device.stopAcquisition = StopAcquisition;
    m_device.setVideoMode = SetVideoMode;
    m_device.readControl = ReadControl;
    m_device.writeControl = WriteControl;
    m_device.setWindow = SetWindow;
    m_device.commit = Commit;
    m_device.setChrominance = SetChrominance;
    m_device.setGain = SetGain;
    m_device.setOffset = SetOffset;
    m_device.setClockSource = SetClockSource;
    m_device.setClockFrequency = SetClockFrequency;
    m_device.setHorizontalFrequency = SetHorizontalFrequency;
    m_device.initGrabber = InitGrabber;
    m_device.readGrabberSettings = ReadGrabberSettings;
    m_device.writeGrabberSettings = WriteGrabberSettings;
    m_device.setTimingWindow = SetTimingWindow;
    m_device.readDigitalIO = ReadDigitalIO;
    m_device.writeDigitalIO = WriteDigitalIO;
    m_device.setDigitalDirection = SetDigitalDirection;
}

// The entry is the name that Record receives, such as "setGain". Names of calls that are not
// recorded, such as "getInfo", can be set but are not looked up.
void SimulatedBoard::SetEntryStatus(const std::string& entry, uint16_t status) {
    if (status == 0)
        m_entryStatus.erase(entry);
    else
        m_entryStatus[entry] = status;
}

// Compares addresses only and does not read through the device pointer, so null or the record of
// an earlier board simply gives null.
SimulatedBoard* SimulatedBoard::Of(MvDevice* device) {
    SimulatedBoard* board = Current();
    return board && device == &board->m_device ? board : nullptr;
}

// Returns the slot itself by reference, so that callers can assign the board or null to it. The
// slot does not own the board.
SimulatedBoard*& SimulatedBoard::Current() {
    static SimulatedBoard* board = nullptr;
    return board;
}

// Writes one line per call, the name and then the arguments after a space. The status is reported
// after the line is logged and does not undo the call: callers store their new state first.
void SimulatedBoard::Record(const std::string& entry, const std::string& arguments) {
    m_log += entry + (arguments.empty() ? "" : " " + arguments) + "\n";
    if (const auto status = m_entryStatus.find(entry); status != m_entryStatus.end())
        MvReportStatus(m_device, status->second, ("simulated status of " + entry).c_str());
}

int32_t SimulatedBoard::GetInfo(MvDevice* device, MvDeviceInfo* info) {
    SimulatedBoard* board = Of(device);
    if (!board || !info)
        return -1;
    *info = board->m_info;
    return 0;
}

// Hands out the board's own memory, not a copy. The address holds while the board lives, since
// only the constructor sizes the memory.
int32_t SimulatedBoard::GetMemory(MvDevice* device, MvMemoryDescriptor* memory) {
    SimulatedBoard* board = Of(device);
    if (!board || !memory)
        return -1;
    *memory = {board->m_memory.data(), board->m_pitch};
    return 0;
}

int32_t SimulatedBoard::Query(MvDevice* device, int32_t selector, int32_t, int32_t) {
    SimulatedBoard* board = Of(device);
    if (!board)
        return 0;
    // Results set by a test come first and hide the live state for that selector, even for the
    // three selectors answered below.
    if (const auto result = board->m_queryResults.find(selector); result != board->m_queryResults.end())
        return result->second;
    switch (selector) {
    case kMvQueryAcquisitionState:
        // This flag follows the start and stop calls alone; a frame that has finished writing does
        // not clear it.
        return board->m_acquiring ? 1 : 0;
    case kMvQueryCurrentLine:
        return board->m_acquisition->LineCounter();
    case kMvQueryBusy:
        return board->m_acquisition->IsBusy() ? 1 : 0;
    default:
        return 0;
    }
}

// The value is not kept, only logged: bank 0, register 5, value 255 gives "writeRegister 0 5 255".
void SimulatedBoard::WriteRegister(MvDevice* device, int32_t bank, int32_t reg, uint32_t value) {
    if (SimulatedBoard* board = Of(device))
        board->Record("writeRegister",
                      std::to_string(bank) + " " + std::to_string(reg) + " " + std::to_string(value));
}

// Sets the flag and logs, but starts no frame; frames are run through the object that Acquisition
// returns.
void SimulatedBoard::StartAcquisition(MvDevice* device) {
    if (SimulatedBoard* board = Of(device)) {
        board->m_acquiring = true;
        board->Record("startAcquisition");
    }
}

void SimulatedBoard::StopAcquisition(MvDevice* device) {
    if (SimulatedBoard* board = Of(device)) {
        board->m_acquiring = false;
        // Stops the frame writer before the call is logged and a chosen status is reported.
        board->m_acquisition->Stop();
        board->Record("stopAcquisition");
    }
}

void SimulatedBoard::SetVideoMode(MvDevice* device, uint32_t mode) {
    if (SimulatedBoard* board = Of(device))
        board->Record("setVideoMode", std::to_string(mode));
}

uint32_t SimulatedBoard::ReadControl(MvDevice* device) {
    SimulatedBoard* board = Of(device);
    return board ? board->m_control : 0;
}

void SimulatedBoard::WriteControl(MvDevice* device, uint32_t control) {
    if (SimulatedBoard* board = Of(device)) {
        board->m_control = control;
        board->Record("writeControl", std::to_string(control));
    }
}

// The log keeps the parameter order: counter 0, start 152, count 768, step 1 and mask 32 give
// "setWindow 0 152 768 1 32".
void SimulatedBoard::SetWindow(MvDevice* device, int32_t counter, uint32_t start, uint32_t count,
                               uint32_t step, uint32_t mask) {
    if (SimulatedBoard* board = Of(device))
        board->Record("setWindow", std::to_string(counter) + " " + std::to_string(start) + " " +
                                       std::to_string(count) + " " + std::to_string(step) + " " +
                                       std::to_string(mask));
}

void SimulatedBoard::Commit(MvDevice* device) {
    if (SimulatedBoard* board = Of(device))
        board->Record("commit");
}

void SimulatedBoard::SetChrominance(MvDevice* device, uint32_t filter) {
    if (SimulatedBoard* board = Of(device))
        board->Record("setChrominance", std::to_string(filter));
}

void SimulatedBoard::SetGain(MvDevice* device, int32_t channel, uint32_t gain) {
    if (SimulatedBoard* board = Of(device))
        board->Record("setGain", std::to_string(channel) + " " + std::to_string(gain));
}

void SimulatedBoard::SetOffset(MvDevice* device, int32_t channel, uint32_t value) {
    if (SimulatedBoard* board = Of(device))
        board->Record("setOffset", std::to_string(channel) + " " + std::to_string(value));
}

void SimulatedBoard::SetClockSource(MvDevice* device, uint32_t source) {
    if (SimulatedBoard* board = Of(device))
        board->Record("setClockSource", std::to_string(source));
}

void SimulatedBoard::SetClockFrequency(MvDevice* device, double megahertz) {
    if (SimulatedBoard* board = Of(device)) {
        char text[32];
        // Gives the shortest text that reads back as the same number, whatever the locale: 14.75
        // gives "14.75". No terminator is written, so the string is built up to written.ptr. A
        // double needs at most 24 characters here.
        const auto written = std::to_chars(text, text + sizeof text, megahertz);
        board->Record("setClockFrequency", std::string(text, written.ptr));
    }
}

void SimulatedBoard::SetHorizontalFrequency(MvDevice* device, uint32_t hertz) {
    if (SimulatedBoard* board = Of(device))
        board->Record("setHorizontalFrequency", std::to_string(hertz));
}

int32_t SimulatedBoard::InitGrabber(MvDevice* device, const char* configuration, int32_t argument1,
                                    int32_t argument2, MvGrabberInit init) {
    SimulatedBoard* board = Of(device);
    if (!board || !init)
        return -1;
    // Logged before the callback runs, so calls that the callback makes appear after this line. A
    // null configuration is logged as empty text, which leaves two spaces after the name.
    board->Record("initGrabber", std::string(configuration ? configuration : "") + " " +
                                     std::to_string(argument1) + " " + std::to_string(argument2));
    return init(device);
}

int32_t SimulatedBoard::ReadGrabberSettings(MvDevice* device, MvGrabberSettings* settings) {
    SimulatedBoard* board = Of(device);
    if (!board || !settings)
        return -1;
    *settings = board->m_settings;
    return 0;
}

// Replaces the whole structure, which later reads and GrabberSettings then show. The log line
// carries the name alone, without the values.
int32_t SimulatedBoard::WriteGrabberSettings(MvDevice* device, const MvGrabberSettings* settings) {
    SimulatedBoard* board = Of(device);
    if (!board || !settings)
        return -1;
    board->m_settings = *settings;
    board->Record("writeGrabberSettings");
    return 0;
}

void SimulatedBoard::SetTimingWindow(MvDevice* device, int32_t axis, uint32_t start, uint32_t end,
                                     uint32_t step, uint32_t kind, int32_t enable) {
    if (SimulatedBoard* board = Of(device))
        board->Record("setTimingWindow", std::to_string(axis) + " " + std::to_string(start) + " " +
                                             std::to_string(end) + " " + std::to_string(step) + " " +
                                             std::to_string(kind) + " " + std::to_string(enable));
}

uint32_t SimulatedBoard::ReadDigitalIO(MvDevice* device) {
    SimulatedBoard* board = Of(device);
    return board ? board->m_digitalIO : 0;
}

// The word is what ReadDigitalIO gives back until the next write. The result is 0 even when Record
// reports a status, so that status shows only in the record.
int32_t SimulatedBoard::WriteDigitalIO(MvDevice* device, uint32_t word) {
    SimulatedBoard* board = Of(device);
    if (!board)
        return -1;
    board->m_digitalIO = word;
    board->Record("writeDigitalIO", std::to_string(word));
    return 0;
}

// The direction is logged but not applied: it masks neither the word written nor the word read.
int32_t SimulatedBoard::SetDigitalDirection(MvDevice* device, uint32_t direction) {
    SimulatedBoard* board = Of(device);
    if (!board)
        return -1;
    board->Record("setDigitalDirection", std::to_string(direction));
    return 0;
}
