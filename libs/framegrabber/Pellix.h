#pragma once
// Pellix: the frame-grabber wrapper. It opens the board through the board library that an INI file
// names, keeps the camera definitions of that library's camera files, and starts, stops and addresses
// the frame memory. One device per process, used from one thread at a time. Every function has a value
// for "no device open".

#include <cstdint>

#define PELLIX_EXPORT __attribute__((visibility("default")))

extern "C" {

// 0 when the board opened without a status, -1 otherwise; message (256 bytes) receives "No Error",
// "Warning: <text>" or "Fatal Error: <text>" once the library has opened the board.
PELLIX_EXPORT int fnPellixOpenDevice(char* iniFile, char* message);
// -1 when no device is open.
PELLIX_EXPORT int fnPellixCloseDevice();
// 208 while a device is open, else -1.
PELLIX_EXPORT int fnPellixGetVersion();
// The board's revision text as a number; 0 without device.
PELLIX_EXPORT float fnPellixGetRevision();
// Copies the serial number (at most 20 characters and a terminator, 21 bytes); 0, or -1 without device.
PELLIX_EXPORT int fnPellixGetSerial(char* out);
// The frame memory; null without device.
PELLIX_EXPORT uint8_t* fnPellixGetMemoryPtr();
// Bytes from one line of the frame memory to the next; 0 without device.
PELLIX_EXPORT uint32_t fnPellixGetMemoryWidth();
// Always 0.
PELLIX_EXPORT int fnPellixGetCurrLine();
PELLIX_EXPORT int fnPellixIsBusy();
// The board's acquisition state; 0 without device.
PELLIX_EXPORT int fnPellixGetAcqState();
// Start and stop acquisition; the status number, 0 without device.
PELLIX_EXPORT uint32_t fnPellixEnabAcq();
PELLIX_EXPORT uint32_t fnPellixDisabAcq();
// Sets the current camera's line and frame counts and programs the board again; the status number, 0
// without device, -2 without a current camera.
PELLIX_EXPORT uint32_t fnPellixSetFormat(int width, int height);

PELLIX_EXPORT extern int nPellix;
}

// Exported for the board software that links it; it holds nothing.
class PELLIX_EXPORT CPellix {
public:
    CPellix();
    CPellix& operator=(const CPellix& other);
};
