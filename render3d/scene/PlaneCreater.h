#pragma once
// Builds the RGBA textures of a volume's three middle slices (XY, YZ and ZX) by nearest-neighbour
// reads, coloured through a look-up table or in grey.

#include <cstdint>
#include <memory>
#include <vector>

// Four-byte entries: byte 2 red, byte 1 green, byte 0 blue. A sample past the last entry takes the
// last one.
struct SLutEntries {
    const uint8_t* data = nullptr;
    uint32_t count = 0;
};

using CRGBAPixels = std::vector<uint8_t>;

class CGLPlaneCreater {
public:
    CGLPlaneCreater(int32_t nx, int32_t ny, int32_t nz) : m_nx(nx), m_ny(ny), m_nz(nz) {}
    virtual ~CGLPlaneCreater() = default;

    // Sizes in elements, strides in samples.
    void SetSource(const void* samples, int32_t xSize, int32_t xStride, int32_t ySize, int32_t yStride,
                   int32_t zSize, int32_t zStride);
    // nx × ny, ny × nz and nz × nx texels; a null LUT gives grey.
    std::unique_ptr<CRGBAPixels> CreatePlaneXY(const SLutEntries* lut);
    std::unique_ptr<CRGBAPixels> CreatePlaneYZ(const SLutEntries* lut);
    std::unique_ptr<CRGBAPixels> CreatePlaneZX(const SLutEntries* lut);

protected:
    struct SPlane {
        int32_t width = 0;
        int32_t height = 0;
        int32_t sourceWidth = 0;
        int32_t sourceHeight = 0;
        int32_t depth = 0;
        int32_t columnStep = 0;
        int32_t rowStep = 0;
        int32_t sliceStep = 0;
    };
    // The plane's texels from the middle slice across it; the axis number varies the LUT's alpha.
    virtual std::unique_ptr<CRGBAPixels> CreatePlane(const SPlane& plane, const SLutEntries* lut,
                                                     int axis) = 0;
    const void* Samples() const { return m_samples; }
    // The sample offsets of the texture's columns and rows.
    static std::vector<int64_t> NearestOffsets(int32_t texels, int32_t sourceSize, int32_t step);

private:
    int32_t m_nx;
    int32_t m_ny;
    int32_t m_nz;
    const void* m_samples = nullptr;
    int32_t m_size[3]{};
    int32_t m_stride[3]{};
};

// Sample is unsigned char or unsigned short.
template <typename Sample> class TCGLPlaneCreater : public CGLPlaneCreater {
public:
    using CGLPlaneCreater::CGLPlaneCreater;

protected:
    std::unique_ptr<CRGBAPixels> CreatePlane(const SPlane& plane, const SLutEntries* lut, int axis) override;
};

extern template class TCGLPlaneCreater<unsigned char>;
extern template class TCGLPlaneCreater<unsigned short>;

// The grey byte of a sample: 8-bit as it is, 16-bit scaled from the 12-bit range, 255 above it.
inline uint8_t GreyOf(unsigned char v) {
    return v;
}
inline uint8_t GreyOf(unsigned short v) {
    return v >= 4095 ? 255 : uint8_t(v * 0.06227106227106227);
}
