/*
 * Paints a small child window that in filter mode shows a framed filter picture with the filter's
 * name below, and otherwise just a plain background. SetFilterMode creates the label and the
 * clickable rectangle, and UpdateFilterName then fills in the name, also whenever a wheel-turned
 * message arrives. Mouse input is passed to the parent view: a click on the filter opens its menu
 * there, while outside filter mode the parent's value labels are tested instead.
 */
#include "panels/ips/WndAOTFFilterSettings.h"

#include "automation/ModelApplication.h"
#include "automation/hardware/ModelHardware.h"
#include "automation/hardware/ModelSettings.h"
#include "devices/logical/LightPathMessages.h"
#include "panels/core/PanelView.h"
#include "panels/ips/IPSLaserControlView.h"
#include "platform/classlib/RuntimeClass.h"
#include "platform/dc/DC.h"
#include "shell/views/GuardedHandler.h"
#include "workspace/core/ColorFactory.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

IMPLEMENT_DYNCREATE(CWndAOTFFilterSettings, CObject)

namespace {

const std::type_info* const kMessages[] = {&typeid(TM_HW_FilterWheelTurned)};
constexpr COLORREF kBackground = CColorFactory::kLightBackground;

const CModelSettings* SettingsModel() {
    const CModelApplication* app = CModelApplication::GetInstance();
    const CModelHardware* hardware = app != nullptr ? app->GetHardware() : nullptr;
    return hardware != nullptr ? hardware->GetSettings() : nullptr;
}

} // namespace

CWndAOTFFilterSettings::CWndAOTFFilterSettings()
    : m_filterBitmap(QStringLiteral(":/panels_ips/bitmaps/%1.xpm").arg(kFilterBitmapId)) {
    SetOwnerWindow(this);
    // A message may arrive before SetFilterMode has made the label, which is why UpdateFilterName
    // tests it for null.
    SubscribeDecoupled(*this, kMessages);
}

CWndAOTFFilterSettings::~CWndAOTFFilterSettings() {
    UnsubscribeAll(*this, kMessages);
}

CWndAOTFFilterSettings::SGeometry CWndAOTFFilterSettings::GeometryOf(const RECT& client) {
    // This is the client's horizontal middle. A width of 150 gives c = 50 + (100 - 50) / 2 = 75,
    // so the 70-wide frame runs from 30 to 100 and its twin, shifted by 2 right and down, from 32
    // to 102.
    const int32_t c = (client.left + 50) + ((client.right - 50) - (client.left + 50)) / 2;
    return SGeometry{RECT{c - 45, 30, c + 25, 86}, RECT{c - 43, 32, c + 27, 88}, RECT{c - 34, 34, c + 14, 82},
                     RECT{c - 45, 100, c + 25, 120}};
}

void CWndAOTFFilterSettings::SetFilterMode(bool filterMode) {
    m_filterMode = filterMode;
    // The label doubles as the mark that setup is done, so repeated calls change only the flag.
    if (!filterMode || m_nameLabel != nullptr)
        return;
    // The hit rectangle and the label's place are taken from the size at this moment, so the
    // window needs its size before filter mode is first switched on.
    const SGeometry geometry = GeometryOf(RECT{0, 0, width(), height()});
    m_filterRect = geometry.filter;
    m_nameLabel = new QLabel(QStringLiteral("-"), this);
    m_nameLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_nameLabel->setFont(ToQFont(SmallBoldFont()));
    m_nameLabel->setGeometry(ToQRect(geometry.label));
    m_nameLabel->show();
}

void CWndAOTFFilterSettings::UpdateFilterName() {
    if (m_nameLabel == nullptr)
        return;
    Guarded([this] {
        const CModelSettings* settings = SettingsModel();
        // Without settings or without the wheel, the name already shown stays.
        if (settings == nullptr || !settings->HasFilterWheel(m_filterWheelKind))
            return;
        const QString name = QString::fromStdWString(settings->GetFilterName(m_filterWheelKind).Str());
        if (name != m_nameLabel->text())
            m_nameLabel->setText(name);
    });
}

void CWndAOTFFilterSettings::OnMessage(CLSubscriptive* message) {
    if (dynamic_cast<TM_HW_FilterWheelTurned*>(message) != nullptr)
        UpdateFilterName();
}

void CWndAOTFFilterSettings::paintEvent(QPaintEvent*) {
    CDC dc(*static_cast<QPaintDevice*>(this));
    const RECT client{0, 0, width(), height()};
    dc.FillSolidRect(client, kBackground);
    if (!m_filterMode)
        return;
    const SGeometry geometry = GeometryOf(client);
    dc.SelectPen(LogPen{PS_SOLID, 1, RGB(0, 0, 0)});
    dc.SelectBrush(LogBrush{false, RGB(0, 0, 0)});
    // The black rectangle goes first; the filter's frame then covers all but a strip at the right
    // and bottom, which reads as a shadow.
    dc.Rectangle(geometry.shadow);
    dc.SelectBrush(LogBrush{false, kBackground});
    dc.Rectangle(geometry.filter);
    // White pixels of the picture show the background.
    QImage picture = m_filterBitmap.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if ((picture.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF)
                picture.setPixel(x, y, 0);
    dc.Painter().drawImage(QPoint(geometry.picture.left, geometry.picture.top), picture);
}

// The whole frame counts as the picture, not just the bitmap inside it.
bool CWndAOTFFilterSettings::InFilterPicture(const QPoint& point) const {
    return m_filterMode && ToQRect(m_filterRect).contains(point);
}

// Hovering passes open as false and a left click passes true, so one hit test serves both. It
// gives false in filter mode or under another kind of parent.
bool CWndAOTFFilterSettings::OnValueLabel(const QPoint& point, bool open) {
    auto* laserView = dynamic_cast<CIPSLaserControlView*>(parentWidget());
    return !m_filterMode && laserView != nullptr &&
           laserView->HitTestValueLabel(point.x(), point.y(), open, this);
}

void CWndAOTFFilterSettings::mouseMoveEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    if (InFilterPicture(point) || OnValueLabel(point, false))
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
    QWidget::mouseMoveEvent(event);
}

void CWndAOTFFilterSettings::mousePressEvent(QMouseEvent* event) {
    auto* view = dynamic_cast<CIPSBase*>(parentWidget());
    const QPoint point = event->position().toPoint();
    if (event->button() == Qt::LeftButton && view != nullptr && InFilterPicture(point)) {
        // The same screen point, in the view's coordinates.
        const QPoint inView = parentWidget()->mapFromGlobal(mapToGlobal(point));
        // The laser control view has its own excitation filter menu; other views get the general
        // one from CIPSBase.
        if (auto* laserView = dynamic_cast<CIPSLaserControlView*>(view))
            laserView->ShowExcitationFilterMenu(inView.x(), inView.y(), m_filterControlId);
        else
            view->ShowFilterMenu(POINT{inView.x(), inView.y()}, m_filterControlId);
        unsetCursor();
        return;
    }
    // A press that hit a value label ends here; the rest goes on to QWidget.
    if (event->button() == Qt::LeftButton && OnValueLabel(point, true))
        return;
    QWidget::mousePressEvent(event);
}
