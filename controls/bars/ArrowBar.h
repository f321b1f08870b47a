#pragma once
// The workflow bar of the main views: a row (or a column) of arrow-shaped tabs with captions, one of
// them selected. Hovering highlights an arrow, pressing shows it pressed, releasing over the same arrow
// selects it and tells the parent (WM_NOTIFY, code = the arrow's index). The painter holds the arrows
// and lays them out; each arrow keeps its colours and draws itself in one of four looks.

#include "foundation/gui/DisplayBuffer.h"

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The colours, pen and caption of one arrow.
class CLArrowColorTool {
public:
    enum Look { LookNormal, LookHover, LookSelected, LookPressed };

    virtual ~CLArrowColorTool() = default;

    // Style 0 is the coloured look, 1 the flat 3-D look.
    void SetStyle(int32_t style) { m_style = style; }
    void SetFont(std::optional<LogFont> font) { m_font = std::move(font); }
    void SetCaption(std::wstring caption) { m_caption = std::move(caption); }
    const std::wstring& GetCaption() const { return m_caption; }
    // Centred in the caption box, or centred on (x, y) at the baseline.
    void SetTextMode(bool centred, int32_t x, int32_t y);
    // A greyed arrow writes its caption and draws its edges in grey.
    void SetEnabled(bool enabled) { m_enabled = enabled; }

protected:
    void ChooseLook(Look look);

    bool m_enabled = true;
    bool m_centred = true;
    POINT m_textPos{0, 0};
    std::wstring m_caption;
    int32_t m_style = 0;
    int32_t m_edgeWidth = 1;
    std::optional<LogFont> m_font;
    COLORREF m_light = 0;
    COLORREF m_text = 0;
    COLORREF m_fill = 0;
    COLORREF m_dark = 0;
};

// An arrow points right in a row of arrows, down in a column.
class CLArrowX : public CLArrowColorTool {
public:
    explicit CLArrowX(bool horizontal = true) : m_horizontal(horizontal) {}
    void SetRect(const RECT& rect);
    const RECT& GetRect() const { return m_rect; }
    // Only the body between notch and tip counts.
    bool BodyContains(int32_t x, int32_t y) const;
    // The caption in the given character height when above 0, else in the font's own.
    void Draw(CDC& dc, Look look, int32_t textShift, int32_t captionPixels = 0);
    // The character height at which a caption wider than its box shows whole; 0 when it fits as it is.
    int32_t FittingCaptionPixels(CDC& dc, int32_t textShift) const;

private:
    // The point at the distance along the arrow's direction and across it.
    POINT At(int32_t along, int32_t across) const;
    RECT CaptionBox(int32_t textShift) const;

    bool m_horizontal;
    RECT m_rect{0, 0, 0, 0};
    // Half the extent across the arrow's direction.
    int32_t m_halfHeight = 0;
};

class CLArrowBarDrawStrategy {
public:
    virtual ~CLArrowBarDrawStrategy() = default;

    virtual void InsertArrow(int32_t index, const std::wstring& caption) = 0;
    virtual void RemoveArrow(int32_t index) = 0;
    virtual void DrawAll(CDC& dc, int32_t selected) = 0;
    virtual void DrawState(CDC& dc, int32_t selected, int32_t previous) = 0;
    virtual void DrawOne(CDC& dc, int32_t index, CLArrowColorTool::Look look) = 0;
    virtual void SetCaption(int32_t index, const std::wstring& caption) = 0;
    virtual void SetTextMode(int32_t index, bool centred, int32_t x, int32_t y) = 0;
    virtual void SetStyleAll(int32_t style) = 0;
    virtual void SetFontAll(const LogFont& font) = 0;
    // Greyed while the bar's window takes no input.
    virtual void SetEnabledAll(bool enabled) = 0;
    // The arrow whose body holds the point, -1 for none.
    virtual int32_t HitTest(int32_t x, int32_t y) const = 0;

    int32_t GetArrowCount() const { return m_count; }
    void SetClientRect(const RECT& rect) { m_client = rect; }
    void SetArrowsArea(const RECT& rect) { m_area = rect; }
    // The client rectangle's edge and its inside.
    void SetBackground(COLORREF edge, COLORREF fill) {
        m_background = edge;
        m_backgroundFill = fill;
    }
    void SetLayoutNumber(int32_t number) { m_layoutNumber = number; }
    void SetTextShift(int32_t shift) { m_textShift = shift; }
    void SetHover(bool hovering, int32_t state, int32_t previous);
    void SetStyle(int32_t style) { m_style = style; }
    // Set before the first arrow: the arrows follow each other downwards instead of to the right.
    void SetHorizontal(bool horizontal) { m_horizontal = horizontal; }
    bool IsHorizontal() const { return m_horizontal; }

protected:
    int32_t m_count = 0;
    bool m_horizontal = true;
    RECT m_client{0, 0, 0, 0};
    RECT m_area{0, 0, 0, 0};
    COLORREF m_background = 0;
    COLORREF m_backgroundFill = 0;
    int32_t m_layoutNumber = 10;
    int32_t m_textShift = 5;
    bool m_hovering = false;
    int32_t m_hoverState = 500;
    int32_t m_previousHoverState = 500;
    int32_t m_style = 0;
    bool m_enabled = true;
    std::optional<LogFont> m_font;
};

class CLArrowBarX : public CLArrowBarDrawStrategy {
public:
    void InsertArrow(int32_t index, const std::wstring& caption) override;
    void RemoveArrow(int32_t index) override;
    void DrawAll(CDC& dc, int32_t selected) override;
    void DrawState(CDC& dc, int32_t selected, int32_t previous) override;
    void DrawOne(CDC& dc, int32_t index, CLArrowColorTool::Look look) override;
    void SetCaption(int32_t index, const std::wstring& caption) override;
    void SetTextMode(int32_t index, bool centred, int32_t x, int32_t y) override;
    void SetStyleAll(int32_t style) override;
    void SetFontAll(const LogFont& font) override;
    void SetEnabledAll(bool enabled) override;
    int32_t HitTest(int32_t x, int32_t y) const override;

    const CLArrowX* Arrow(int32_t index) const;

private:
    bool IsIndex(int32_t index) const { return index >= 0 && index < m_count; }
    // The arrows fill the area exactly, each overlapping the next by a quarter of the height.
    void Layout();

    std::vector<std::unique_ptr<CLArrowX>> m_arrows;
};

class CLArrowBar : public QWidget {
public:
    static constexpr int32_t kNoHover = 500;

    CLArrowBar();
    ~CLArrowBar() override;

    void SetLayoutNumber(int32_t number) { m_layoutNumber = number; }
    void SetTextShift(int32_t shift) { m_textShift = shift; }
    // Orientation 1 lays the arrows out in a row, 0 in a column.
    bool Create(DWORD style, const RECT& rect, const RECT& arrowsArea, QWidget* parent, int orientation,
                UINT id);

    void InsertArrow(int32_t index, const std::wstring& caption);
    void RemoveArrow(int32_t index);
    int32_t GetArrowCount() const;
    void SetBackground(COLORREF color) { SetBackground(color, color); }
    // The colour of the edge around the arrows' background and of the background itself.
    void SetBackground(COLORREF edge, COLORREF fill);
    // Style 0 coloured, 1 flat 3-D, 2 selection changes only.
    void SetStyle(int32_t style);
    void SetFont(const LogFont& font);
    void SetSelected(int32_t index) { m_selected = index; }
    int32_t GetSelected() const { return m_selected; }
    // Told the index of the selected arrow clicked again, which tells the parent nothing: the selection
    // stays.
    void SetSelectedClickedNotice(std::function<void(int32_t index)> notice) {
        m_selectedClicked = std::move(notice);
    }
    const CLArrowBarX* Painter() const { return m_painter.get(); }
    // What the bar showed at its last paint.
    const QImage& Picture() const { return m_buffer.GetBitmap(); }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    enum PressPaint { PressPaintState = 0, PressPaintPressed = 1, PressPaintNormal = 2 };

    void RepaintNow();
    void OnFocusChange();
    void DrawItem(CDC& target);

    std::unique_ptr<CLArrowBarX> m_painter;
    UINT m_id = 0;
    int32_t m_selected = 0;
    int32_t m_previousSelected = 0;
    int32_t m_pressed = -1;
    bool m_fullRepaint = true;
    bool m_paintNeeded = true;
    bool m_buttonDown = false;
    int32_t m_pressPaint = PressPaintState;
    int32_t m_layoutNumber = 10;
    int32_t m_textShift = 5;
    int32_t m_hovered = 0;
    bool m_hovering = false;
    int32_t m_hoverState = kNoHover;
    int32_t m_previousHoverState = kNoHover;
    int32_t m_style = 0;
    std::optional<LogFont> m_font;
    CDisplayBuffer m_buffer;
    std::function<void(int32_t index)> m_selectedClicked;
};
