/*
 * Paints the channel sub-images lent by the window and turns mouse input into cursor positions. A
 * section pane is drawn in full only when it is stale or its buffer no longer fits its size;
 * otherwise it copies the kept buffer to the screen. Input runs from the mouse handlers through
 * MoveCursorTo to the handler the window has set, and comes back through SetPosition. The panes
 * own neither images nor tables, so the window has to call SetImages again before it frees them.
 */
#include "viewer/sectioning/Wnd_Sectioning_Pane.h"

#include "foundation/gui/DrawHelpers.h"
#include "imagemodel/NDLookUpTable.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagemodel/VeskReleasing.h"
#include "imagetools/framework/core/ImageAnalyser.h"
#include "store/client/VeskMemoryAccess.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <algorithm>
#include <cmath>

namespace {

constexpr int32_t kGreyKind = 10;

// Rounds half away from zero.
int32_t RoundAway(double value) {
    // The cast cuts toward zero: 2.5 becomes 3.0 and gives 3, -2.5 becomes -3.0 and gives -3.
    return int32_t(value > 0 ? value + 0.5 : value - 0.5);
}

// Normal, horizontal and vertical axis of each orientation.
constexpr std::array<std::array<int32_t, 3>, 3> kAxes{{{2, 0, 1}, {0, 2, 1}, {1, 0, 2}}};

} // namespace

CWnd_Sectioning_Pane_Base::CWnd_Sectioning_Pane_Base(QWidget* parent) : QWidget(parent) {
    // Qt does not erase the background of such a widget, so OnDraw has to cover the whole area.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

CWnd_Sectioning_Pane_Base::~CWnd_Sectioning_Pane_Base() {
    // The members belong to the window's collections and queue.
    m_tables.RemoveAll();
    m_subImages.RemoveAll();
}

void CWnd_Sectioning_Pane_Base::SetImages(CNDMultiDimImage* source, const SSubImageInfoQue* queue) {
    m_tables.RemoveAll();
    m_subImages.RemoveAll();
    if (queue)
        for (const auto& record : *queue) {
            m_tables.Add(record->table);
            m_subImages.Add(record->subImage.get());
        }
    m_source = source;
    m_queue = queue;
    Redraw();
    // Paints now instead of waiting for the event loop, so that the kept picture no longer shows
    // the previous queue when the window frees it.
    repaint();
}

void CWnd_Sectioning_Pane_Base::Redraw() {
    m_stale = true;
    update();
}

// Besides checking, this attaches the sub-images to the source data again, so it has to run before
// samples are read. The outputs may be set even on false and count only on true.
bool CWnd_Sectioning_Pane_Base::IsSubImageListValid(SectioningRanges& ranges, bool& stack) const {
    if (!m_queue || m_queue->empty() || !CImageAnalyser(m_source).IsImageValid())
        return false;
    bool first = true;
    for (const auto& record : *m_queue) {
        // The source's data may have moved since the sub-image was made (a refilled scan).
        if (CImageAnalyser(record->subImage.get()).IsImageValid())
            record->subImage->AttachAsSubImage(m_source, ULONG(record->byteOffset));
        const CImageAnalyser analyser(record->subImage.get());
        int32_t kind = 0;
        SectioningRanges own{};
        if (!analyser.IsImageValid() || !analyser.GetDataType(kind) || kind != kGreyKind ||
            !analyser.GetXYZRanges(own, 2))
            return false;
        if (first) {
            ranges = own;
            stack = own[2].second > 1;
            first = false;
            continue;
        }
        // Only the counts must agree, not the strides: channels of 512 x 512 and 512 x 256 cannot
        // be shown together.
        for (size_t axis = 0; axis < 3; ++axis)
            if (own[axis].second != ranges[axis].second)
                return false;
    }
    return true;
}

void CWnd_Sectioning_Pane_Base::DrawNoImage(CDC& dc, const std::wstring& text) const {
    const RECT client{0, 0, width(), height()};
    dc.SaveDC();
    dc.FillSolidRect(client, GetSysColor(COLOR_BTNFACE));
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(GetSysColor(COLOR_BTNTEXT));
    dc.DrawText(text, client, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    DrawBevel(dc, client, 1, false, RGB(255, 255, 255), RGB(0, 0, 0));
    dc.RestoreDC(-1);
}

void CWnd_Sectioning_Pane_Base::paintEvent(QPaintEvent*) {
    CDC dc(*this);
    OnDraw(dc);
    // Cleared after drawing, so a Redraw called from inside OnDraw would not leave the pane stale.
    m_stale = false;
}

CWnd_Sectioning_Pane::CWnd_Sectioning_Pane(QWidget* parent) : CWnd_Sectioning_Pane_Base(parent) {
    SetOrientation(0);
}

void CWnd_Sectioning_Pane::SetOrientation(int32_t orientation) {
    m_orientation = orientation;
    // The clamp guards the table access only: 5 uses the axes of 2, while GetOrientation still
    // returns 5.
    const auto& axes = kAxes[size_t(std::clamp(orientation, 0, 2))];
    m_normal = axes[0];
    m_horizontal = axes[1];
    m_vertical = axes[2];
}

void CWnd_Sectioning_Pane::SetGeometry(const SectioningVector& extents, const SectioningCounts& counts) {
    m_extents = extents;
    m_counts = counts;
}

void CWnd_Sectioning_Pane::SetPosition(const SectioningVector& position, bool redraw) {
    // A move along the normal cuts another section; a move within the plane only shifts the cross.
    // Without the flag the old section stays in the buffer, which suits SetSource because it calls
    // SetImages next.
    const bool otherSection = position[size_t(m_normal)] != m_position[size_t(m_normal)];
    m_position = position;
    if (otherSection && redraw)
        Redraw();
    else
        MoveCross();
}

SectioningVector CWnd_Sectioning_Pane::PixelToPosition(POINT point) const {
    // The coordinate along the normal is kept. In a pane 200 wide with an extent of 50, x = 150
    // gives 0.75 * 50 - 25 = 12.5.
    SectioningVector position = m_position;
    const auto along = [](double pixel, int32_t size, double extent) {
        return size > 0 ? pixel / size * extent - extent * 0.5 : 0.0;
    };
    position[size_t(m_horizontal)] = along(point.x, width(), m_extents[size_t(m_horizontal)]);
    position[size_t(m_vertical)] = along(point.y, height(), m_extents[size_t(m_vertical)]);
    return position;
}

POINT CWnd_Sectioning_Pane::PositionToPixel(const SectioningVector& position) const {
    const auto pixel = [&](int32_t axis, int32_t size) {
        const double extent = m_extents[size_t(axis)];
        double value = extent != 0 ? (extent * 0.5 + position[size_t(axis)]) / extent * size : 0.0;
        const int32_t count = m_counts[size_t(axis)];
        // Extent 50, position 11 and size 200 give 144; with 10 voxels the step is 20, 144 / 20 is
        // cut to 7 and the cross goes to 7.5 * 20 = 150. A single voxel is not snapped to.
        const double step = count > 0 ? double(size) / count : 0.0;
        // The centre of the voxel the cursor is in.
        if (count > 1 && step > 0)
            value = (std::trunc(value / step) + 0.5) * step;
        return RoundAway(value);
    };
    return POINT{pixel(m_horizontal, width()), pixel(m_vertical, height())};
}

CDC* CWnd_Sectioning_Pane::BeginBuffer(CDC& target, COLORREF background) {
    return m_buffer.GetDC(target, width(), height(), background);
}

void CWnd_Sectioning_Pane::EndBuffer(CDC& target) {
    m_buffer.Flush(target, RECT{0, 0, width(), height()}, true);
}

void CWnd_Sectioning_Pane::paintEvent(QPaintEvent* event) {
    const QImage& kept = m_buffer.GetBitmap();
    // The kept buffer already contains the cross, so uncovering the pane costs just one copy.
    if (m_stale || kept.size() != size()) {
        CWnd_Sectioning_Pane_Base::paintEvent(event);
        return;
    }
    CDC dc(*this);
    dc.BitBlt(0, 0, kept.width(), kept.height(), kept, 0, 0, SRCCOPY);
}

void CWnd_Sectioning_Pane::MoveCross() {
    const QImage& kept = m_buffer.GetBitmap();
    if (m_stale || kept.size() != size()) {
        Redraw();
        return;
    }
    // Qt allows painting on a widget only during its paint event, so a one-pixel image serves as
    // the target here. The buffer is released without a copy, and update queues the paint that
    // shows it.
    QImage probe(1, 1, QImage::Format_RGB32);
    CDC target(probe);
    CDC* dc = m_buffer.GetDC(target, width(), height(), COLORREF(-1));
    if (!dc)
        return;
    const POINT at = PositionToPixel(m_position);
    m_cross.SetRect(ClientRect());
    m_cross.Move(*dc, at.x, at.y);
    m_buffer.ReleaseDC();
    update();
}

void CWnd_Sectioning_Pane::MoveCursorTo(POINT point) {
    // Set before the handler runs: when the window calls SetPosition back on this pane, the normal
    // coordinate is unchanged and only the cross moves. A drag in the x-y pane changes x and y,
    // the normals of the other two sections, so those redraw.
    m_position = PixelToPosition(point);
    MoveCross();
    if (m_onCursor)
        m_onCursor(m_position);
}

void CWnd_Sectioning_Pane::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        m_dragging = true;
        const QPoint point = event->position().toPoint();
        MoveCursorTo(POINT{point.x(), point.y()});
    }
    QWidget::mousePressEvent(event);
}

void CWnd_Sectioning_Pane::mouseMoveEvent(QMouseEvent* event) {
    // If the release never reached the pane, the drag ends at the next move without the button.
    if (!(event->buttons() & Qt::LeftButton))
        m_dragging = false;
    else if (m_dragging) {
        const QPoint point = event->position().toPoint();
        MoveCursorTo(POINT{point.x(), point.y()});
    }
    QWidget::mouseMoveEvent(event);
}

void CWnd_Sectioning_Pane::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        m_dragging = false;
    QWidget::mouseReleaseEvent(event);
}

void CWnd_Sectioning_ColorCiew::SetPosition(const SectioningVector& index, bool redraw) {
    if (index == m_index)
        return;
    m_index = index;
    if (redraw) {
        Redraw();
        repaint();
    }
}

void CWnd_Sectioning_ColorCiew::OnDraw(CDC& dc) {
    SectioningRanges ranges{};
    bool stack = false;
    if (!IsSubImageListValid(ranges, stack)) {
        DrawNoImage(dc, L"No Image");
        return;
    }
    if (width() <= 0 || height() <= 0)
        return;
    BYTE red = 0, green = 0, blue = 0;
    // Start value and upper bound of the smallest sample; it stays 4095 if no channel can be read.
    m_smallest = 4095;
    for (const auto& record : *m_queue) {
        const CImageAnalyser analyser(record->subImage.get());
        SectioningRanges own{};
        int32_t format = 0;
        analyser.GetXYZRanges(own, 2);
        analyser.GetPixelFormatCode(format);
        uint64_t offset = 0;
        for (size_t axis = 0; axis < 3; ++axis) {
            const int32_t last = int32_t(own[axis].second) - 1;
            // Strides 3 and 1536 with the index (10.4, 2, 0) give 30 + 3072 = 3102 samples.
            offset += uint64_t(own[axis].first) * uint64_t(std::clamp(RoundAway(m_index[axis]), 0, last));
        }
        const int32_t bytes = format == 1 ? 1 : 2;
        VeskHeld<KetraVessamo::CVeskMemoryAccess> access(
            record->subImage->GetDataPointer(KetraVessamo::VeskFlushNone));
        // The whole sample must fit: sample 3102 of two bytes needs a size of at least 6206. A
        // channel that fails adds no colour.
        if (!access || (offset + 1) * uint64_t(bytes) > access->GetSize())
            continue;
        const BYTE* at = access->GetMemoryPtr() + offset * uint64_t(bytes);
        const int32_t sample = bytes == 1 ? *at : *reinterpret_cast<const uint16_t*>(at);
        m_smallest = std::min(m_smallest, sample);
        BYTE r = 0, g = 0, b = 0;
        if (record->table && record->table->GetEntryRGB(uint32_t(sample), r, g, b)) {
            // Bits are combined, not added: pure red and pure green give yellow, and two channels
            // of 128 stay at 128, so no component overflows.
            red |= r;
            green |= g;
            blue |= b;
        }
    }
    dc.FillSolidRect(RECT{0, 0, width(), height()}, RGB(red, green, blue));
}
