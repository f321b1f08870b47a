/*
 * Shows one lookup table as an upright strip and lets the user choose another through a
 * right-click popup. The popup answers with window messages, which event passes to OnNotify; that
 * stores the choice, closes the popup, tells the parent and repaints. LUTStrip draws both the
 * control and the popup's pictures, which the control owns and must keep until the popup window is
 * gone.
 */
#include "Applications/core/App_SingleLUTWnd.h"

#include "automation/ModelApplication.h"
#include "controls/bars/LutMenu.h"
#include "dialogs/DlgLutSelect.h"
#include "foundation/gui/WindowMessage.h"
#include "imagemodel/DBLookUpTables.h"
#include "imagemodel/NDLookUpTable.h"
#include "store/client/VessamoClient.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int32_t kDisplayEntries = 65536;
constexpr int32_t kPictureEntries = 128;
constexpr QSize kPictureSize(80, 24);


} // namespace

QImage LUTStrip(const CNDLUTDescription& lut, int32_t entries, bool vertical) {
    // The catalogue's tables are images of the store: without its client there are none to draw.
    if (!KetraVessamo::CVessamoClient::GetInstance())
        return QImage();
    CDBLookUpTables* catalogue = CDBLookUpTables::GetInstance();
    // The reference is held only while the colours are read; once a table was obtained, it is
    // released below before the strip is returned.
    CNDLookUpTable* table = catalogue->AddLUTReference(lut, entries, false);
    if (!table)
        return QImage();
    const uint32_t count = table->GetEntryCount();
    QImage strip(vertical ? 1 : int(count), vertical ? int(count) : 1, QImage::Format_RGB32);
    for (uint32_t i = 0; i < count; ++i) {
        BYTE red = 0;
        BYTE green = 0;
        BYTE blue = 0;
        table->GetEntryRGB(i, red, green, blue);
        // Upright, the first entry at the bottom, where the value scale beside the bars starts.
        strip.setPixel(vertical ? 0 : int(i), vertical ? int(count - 1 - i) : 0, qRgb(red, green, blue));
    }
    catalogue->ReleaseLUTReference(table);
    return strip;
}

CApp_SingleLUTWnd::CApp_SingleLUTWnd(const CNDLUTDescription& lut, QWidget* parent)
    : QWidget(parent), m_lut(lut) {
    setObjectName(QString::number(kControlId));
}

CApp_SingleLUTWnd::~CApp_SingleLUTWnd() {
    ClosePopup();
}

void CApp_SingleLUTWnd::paintEvent(QPaintEvent*) {
    const QImage strip = LUTStrip(m_lut, kDisplayEntries, true);
    if (strip.isNull())
        return;
    QPainter painter(this);
    painter.drawImage(rect(), strip);
}

void CApp_SingleLUTWnd::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton)
        OpenPopup(POINT{event->position().toPoint().x(), event->position().toPoint().y()});
}

const QImage* CApp_SingleLUTWnd::AddPicture(const CNDLUTDescription& lut) {
    const QImage strip = LUTStrip(lut, kPictureEntries, false);
    // Each picture has its own allocation, so pointers already given to the popup stay valid when
    // the vector grows.
    m_pictures.push_back(std::make_unique<QImage>(strip.isNull() ? QImage(kPictureSize, QImage::Format_RGB32)
                                                                 : strip.scaled(kPictureSize)));
    return m_pictures.back().get();
}

void CApp_SingleLUTWnd::OpenPopup(POINT point) {
    // A popup still open goes first, together with its pictures, so m_pictures holds only those of
    // the new one.
    ClosePopup();
    m_popup = std::make_unique<CLLutMenuCtrl>();
    OpenLutMenu(
        *m_popup, *CDBLookUpTables::GetInstance(), m_lut.GetFullName(),
        [this](const CNDLUTDescription& lut) { return AddPicture(lut); }, [this] { return AddPicture(m_lut); },
        SLutMenuIds{kFirstLUTItem, kMoreItem, kCloseCode, kNotifyId}, this, point);
}

void CApp_SingleLUTWnd::ClosePopup() {
    if (m_popup) {
        m_popup->DestroyWindow();
        // The list's mouse watch goes only once the event loop runs again; the list must outlive it.
        m_popup.release()->deleteLater();
    }
    // The pictures go only after the popup window, which was given pointers to them.
    m_pictures.clear();
}

void CApp_SingleLUTWnd::OnNotify(UINT controlId, UINT code) {
    if (controlId != kNotifyId)
        return;
    bool changed = false;
    const CDBLookUpTables& catalogue = *CDBLookUpTables::GetInstance();
    if (code >= kFirstLUTItem && code <= kLastLUTItem) {
        const auto index = int32_t(code - kFirstLUTItem);
        // The id range alone does not bound the index by the catalogue, so an index past the last
        // table is ignored and the popup just closes.
        if (index < catalogue.GetLUTCount()) {
            m_lut = catalogue.GetLUTDescription(index);
            changed = true;
            CModelApplication::GetInstance()->UpdateGUI();
        }
    } else if (code == kMoreItem) {
        // The popup is gone before the modal dialog starts; the second ClosePopup below then finds
        // nothing to close.
        ClosePopup();
        CDlgLutSelect dialog(m_lut);
        if (dialog.DoModal() == IDOK) {
            m_lut = dialog.GetLUTDescription();
            changed = true;
        }
    }
    // Every code sent under kNotifyId ends here, so one that selects nothing still closes the
    // popup.
    ClosePopup();
    if (changed) {
        // m_lut already holds the new table at this point, so the control is up to date while the
        // parent handles the notification.
        SendNotify(parentWidget(), this, kNotifyId, kLUTChangedCode);
        repaint();
    }
}

bool CApp_SingleLUTWnd::event(QEvent* event) {
    if (event->type() != CWindowMessageEvent::EventType())
        return QWidget::event(event);
    const auto& message = static_cast<CWindowMessageEvent&>(*event);
    if (message.Message() == WM_NOTIFY) {
        const NMHDR& header = *ParamPointer<const NMHDR>(message.LParam());
        OnNotify(UINT(header.idFrom), header.code);
    }
    // Window messages of other kinds also count as handled with result TRUE and do not reach
    // QWidget::event.
    static_cast<CWindowMessageEvent&>(*event).SetResult(TRUE);
    return true;
}
