#include "platform/plugins/mvpci32/SimulatedBoard.h"

#include "platform/profile/Profile.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace {

// Bounds the frame memory a setting can ask for.
constexpr uint32_t kMaxPitch = 16384;
constexpr uint32_t kMaxLines = 4096;
// The query selector of the acquisition state.
constexpr int32_t kQueryAcquisitionState = 2;

std::string ProfileText(const std::filesystem::path& file, const wchar_t* key, const wchar_t* defaultValue) {
    CString value;
    platform::GetPrivateProfileString(L"Board", key, defaultValue, value, 261, file);
    return value.ToUtf8();
}

uint32_t ProfileNumber(const std::filesystem::path& file, const wchar_t* key, int32_t defaultValue) {
    return uint32_t(platform::GetPrivateProfileInt(L"Board", key, defaultValue, file));
}

void CopyText(char* field, size_t size, const std::string& text) {
    std::memset(field, 0, size);
    std::memcpy(field, text.data(), std::min(size, text.size()));
}

} // namespace

SimulatedBoard::SimulatedBoard(const std::filesystem::path& iniFile)
    : m_iniFile(iniFile.string()), m_pitch(std::clamp(ProfileNumber(iniFile, L"Pitch", 4096), 1u, kMaxPitch)),
      m_control(ProfileNumber(iniFile, L"ControlBlock", 0)) {
    m_device.message = m_message;
    m_device.boardId = uint8_t(ProfileNumber(iniFile, L"BoardId", 64));
    m_device.status = uint16_t(ProfileNumber(iniFile, L"OpenStatus", 0));
    CopyText(m_message, sizeof m_message - 1, ProfileText(iniFile, L"OpenMessage", L""));
    m_info.size = sizeof m_info;
    CopyText(m_info.serial, sizeof m_info.serial, ProfileText(iniFile, L"Serial", L"SIM00001"));
    CopyText(m_info.revision, sizeof m_info.revision, ProfileText(iniFile, L"Revision", L"1.0"));
    m_memory.resize(size_t(m_pitch) * std::clamp(ProfileNumber(iniFile, L"Lines", 1024), 1u, kMaxLines));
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
}

void SimulatedBoard::SetEntryStatus(const std::string& entry, uint16_t status) {
    if (status == 0)
        m_entryStatus.erase(entry);
    else
        m_entryStatus[entry] = status;
}

SimulatedBoard* SimulatedBoard::Of(MvDevice* device) {
    SimulatedBoard* board = Current();
    return board && device == &board->m_device ? board : nullptr;
}

SimulatedBoard*& SimulatedBoard::Current() {
    static SimulatedBoard* board = nullptr;
    return board;
}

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

int32_t SimulatedBoard::GetMemory(MvDevice* device, MvMemoryDescriptor* memory) {
    SimulatedBoard* board = Of(device);
    if (!board || !memory)
        return -1;
    *memory = {board->m_memory.data(), board->m_pitch};
    return 0;
}

int32_t SimulatedBoard::Query(MvDevice* device, int32_t selector, int32_t, int32_t) {
    SimulatedBoard* board = Of(device);
    return board && selector == kQueryAcquisitionState && board->m_acquiring ? 1 : 0;
}

void SimulatedBoard::WriteRegister(MvDevice* device, int32_t bank, int32_t reg, uint32_t value) {
    if (SimulatedBoard* board = Of(device))
        board->Record("writeRegister",
                      std::to_string(bank) + " " + std::to_string(reg) + " " + std::to_string(value));
}

void SimulatedBoard::StartAcquisition(MvDevice* device) {
    if (SimulatedBoard* board = Of(device)) {
        board->m_acquiring = true;
        board->Record("startAcquisition");
    }
}

void SimulatedBoard::StopAcquisition(MvDevice* device) {
    if (SimulatedBoard* board = Of(device)) {
        board->m_acquiring = false;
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
        const auto written = std::to_chars(text, text + sizeof text, megahertz);
        board->Record("setClockFrequency", std::string(text, written.ptr));
    }
}

void SimulatedBoard::SetHorizontalFrequency(MvDevice* device, uint32_t hertz) {
    if (SimulatedBoard* board = Of(device))
        board->Record("setHorizontalFrequency", std::to_string(hertz));
}
