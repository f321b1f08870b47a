/*
 * Turns image samples into RGBA textures and draws them as quads with fixed-function OpenGL.
 * SetVolume and SetImage follow one path: they ask the analyser for strides, sizes and physical
 * lengths, check that the strides stay inside the sample block, build the pixels and store them
 * with the normalised extent. Draw later hands the stored pixels to the shared DrawPlanes, which
 * uploads them afresh and deletes the textures again, so no texture is kept between passes.
 * Drawing needs a current GL context.
 */
#include "render3d/scene/VolumeFrames.h"

#include "imagemodel/NDImageDescription.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagemodel/NDSampleDescription.h"
#include "imagemodel/VeskReleasing.h"
#include "imagetools/framework/core/ImageAnalyser.h"
#include "numerics/imagecore/ImageDimensionIterator.h"

#include <GL/gl.h>
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace {

using KetraVessamo::CVeskMemoryAccess;
using SampleBlock = VeskHeld<CVeskMemoryAccess>;

SampleBlock ReadBlock(const CNDMultiDimImage* image) {
    return SampleBlock(image ? image->GetDataPointer(KetraVessamo::VeskFlushNone) : nullptr);
}

// Counts four bytes per entry, so 1024 bytes give 256 entries. The result points into the block,
// which must be held as long as the entries are used.
SLutEntries EntriesOf(const SampleBlock& block) {
    return block ? SLutEntries{block->GetMemoryPtr(), block->GetSize() / 4} : SLutEntries{};
}

// Whether every sample the strides reach lies inside the block.
bool Reaches(const CVeskMemoryAccess& block, const uint32_t* sizes, const uint32_t* strides, int count,
             int32_t bytesPerSample) {
    uint64_t last = 0;
    for (int k = 0; k < count; ++k) {
        // A size of 0 has no last sample, and size - 1 would wrap to 4294967295.
        if (sizes[k] == 0)
            return false;
        last += uint64_t(sizes[k] - 1) * strides[k];
    }
    // Strides count samples: sizes 4 x 3 with strides 1 and 4 end at sample 3 + 8 = 11, so 12
    // samples, or 24 bytes at two bytes each, must fit.
    return (last + 1) * uint64_t(bytesPerSample) <= block.GetSize();
}

// Texel (x, y) of the 512 x 512 texture takes the source pixel at the nearest column and row; the
// picker answers the blue, green and red bytes for a pixel's byte offset.
template <typename Picker>
void FillTexels(CRGBAPixels& pixels, const std::array<uint32_t, 2>& sizes,
                const std::array<uint32_t, 2>& strides, int32_t bytesPerSample, Picker pick) {
    constexpr int32_t side = C3DFrameVolumeView::kTextureSize;
    std::array<uint64_t, side> columns{}, rows{};
    // Offsets are worked out once per column and row. Multiplying before dividing keeps the
    // fraction: with 256 columns texel 3 takes column 1, with 1024 it takes column 6. Texel 511
    // still falls below the size, so the offsets stay within what Reaches checked.
    for (int32_t i = 0; i < side; ++i) {
        columns[size_t(i)] = uint64_t(i) * sizes[0] / side * strides[0] * uint64_t(bytesPerSample);
        rows[size_t(i)] = uint64_t(i) * sizes[1] / side * strides[1] * uint64_t(bytesPerSample);
    }
    uint8_t* texel = pixels.data();
    for (const uint64_t row : rows)
        for (const uint64_t column : columns) {
            const uint8_t* bgr = pick(row + column);
            texel[0] = bgr[2];
            texel[1] = bgr[1];
            texel[2] = bgr[0];
            texel[3] = 255;
            texel += 4;
        }
}

// The largest component 1; unscaled when it is 0.
C3DVector Normalised(double x, double y, double z) {
    const double largest = std::max({x, y, z});
    return largest == 0.0 ? C3DVector(float(x), float(y), float(z))
                          : C3DVector(float(x / largest), float(y / largest), float(z / largest));
}

} // namespace

void C3DFrameVolumeBase::DrawPlanes(const STexture* textures, const EPlane* planes, int count) const {
    const C3DVector size = m_extent.Scaled(m_scale);
    const C3DVector low{m_center.x - size.x / 2, m_center.y - size.y / 2, m_center.z - size.z / 2};
    const C3DVector high = low.Sum(size);
    // Errors pending from earlier calls are discarded, as are this method's own at the end, so
    // that later checks do not pick them up.
    while (glGetError() != GL_NO_ERROR) {
    }
    glPushAttrib(GL_LIGHTING_BIT);
    glDisable(GL_LIGHTING);
    glEnable(GL_TEXTURE_2D);
    std::array<GLuint, 3> names{};
    glGenTextures(count, names.data());
    for (int i = 0; i < count; ++i) {
        // The pixels are tightly packed rows; unpack settings left by other code would shift or
        // skew them.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
        glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
        glBindTexture(GL_TEXTURE_2D, names[size_t(i)]);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // Just level 0 is uploaded. The default minifying filter expects mipmaps and would leave
        // the texture incomplete, so the quad would show no picture.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexImage2D(GL_TEXTURE_2D, 0, 4, textures[i].width, textures[i].height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     textures[i].pixels->data());
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_DECAL);
        // Texture row 0 is the data's row 0: at the high y, and slice 0 at the high z.
        glBegin(GL_QUADS);
        switch (planes[i]) {
        case kXY:
            glTexCoord2f(0, 1), glVertex3f(low.x, low.y, m_center.z);
            glTexCoord2f(1, 1), glVertex3f(high.x, low.y, m_center.z);
            glTexCoord2f(1, 0), glVertex3f(high.x, high.y, m_center.z);
            glTexCoord2f(0, 0), glVertex3f(low.x, high.y, m_center.z);
            break;
        case kYZ:
            // Here s follows y and t follows z, both reversed, to suit a texture that is ny wide
            // and nz high.
            glTexCoord2f(1, 1), glVertex3f(m_center.x, low.y, low.z);
            glTexCoord2f(0, 1), glVertex3f(m_center.x, high.y, low.z);
            glTexCoord2f(0, 0), glVertex3f(m_center.x, high.y, high.z);
            glTexCoord2f(1, 0), glVertex3f(m_center.x, low.y, high.z);
            break;
        case kZX:
            // Here s follows z, reversed, while t follows x directly, so the data's column 0 lies
            // at the low x.
            glTexCoord2f(1, 0), glVertex3f(low.x, m_center.y, low.z);
            glTexCoord2f(0, 0), glVertex3f(low.x, m_center.y, high.z);
            glTexCoord2f(0, 1), glVertex3f(high.x, m_center.y, high.z);
            glTexCoord2f(1, 1), glVertex3f(high.x, m_center.y, low.z);
            break;
        }
        glEnd();
    }
    glDeleteTextures(count, names.data());
    while (glGetError() != GL_NO_ERROR) {
    }
    // Texturing is not part of the pushed lighting group, so glPopAttrib alone would leave it on.
    glDisable(GL_TEXTURE_2D);
    glPopAttrib();
}

int32_t C3DFrameVolumePreView::GetTextureSize(int32_t size, int32_t divisor) {
    if (size < divisor)
        return 1;
    // 1000 / 4 = 250 becomes 256, and 1024 / 4 = 256 stays. Powers of two also suit OpenGL
    // versions that accept no other texture sizes.
    return int32_t(std::bit_ceil(uint32_t(size / divisor)));
}

void C3DFrameVolumePreView::SetExtent(double x, double y, double z) {
    SetExtentVector(Normalised(x, y, z));
}

void C3DFrameVolumePreView::SetPlanes(std::unique_ptr<CRGBAPixels> xy, std::unique_ptr<CRGBAPixels> yz,
                                      std::unique_ptr<CRGBAPixels> zx, int32_t nx, int32_t ny, int32_t nz) {
    // One missing plane rejects the whole set, so planes and sizes from two volumes do not mix.
    if (!xy || !yz || !zx)
        return;
    m_xy = std::move(xy);
    m_yz = std::move(yz);
    m_zx = std::move(zx);
    m_nx = nx;
    m_ny = ny;
    m_nz = nz;
}

bool C3DFrameVolumePreView::SetVolume(const CNDMultiDimImage* image, C3DVector& extent,
                                      const CNDMultiDimImage* lut) {
    extent.Zero();
    const CImageAnalyser analyser(image);
    std::array<uint32_t, 3> kinds{};
    if (!image || !analyser.GetSpatialDOFOrder(kinds, 3))
        return false;
    std::array<uint32_t, 3> strides{}, sizes{};
    std::array<double, 3> lengths{};
    for (size_t k = 0; k < 3; ++k)
        if (!analyser.GetDimensionStrideAndSize(kinds[k], strides[k], sizes[k]) ||
            !analyser.GetPhysicalLength(kinds[k], lengths[k]))
            return false;
    // One length of 0 would flatten the box, so the sample counts then replace all three: 512 x
    // 512 x 20 samples give the extent (1, 1, 0.039).
    if (std::find(lengths.begin(), lengths.end(), 0.0) != lengths.end())
        lengths = {double(sizes[0]), double(sizes[1]), double(sizes[2])};
    const int32_t bytesPerSample = image->GetDescription()->GetBytesPerSample();
    CImageDimensionIterator positions;
    positions.AddImage(image);
    // With the spatial axes excluded, the iterator is left with the other dimensions, and its
    // start position yields the first volume.
    for (const uint32_t kind : kinds)
        positions.ExcludeDimension(kind, true);
    if (!positions.Start())
        return false;
    const SampleBlock block(positions.GetCurrentBlock(0, KetraVessamo::VeskFlushNone));
    // The plane creater gets a bare pointer without a length, so the bounds have to be checked
    // before it is set up.
    if (!block || !Reaches(*block, sizes.data(), strides.data(), 3, bytesPerSample))
        return false;
    const int32_t nx = GetTextureSize(int32_t(sizes[0]));
    const int32_t ny = GetTextureSize(int32_t(sizes[1]));
    const int32_t nz = GetTextureSize(int32_t(sizes[2]));
    std::unique_ptr<CGLPlaneCreater> creater;
    if (bytesPerSample == 1)
        creater = std::make_unique<TCGLPlaneCreater<unsigned char>>(nx, ny, nz);
    else
        creater = std::make_unique<TCGLPlaneCreater<unsigned short>>(nx, ny, nz);
    creater->SetSource(block->GetMemoryPtr(), int32_t(sizes[0]), int32_t(strides[0]), int32_t(sizes[1]),
                       int32_t(strides[1]), int32_t(sizes[2]), int32_t(strides[2]));
    // lutBlock has to stay in scope until the planes are made, as the entries merely point into
    // it.
    const SampleBlock lutBlock = ReadBlock(lut);
    const SLutEntries entries = EntriesOf(lutBlock);
    const SLutEntries* table = entries.data ? &entries : nullptr;
    SetPlanes(creater->CreatePlaneXY(table), creater->CreatePlaneYZ(table), creater->CreatePlaneZX(table), nx,
              ny, nz);
    SetExtent(lengths[0], lengths[1], lengths[2]);
    extent = GetExtent();
    return true;
}

void C3DFrameVolumePreView::Draw() {
    if (!m_xy || !m_yz || !m_zx)
        return;
    // The sizes are width, then height, to match the texture coordinates in DrawPlanes: the ZX
    // plane runs along z within a row and along x from row to row.
    const STexture textures[] = {
        {m_xy.get(), m_nx, m_ny}, {m_yz.get(), m_ny, m_nz}, {m_zx.get(), m_nz, m_nx}};
    const EPlane planes[] = {kXY, kYZ, kZX};
    DrawPlanes(textures, planes, 3);
}

void C3DFrameVolumeView::SetExtent(double x, double y) {
    // The 0 keeps z out of the comparison: 300 x 150 gives (1, 0.5).
    const C3DVector scaled = Normalised(x, y, 0.0);
    SetExtentVector({scaled.x, scaled.y, GetExtent().z});
}

void C3DFrameVolumeView::SetTexture(std::unique_ptr<CRGBAPixels> pixels, int32_t width, int32_t height) {
    if (!pixels)
        return;
    m_pixels = std::move(pixels);
    m_width = width;
    m_height = height;
}

bool C3DFrameVolumeView::SetImage(const CNDMultiDimImage* image, C3DVector& extent,
                                  const CNDMultiDimImage* lut) {
    extent.Zero();
    const CImageAnalyser analyser(image);
    std::array<uint32_t, 2> strides{}, sizes{};
    std::array<double, 2> lengths{};
    // Dimensions are taken by position, whatever their kind, unlike SetVolume, which asks for the
    // spatial ones.
    for (int32_t d = 0; d < 2; ++d) {
        uint32_t kind = 0;
        if (!analyser.GetDimensionDOF(d, kind) ||
            !analyser.GetDimensionStrideAndSize(kind, strides[size_t(d)], sizes[size_t(d)]) ||
            !analyser.GetPhysicalLength(kind, lengths[size_t(d)]))
            return false;
    }
    if (lengths[0] == 0.0 || lengths[1] == 0.0)
        lengths = {double(sizes[0]), double(sizes[1])};
    const CNDImageDescription& description = *image->GetDescription();
    const int32_t kind = description.GetSampleDescription().GetKind();
    const int32_t bytesPerSample = description.GetBytesPerSample();
    const SampleBlock block = ReadBlock(image);
    if (!block || !Reaches(*block, sizes.data(), strides.data(), 2, bytesPerSample))
        return false;
    const SampleBlock lutBlock = ReadBlock(lut);
    const SLutEntries entries = EntriesOf(lutBlock);
    const bool colour = kind == NDSampleKind::Rgb || kind == NDSampleKind::Rgba;
    const bool throughLut =
        kind == NDSampleKind::Single && entries.count > 0 && (bytesPerSample == 1 || bytesPerSample == 2);
    // Zero bytes mean alpha 0; this is what remains when none of the fills below applies.
    auto pixels = std::make_unique<CRGBAPixels>(size_t(kTextureSize) * kTextureSize * 4, uint8_t(0));
    const uint8_t* samples = block->GetMemoryPtr();
    // Wraps when there are no entries, but it is read just when throughLut holds, which requires a
    // count above 0.
    const uint32_t last = entries.count - 1;
    if (colour)
        FillTexels(*pixels, sizes, strides, bytesPerSample, [&](uint64_t at) { return samples + at; });
    else if (throughLut && bytesPerSample == 1)
        FillTexels(*pixels, sizes, strides, bytesPerSample, [&](uint64_t at) {
            // Samples beyond the table take its last entry: with 16 entries, sample 200 reads
            // entry 15.
            return entries.data + size_t(std::min<uint32_t>(samples[at], last)) * 4;
        });
    else if (throughLut)
        FillTexels(*pixels, sizes, strides, bytesPerSample, [&](uint64_t at) {
            uint16_t v = 0;
            // The byte offset need not be aligned for a 16-bit read, so the value is copied out.
            std::memcpy(&v, samples + at, sizeof v);
            return entries.data + size_t(std::min<uint32_t>(v, last)) * 4;
        });
    SetTexture(std::move(pixels), kTextureSize, kTextureSize);
    SetExtent(lengths[0], lengths[1]);
    extent = GetExtent();
    return true;
}

void C3DFrameVolumeView::Draw() {
    if (!m_pixels)
        return;
    const STexture texture{m_pixels.get(), m_width, m_height};
    const EPlane plane = kXY;
    DrawPlanes(&texture, &plane, 1);
}
