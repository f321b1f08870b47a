/*
 * Cuts the three middle slices out of a sample volume and turns them into RGBA texels. Each public
 * method describes its plane as sizes and strides along columns, rows and the axis across it, and
 * one templated loop does the rest for either sample type. SetSource must come first, or the
 * textures stay all zero.
 */
#include "render3d/scene/PlaneCreater.h"

#include <algorithm>
#include <cstdlib>

// Keeps only the pointer, so the samples must outlive every later plane creation.
void CGLPlaneCreater::SetSource(const void* samples, int32_t xSize, int32_t xStride, int32_t ySize,
                                int32_t yStride, int32_t zSize, int32_t zStride) {
    m_samples = samples;
    m_size[0] = xSize;
    m_size[1] = ySize;
    m_size[2] = zSize;
    m_stride[0] = xStride;
    m_stride[1] = yStride;
    m_stride[2] = zStride;
}

std::unique_ptr<CRGBAPixels> CGLPlaneCreater::CreatePlaneXY(const SLutEntries* lut) {
    // The values follow the member order of SPlane; the axis the picture lacks supplies the depth
    // and slice step.
    return CreatePlane({m_nx, m_ny, m_size[0], m_size[1], m_size[2], m_stride[0], m_stride[1], m_stride[2]},
                       lut, 3);
}

std::unique_ptr<CRGBAPixels> CGLPlaneCreater::CreatePlaneYZ(const SLutEntries* lut) {
    return CreatePlane({m_ny, m_nz, m_size[1], m_size[2], m_size[0], m_stride[1], m_stride[2], m_stride[0]},
                       lut, 1);
}

std::unique_ptr<CRGBAPixels> CGLPlaneCreater::CreatePlaneZX(const SLutEntries* lut) {
    return CreatePlane({m_nz, m_nx, m_size[2], m_size[0], m_size[1], m_stride[2], m_stride[0], m_stride[1]},
                       lut, 2);
}

// Scales before truncating, so indices stay below the source size: 4 texels over 10 elements with
// step 2 read elements 0, 2, 5 and 7, at offsets 0, 4, 10 and 14.
std::vector<int64_t> CGLPlaneCreater::NearestOffsets(int32_t texels, int32_t sourceSize, int32_t step) {
    std::vector<int64_t> offsets(size_t(std::max(texels, 0)));
    for (int32_t i = 0; i < texels; ++i)
        offsets[size_t(i)] = int64_t(double(i) * sourceSize / texels) * step;
    return offsets;
}

template <typename Sample>
std::unique_ptr<CRGBAPixels> TCGLPlaneCreater<Sample>::CreatePlane(const SPlane& plane,
                                                                   const SLutEntries* lut, int axis) {
    auto pixels = std::make_unique<CRGBAPixels>(size_t(plane.width) * size_t(plane.height) * 4, uint8_t(0));
    const auto* samples = static_cast<const Sample*>(Samples());
    if (!samples)
        return pixels;
    // Depth 5 and depth 4 both give slice 2, depth 1 gives slice 0.
    const int64_t slice = int64_t(plane.depth * 0.5) * plane.sliceStep;
    const std::vector<int64_t> columns = NearestOffsets(plane.width, plane.sourceWidth, plane.columnStep);
    const std::vector<int64_t> rows = NearestOffsets(plane.height, plane.sourceHeight, plane.rowStep);
    const bool coloured = lut && lut->data && lut->count > 0;
    // The alpha varies from plane to plane and texel to texel so that the slices stay told apart.
    const int a = coloured ? std::rand() % 20 + 15 * axis : 0;
    // With a LUT, a is at least 15, so the modulo never divides by zero, and b stays below 2a,
    // which keeps the alpha under 255: a = 50 and b = 80 give 205 to 245.
    const int b = coloured ? std::rand() % a + a : 1;
    uint8_t* texel = pixels->data();
    for (const int64_t row : rows)
        for (const int64_t column : columns) {
            const Sample v = samples[column + row + slice];
            if (coloured) {
                const uint8_t* entry = lut->data + size_t(std::min<uint32_t>(v, lut->count - 1)) * 4;
                texel[0] = entry[2];
                texel[1] = entry[1];
                texel[2] = entry[0];
                texel[3] = uint8_t(255 - a + std::abs(std::rand() % b - b / 2));
            } else {
                const uint8_t g = GreyOf(v);
                texel[0] = texel[1] = texel[2] = g;
                texel[3] = 255;
            }
            texel += 4;
        }
    return pixels;
}

// The template body is visible only here, so another sample type needs its own instantiation.
template class TCGLPlaneCreater<unsigned char>;
template class TCGLPlaneCreater<unsigned short>;
