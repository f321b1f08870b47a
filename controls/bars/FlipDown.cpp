/*
 * Runs a field that shows one legend entry and lets another be picked. A left press sinks the
 * field and grabs the mouse; a release inside opens the list, whose WM_NOTIFY codes are either the
 * id of the chosen legend or the close code. The choice is stored at once but reported to the
 * parent when the list closes. Painting records whether a text had to be cut, and the next mouse
 * move reads that record to decide on the hover popup. The popup takes the mouse grab and hands a
 * left press back to the field.
 */
#include "controls/bars/FlipDown.h"

#include "controls/Button.h"
#include "controls/bars/BarDrawing.h"
#include "controls/bars/BarMessages.h"
#include "foundation/gui/ControlId.h"
#include "foundation/gui/DrawHelpers.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kGrey = RGB(128, 128, 128);
constexpr COLORREF kLightGrey = RGB(205, 205, 205);

LogFont ArialFont(int32_t weight) {
    return LogFont{L"Arial", -12, weight};
}

// The share is cut to whole pixels: 0.43 of 150 is 64.5 and gives 64.
int32_t Part(int32_t width, double share) {
    return int32_t(share * width);
}

RECT ScreenRectOf(const QWidget& widget) {
    const QPoint origin = widget.mapToGlobal(QPoint(0, 0));
    return RECT{origin.x(), origin.y(), origin.x() + widget.width(), origin.y() + widget.height()};
}

void PlaceAt(QWidget& window, const RECT& rect) {
    window.setGeometry(ToQRect(rect));
}

// Tells the active window to keep its active look while a pop-up appears; answers it, to activate again.
QWidget* KeepActiveWindowLook() {
    QWidget* active = QApplication::activeWindow();
    SendMessage(active, WM_KEEP_CAPTION_ACTIVE, 0, 0);
    return active;
}

void Reactivate(QWidget* window) {
    if (window)
        window->activateWindow();
}

// A one-pixel image is enough, as the extent depends on the font and not on the surface; this lets
// Layout() measure outside a paint event.
int32_t TextWidth(const LogFont& font, const std::wstring& text) {
    QImage scratch(1, 1, QImage::Format_RGB32);
    CDC dc(scratch);
    dc.SelectFont(font);
    return dc.GetTextExtent(text).cx;
}

void Line(CDC& dc, POINT from, POINT to) {
    dc.MoveTo(from.x, from.y);
    dc.LineTo(to.x, to.y);
}

} // namespace

CLFlipDrawStrategy::CLFlipDrawStrategy() : m_boldFont(ArialFont(700)), m_normalFont(ArialFont(400)) {}

std::wstring CLFlipDrawStrategy::Fit(CDC& dc, const std::wstring& text, int32_t width) {
    std::wstring fitted = text;
    // Widths are measured in the font selected in the dc, so the caller has to select it first, as
    // DrawColumn() does.
    while (!fitted.empty() && dc.GetTextExtent(fitted).cx > width)
        fitted.pop_back();
    if (fitted.size() == text.size())
        return fitted;
    // If "Temperature" fits up to "Temper", the result is "Temp..". With two or fewer characters
    // left, only the dots remain, and their own width is not checked against the column.
    fitted.resize(fitted.size() > 2 ? fitted.size() - 2 : 0);
    m_shortened = true;
    return fitted + L"..";
}

void CLFlipDrawStrategy::DrawFace(CDC& dc, const RECT& rect, bool pressed) {
    // The binding goes by the member order of RECT: left, top, right, bottom.
    const auto [l, t, r, b] = rect;
    if (!pressed) {
        FramedFill(dc, rect, m_background, m_outline);
        return;
    }
    FramedFill(dc, rect, GetSysColor(COLOR_BTNFACE), kBlack);
    // White lines at the bottom and right, then darker ones at the top and left, make the face
    // look sunken. The second set is drawn over the first where they meet.
    dc.SelectPen(LogPen{PS_SOLID, 1, kWhite});
    Line(dc, {l + 1, b - 2}, {r - 1, b - 2});
    Line(dc, {l + 2, b - 3}, {r - 1, b - 3});
    Line(dc, {r - 2, t + 1}, {r - 2, b - 3});
    Line(dc, {r - 3, t + 2}, {r - 3, b - 3});
    dc.SelectPen(LogPen{PS_SOLID, 1, GetSysColor(COLOR_APPWORKSPACE)});
    Line(dc, {l + 1, t + 1}, {r - 1, t + 1});
    Line(dc, {l + 1, t + 2}, {r - 2, t + 2});
    Line(dc, {l + 1, t + 3}, {r - 3, t + 3});
    Line(dc, {l + 1, t + 1}, {l + 1, b - 1});
    Line(dc, {l + 2, t + 1}, {l + 2, b - 2});
    Line(dc, {l + 3, t + 1}, {l + 3, b - 3});
}

void CLFlipDrawStrategy::DrawColumn(CDC& dc, const std::wstring& text, const LogFont& font, RECT column,
                                    UINT align) {
    dc.SelectFont(font);
    dc.DrawText(Fit(dc, text, column.right - column.left), column, align | DT_SINGLELINE | DT_VCENTER);
}

void CLFlipDrawStrategy::Draw(CDC& dc, const RECT& rect, bool pressed, bool showTexts, bool singleText,
                              bool threeColumns) {
    // Cleared for each drawing, so that the flag speaks of the latest one. A field drawn without
    // texts therefore never counts as shortened and opens no hover popup.
    m_shortened = false;
    DrawFace(dc, rect, pressed);
    if (!showTexts)
        return;
    const auto [l, t, r, b] = rect;
    const int32_t w = r - l;
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(kBlack);
    // A single text is the value, not the name, centred over the whole field in bold.
    if (singleText) {
        DrawColumn(dc, m_texts.value, m_boldFont, RECT{l + 2, t + 2, r - 2, b - 2}, DT_CENTER);
        return;
    }
    // In a field 200 wide starting at 0, the name ends at 86 and the value at 172. Less the
    // margins, the columns are 2 to 84, 88 to 170 and 174 to 198.
    const int32_t nameEnd = l + Part(w, 0.43);
    DrawColumn(dc, m_texts.name, m_boldFont, RECT{l + 2, t + 2, nameEnd - 2, b - 2}, DT_RIGHT);
    if (threeColumns) {
        const int32_t valueEnd = l + Part(w, 0.86);
        DrawColumn(dc, m_texts.value, m_normalFont, RECT{nameEnd + 2, t + 2, valueEnd - 2, b - 2}, DT_RIGHT);
        DrawColumn(dc, m_texts.unit, m_normalFont, RECT{valueEnd + 2, t + 2, r - 2, b - 2}, DT_LEFT);
    } else {
        // With two columns the value takes the rest of the field up to 10 pixels from the right
        // edge, and the unit is not drawn.
        DrawColumn(dc, m_texts.value, m_normalFont, RECT{nameEnd + 2, t + 2, r - 10, b - 2}, DT_RIGHT);
    }
}

CLFlipDownListBox::CLFlipDownListBox(QWidget* parent, UINT id) : QListWidget(parent), m_id(id) {
    SetDlgCtrlID(*this, id);
}

void CLFlipDownListBox::TellDone() {
    SendNotify(parentWidget(), this, m_id, kDoneCode);
}

void CLFlipDownListBox::focusOutEvent(QFocusEvent* event) {
    QListWidget::focusOutEvent(event);
    TellDone();
}

void CLFlipDownListBox::mouseReleaseEvent(QMouseEvent* event) {
    // The base class goes first, so that a change of row it makes is reported before the request
    // to close.
    QListWidget::mouseReleaseEvent(event);
    TellDone();
}

void CLFlipDownListBox::keyReleaseEvent(QKeyEvent* event) {
    QListWidget::keyReleaseEvent(event);
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Escape)
        TellDone();
}

CLFlipList::CLFlipList() : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint) {
    setAttribute(Qt::WA_ShowWithoutActivating, false);
}

bool CLFlipList::Create(QWidget* owner, const RECT& screenRect, UINT id) {
    m_owner = owner;
    m_id = id;
    // The active window is noted before show(), as it is the one to be activated again afterwards.
    QWidget* active = m_keepActive ? KeepActiveWindowLook() : nullptr;
    // Passing the flags again keeps this a top-level window; setParent() without them would make
    // it a child inside the owner's window.
    if (owner)
        setParent(owner->window(), windowFlags());
    PlaceAt(*this, screenRect);
    m_listBox = new CLFlipDownListBox(this, kListBoxId);
    // Sorting makes the row differ from the index in the legend list, which is why Fill() and
    // OnSelectionChange() match entries by text.
    m_listBox->setSortingEnabled(true);
    // Leaves 30 pixels under the list for the Close button.
    m_listBox->setGeometry(2, 2, width() - 4, height() - 32);
    Fill();
    show();
    m_listBox->setFocus(Qt::OtherFocusReason);
    if (m_keepActive)
        Reactivate(active);
    return true;
}

void CLFlipList::Fill() {
    if (!m_legends)
        return;
    std::wstring current;
    for (const CLLegendString& legend : *m_legends) {
        m_listBox->addItem(QString::fromStdWString(legend.text));
        // If several entries share the current id, the last of them decides which row is selected.
        if (legend.id == m_currentId)
            current = legend.text;
    }
    const auto matches = m_listBox->findItems(QString::fromStdWString(current), Qt::MatchExactly);
    if (!matches.isEmpty())
        m_listBox->setCurrentItem(matches.front());
    // Only the operator's changes of the selection count.
    connect(m_listBox, &QListWidget::currentRowChanged, this, [this] { OnSelectionChange(); });
}

void CLFlipList::OnSelectionChange() {
    const QListWidgetItem* item = m_listBox->currentItem();
    if (!item || !m_legends)
        return;
    const std::wstring text = item->text().toStdWString();
    for (const CLLegendString& legend : *m_legends) {
        // Of entries with equal texts the first one in the legend list is taken, whichever row was
        // picked.
        if (legend.text == text) {
            m_currentId = legend.id;
            // The id itself is the notification code, so no legend may use the close code as its
            // id; -1 is also taken, as the field reads it as no choice.
            NotifyOwner(UINT(legend.id));
            return;
        }
    }
}

void CLFlipList::NotifyOwner(UINT code) {
    SendNotify(m_owner, this, m_id, code);
}

bool CLFlipList::event(QEvent* event) {
    if (event->type() != CWindowMessageEvent::EventType())
        return QWidget::event(event);
    const auto& message = static_cast<CWindowMessageEvent&>(*event);
    if (message.Message() == WM_NOTIFY &&
        ParamPointer<const NMHDR>(message.LParam())->code == CLFlipDownListBox::kDoneCode)
        NotifyOwner(m_closeCode);
    // Window messages end here whether or not they were acted on.
    return true;
}

RECT CLFlipList::CloseButtonRect() const {
    // For a list 200 wide and 300 high this is 80, 265 to 199, 298.
    return RECT{width() - 120, height() - 35, width() - 1, height() - 2};
}

void CLFlipList::paintEvent(QPaintEvent*) {
    CDC dc(*this);
    FramedFill(dc, RECT{0, 0, width(), height()}, GetSysColor(COLOR_BTNFACE), kBlack);
    DrawCloseButton(dc);
}

void CLFlipList::DrawCloseButton(CDC& dc) {
    const RECT button = CloseButtonRect();
    const auto [l, t, r, b] = button;
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    FramedFill(dc, button, face, face);
    FramedFill(dc, RECT{l + 2, t + 4, r - 4, b - 2}, kWhite, kBlack);
    int32_t captionTop = t + 6;
    if (m_closePressedLook) {
        FramedFill(dc, RECT{l + 3, t + 5, r - 5, b - 3}, kWhite, kGrey);
        FramedFill(dc, RECT{l + 4, t + 6, r - 6, b - 4}, face, face);
        // The caption moves down by one pixel along with the pressed look.
        captionTop = t + 7;
    } else {
        dc.SelectPen(LogPen{PS_SOLID, 1, kGrey});
        Line(dc, {l + 4, b - 4}, {r - 6, b - 4});
        // Each bare LineTo() goes on from where the Line() before it ended, so these calls must
        // stay in order.
        dc.LineTo(r - 6, t + 5);
        dc.SelectPen(LogPen{PS_SOLID, 1, kWhite});
        Line(dc, {r - 6, t + 5}, {l + 3, t + 5});
        dc.LineTo(l + 3, b - 4);
        dc.SelectPen(LogPen{PS_SOLID, 1, kLightGrey});
        Line(dc, {r - 7, t + 6}, {l + 4, t + 6});
        dc.LineTo(l + 4, b - 4);
        FramedFill(dc, RECT{l + 5, t + 7, r - 6, b - 4}, face, face);
    }
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(kBlack);
    dc.DrawText(m_caption, RECT{l, captionTop, r, b}, DT_CENTER);
}

void CLFlipList::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && Inside(CloseButtonRect(), event->position().toPoint())) {
        m_closePressedLook = true;
        // This flag lasts until the release, while the pressed look follows the pointer: dragging
        // off the button raises it, dragging back sinks it again.
        m_closeDown = true;
        update();
    }
}

void CLFlipList::mouseMoveEvent(QMouseEvent* event) {
    if (!m_closeDown)
        return;
    const bool inside = Inside(CloseButtonRect(), event->position().toPoint());
    if (inside != m_closePressedLook) {
        m_closePressedLook = inside;
        update();
    }
}

void CLFlipList::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    // Read before the reset below. A release after the pointer was dragged off the button finds it
    // false and closes nothing.
    const bool close = m_closePressedLook;
    m_closeDown = false;
    m_closePressedLook = false;
    update();
    if (close)
        NotifyOwner(m_closeCode);
}

CLFlipPopup::CLFlipPopup() : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint) {
    setMouseTracking(true);
}

// Has to run before Create(), as the layout depends on these texts, fonts and flags. The texts are
// copied, so an open popup does not follow later changes in the field.
void CLFlipPopup::SetLook(const CLFlipDrawStrategy& painter, bool showTexts, bool singleText) {
    m_background = painter.GetBackground();
    m_texts = painter.Texts();
    m_boldFont = painter.BoldFont();
    m_normalFont = painter.NormalFont();
    m_showTexts = showTexts;
    m_singleText = singleText;
}

bool CLFlipPopup::Create(QWidget* owner, const RECT& fieldRect, UINT id) {
    m_owner = owner;
    m_id = id;
    QWidget* active = KeepActiveWindowLook();
    if (owner)
        setParent(owner->window(), windowFlags());
    Layout(fieldRect);
    PlaceAt(*this, m_windowRect);
    show();
    // Qt lets only a visible widget grab the mouse, hence after show(). With the grab, moves
    // outside the popup arrive here too, which is how leaving it is noticed.
    grabMouse();
    Reactivate(active);
    return true;
}

void CLFlipPopup::Layout(const RECT& field) {
    const auto [l, t, r, b] = field;
    const int32_t w = r - l;
    if (m_singleText) {
        m_windowRect = field;
        const int32_t valueWidth = TextWidth(m_boldFont, m_texts.value);
        if (valueWidth >= w - 4)
            m_windowRect.right = l + valueWidth;
        return;
    }
    // Each column holds at least its full text.
    const std::wstring* texts[3] = {&m_texts.name, &m_texts.value, &m_texts.unit};
    const double shares[3] = {0.43, 0.43, 0.14};
    int32_t start = l + 2;
    for (int i = 0; i < 3; ++i) {
        // With the field at 0 and 100 wide, the name column runs from 2 to 43. A name 60 wide
        // stretches it to 64, and the value column then starts at 68.
        int32_t end = start + Part(w, shares[i]) - 2;
        // All three are measured in bold, although value and unit are painted in the normal font;
        // this normally leaves those two some spare room.
        const int32_t needed = TextWidth(m_boldFont, *texts[i]);
        if (end - start < needed)
            end = start + needed + 2;
        m_columns[i] = RECT{start, t + 2, end, b - 2};
        start = end + 4;
    }
    m_windowRect = RECT{l, t, m_columns[2].right, b};
    const RECT desktop = DesktopRectAt(POINT{l, t});
    if (m_windowRect.right >= desktop.right) {
        // The popup then grows to the left instead: with its right edge at 1300 and the field's at
        // 1250, everything moves by 50 and the right edges meet. The columns are in screen
        // coordinates too and must move along.
        const int32_t shift = m_windowRect.right - r;
        m_windowRect.left -= shift;
        m_windowRect.right -= shift;
        for (RECT& column : m_columns) {
            column.left -= shift;
            column.right -= shift;
        }
    }
}

void CLFlipPopup::paintEvent(QPaintEvent*) {
    CDC dc(*this);
    const RECT client{0, 0, width(), height()};
    FramedFill(dc, client, m_background, kBlack);
    if (!m_showTexts)
        return;
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(kBlack);
    if (m_singleText) {
        dc.SelectFont(m_boldFont);
        dc.DrawText(m_texts.value, client, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        return;
    }
    // The columns were laid out in screen coordinates, while painting is relative to the popup:
    // with the popup at 500, a column starting at 502 is drawn from 2.
    const QPoint origin = mapToGlobal(QPoint(0, 0));
    const auto local = [&origin](RECT rect) {
        return RECT{rect.left - origin.x(), rect.top - origin.y(), rect.right - origin.x(),
                    rect.bottom - origin.y()};
    };
    dc.SelectFont(m_boldFont);
    dc.DrawText(m_texts.name, local(m_columns[0]), DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
    dc.SelectFont(m_normalFont);
    dc.DrawText(m_texts.value, local(m_columns[1]), DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
    dc.DrawText(m_texts.unit, local(m_columns[2]), DT_LEFT | DT_VCENTER | DT_SINGLELINE);
}

void CLFlipPopup::AskToClose() {
    // Gives up the grab before the field is told, so the mouse is free even if there is no owner
    // left to close the popup.
    releaseMouse();
    SendNotify(m_owner, this, m_id, CLFlipDown::kCloseCode);
}

void CLFlipPopup::mouseMoveEvent(QMouseEvent* event) {
    const QPoint global = event->globalPosition().toPoint();
    const POINT point{global.x(), global.y()};
    // An event at an unchanged position does not count as leaving, so a resting pointer does not
    // ask to close again.
    const bool moved = point.x != m_lastPoint.x || point.y != m_lastPoint.y;
    m_lastPoint = point;
    if (moved && !Inside(m_windowRect, global))
        AskToClose();
}

void CLFlipPopup::mousePressEvent(QMouseEvent* event) {
    // The field's own press handler grabs the mouse, so the popup must let go first.
    releaseMouse();
    if (!m_owner || event->button() != Qt::LeftButton)
        return;
    const QPoint global = event->globalPosition().toPoint();
    // The position is converted through the screen because the popup can be wider than the field
    // or shifted against it.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(m_owner->mapFromGlobal(global)), QPointF(global),
                      event->button(), event->buttons(), event->modifiers());
    // The field closes this popup while handling the press, but only schedules its deletion, so
    // the return into this method is still valid.
    QCoreApplication::sendEvent(m_owner, &press);
}

CLFlipDown::CLFlipDown() {
    // Qt then does not erase the widget before painting; paintEvent() has to cover the whole area,
    // which it does from the buffer.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, moves arrive only while a button is down and the hover popup would not
    // open.
    setMouseTracking(true);
}

CLFlipDown::~CLFlipDown() {
    // List and popup are children of the owner's window, not of this field, so they would outlive
    // it. If that window has already deleted them, the QPointers are null and nothing happens.
    delete m_list;
    delete m_popup;
}

bool CLFlipDown::Create(const RECT& rect, QWidget* parent, UINT id) {
    if (!parent)
        return false;
    if (!m_painter)
        m_painter = std::make_unique<CLFlipDrawStrategy>();
    setParent(parent);
    setGeometry(ToQRect(rect));
    // An id set before Create() was only stored, as TakeLegend() needs the painter; its name is
    // looked up now, provided the legend list is already set.
    const CLLegendString* legend = FindLegend(m_currentId);
    m_painter->Texts().name = legend ? legend->text : std::wstring();
    m_id = id;
    SetDlgCtrlID(*this, id);
    show();
    return true;
}

const CLLegendString* CLFlipDown::FindLegend(int32_t id) const {
    if (!m_legends)
        return nullptr;
    // The first entry with the id wins. The pointer leads into the owner's list and is good only
    // until that list changes.
    for (const CLLegendString& legend : *m_legends)
        if (legend.id == id)
            return &legend;
    return nullptr;
}

void CLFlipDown::TakeLegend(int32_t id) {
    if (!m_painter)
        return;
    const CLLegendString* legend = FindLegend(id);
    m_painter->Texts().name = legend ? legend->text : std::wstring();
    // An unknown id empties the name but leaves the layout flags of the entry before.
    if (legend) {
        m_showTexts = legend->showTexts;
        m_singleText = legend->singleText;
        m_threeColumns = legend->threeColumns;
    }
}

void CLFlipDown::SetCurrentId(int32_t id) {
    m_currentId = id;
    TakeLegend(id);
}

void CLFlipDown::SetValueText(const std::wstring& text) {
    // The painter is made in Create(), so a text set earlier is dropped. Nothing is repainted
    // here; the text appears with the next paint.
    if (m_painter)
        m_painter->Texts().value = text;
}

void CLFlipDown::SetUnitText(const std::wstring& text) {
    if (m_painter)
        m_painter->Texts().unit = text;
}

RECT CLFlipDown::ScreenRect() const {
    return ScreenRectOf(*this);
}

void CLFlipDown::paintEvent(QPaintEvent*) {
    CDC target(*this);
    target.SaveDC();
    const RECT client{0, 0, width(), height()};
    if (m_painter) {
        if (CDC* dc = m_buffer.GetDC(target, client.right, client.bottom, COLORREF(-1))) {
            // Drawn off screen and copied in one go, so that no half-painted field shows. If the
            // buffer gives no dc, the paint does nothing.
            m_painter->Draw(*dc, client, m_pressed, m_showTexts, m_singleText, m_threeColumns);
            m_buffer.Flush(target, client, true);
        }
    }
    target.RestoreDC(-1);
}

void CLFlipDown::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        // The parent expects its own coordinates: a click at (10, 20) in a field placed at (100,
        // 50) is sent as 110 in the low word and 70 in the high word.
        const QPoint point = mapToParent(event->position().toPoint());
        SendMessage(parentWidget(), WM_RBUTTONDOWN, 0, MAKELONG(WORD(point.x()), WORD(point.y())));
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    ClosePopup();
    m_pressed = true;
    update();
    // The grab brings the release here even when it happens outside the field, which is how a
    // press can be called off.
    grabMouse();
}

void CLFlipDown::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    releaseMouse();
    if (m_list || !m_pressed)
        return;
    // On this path the field stays pressed while the list is open; OnListNotify() raises it again
    // when the list closes.
    if (rect().contains(event->position().toPoint())) {
        OpenDropDown();
    } else {
        m_pressed = false;
        update();
    }
}

void CLFlipDown::OpenDropDown() {
    const RECT field = ScreenRect();
    RECT listRect{field.left, field.bottom, field.right, field.bottom + kListHeight};
    // On a desktop ending at 1080, a field whose bottom is at 800 would need 1100, so the list
    // opens above it.
    if (DesktopRectAt(POINT{field.left, field.top}).bottom <= field.bottom + kListHeight)
        listRect = RECT{field.left, field.top - kListHeight, field.right, field.top};
    m_list = new CLFlipList;
    // All settings come before Create(), which already fills the list and selects the current
    // entry.
    m_list->SetNotifyCode(kCloseCode);
    m_list->SetKeepActive(m_keepActive);
    m_list->SetLegendList(m_legends);
    m_list->SetCurrentId(m_currentId);
    m_list->Create(this, listRect, kListId);
}

void CLFlipDown::mouseMoveEvent(QMouseEvent* event) {
    // Opens one popup at a time, and none while the field is pressed or a drop-down is the active
    // window.
    if (!m_pressed && m_painter && m_painter->WereTextsShortened() && !m_popup &&
        !dynamic_cast<CLFlipList*>(QApplication::activeWindow()))
        OpenPopup();
    QWidget::mouseMoveEvent(event);
}

void CLFlipDown::OpenPopup() {
    m_popup = new CLFlipPopup;
    m_popup->SetLook(*m_painter, m_showTexts, m_singleText);
    m_popup->Create(this, ScreenRect(), kPopupId);
}

bool CLFlipDown::event(QEvent* event) {
    if (event->type() != CWindowMessageEvent::EventType())
        return QWidget::event(event);
    const auto& message = static_cast<CWindowMessageEvent&>(*event);
    if (message.Message() != WM_NOTIFY)
        return true;
    const NMHDR& header = *ParamPointer<const NMHDR>(message.LParam());
    if (header.idFrom == kListId)
        OnListNotify(header.code);
    else if (header.idFrom == kPopupId && header.code == kCloseCode) {
        ClosePopup();
        Unpress();
    }
    return true;
}

void CLFlipDown::OnListNotify(UINT code) {
    if (code != kCloseCode) {
        SetCurrentId(int32_t(code));
        // Kept apart from m_currentId, which SetCurrentId() also changes from outside, so that
        // only picks from the list are reported.
        m_selectedId = int32_t(code);
        return;
    }
    CloseList();
    // A list closed before any choice reports nothing.
    if (m_selectedId != m_lastReportedId && m_selectedId != -1) {
        // Noted before sending: closing the list can lead back into this method, and the outer
        // call must then find the choice already reported. Picking 7, closing, then opening and
        // picking 7 again reports it once.
        m_lastReportedId = m_selectedId;
        SendNotify(parentWidget(), this, m_id, UINT(m_selectedId));
    }
    Unpress();
}

void CLFlipDown::CloseList() {
    // Hiding takes the focus from the list, which then asks again to be closed.
    const QPointer<CLFlipList> list = m_list;
    // Cleared before hide(), so that the repeated request finds no list and returns at the check.
    m_list = nullptr;
    if (!list)
        return;
    list->hide();
    list->deleteLater();
}

void CLFlipDown::ClosePopup() {
    const QPointer<CLFlipPopup> popup = m_popup;
    // The member is cleared first here as well, and deletion is deferred because the popup may
    // still be inside its own mouse handler.
    m_popup = nullptr;
    if (!popup)
        return;
    popup->releaseMouse();
    popup->hide();
    popup->deleteLater();
}

void CLFlipDown::Unpress() {
    if (m_pressed) {
        m_pressed = false;
        update();
    }
}
