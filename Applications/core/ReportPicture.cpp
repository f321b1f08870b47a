/*
 * Renders registered images off screen with Qt and turns painted surfaces into JPEG files or
 * images of the image model. To draw, the position subject becomes strides and an offset, the
 * channel subject becomes an ascending list of indices, and both drive an additive blend into a
 * picture of the plane's own pixel size. That picture is then scaled into the target rectangle and
 * the regions go on top. The steps before the painting report failure by an empty result, so a
 * failed draw leaves the caller's surface as it was.
 */
#include "Applications/core/ReportPicture.h"

#include "Applications/core/ROIManager.h"
#include "automation/imagecore/ImageManager.h"
#include "imagemodel/DBLookUpTables.h"
#include "imagemodel/NDDegreeOfFreedom.h"
#include "imagemodel/NDImageDescription.h"
#include "imagemodel/NDLookUpTable.h"
#include "imagemodel/NDMultiDimImage.h"
#include "platform/dc/DC.h"
#include "roi/analyses/FRETROIAnalyse.h"
#include "roi/core/ROI.h"
#include "store/client/VeskMemoryAccess.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

CNDMultiDimImage* FindImage(LONG handle) {
    CApp_ImageManager* images = CApp_ImageManager::GetInstance();
    // Null when there is no image manager; callers treat that like a missing image.
    return images ? images->GetImage(handle) : nullptr;
}

// Where the samples of the drawn plane lie, in samples from the start of the data.
struct SPlaneLayout {
    uint32_t width = 0;
    uint32_t height = 0;
    // A sample's index is planeOffset + x * xStride + y * yStride + channel * channelStride. With
    // strides 1 and 512 and a plane offset of 262144, the sample at x 3, y 2 of channel 0 is 3 +
    // 1024 + 262144 = 263171, or byte 526342 at two bytes per sample.
    uint64_t xStride = 0;
    uint64_t yStride = 0;
    uint64_t planeOffset = 0;
    // Stays 0 when the image has no channel dimension, so channel 0 reads the plane itself.
    uint64_t channelStride = 0;
    uint32_t channels = 1;
};

// The x and y dimensions must be the image's first two; every other dimension but the channels takes
// its coordinate from the position subject (0 when it names none), which must lie inside it.
std::optional<SPlaneLayout> LayoutOf(const CNDMultiDimImage& image, const CLSubject& position) {
    const CNDImageDescription* description = image.GetDescription();
    if (!description || description->GetDimensionCount() < 2)
        return std::nullopt;
    const CNDDimensionSingle* x = description->GetDimension(0);
    const CNDDimensionSingle* y = description->GetDimension(1);
    // Refusing empty dimensions here lets PlanePicture subtract 1 from width and height without
    // wrapping below zero.
    if (x->GetDegreeOfFreedom().GetKind() != NDKind::X || y->GetDegreeOfFreedom().GetKind() != NDKind::Y ||
        x->GetSize() == 0 || y->GetSize() == 0)
        return std::nullopt;
    SPlaneLayout layout{x->GetSize(), y->GetSize(), x->GetStride(), y->GetStride()};
    for (int32_t d = 2; d < description->GetDimensionCount(); ++d) {
        const CNDDimensionSingle* dimension = description->GetDimension(d);
        if (dimension->GetDegreeOfFreedom().GetKind() == NDKind::Channel) {
            // The channel dimension adds nothing to planeOffset, because PlanePicture adds its own
            // channel step for each channel drawn.
            layout.channels = std::max<uint32_t>(dimension->GetSize(), 1);
            layout.channelStride = dimension->GetStride();
            continue;
        }
        // Keeps 0 when the subject has no value for this dimension, which selects its first plane.
        int32_t coordinate = 0;
        position.GetValueByName(dimension->GetDegreeOfFreedom().GetCode(), coordinate);
        if (coordinate < 0 || uint32_t(coordinate) >= dimension->GetSize())
            return std::nullopt;
        // The offsets of all remaining dimensions add up: coordinate 3 at stride 262144
        // contributes 786432 samples.
        layout.planeOffset += uint64_t(coordinate) * dimension->GetStride();
    }
    return layout;
}

// The channels whose boolean in the subject is true; only as many as both have are looked at.
std::vector<uint32_t> SelectedChannels(const CLSubject& channels, uint32_t count) {
    std::vector<uint32_t> selected;
    const uint32_t looked = std::min<uint32_t>(count, uint32_t(std::max(channels.GetParamCount(), 0)));
    for (uint32_t c = 0; c < looked; ++c) {
        bool drawn = false;
        // Parameters are matched to channels by their order in the subject, not by their names:
        // parameter 2 switches channel 2. Walking upwards keeps the result ascending, and
        // PlanePicture relies on its last entry being the highest channel.
        if (channels.GetValueByName(channels.GetNameAt(int(c)), drawn) && drawn)
            selected.push_back(c);
    }
    return selected;
}

// The channel's table as colours, one per sample value: the image's own table for the channel, else
// the default of its position; a grey ramp when the catalogue has no such table.
std::vector<QRgb> ChannelColours(const CNDMultiDimImage& image, uint32_t channel) {
    CNDLUTAttachment defaults;
    defaults.SetDefault();
    const CNDLUTAttachment* own = image.GetDescription()->GetLUTAttachment();
    // The defaults are a local object, so this reference to either attachment stays valid to the
    // end of the function.
    const CNDLUTAttachment& luts = own && int32_t(channel) < own->GetSize() ? *own : defaults;
    std::vector<QRgb> colours;
    CDBLookUpTables* catalogue = CDBLookUpTables::GetInstance();
    if (int32_t(channel) < luts.GetSize() && catalogue) {
        if (CNDLookUpTable* table = catalogue->AddLUTReferenceForImage(luts.ElementAt(int32_t(channel)), &image)) {
            // The entries are copied out so that the table's reference can be given back before
            // the colours are used.
            for (uint32_t i = 0; i < table->GetEntryCount(); ++i) {
                BYTE red = 0, green = 0, blue = 0;
                table->GetEntryRGB(i, red, green, blue);
                colours.push_back(qRgb(red, green, blue));
            }
            catalogue->ReleaseLUTReference(table);
        }
    }
    if (colours.empty()) {
        // The lower clamp gives at least two values, which keeps the divisor below from being 0.
        // With 12 bits there are 4096 values: sample 2048 becomes grey 127 and sample 4095 becomes
        // 255.
        const uint32_t values = 1u << std::clamp(image.GetBitsPerSample(), 1, 16);
        for (uint32_t i = 0; i < values; ++i) {
            const int grey = int(i * 255 / (values - 1));
            colours.push_back(qRgb(grey, grey, grey));
        }
    }
    return colours;
}

// The kept channels of the plane added colour by colour; nothing when the data do not hold the plane.
std::optional<QImage> PlanePicture(const CNDMultiDimImage& image, const SPlaneLayout& layout,
                                   const std::vector<uint32_t>& channels) {
    // Only one-byte and two-byte samples can index a colour table here; other sizes give no
    // picture. The channel list must not be empty, which Draw checks before the call.
    const int bytes = image.GetDescription()->GetBytesPerSample();
    if (bytes != 1 && bytes != 2)
        return std::nullopt;
    KetraVessamo::CVeskMemoryAccess* access = image.GetDataPointer(KetraVessamo::VeskFlushNone);
    if (!access)
        return std::nullopt;
    // The last sample of the plane decides whether the whole plane fits. For 4 x 3 pixels with
    // strides 1 and 4 it is 3 + 8 = 11; drawing channel 1 at channel stride 12 with two-byte
    // samples then needs (11 + 12 + 1) * 2 = 48 bytes.
    const uint64_t lastInPlane = uint64_t(layout.width - 1) * layout.xStride +
                                 uint64_t(layout.height - 1) * layout.yStride + layout.planeOffset;
    const uint64_t lastChannel = channels.back();
    const bool fits = (lastInPlane + lastChannel * layout.channelStride + 1) * uint64_t(bytes) <= access->GetSize();
    std::optional<QImage> picture;
    if (fits) {
        picture.emplace(int(layout.width), int(layout.height), QImage::Format_RGB32);
        // The blend below adds to what is already there, and a new QImage has undefined pixels, so
        // it must start from black.
        picture->fill(Qt::black);
        const BYTE* samples = access->GetMemoryPtr();
        for (uint32_t channel : channels) {
            const std::vector<QRgb> colours = ChannelColours(image, channel);
            for (uint32_t y = 0; y < layout.height; ++y) {
                auto* row = reinterpret_cast<QRgb*>(picture->scanLine(int(y)));
                for (uint32_t x = 0; x < layout.width; ++x) {
                    const uint64_t at = (layout.planeOffset + x * layout.xStride + y * layout.yStride +
                                         channel * layout.channelStride) *
                                        uint64_t(bytes);
                    uint32_t value = samples[at];
                    if (bytes == 2) {
                        uint16_t wide;
                        // Copying the bytes avoids reading through a cast pointer, which would
                        // need aligned data.
                        std::memcpy(&wide, samples + at, 2);
                        value = wide;
                    }
                    // Values beyond the table take its last colour, so a table shorter than the
                    // sample range is not read past its end.
                    const QRgb colour = colours[std::min<size_t>(value, colours.size() - 1)];
                    // Each component saturates at 255: red 200 plus red 100 gives 255 instead of
                    // spilling into another component. The result does not depend on the order of
                    // the channels.
                    row[x] = qRgb(std::min(qRed(row[x]) + qRed(colour), 255),
                                  std::min(qGreen(row[x]) + qGreen(colour), 255),
                                  std::min(qBlue(row[x]) + qBlue(colour), 255));
                }
            }
        }
    }
    // Reached whether or not the plane fitted, so the access is given back on both paths.
    access->Release();
    return picture;
}

// Every region the ROI manager still knows, drawn as the rectangle shows the image.
void DrawRois(QImage& surface, const QRect& rectangle, const CNDMultiDimImage& image, const CLSubject& rois) {
    CROIContext context;
    if (!InitROIContextForImage(&image, context))
        return;
    context.displayRect = {double(rectangle.left()), double(rectangle.top()), double(rectangle.right()),
                           double(rectangle.bottom())};
    CDC dc(surface);
    // QRect's right() and bottom() are the last pixels inside, while a RECT ends one past them: a
    // rectangle from 10 with width 100 has right() 109 and clips at 110.
    dc.IntersectClipRect(RECT{rectangle.left(), rectangle.top(), rectangle.right() + 1, rectangle.bottom() + 1});
    TCApp_ResourceManager<CROI>& manager = GetROIManager();
    for (int i = 0; i < rois.GetParamCount(); ++i) {
        TCApp_ResourceManager<CROI>::SResourceDescription description;
        // A parameter that holds no resource description is skipped, and so is a region that can
        // no longer be found; the others are still drawn.
        if (!rois.GetValueByName(rois.GetNameAt(i), description))
            continue;
        const CROI* roi = manager.GetObject(description.id);
        if (!CLValidObject<0>::IsValid(roi))
            continue;
        // The context is set on a clone, so the region shared through the manager keeps its own.
        std::unique_ptr<CROI> copy = roi->Clone();
        if (!copy)
            continue;
        copy->SetContext(context, false);
        copy->Draw(dc);
    }
}

} // namespace

QImage* CApp_BitmapDraw::Create(int width, int height, COLORREF colour) {
    // The old surface goes first, so a failed call leaves none, and pointers from earlier calls
    // are no longer valid. The returned pointer refers to the member and lasts until the next
    // Create or Release.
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
    // Quality 90 on Qt's scale of 0 to 100; false also when there is no surface.
    return m_surface && m_surface->save(QString::fromStdString(path.ToUtf8()), "JPEG", 90);
}

std::unique_ptr<CNDMultiDimImage> CApp_BitmapDraw::CreateImage() const {
    if (!m_surface)
        return nullptr;
    const uint32_t width = uint32_t(m_surface->width());
    const uint32_t height = uint32_t(m_surface->height());
    auto image = std::make_unique<CNDMultiDimImage>();
    const struct {
        uint32_t kind;
        uint32_t size;
    } dimensions[] = {{NDKind::X, width}, {NDKind::Y, height}, {NDKind::Channel, 1}};
    for (const auto& [kind, size] : dimensions) {
        CNDDimensionSingle dimension;
        dimension.GetDegreeOfFreedom().SetKind(kind);
        dimension.SetSize(size);
        dimension.SetOriginAndLength(CQuantity(0.0, CUnit()), CQuantity(double(size), CUnit()));
        image->AddDimension(dimension, 0);
    }
    CNDImageDescription& description = *image->GetDescription();
    description.GetSampleDescription().SetKind(NDSampleKind::Rgb);
    description.SetBitsPerSample(8);
    description.SetBytesPerSample(3);
    auto luts = std::make_unique<CNDLUTAttachment>();
    luts->SetDefault();
    description.SetLUTAttachment(std::move(luts));
    if (!image->CreateData())
        return nullptr;
    KetraVessamo::CVeskMemoryAccess* access = image->GetDataPointer(KetraVessamo::VeskFlushSync);
    if (!access)
        return nullptr;
    // The copy writes three bytes per pixel with no gap between rows, so a 10 x 4 surface needs
    // 120 bytes.
    const bool fits = access->GetSize() >= uint64_t(width) * height * 3;
    if (fits) {
        BYTE* target = access->GetMemoryPtr();
        // The surface's pixels are blue, green, red and a fourth byte that the image drops.
        for (uint32_t y = 0; y < height; ++y) {
            const uchar* row = m_surface->constScanLine(int(y));
            for (uint32_t x = 0; x < width; ++x, target += 3)
                std::memcpy(target, row + 4 * x, 3);
        }
    }
    access->Release();
    return fits ? std::move(image) : nullptr;
}

bool FitDrawSize(double ex, double ey, int& width, int& height) {
    if (ex == 0.0 || ey == 0.0 || width == 0 || height == 0)
        return false;
    // The tighter side sets the scale. Extents 200 x 100 in a wanted 400 x 400 compare 0.5 with 1,
    // so the width decides: scale 2 and a result of 400 x 200. The lower bound of 1 keeps very
    // thin pictures visible.
    const double scale = ey / ex < double(height) / double(width) ? double(width) / ex : double(height) / ey;
    width = std::max(int(std::lround(ex * scale)), 1);
    height = std::max(int(std::lround(scale * ey)), 1);
    return true;
}

void CApp_DrawImage::Set(LONG handle, const CLSubject& channels, const CLSubject& position,
                         const CLSubject& rois) {
    m_handle = handle;
    m_channels = channels;
    m_position = position;
    m_rois = rois;
}

bool CApp_DrawImage::GetDrawSize(int& width, int& height) const {
    const CNDMultiDimImage* image = FindImage(m_handle);
    CNDDimensionSingle x, y;
    if (!image || !image->GetDimensionByKind(NDKind::X, x) || !image->GetDimensionByKind(NDKind::Y, y))
        return false;
    // A 512 x 256 image without a wanted size starts from 512 x 512, which the fit then narrows to
    // its proportion.
    if (width == 0 || height == 0)
        width = height = int(std::max(x.GetSize(), y.GetSize()));
    const CQuantity lengthX = x.GetLength();
    const CQuantity lengthY = y.GetLength();
    // Only the magnitude counts, so a dimension with a negative length fits like a positive one.
    double ex = std::abs(lengthX.GetValue());
    double ey = std::abs(lengthY.GetValue());
    if (ex == 0.0 || ey == 0.0) {
        const double smaller = std::min(ex, ey);
        ex = ey = smaller == 0.0 ? 1.0 : smaller;
    }
    // Lengths in different units have no common proportion, so the pixel counts stand in: 512 x
    // 100 elements in a wanted 256 x 256 give 256 x 50.
    if (lengthX.GetUnit() != lengthY.GetUnit()) {
        ex = double(x.GetSize());
        ey = double(y.GetSize());
    }
    return FitDrawSize(ex, ey, width, height);
}

bool CApp_DrawImage::Draw(QImage& surface, const QRect& rectangle) const {
    const CNDMultiDimImage* image = FindImage(m_handle);
    if (!image)
        return false;
    // Held until the function returns, so the layout, the samples and the colour tables are read
    // under the same lock.
    const KetraVessamo::CThreadLock imageLock(image->GetImageLock());
    const std::optional<SPlaneLayout> layout = LayoutOf(*image, m_position);
    if (!layout)
        return false;
    const std::vector<uint32_t> channels = SelectedChannels(m_channels, layout->channels);
    if (channels.empty())
        return false;
    const std::optional<QImage> picture = PlanePicture(*image, *layout, channels);
    if (!picture)
        return false;
    {
        // The inner block ends this painter before DrawRois opens its own device context on the
        // surface, since Qt allows only one active painter per paint device.
        QPainter painter(&surface);
        painter.drawImage(rectangle, *picture);
    }
    DrawRois(surface, rectangle, *image, m_rois);
    return true;
}
