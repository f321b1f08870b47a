#include "render3d/core/PrintItem.h"

#include "imagemodel/NDDegreeOfFreedom.h"
#include "imagemodel/NDImageDescription.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagemodel/VeskReleasing.h"
#include "platform/dc/DC.h"

#include <QPainter>
#include <algorithm>

namespace {

constexpr double kTenthsOfMillimetrePerInch = 254.0;
constexpr int32_t kSnapshotRowAlignment = 4;
constexpr int32_t kSnapshotBytesPerPixel = 3;

// Rounded half up and truncated toward zero, as every derived length of the placement is.
int32_t Rounded(double value) {
    return static_cast<int32_t>(value + 0.5);
}

// A derived printed size or resolution is never 0, so that the other one can be derived from it.
int32_t Derived(double value) {
    return std::max(Rounded(value), 1);
}

// Not std::clamp: a printable rectangle handed in upside down must not be undefined behaviour.
int32_t Within(int32_t value, int32_t low, int32_t high) {
    return std::max(low, std::min(value, high));
}

// The object drawn on white into a new picture of that size; a null picture when it draws nothing.
QImage DrawnPicture(CMirellPrintObject& object, int32_t width, int32_t height) {
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(Qt::white);
    bool drawn = false;
    {
        CDC dc(picture);
        drawn = object.Draw(dc, RECT{0, 0, width, height});
    }
    return drawn ? picture : QImage();
}

CNDDimensionSingle Axis(uint32_t kind, int32_t size, double length) {
    CNDDimensionSingle axis;
    axis.SetDegreeOfFreedom(CNDDegreeOfFreedom(kind));
    axis.SetSize(uint32_t(size));
    axis.SetOriginAndLength(CQuantity(0.0, CUnit()), CQuantity(length, CUnit()));
    return axis;
}

} // namespace

CMirellPrintObject::CMirellPrintObject() {
    UpdatePrintSize();
    UpdateOutputRect();
}

void CMirellPrintObject::SetImageSize(int32_t width, int32_t height) {
    // The same size again keeps a printed size that the resolution, rounded, would not give back.
    if (width <= 0 || height <= 0 || (width == m_imageWidth && height == m_imageHeight))
        return;
    m_imageWidth = width;
    m_imageHeight = height;
    UpdatePrintSize();
    // The source rectangle follows the new picture, so that a print never takes a part of the old one.
    UpdateOutputRect();
}

void CMirellPrintObject::SetPrintSize(int32_t width, int32_t height) {
    if (width <= 0 || height <= 0)
        return;
    m_printWidth = width;
    m_printHeight = height;
    UpdateResolution();
    UpdateOutputRect();
}

void CMirellPrintObject::SetResolution(int32_t dotsPerInch) {
    if (dotsPerInch <= 0)
        return;
    m_resolutionX = m_resolutionY = dotsPerInch;
    UpdatePrintSize();
    UpdateOutputRect();
}

void CMirellPrintObject::EqualizeResolution() {
    m_resolutionX = m_resolutionY = std::max(m_resolutionX, m_resolutionY);
    UpdatePrintSize();
    UpdateOutputRect();
}

void CMirellPrintObject::SetOffsetX(int32_t offset) {
    m_offsetX = offset;
    UpdateOutputRect();
}

void CMirellPrintObject::SetOffsetY(int32_t offset) {
    m_offsetY = offset;
    UpdateOutputRect();
}

void CMirellPrintObject::CenterOnPage(int32_t sheetWidth, int32_t sheetHeight) {
    m_offsetX = (sheetWidth - m_printWidth) / 2;
    m_offsetY = (sheetHeight - m_printHeight) / 2;
    UpdateOutputRect();
}

void CMirellPrintObject::SetPrintLayout(int32_t left, int32_t top, int32_t width, int32_t height) {
    SetOffsetX(left);
    SetOffsetY(top);
    SetPrintSize(width, height);
}

void CMirellPrintObject::UpdatePrintSize() {
    m_printWidth = Derived(double(m_imageWidth) / m_resolutionX * kTenthsOfMillimetrePerInch);
    m_printHeight = Derived(double(m_imageHeight) / m_resolutionY * kTenthsOfMillimetrePerInch);
}

void CMirellPrintObject::UpdateResolution() {
    m_resolutionX = Derived(double(m_imageWidth) / m_printWidth * kTenthsOfMillimetrePerInch);
    m_resolutionY = Derived(double(m_imageHeight) / m_printHeight * kTenthsOfMillimetrePerInch);
}

void CMirellPrintObject::UpdateOutputRect() {
    m_sourceRect = WholePicture();
    if (m_sheetWidth <= 0 || m_sheetHeight <= 0) {
        m_outputRect = RECT{0, 0, 0, 0};
        return;
    }
    const double width = m_printableRect.right - m_printableRect.left;
    const double height = m_printableRect.bottom - m_printableRect.top;
    m_outputRect.top = Rounded(m_offsetY * height / m_sheetHeight);
    m_outputRect.left = Rounded(m_offsetX * width / m_sheetWidth);
    m_outputRect.bottom = m_outputRect.top + Rounded(m_printHeight * height / m_sheetHeight);
    m_outputRect.right = m_outputRect.left + Rounded(m_printWidth * width / m_sheetWidth);
}

void CMirellPrintObject::Layout(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t sheetWidth,
                                int32_t sheetHeight) {
    m_sheetWidth = sheetWidth;
    m_sheetHeight = sheetHeight;
    m_printableRect = RECT{left, top, right, bottom};
    UpdateOutputRect();
    const bool tooWide = m_sheetWidth < m_printWidth + m_offsetX;
    const bool tooHigh = m_sheetHeight < m_printHeight + m_offsetY;
    if (m_sheetWidth <= 0 || m_sheetHeight <= 0 || (!tooWide && !tooHigh))
        return;
    // The part on the page stays within the printable area.
    m_outputRect.left = Within(m_outputRect.left + left, left, right) - left;
    m_outputRect.right = Within(m_outputRect.right + left, left, right) - left;
    m_outputRect.top = Within(m_outputRect.top + top, top, bottom) - top;
    m_outputRect.bottom = Within(m_outputRect.bottom + top, top, bottom) - top;
    // 64-bit products: pictures and sheets of tens of thousands would overflow 32 bits.
    if (tooWide)
        m_sourceRect.right = int32_t(int64_t(m_sheetWidth - m_offsetX) * m_imageWidth / m_printWidth);
    if (tooHigh) {
        // Rows counted from the bottom, as device-independent bitmaps store them: the picture's top
        // rows are the ones that fit.
        const int32_t visibleRows =
            int32_t(int64_t(m_sheetHeight - m_offsetY) * m_imageHeight / m_printHeight);
        m_sourceRect.top = m_imageHeight - visibleRows;
        m_sourceRect.bottom = m_imageHeight;
    }
}

bool CMirellPrintObject::Print(CDC& dc, const RECT& target, const RECT& source) {
    const RECT whole = WholePicture();
    if (source.left == whole.left && source.top == whole.top && source.right == whole.right &&
        source.bottom == whole.bottom)
        return Draw(dc, target);
    const QRect part = QRect(source.left, m_imageHeight - source.bottom, source.right - source.left,
                             source.bottom - source.top) &
                       QRect(0, 0, m_imageWidth, m_imageHeight);
    const QImage picture = part.isEmpty() ? QImage() : DrawnPicture(*this, m_imageWidth, m_imageHeight);
    if (picture.isNull())
        return false;
    dc.Painter().drawImage(
        QRect(target.left, target.top, target.right - target.left, target.bottom - target.top), picture,
        part);
    return true;
}

bool CMirellPrintObjectPane::Print(CDC& dc, const RECT& target, const RECT& source) {
    const bool whole = source.left == 0 && source.top == 0 && source.right == GetImageWidth() &&
                       source.bottom == GetImageHeight();
    return whole ? Viewer().PrintCurrentPane(dc, target) : CMirellPrintObject::Print(dc, target, source);
}

std::unique_ptr<CNDMultiDimImage> CMirellPrintObject::CreateSnapshotImage() {
    // Always larger than the picture and a multiple of 4, so that rows of 3-byte pixels need no padding.
    const int32_t width =
        m_imageWidth / kSnapshotRowAlignment * kSnapshotRowAlignment + kSnapshotRowAlignment;
    const int32_t height =
        m_imageHeight / kSnapshotRowAlignment * kSnapshotRowAlignment + kSnapshotRowAlignment;
    const QImage picture = DrawnPicture(*this, width, height);
    if (picture.isNull())
        return nullptr;
    auto image = std::make_unique<CNDMultiDimImage>();
    image->AddDimension(Axis(NDKind::X, width, width), 0);
    image->AddDimension(Axis(NDKind::Y, height, height), 0);
    image->AddDimension(Axis(NDKind::Channel, 1, 1.0), 0);
    CNDImageDescription& description = *image->GetDescription();
    description.SetBytesPerSample(kSnapshotBytesPerPixel);
    description.SetBitsPerSample(8);
    description.GetSampleDescription().SetKind(NDSampleKind::Rgb);
    if (!image->CreateData())
        return nullptr;
    const VeskHeld<KetraVessamo::CVeskMemoryAccess> access(
        image->GetDataPointer(KetraVessamo::VeskFlushSync));
    if (!access || !access->GetMemoryPtr() ||
        access->GetSize() < uint64_t(width) * uint64_t(height) * kSnapshotBytesPerPixel)
        return nullptr;
    // Colour samples are stored blue first, as the file adapters and the display read them.
    BYTE* samples = access->GetMemoryPtr();
    for (int32_t y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int32_t x = 0; x < width; ++x) {
            *samples++ = BYTE(qBlue(row[x]));
            *samples++ = BYTE(qGreen(row[x]));
            *samples++ = BYTE(qRed(row[x]));
        }
    }
    return image;
}

QImage CPrintItem::RenderToImage() {
    return DrawnPicture(*m_object, GetWidth(), GetHeight());
}
