#pragma once
// Writes a raster held in memory (a bitmap or any packed buffer) to a JFIF JPEG file.

class CJPGSupport {
public:
    // bytesPerPixel: 1 grey, 2 grey 16-bit (written with 12-bit samples), 3 or 4 blue-green-red(-pad).
    // A stride of 0 means width * bytesPerPixel; without topDown the first buffer row is the last image
    // row. On any failure no file is left behind.
    static bool WriteJPEG(const char* path, int width, int height, const void* pixels, int bytesPerPixel,
                          int stride, bool topDown);
};
