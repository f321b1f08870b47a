#pragma once
// What a frame-grabber board library and its callers share: the device record that the library's
// mvOpenDevice hands out, the board's entry points in it, and the signatures of the library's exports.
// Every entry point of the record may be absent (null) on a board that lacks the function; callers test
// before they call.

#include <cstddef>
#include <cstdint>
#include <cstdio>

extern "C" {

struct MvDevice;

// The status word: the low 12 bits are the status number (0: no status), bits 14 and 15 its class.
constexpr uint16_t kMvStatusNumberMask = 0x0FFF;
constexpr uint16_t kMvStatusBit14 = 0x4000;
constexpr uint16_t kMvStatusBit15 = 0x8000;
// The size of the message buffer that the record's message points to, terminator included.
constexpr uint32_t kMvMessageBytes = 256;

// The device information record: serial number text at offset 4, revision text at offset 24, neither
// necessarily terminated.
struct MvDeviceInfo {
    uint32_t size;
    char serial[20];
    char revision[20];
};
static_assert(offsetof(MvDeviceInfo, serial) == 4 && offsetof(MvDeviceInfo, revision) == 24);

struct MvMemoryDescriptor {
    uint8_t* address;
    // Bytes from one line of the frame memory to the next.
    uint32_t pitch;
};

// Window counter 0 counts pixels of a line, counter 1 lines of a frame; the mask says which signal the
// window drives.
constexpr int32_t kMvLineCounter = 0;
constexpr int32_t kMvFrameCounter = 1;
constexpr uint32_t kMvClampMask = 1;
constexpr uint32_t kMvZeroMask = 2;
constexpr uint32_t kMvFieldGateMask = 8;
constexpr uint32_t kMvAcquireLineMask = 32;
constexpr uint32_t kMvVSyncMask = 64;
constexpr uint32_t kMvAcquireFrameMask = 128;

// The video-mode word: the video mode in the low byte, the acquire mode from bit 8, the start mode from
// bit 12.
constexpr uint32_t kMvAcquireModeShift = 8;
constexpr uint32_t kMvStartModeShift = 12;

// Bits of the control block that the field order uses: both fields, the second field first, one
// progressive frame.
constexpr uint32_t kMvControlInterlaced = 0x1;
constexpr uint32_t kMvControlSwapFields = 0x2;
constexpr uint32_t kMvControlProgressive = 0x4;

// The grabber module's settings record: how the fields of a frame lie in frame memory.
struct MvGrabberSettings {
    // The start mode in the two low bits.
    uint32_t mode;
    uint16_t fields;
    uint16_t bytesPerPixel;
    // Offsets of the two fields in frame memory.
    uint32_t fieldStart[2];
    // Bytes from one line of a field to the next.
    uint32_t lineLength[2];
    uint16_t fieldWidth[2];
    uint16_t fieldHeight[2];
    uint16_t verticalStart;
    uint16_t verticalStep;
    uint16_t reserved[2][2];
};

// The grabber module's initialisation that the record's initGrabber runs; 0 on success.
using MvGrabberInit = int32_t (*)(MvDevice* device);

// Timing-window axes: 0 the pixels of a line, 1 the lines of a frame.
constexpr int32_t kMvHorizontalAxis = 0;
constexpr int32_t kMvVerticalAxis = 1;

// Board queries: the acquisition state, the line being acquired (low 12 bits), whether the board is busy.
constexpr int32_t kMvQueryAcquisitionState = 2;
constexpr int32_t kMvQueryCurrentLine = 3;
constexpr int32_t kMvQueryBusy = 11;

struct MvDevice {
    uint16_t status;
    // A buffer of kMvMessageBytes bytes owned by the board: the text of the status.
    char* message;
    uint8_t boardId;

    int32_t (*getInfo)(MvDevice* device, MvDeviceInfo* info);
    int32_t (*getMemory)(MvDevice* device, MvMemoryDescriptor* memory);
    int32_t (*query)(MvDevice* device, int32_t selector, int32_t argument1, int32_t argument2);
    void (*writeRegister)(MvDevice* device, int32_t bank, int32_t reg, uint32_t value);
    void (*startAcquisition)(MvDevice* device);
    void (*stopAcquisition)(MvDevice* device);
    void (*setVideoMode)(MvDevice* device, uint32_t mode);
    uint32_t (*readControl)(MvDevice* device);
    void (*writeControl)(MvDevice* device, uint32_t control);
    void (*setWindow)(MvDevice* device, int32_t counter, uint32_t start, uint32_t count, uint32_t step,
                      uint32_t mask);
    void (*commit)(MvDevice* device);
    void (*setChrominance)(MvDevice* device, uint32_t filter);
    void (*setGain)(MvDevice* device, int32_t channel, uint32_t gain);
    void (*setOffset)(MvDevice* device, int32_t channel, uint32_t value);
    void (*setClockSource)(MvDevice* device, uint32_t source);
    void (*setClockFrequency)(MvDevice* device, double megahertz);
    void (*setHorizontalFrequency)(MvDevice* device, uint32_t hertz);

    // The bus address of the board's frame memory.
    uint32_t frameMemoryBase;
    int32_t (*initGrabber)(MvDevice* device, const char* configuration, int32_t argument1, int32_t argument2,
                           MvGrabberInit init);
    int32_t (*readGrabberSettings)(MvDevice* device, MvGrabberSettings* settings);
    int32_t (*writeGrabberSettings)(MvDevice* device, const MvGrabberSettings* settings);
    // A window of the axis from start to end; kind is the mask of the signals it drives.
    void (*setTimingWindow)(MvDevice* device, int32_t axis, uint32_t start, uint32_t end, uint32_t step,
                            uint32_t kind, int32_t enable);
    // The 32-bit digital I/O word and the direction word of its lines.
    uint32_t (*readDigitalIO)(MvDevice* device);
    int32_t (*writeDigitalIO)(MvDevice* device, uint32_t word);
    int32_t (*setDigitalDirection)(MvDevice* device, uint32_t direction);
};

// One argument of an interpreter command: the text as written (quotes removed), and its value when it
// is a decimal integer.
struct MvArgument {
    const char* text;
    int32_t isNumber;
    int32_t number;
};

// A command added to the interpreter; called with the device and the command's arguments.
using MvUserFunction = int32_t (*)(MvDevice* device, int32_t count, const MvArgument* arguments);
// The board initialisation that mvOpenDevice runs on the new record; 0 on success.
using MvBoardInit = int32_t (*)(MvDevice* device);

// The device, or null; status receives the status word of the open.
using MvOpenDeviceFunction = MvDevice* (*)(const char* name, const char* iniFile, int32_t flags,
                                           uint16_t* status, MvBoardInit init);
using MvCloseDeviceFunction = int32_t (*)(MvDevice* device);
// Adds a command "Name" or "Name@signature", the signature giving each argument's kind ('s' text, 'd'
// integer); a later command of the same name replaces the earlier. 0 on success.
using MvAddUserFunctionFunction = int32_t (*)(const char* name, MvUserFunction function);
using MvGetIniFilenameFunction = const char* (*)(MvDevice* device);
// Runs "Command arg, arg" lines; 0 when every line ran.
using MvInterpretStringFunction = int32_t (*)(MvDevice* device, const char* text);
// Runs the lines of a command file.
using MvInterpreterFunction = int32_t (*)(MvDevice* device, const char* file);
}

// Sets the status number and its message unless a status is pending, as the board does: the first
// status stays until someone clears it.
inline void MvReportStatus(MvDevice& device, uint16_t number, const char* message) {
    if ((device.status & kMvStatusNumberMask) != 0)
        return;
    device.status = number;
    if (device.message)
        std::snprintf(device.message, kMvMessageBytes, "%s", message);
}

inline void MvClearStatus(MvDevice& device) {
    device.status = 0;
    if (device.message)
        device.message[0] = '\0';
}
