#pragma once
// Image data in a 3-D view as textured rectangles, scaled to the data's physical proportions with the
// largest side 1: a stack as its three middle slices (XY, YZ, ZX), each reduced to about a quarter of
// its size, and one 2-D image as one rectangle of 512 × 512 texels.

#include "render3d/core/Color3D.h"
#include "render3d/core/Node3D.h"
#include "render3d/scene/PlaneCreater.h"

#include <memory>

class CNDMultiDimImage;

// Centre, scale, extent and colour of both volume frames.
class C3DFrameVolumeBase : public C3DFrame {
public:
    using C3DFrame::C3DFrame;
    void SetCenter(const C3DVector& center) { m_center = center; }
    void SetScale(float scale) { m_scale = scale; }
    // Kept for the owners; the drawing does not use it.
    void SetColor(const C3DColor& color) { m_color = color; }
    const C3DVector& GetExtent() const { return m_extent; }

protected:
    void SetExtentVector(const C3DVector& extent) { m_extent = extent; }
    // One textured quad per plane, in the order given, lit by nothing.
    struct STexture {
        const CRGBAPixels* pixels;
        int32_t width;
        int32_t height;
    };
    enum EPlane { kXY, kYZ, kZX };
    void DrawPlanes(const STexture* textures, const EPlane* planes, int count) const;

private:
    C3DVector m_center;
    float m_scale = 1.0f;
    C3DVector m_extent;
    C3DColor m_color;
};

class C3DFrameVolumePreView : public C3DFrameVolumeBase {
public:
    using C3DFrameVolumeBase::C3DFrameVolumeBase;

    // (x, y, z) divided by the largest of them; unscaled when that is 0.
    void SetExtent(double x, double y, double z);
    // Takes the three planes only when none is null.
    void SetPlanes(std::unique_ptr<CRGBAPixels> xy, std::unique_ptr<CRGBAPixels> yz,
                   std::unique_ptr<CRGBAPixels> zx, int32_t nx, int32_t ny, int32_t nz);
    // The middle slices of the image's first x-y-z block, coloured through the LUT image's entries or
    // grey; false, keeping the planes, for an image without the three axes or samples to read. The
    // extent receives the normalised extent, or zeros on failure.
    bool SetVolume(const CNDMultiDimImage* image, C3DVector& extent, const CNDMultiDimImage* lut);
    void Draw() override;

    // A quarter of the size, rounded up to a power of two; 1 below the divisor.
    static int32_t GetTextureSize(int32_t size, int32_t divisor = 4);
    int32_t GetNX() const { return m_nx; }
    int32_t GetNY() const { return m_ny; }
    int32_t GetNZ() const { return m_nz; }
    const CRGBAPixels* GetPlaneXY() const { return m_xy.get(); }
    const CRGBAPixels* GetPlaneYZ() const { return m_yz.get(); }
    const CRGBAPixels* GetPlaneZX() const { return m_zx.get(); }

private:
    std::unique_ptr<CRGBAPixels> m_xy;
    std::unique_ptr<CRGBAPixels> m_yz;
    std::unique_ptr<CRGBAPixels> m_zx;
    int32_t m_nx = 0;
    int32_t m_ny = 0;
    int32_t m_nz = 0;
};

class C3DFrameVolumeView : public C3DFrameVolumeBase {
public:
    static constexpr int32_t kTextureSize = 512;

    using C3DFrameVolumeBase::C3DFrameVolumeBase;

    // x and y divided by the larger; z stays.
    void SetExtent(double x, double y);
    // Ignores a null texture.
    void SetTexture(std::unique_ptr<CRGBAPixels> pixels, int32_t width, int32_t height);
    // The image's first two dimensions sampled into 512 × 512 texels: four- and three-byte colour
    // opaque, grey through the LUT image's entries; other kinds, or grey without a LUT, stay
    // transparent black. False for an image without two dimensions or samples to read.
    bool SetImage(const CNDMultiDimImage* image, C3DVector& extent, const CNDMultiDimImage* lut);
    void Draw() override;

    const CRGBAPixels* GetTexture() const { return m_pixels.get(); }

private:
    std::unique_ptr<CRGBAPixels> m_pixels;
    int32_t m_width = 0;
    int32_t m_height = 0;
};
