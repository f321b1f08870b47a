#pragma once
// The fast display of one two-dimensional image: its samples go through its look-up table (or, for
// colour samples, as they are) into a 32-bit buffer of opaque pixels in the screen's own layout,
// scaled by nearest neighbour in fixed point, and the buffer goes to the device context, which draws
// that layout without converting it. One buffer serves the whole program; a program-wide lock
// serialises the drawings through it.

#include "platform/dc/DC.h"

#include <mutex>
#include <vector>

class CNDAImage;
class CNDMultiDimImage;

class CFastImageBuffer {
public:
    // Sized for 1600 x 1024 pixels, every pixel grey (128).
    CFastImageBuffer();

    // Draws the visible part of the image as it appears scaled into the display rectangle. Nothing for
    // an invalid image or an empty rectangle or image; an invalid table counts as none. Any failure
    // inside is raised as the general error 0x20004200.
    void Draw(CDC& dc, CNDMultiDimImage* image, CNDAImage* lut, const RECT& display, const RECT& visible);

    // Lays the buffer out for width x height pixels, growing (never shrinking) its block.
    void EnsureSize(int32_t width, int32_t height);
    // Fills the buffer with the part of the image that the visible rectangle shows of the display
    // rectangle; where the samples or the table cannot be converted it keeps what it holds.
    void Convert(const CNDMultiDimImage& image, const CNDMultiDimImage* lut, const RECT& display,
                 const RECT& visible);
    // Sets the buffer unscaled at the top-left corner of the visible rectangle.
    void Blit(CDC& dc, const RECT& visible);
    // Stretches the buffer into the visible rectangle.
    void StretchBlit(CDC& dc, const RECT& visible);

    const BYTE* GetBits() const { return m_bits; }
    size_t GetBlockSize() const { return m_block.size(); }
    int32_t GetStride() const { return m_stride; }

    // Visible areas of this many pixels and more are stretched by the device.
    static constexpr int64_t kStretchThreshold = 1280 * 1280;
    static constexpr DWORD kDrawFailedCode = 0x20004200;

    // The program's one buffer and the lock that every drawing through it holds.
    static CFastImageBuffer& Shared();
    static std::recursive_mutex& Lock();

private:
    std::vector<BYTE> m_block;
    BYTE* m_bits = nullptr;
    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_stride = 0;
};

// Draws through the shared buffer under the program-wide lock.
void DrawImageFast(CDC& dc, CNDMultiDimImage* image, CNDAImage* lut, const RECT& display,
                   const RECT& visible);
