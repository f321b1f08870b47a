// The simulated board library's exports: one device at a time, opened over the INI file's "Board"
// section, and the command interpreter that camera files run through.

#include "platform/plugins/mvpci32/CommandInterpreter.h"
#include "platform/plugins/mvpci32/SimulatedBoard.h"
#include "platform/plugins/mvpci32/SimulatedBoardControl.h"

#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>

#define MV_EXPORT __attribute__((visibility("default")))

namespace {

// The status of an open the library refuses: a device is already open, or the INI file or the board
// initialisation is missing or fails.
constexpr uint16_t kStatusOpenRefused = 0x8000 | 1;
// Camera files larger than this are refused.
constexpr std::streamsize kMaxCommandFileBytes = 1 << 20;

CommandInterpreter& Interpreter() {
    static CommandInterpreter interpreter;
    return interpreter;
}

std::unique_ptr<SimulatedBoard>& OpenBoard() {
    static std::unique_ptr<SimulatedBoard> board;
    return board;
}

int32_t RunCommandFile(MvDevice& device, const std::filesystem::path& file) {
    std::ifstream stream(file, std::ios::binary);
    std::string text(size_t(kMaxCommandFileBytes) + 1, '\0');
    stream.read(text.data(), kMaxCommandFileBytes + 1);
    if (!stream.eof() || stream.bad()) {
        MvReportStatus(device, 20, ("mvInterpreter(), cannot read '" + file.string() + "'").c_str());
        return -1;
    }
    text.resize(size_t(stream.gcount()));
    return Interpreter().Run(device, text) ? 0 : -1;
}

} // namespace

extern "C" {

MV_EXPORT int32_t pcibLibInit(MvDevice* device) {
    SimulatedBoard* board = SimulatedBoard::Of(device);
    if (!board)
        return -1;
    board->InstallEntryPoints();
    return 0;
}

// The grabber module has nothing to set up beyond what the board read from its INI file.
MV_EXPORT int32_t pcigmLibInit(MvDevice* device) {
    return SimulatedBoard::Of(device) ? 0 : -1;
}

MV_EXPORT MvDevice* mvOpenDevice(const char* /*name*/, const char* iniFile, int32_t /*flags*/,
                                 uint16_t* status, MvBoardInit init) try {
    uint16_t ignored = 0;
    uint16_t& result = status ? *status : ignored;
    if (OpenBoard() || !iniFile || !init) {
        result = kStatusOpenRefused;
        return nullptr;
    }
    auto board = std::make_unique<SimulatedBoard>(iniFile);
    SimulatedBoard::Current() = board.get();
    if (init(&board->Device()) != 0) {
        SimulatedBoard::Current() = nullptr;
        result = kStatusOpenRefused;
        return nullptr;
    }
    if (!board->CameraFile().empty())
        RunCommandFile(board->Device(), board->CameraFile());
    result = board->Device().status;
    OpenBoard() = std::move(board);
    return &OpenBoard()->Device();
} catch (...) {
    SimulatedBoard::Current() = nullptr;
    return nullptr;
}

MV_EXPORT int32_t mvCloseDevice(MvDevice* device) {
    if (!SimulatedBoard::Of(device))
        return -1;
    SimulatedBoard::Current() = nullptr;
    OpenBoard().reset();
    return 0;
}

MV_EXPORT int32_t mvAddUserFunction(const char* name, MvUserFunction function) try {
    if (!name || !function)
        return -1;
    Interpreter().Add(name, function);
    return 0;
} catch (...) {
    return -1;
}

MV_EXPORT const char* mvGetIniFilename(MvDevice* device) {
    SimulatedBoard* board = SimulatedBoard::Of(device);
    return board ? board->IniFile().c_str() : nullptr;
}

MV_EXPORT int32_t mvInterpretString(MvDevice* device, const char* text) try {
    if (!SimulatedBoard::Of(device) || !text)
        return -1;
    return Interpreter().Run(*device, text) ? 0 : -1;
} catch (...) {
    return -1;
}

MV_EXPORT int32_t mvInterpreter(MvDevice* device, const char* file) try {
    if (!SimulatedBoard::Of(device) || !file)
        return -1;
    return RunCommandFile(*device, file);
} catch (...) {
    return -1;
}

MV_EXPORT MvDevice* mvSimDevice() {
    return OpenBoard() ? &OpenBoard()->Device() : nullptr;
}

MV_EXPORT const char* mvSimLog() {
    return OpenBoard() ? OpenBoard()->Log().c_str() : "";
}

MV_EXPORT void mvSimClearLog() {
    if (OpenBoard())
        OpenBoard()->ClearLog();
}

MV_EXPORT void mvSimSetEntryStatus(const char* entry, uint16_t status) {
    if (OpenBoard() && entry)
        OpenBoard()->SetEntryStatus(entry, status);
}

MV_EXPORT void mvSimSetQueryResult(int32_t selector, int32_t value) {
    if (OpenBoard())
        OpenBoard()->SetQueryResult(selector, value);
}

MV_EXPORT MvGrabberSettings* mvSimGrabberSettings() {
    return OpenBoard() ? &OpenBoard()->GrabberSettings() : nullptr;
}

MV_EXPORT int32_t mvSimRunFrame(const MvSimFrame* frame) try {
    return OpenBoard() && frame && OpenBoard()->Acquisition().Run(*frame) ? 0 : -1;
} catch (...) {
    return -1;
}

MV_EXPORT void mvSimWaitFrame() {
    if (OpenBoard())
        OpenBoard()->Acquisition().WaitWritten();
}
}
