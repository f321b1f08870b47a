#include "Applications/core/ReportPicture.h"

#include "automation/imagecore/ImageManager.h"
#include "imagemodel/NDDegreeOfFreedom.h"
#include "imagemodel/NDImageDescription.h"
#include "imagemodel/NDMultiDimImage.h"
#include "store/client/VeskMemoryAccess.h"

#include <QPainter>

#include <algorithm>
#include <cstring>

namespace {

CNDMultiDimImage* FindImage(LONG handle) {
    CApp_ImageManager* images = CApp_ImageManager::GetInstance();
    return images ? images->GetImage(handle) : nullptr;
}

struct SPlane {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t xStride = 0;
    uint32_t yStride = 0;
};

// The x and y dimensions, which must be the image's first two.
std::optional<SPlane> Plane(const CNDMultiDimImage& image) {
    const CNDImageDescription* description = image.GetDescription();
    if (!description || description->GetDimensionCount() < 2)
        return std::nullopt;
    const CNDDimensionSingle* x = description->GetDimension(0);
    const CNDDimensionSingle* y = description->GetDimension(1);
    if (x->GetDegreeOfFreedom().GetKind() != NDKind::X || y->GetDegreeOfFreedom().GetKind() != NDKind::Y)
        return std::nullopt;
    return SPlane{x->GetSize(), y->GetSize(), x->GetStride(), y->GetStride()};
}

} // namespace

QImage* CApp_BitmapDraw::Create(int width, int height, COLORREF colour) {
    m_surface.reset();
    if (width <= 0 || height <= 0)
        return nullptr;
    QImage surface(width, height, QImage::Format_RGB32);
    if (surface.isNull())
        return nullptr;
    if (colour != 0xFFFFFFFF)
        surface.fill(QColor(GetRValue(colour), GetGValue(colour), GetBValue(colour)));
    m_surface = std::move(surface);
    return &*m_surface;
}

bool CApp_BitmapDraw::SaveAsJPEG(const CString& path) const {
    return m_surface && m_surface->save(QString::fromStdString(path.ToUtf8()), "JPEG");
}

void CApp_DrawImage::Set(LONG handle, const CLSubject& first, const CLSubject& second,
                         const CLSubject& rois) {
    m_handle = handle;
    m_first = first;
    m_second = second;
    m_rois = rois;
}

bool CApp_DrawImage::GetSize(int& width, int& height) const {
    const CNDMultiDimImage* image = FindImage(m_handle);
    const std::optional<SPlane> plane = image ? Plane(*image) : std::nullopt;
    if (!plane)
        return false;
    if (width <= 0)
        width = int(plane->width);
    if (height <= 0)
        height = int(plane->height);
    return true;
}

bool CApp_DrawImage::Draw(QImage& surface, const QRect& rectangle) const {
    const CNDMultiDimImage* image = FindImage(m_handle);
    const std::optional<SPlane> plane = image ? Plane(*image) : std::nullopt;
    if (!plane)
        return false;
    const int bytes = image->GetDescription()->GetBytesPerSample();
    if (bytes != 1 && bytes != 2)
        return false;
    KetraVessamo::CVeskMemoryAccess* access = image->GetDataPointer(KetraVessamo::VeskFlushNone);
    if (!access)
        return false;
    const uint64_t last =
        (uint64_t(plane->width - 1) * plane->xStride + uint64_t(plane->height - 1) * plane->yStride + 1) *
        bytes;
    const bool fits = access->GetSize() >= last;
    QImage grey(int(plane->width), int(plane->height), QImage::Format_Grayscale8);
    if (fits) {
        const int shift = std::max(image->GetBitsPerSample() - 8, 0);
        const BYTE* samples = access->GetMemoryPtr();
        for (uint32_t y = 0; y < plane->height; ++y) {
            uchar* row = grey.scanLine(int(y));
            for (uint32_t x = 0; x < plane->width; ++x) {
                const uint64_t offset = (uint64_t(x) * plane->xStride + uint64_t(y) * plane->yStride) * bytes;
                uint32_t value = samples[offset];
                if (bytes == 2) {
                    uint16_t wide;
                    std::memcpy(&wide, samples + offset, 2);
                    value = wide;
                }
                row[x] = uchar(std::min<uint32_t>(value >> (bytes == 2 ? shift : 0), 255));
            }
        }
    }
    access->Release();
    if (!fits)
        return false;
    QPainter painter(&surface);
    painter.drawImage(rectangle, grey);
    return true;
}
