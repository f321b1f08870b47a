#pragma once
// The panes of the sectioning window. The base holds the channel sub-images of the source and their
// tables; a section pane adds the cursor through which its section is cut and the geometry that maps
// the cursor to its pixels; the colour view shows the mixed channel colour of the voxel under the
// cursor. Section panes paint into an off-screen buffer that they keep, so that moving the cursor only
// restores and redraws the cursor lines on that buffer.

#include "foundation/gui/DisplayBuffer.h"
#include "imagemodel/NDImageCollection.h"
#include "viewer/sectioning/SectioningPaneCross.h"

#include <QWidget>
#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <utility>

class CNDLookUpTable;
class CNDMultiDimImage;

using SectioningVector = std::array<double, 3>;
using SectioningCounts = std::array<int32_t, 3>;
// (stride in samples, element count) along x, y and z.
using SectioningRanges = std::array<std::pair<uint32_t, uint32_t>, 3>;

class CWnd_Sectioning_Pane_Base : public QWidget {
public:
    // One shown channel: its spatial sub-image of the source, its table (owned by the window's table
    // collection) and the byte offset of the sub-image's samples in the source.
    struct SSubImageInfo {
        std::unique_ptr<CNDMultiDimImage> subImage;
        CNDLookUpTable* table = nullptr;
        int32_t byteOffset = 0;
    };
    using SSubImageInfoQue = std::deque<std::unique_ptr<SSubImageInfo>>;

    explicit CWnd_Sectioning_Pane_Base(QWidget* parent = nullptr);
    ~CWnd_Sectioning_Pane_Base() override;

    // The queue belongs to the window; null shows "No Image". Redraws at once.
    void SetImages(CNDMultiDimImage* source, const SSubImageInfoQue* queue);
    // Whether every channel has a valid grey sub-image of at least two spatial dimensions, all of the
    // same counts; the first one's ranges, and whether its z count is above 1.
    bool IsSubImageListValid(SectioningRanges& ranges, bool& stack) const;
    void DrawNoImage(CDC& dc, const std::wstring& text) const;
    // Draws the pane completely at the next paint.
    void Redraw();

protected:
    virtual void OnDraw(CDC& /*dc*/) {}
    void paintEvent(QPaintEvent* event) override;

    CNDMultiDimImage* m_source = nullptr;
    CNDImageCollection m_tables;
    CNDImageCollection m_subImages;
    const SSubImageInfoQue* m_queue = nullptr;
    bool m_stale = true;
};

class CWnd_Sectioning_Pane : public CWnd_Sectioning_Pane_Base {
public:
    // What a mouse press or drag in the pane asks the window to move the cursor to.
    using CursorHandler = std::function<void(const SectioningVector&)>;

    explicit CWnd_Sectioning_Pane(QWidget* parent = nullptr);

    // 0 x-y (normal z), 1 z-y (normal x), 2 x-z (normal y).
    void SetOrientation(int32_t orientation);
    int32_t GetOrientation() const { return m_orientation; }
    void SetGeometry(const SectioningVector& extents, const SectioningCounts& counts);
    // A new section (another place along the normal) with the flag redraws the pane; otherwise only the
    // cross moves.
    void SetPosition(const SectioningVector& position, bool redraw);
    const SectioningVector& GetPosition() const { return m_position; }
    SectioningVector PixelToPosition(POINT point) const;
    POINT PositionToPixel(const SectioningVector& position) const;
    void SetCursorHandler(CursorHandler handler) { m_onCursor = std::move(handler); }

protected:
    // Draws on the kept buffer and copies it to the pane.
    CDC* BeginBuffer(CDC& target, COLORREF background);
    void EndBuffer(CDC& target);
    RECT ClientRect() const { return RECT{0, 0, width(), height()}; }
    CSectioningPaneCross& Cross() { return m_cross; }

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

    SectioningVector m_position{};
    SectioningVector m_extents{1, 1, 1};
    SectioningCounts m_counts{1, 1, 1};
    int32_t m_normal = 2, m_horizontal = 0, m_vertical = 1;
    int32_t m_orientation = 0;

private:
    void MoveCursorTo(POINT point);
    void MoveCross();

    CSectioningPaneCross m_cross;
    CDisplayBuffer m_buffer;
    bool m_dragging = false;
    CursorHandler m_onCursor;
};

class CWnd_Sectioning_ColorCiew : public CWnd_Sectioning_Pane_Base {
public:
    using CWnd_Sectioning_Pane_Base::CWnd_Sectioning_Pane_Base;

    // In voxel indices; redraws with the flag when it moved.
    void SetPosition(const SectioningVector& index, bool redraw);
    int32_t GetSmallestSample() const { return m_smallest; }

protected:
    void OnDraw(CDC& dc) override;

private:
    SectioningVector m_index{};
    int32_t m_smallest = 4095;
};
