#pragma once
// The program's exported C interface to one frame-grabber board over the board library "mvpci32" of the
// plug-in folder: open and close, the acquisition format, acquisition control and state, the single
// frame buffer and the digital I/O word (port a, b and c in bytes 1 to 3). State is process-wide and
// the functions are not safe for concurrent use: callers serialise them. While no device is open every
// call answers -1 (reads 0) and touches no board.

#include <cstdint>

#define FG_EXPORT __attribute__((visibility("default")))

// The buffer descriptor that fg_Get_Buffer_Info copies out.
struct FgBufferDescriptor {
    uint16_t width;
    uint16_t height;
    uint32_t address;
    uint32_t pitch;
    uint16_t flag1;
    uint16_t flag2;
};
static_assert(sizeof(FgBufferDescriptor) == 16);

// The open board's frame memory: its address, which the descriptor's 32-bit field cannot hold, and the
// current buffer's line pitch. A null address while no device is open.
struct FgFrameMemory {
    uint8_t* address;
    uint32_t pitch;
};
FgFrameMemory GetGrabberFrameMemory();

extern "C" {
// The configuration is a plain file name of the calibration-data folder, or an absolute path below the
// data folder that does not climb out of it. 0, or the board's error code.
FG_EXPORT uint16_t fg_Init(const char* configuration);
FG_EXPORT int32_t fg_Close();
// 20 above 4,194,304 pixels, -2 without a current camera definition, else 0.
FG_EXPORT int32_t fg_Set_Format(uint16_t width, uint16_t height);
FG_EXPORT int32_t fg_Enable_Acquisition();
FG_EXPORT int32_t fg_Disable_Acquisition();
FG_EXPORT int32_t fg_Get_Acq_Line();
FG_EXPORT int32_t fg_is_busy();
FG_EXPORT int32_t fg_Get_Acq_Status();
FG_EXPORT int32_t fg_Get_Version();
FG_EXPORT double fg_Get_Revision();
// Copies the current descriptor (16 bytes) when destination is not null; the buffer count.
FG_EXPORT uint16_t fg_Get_Buffer_Info(void* destination);
FG_EXPORT int32_t fg_Alloc_Buffer();
FG_EXPORT int32_t fg_Free_Buffer();
FG_EXPORT int32_t fg_Set_Buffer(uint16_t buffer);
FG_EXPORT int32_t fg_Configure_Digital_IO(uint32_t direction);
// Ports 0 to 3 (bytes of the I/O word), bits 0 to 31; any other answers -1 and changes nothing.
FG_EXPORT int32_t fg_Write_Digital_IO(uint8_t port, uint8_t value);
FG_EXPORT int32_t fg_Read_Digital_IO(uint8_t port);
FG_EXPORT int32_t fg_Set_Bit(int32_t bit, bool on);
FG_EXPORT int32_t fg_Get_Bit(int32_t bit);
FG_EXPORT int32_t set_cntrl_read();
FG_EXPORT int32_t set_cntrl_write();
FG_EXPORT int32_t set_cntrl_all_input();
FG_EXPORT int32_t set_ab(uint16_t value);
FG_EXPORT int32_t set_a(uint8_t value);
FG_EXPORT int32_t set_b(uint8_t value);
FG_EXPORT int32_t set_c(uint8_t value);
FG_EXPORT uint16_t get_ab();
FG_EXPORT uint8_t get_a();
FG_EXPORT uint8_t get_b();
FG_EXPORT uint8_t get_c();
}
