#pragma once
// The camera definitions that the program adds to the frame-grabber board library's interpreter:
// "DefCamType" appends a named definition to a process-wide table of fixed capacity, the further "Def..."
// commands fill the first definition of a name (letter case ignored), and "SelCamera" makes one current
// and programs the grabber from it. Not safe for concurrent use: callers serialise board access.

#include "platform/plugins/BoardLibraryInterface.h"

#include <cstddef>
#include <cstdint>

constexpr size_t kCameraNameBytes = 40;
constexpr size_t kCameraChannels = 32;

// Window units: PIXEL and LINES count (pixels of a line, lines of a frame), TIME is ns for a line and
// µs for a frame. The third unit of an axis (LINES for a line, PIXEL for a frame) counts like its own.
constexpr uint16_t kCameraUnitPixel = 0;
constexpr uint16_t kCameraUnitTime = 1;
constexpr uint16_t kCameraUnitLines = 2;

struct CameraDefinition {
    // Zero-terminated, at most 39 characters; the first field, so that the definition is its own name.
    char name[kCameraNameBytes];
    uint16_t videoMode;
    uint16_t interlace;
    uint16_t verticalFrequency;   // Hz
    uint16_t horizontalFrequency; // Hz
    uint16_t pixelClock;          // kHz
    uint16_t clockMode;
    uint16_t acquireMode;
    // Bit 0 inverts the pixel clock, bit 1 the sync.
    uint16_t inversion;
    uint16_t startMode;
    uint16_t chrominanceFilter;
    uint16_t gain[kCameraChannels];
    int32_t offset[kCameraChannels];         // mV
    uint16_t lowReference[kCameraChannels];  // mV
    uint16_t highReference[kCameraChannels]; // mV
    uint16_t horizontalUnit;
    uint32_t horizontalAcquireStart;
    uint32_t horizontalAcquireLength;
    uint16_t horizontalStep;
    uint32_t clampStart;
    uint32_t clampLength;
    uint32_t zeroStart;
    uint32_t zeroLength;
    uint32_t fieldGateStart;
    uint32_t fieldGateLength;
    uint16_t verticalUnit;
    uint32_t verticalAcquireStart;
    uint32_t verticalAcquireLength;
    uint16_t verticalStep;
};

// Adds the commands through the library's mvAddUserFunction and starts a new, empty table of that
// capacity with no current definition; 1 when the table could not be made, else 0.
int32_t RegisterCameraCommands(uint16_t capacity, MvAddUserFunctionFunction addUserFunction);

// Null until the first "SelCamera" of a defined name.
CameraDefinition* GetCurrentCameraDefinition();
// The first definition of that name (letter case ignored), null when none.
CameraDefinition* FindCameraDefinition(const char* name);
uint16_t CameraDefinitionCount();

// Makes the definition of that name current and programs the grabber from it; 0, also when no
// definition has the name. A definition with a step of 0, or held in time with a clock or horizontal
// frequency of 0, is refused with status 20 (the answer), and nothing changes.
int32_t SelectCamera(MvDevice* device, const char* name);
