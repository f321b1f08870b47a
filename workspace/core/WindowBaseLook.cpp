/*
 * Paints the shared window background and content area, and settles the background colour of child
 * controls. Create supplies the texture and both colours that the drawing methods and ControlColor
 * use afterwards. ColourControl classifies a child, puts the colour question to the window through
 * a callback and applies the answer to the child's palette.
 */
#include "workspace/core/WindowBaseLook.h"

#include "controls/PressBtnCtrl.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>

// Check boxes and radio buttons are also QAbstractButtons, so the static test has to come before
// the button test; otherwise they would ask as buttons and get no light background.
int ControlColorKind(const QWidget& control) {
    if (qobject_cast<const QLabel*>(&control) || qobject_cast<const QCheckBox*>(&control) ||
        qobject_cast<const QRadioButton*>(&control) || qobject_cast<const QGroupBox*>(&control))
        return CTLCOLOR_STATIC;
    if (qobject_cast<const QLineEdit*>(&control) || qobject_cast<const QTextEdit*>(&control) ||
        qobject_cast<const QPlainTextEdit*>(&control))
        return CTLCOLOR_EDIT;
    if (qobject_cast<const QListView*>(&control))
        return CTLCOLOR_LISTBOX;
    if (qobject_cast<const QAbstractButton*>(&control))
        return CTLCOLOR_BTN;
    return CTLCOLOR_DLG;
}

bool CWindowBaseLook::Create(COLORREF lightBackground, COLORREF frameLine) {
    m_lightBackground = lightBackground;
    m_frameLine = frameLine;
    // The colours are already stored, so the content area and the static controls keep their look
    // when the texture fails to load.
    m_texture = LoadBitmapResource(kTextureId);
    return !m_texture.isNull();
}

void CWindowBaseLook::TileBackground(CDC& dc, const RECT& rect) const {
    const int32_t w = m_texture.width();
    const int32_t h = m_texture.height();
    // A null image has size 0, which would divide by zero below.
    if (w <= 0 || h <= 0)
        return;
    // The extra column covers the remainder: a width of 250 with a texture 100 wide gives 2 + 1 =
    // 3 columns, at 0, 100 and 200.
    const int32_t columns = (rect.right - rect.left) / w + 1;
    const int32_t rows = (rect.bottom - rect.top) / h + 1;
    for (int32_t i = 0; i < columns; ++i)
        for (int32_t j = 0; j < rows; ++j)
            DrawBitmap(dc, m_texture, i * w, j * h);
}

void CWindowBaseLook::DrawBitmap(CDC& dc, const QImage& bitmap, int32_t x, int32_t y) {
    dc.BitBlt(x, y, bitmap.width(), bitmap.height(), bitmap, 0, 0, SRCCOPY);
}

void CWindowBaseLook::DrawContentArea(CDC& dc, const RECT& rect, int32_t corner) const {
    const LogBrush oldBrush = dc.SelectBrush(LogBrush{false, m_lightBackground});
    const LogPen oldPen = dc.SelectPen(LogPen{PS_SOLID, 1, m_frameLine});
    dc.RoundRect(rect, POINT{corner, corner});
    // The caller's pen and brush go back into the context.
    dc.SelectPen(oldPen);
    dc.SelectBrush(oldBrush);
}

std::optional<COLORREF> CWindowBaseLook::ControlColor(int kind) const {
    // An empty answer differs from colour 0, which is black.
    if (kind != CTLCOLOR_STATIC)
        return std::nullopt;
    return m_lightBackground;
}

void CWindowBaseLook::ColourControl(QObject* child, const ControlColorQuestion& ask) {
    auto* control = qobject_cast<QWidget*>(child);
    // Children that are not widgets fail the cast, and windows of their own, such as dialogs, are
    // not coloured by their parent.
    if (!control || control->isWindow())
        return;
    const std::optional<COLORREF> color = ask(*control, ControlColorKind(*control));
    if (!color)
        return;
    control->setAutoFillBackground(false);
    QPalette palette = control->palette();
    palette.setColor(QPalette::Window, ToQColor(*color));
    control->setPalette(palette);
}
