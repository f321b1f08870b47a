/*
 * Shows a list of entries in a frameless window and holds the mouse until the user picks a row or
 * dismisses the list. Entries are added first; opening then measures them, places the window and
 * lays out one hit rectangle per entry, which the mouse handlers search. The outcome is posted to
 * the owner, and the window and its entries stay until DestroyWindow. The LUT variant reuses all
 * of this and replaces the row drawing, the buffering, the vertical placement and the reaction to
 * a lost mouse.
 */
#include "controls/bars/MenueControl.h"

#include "controls/bars/BarDrawing.h"
#include "controls/bars/BarMessages.h"
#include "controls/bars/GrabWatch.h"
#include "foundation/gui/DisplayBuffer.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>

namespace {

constexpr int32_t kBandWidth = 35;
constexpr int32_t kNarrowestText = 95;
constexpr int32_t kTextMargin = 50;
constexpr int32_t kAnchorGap = 5;
constexpr COLORREF kBlack = RGB(0, 0, 0);

// The area the screen's device context draws on: all screens together.
RECT VirtualDesktopRect() {
    // QRect's right and bottom are the last pixels inside, a RECT's lie one past them: a screen
    // 1920 wide at 0 has right() 1919 and gives 1920.
    const QRect area = QGuiApplication::primaryScreen()->virtualGeometry();
    return RECT{area.left(), area.top(), area.right() + 1, area.bottom() + 1};
}

} // namespace

CDisplayBuffer& SharedLutMenuBuffer() {
    static CDisplayBuffer buffer;
    return buffer;
}

CLMenueControl::CLMenueControl()
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint),
      m_colors(std::make_unique<CLMenuCtrlColors>()) {
    // Without tracking, Qt sends moves only while a button is down, and the highlight would not
    // follow the mouse.
    setMouseTracking(true);
}

// Defined here because the header only declares CGrabWatch, and deleting m_grabWatch needs the
// whole type.
CLMenueControl::~CLMenueControl() = default;

LogFont CLMenueControl::ListFont() {
    return LogFont{L"TAHOMA", -12, 700};
}

void CLMenueControl::AddItem(const std::wstring& text, UINT id) {
    auto entry = std::make_unique<CLMenuCtrlProp>();
    entry->text = text;
    entry->id = id;
    AddEntry(std::move(entry));
}

bool CLMenueControl::SetItemValue(UINT id, UINT value) {
    for (auto& entry : m_items) {
        if (entry->id == id) {
            entry->value = value;
            return true;
        }
    }
    return false;
}

UINT CLMenueControl::GetItemValue(UINT id) const {
    const CLMenuCtrlProp* entry = FindItem(id);
    return entry ? entry->value : 0;
}

std::wstring CLMenueControl::GetItemText(UINT id) const {
    const CLMenuCtrlProp* entry = FindItem(id);
    return entry ? entry->text : std::wstring();
}

// With duplicate ids the entry added first wins, here and in SetItemValue.
const CLMenuCtrlProp* CLMenueControl::FindItem(UINT id) const {
    for (const auto& entry : m_items)
        if (entry->id == id)
            return entry.get();
    return nullptr;
}

void CLMenueControl::SetColors(const CLMenuCtrlColors& colors) {
    if (!m_colors)
        m_colors = std::make_unique<CLMenuCtrlColors>();
    *m_colors = colors;
}

// Puts the list 5 pixels below the anchor, or above it when it would pass the desktop's bottom.
// For an anchor from 100 to 120 and three entries the height is 92 and the list spans 125 to 217;
// with the desktop ending at 200 it spans 3 to 95 instead.
RECT CLMenueControl::Placement(const RECT& anchor, int32_t width, bool keepInsideVertically) const {
    const int32_t height = int32_t(m_items.size()) * kItemHeight + 2;
    const RECT desktop = DesktopRectAt(POINT{anchor.left, anchor.top});
    const RECT clip = VirtualDesktopRect();
    RECT rect{anchor.left, anchor.bottom + kAnchorGap, anchor.left + width,
              anchor.bottom + kAnchorGap + height};
    // Keeps the width, so left must move before right is overwritten: 1900 to 2030 with a limit of
    // 1920 becomes 1790 to 1920.
    const auto shiftLeftTo = [&rect](int32_t right) {
        rect.left -= rect.right - right;
        rect.right = right;
    };
    if (rect.right > desktop.right && rect.left < desktop.right)
        shiftLeftTo(desktop.right);
    if (rect.right > clip.right)
        shiftLeftTo(clip.right);
    if (rect.bottom > desktop.bottom) {
        rect.bottom = anchor.top - kAnchorGap;
        rect.top = rect.bottom - height;
    }
    // Flipping above the anchor can push the top off the desktop, so the top is corrected first. A
    // list taller than the desktop keeps its top there and has its bottom cut to the desktop's.
    if (keepInsideVertically) {
        if (rect.top < desktop.top) {
            rect.top = desktop.top;
            rect.bottom = desktop.top + height;
        }
        if (rect.bottom > desktop.bottom) {
            rect.bottom = desktop.bottom;
            if (desktop.bottom - height > desktop.top)
                rect.top = desktop.bottom - height;
        }
    }
    return rect;
}

// Measures with the font that PaintList uses, or the width would not fit the drawn text. Nothing
// is drawn, so a 1 by 1 image is enough.
int32_t CLMenueControl::WidestText() const {
    QImage scratch(1, 1, QImage::Format_RGB32);
    CDC dc(scratch);
    dc.SelectFont(ListFont());
    int32_t widest = 0;
    for (const auto& entry : m_items)
        widest = std::max(widest, dc.GetTextExtent(entry->text).cx);
    return widest;
}

bool CLMenueControl::OpenPopup(QWidget* owner, const RECT& anchor, UINT popupId) {
    return OpenAt(owner, anchor, popupId, false);
}

bool CLMenueControl::OpenAt(QWidget* owner, const RECT& anchor, UINT popupId, bool keepInsideVertically) {
    QWidget* active = nullptr;
    if (m_restoreActive) {
        // Read before show(), which may change the active window; the same window is activated
        // again at the end.
        active = QApplication::activeWindow();
        SendMessage(active, WM_KEEP_CAPTION_ACTIVE, 0, 0);
    }
    if (m_items.empty())
        return false;
    m_owner = owner;
    m_popupId = popupId;
    const int32_t widest = WidestText();
    // A widest text of 94 pixels gives the standard 130, one of 95 gives 145.
    const int32_t width = widest >= kNarrowestText ? widest + kTextMargin : kListWidth;
    const RECT rect = Placement(anchor, width, keepInsideVertically);
    // Passing the flags keeps the list a window of its own; setParent without them would make it a
    // child inside the owner's window. Reparenting also moves the widget, so the geometry is set
    // afterwards.
    if (owner)
        setParent(owner->window(), windowFlags());
    setGeometry(ToQRect(rect));
    // m_rows runs parallel to m_items: an index found in one is used in the other.
    m_rows.clear();
    for (size_t i = 0; i < m_items.size(); ++i)
        m_rows.push_back(RECT{kBandWidth, int32_t(i) * kItemHeight, width, int32_t(i + 1) * kItemHeight});
    m_open = true;
    show();
    // Holding the mouse brings releases outside the list here too, which is how a click elsewhere
    // dismisses it.
    grabMouse();
    m_grabWatch = std::make_unique<CGrabWatch>(*this, [this] { OnCaptureTaken(); });
    if (m_restoreActive && active)
        active->activateWindow();
    return true;
}

// The watch stops before the mouse is released, so the release is not reported as a loss. m_open
// is cleared before hide(), so a deactivation caused by hiding posts nothing. The selection,
// colours and close code survive, so a list that is filled again must have its selection set anew.
void CLMenueControl::DestroyWindow() {
    StopGrabWatch();
    if (m_open && QWidget::mouseGrabber() == this)
        releaseMouse();
    m_open = false;
    hide();
    m_items.clear();
    m_rows.clear();
    m_hot = -1;
    m_pressed = -1;
}

// Posted rather than sent, so the mouse handler has finished with m_items before the owner
// destroys the list.
void CLMenueControl::PostNotification(UINT code) {
    PostNotify(m_owner, this, m_popupId, code);
}

void CLMenueControl::PaintList(CDC& dc) {
    const RECT client{0, 0, width(), height()};
    const CLMenuCtrlColors& colors = *m_colors;
    FramedFill(dc, client, colors.background, colors.border);
    FramedFill(dc, RECT{client.left + 1, client.top + 2, client.left + 32, client.bottom - 2},
               colors.leftBand, colors.leftBand);
    const int32_t textLeft = client.left + kBandWidth;
    for (size_t index = 0; index < m_items.size(); ++index) {
        const int32_t i = int32_t(index);
        const int32_t top = i * kItemHeight;
        const int32_t bottom = (i + 1) * kItemHeight;
        // A hot row is filled across the band as well; a plain row is filled from x 40 on, so the
        // band stays visible.
        const bool hot = i == m_hot;
        if (hot)
            FramedFill(dc, RECT{client.left + 2, top + 2, client.right - 2, bottom}, colors.hotFill,
                       colors.hotFrame);
        else
            FramedFill(dc, RECT{textLeft + 5, top + 2, client.right - 2, bottom}, colors.background,
                       colors.background);
        const CLMenuCtrlProp& entry = *m_items[index];
        // The picture comes before the text, which is written over it.
        DrawRowPicture(dc, entry, RECT{textLeft + 5, top + 4, client.right - 4, bottom - 2});
        if (i == m_curSel) {
            FramedFill(dc, RECT{client.left + 3, top + 3, client.left + 29, bottom - 1},
                       hot ? colors.checkFillHot : colors.checkFill, colors.hotFrame);
            // In row 0 the mark runs from (10, 15) down to (14, 19) and up to (21, 12), inside the
            // box just filled.
            dc.SelectPen(LogPen{PS_SOLID, 2, kBlack});
            dc.MoveTo(textLeft - 25, top + 15);
            dc.LineTo(textLeft - 21, top + 19);
            dc.LineTo(textLeft - 14, top + 12);
        }
        dc.SetBkMode(TRANSPARENT);
        dc.SelectFont(ListFont());
        // In row 0 the box spans -3 to 35, so the text centres on 16, the middle of the filled
        // part from 2 to 30.
        DrawRowText(dc, entry, RECT{textLeft, top - 3, client.right, bottom + 5}, hot);
    }
}

void CLMenueControl::DrawRowText(CDC& dc, const CLMenuCtrlProp& entry, const RECT& box, bool hot) {
    dc.SetTextColor(hot ? m_colors->hotText : m_colors->text);
    dc.DrawText(entry.text, box, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
}

void CLMenueControl::paintEvent(QPaintEvent*) {
    CDC dc(*this);
    PaintList(dc);
}

int32_t CLMenueControl::RowAt(const QPoint& point) const {
    for (size_t i = 0; i < m_rows.size(); ++i) {
        RECT row = m_rows[i];
        // Rows start at x 35 for the text; taking off 33 lets the band count from x 2.
        row.left -= 33;
        if (Inside(row, point))
            return int32_t(i);
    }
    return -1;
}

// Narrower than RowAt: row 0 takes presses between y 2 and 25, so near the line between two rows a
// row can be highlighted without being picked.
int32_t CLMenueControl::PressRowAt(const QPoint& point) const {
    for (size_t i = 0; i < m_rows.size(); ++i) {
        const RECT row = m_rows[i];
        if (Inside(RECT{row.left - 33, row.top + 2, row.right, row.bottom - 5}, point))
            return int32_t(i);
    }
    return -1;
}

void CLMenueControl::RepaintRow(int32_t row) {
    // The mouse handler passes -1 when the pointer is on no row or was on none before.
    if (row < 0 || size_t(row) >= m_rows.size())
        return;
    const RECT rect = m_rows[size_t(row)];
    repaint(QRect(rect.left - 33, rect.top, rect.right - rect.left + 33, rect.bottom - rect.top));
}

void CLMenueControl::mouseMoveEvent(QMouseEvent* event) {
    const int32_t row = RowAt(event->position().toPoint());
    if (row == m_hot)
        return;
    const int32_t previous = m_hot;
    // Set before both repaints, so the new row is drawn hot and the old one plain.
    m_hot = row;
    RepaintRow(row);
    RepaintRow(previous);
}

void CLMenueControl::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        m_pressed = PressRowAt(event->position().toPoint());
}

void CLMenueControl::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton && event->button() != Qt::RightButton)
        return;
    const QPoint point = event->position().toPoint();
    // Press and release must hit the same row. A plain list then posts the entry's id followed by
    // the close code from OnCaptureLost; the LUT list posts the id alone.
    if (m_pressed >= 0 && PressRowAt(point) == m_pressed) {
        PostNotification(m_items[size_t(m_pressed)]->id);
        ReleaseCapture();
        return;
    }
    m_pressed = -1;
    // A release inside that picks nothing leaves the list open and still holding the mouse.
    if (!rect().contains(point)) {
        ReleaseCapture();
        PostNotification(m_closeCode);
    }
}

void CLMenueControl::ReleaseCapture() {
    // Stopped first, so that giving up the mouse on purpose is not taken for a loss.
    StopGrabWatch();
    releaseMouse();
    OnCaptureLost();
}

// The mouse already belongs to another widget, so it is not released here.
void CLMenueControl::OnCaptureTaken() {
    StopGrabWatch();
    OnCaptureLost();
}

void CLMenueControl::StopGrabWatch() {
    CGrabWatch::Stop(m_grabWatch);
}

void CLMenueControl::OnCaptureLost() {
    PostNotification(m_closeCode);
}

void CLLutMenuCtrl::AddItem(const QImage* bitmap, const std::wstring& text, UINT id) {
    auto entry = std::make_unique<CLMenuCtrlProp>();
    entry->bitmap = bitmap;
    entry->text = text;
    entry->id = id;
    AddEntry(std::move(entry));
}

bool CLLutMenuCtrl::OpenPopup(QWidget* owner, const RECT& anchor, UINT popupId) {
    return OpenAt(owner, anchor, popupId, true);
}

void CLLutMenuCtrl::paintEvent(QPaintEvent*) {
    CDC target(*this);
    const RECT client{0, 0, width(), height()};
    CDisplayBuffer& buffer = SharedLutMenuBuffer();
    // Without a buffer context nothing is painted.
    if (CDC* dc = buffer.GetDC(target, client.right, client.bottom, COLORREF(-1))) {
        PaintList(*dc);
        buffer.Flush(target, client, true);
    }
}

void CLLutMenuCtrl::DrawRowPicture(CDC& dc, const CLMenuCtrlProp& entry, const RECT& row) {
    if (entry.bitmap && !entry.bitmap->isNull())
        dc.StretchBlt(row.left, row.top, row.right - row.left, row.bottom - row.top, *entry.bitmap, 0, 0,
                      entry.bitmap->width(), entry.bitmap->height(), SRCCOPY);
}

void CLLutMenuCtrl::DrawRowText(CDC& dc, const CLMenuCtrlProp& entry, const RECT& box, bool hot) {
    const CLMenuCtrlColors& colors = GetColors();
    // An entry without a bitmap stays black even when hot: OpenLutMenu sets both the hot fill and
    // the hot text to white, which would hide "More ...".
    dc.SetTextColor(!entry.bitmap ? kBlack : hot ? colors.hotText : colors.text);
    dc.DrawText(entry.text, box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}
