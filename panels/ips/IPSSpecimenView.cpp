/*
 * Draws the beam path in fixed pixel coordinates around kBeamX and lays child widgets, the
 * splitter label and two check boxes, over the drawing. OnCreate reads the stand type before it
 * builds the children, because the boxes' visibility depends on it, as do some of the painted
 * lines. The filter name is read afresh from the settings model on creation, after a menu choice
 * and when a wheel-turned message arrives. Detector heights are fetched from the parent panel
 * while painting, and the two join functions decide where their lines meet the beam.
 */
#include "panels/ips/IPSSpecimenView.h"

#include "panels/ips/FilterMenuItems.h"

#include "automation/ModelApplication.h"
#include "automation/hardware/ModelHardware.h"
#include "automation/hardware/ModelMicroscope.h"
#include "automation/hardware/ModelSettings.h"
#include "commands/cmd/OpticsCommands.h"
#include "devices/logical/LightPathMessages.h"
#include "foundation/gui/ControlId.h"
#include "foundation/gui/WinMgr.h"
#include "foundation/gui/WindowMessage.h"
#include "panels/core/IPSViewFaces.h"
#include "platform/UiHooks.h"
#include "platform/dc/DC.h"
#include "platform/classlib/RuntimeClass.h"
#include "shell/views/GuardedHandler.h"
#include "workspace/core/ColorFactory.h"
#include "workspace/core/DescriptorSurface.h"
#include "workspace/core/SurfaceData.h"

#include <QCheckBox>
#include <QLabel>
#include <QMouseEvent>
#include <algorithm>

IMPLEMENT_DYNCREATE(CIPSSpecimenView, CObject)

namespace {

const std::type_info* const kMessages[] = {&typeid(TM_HW_FilterWheelTurned)};
constexpr int kReturnY = 65, kSpecimenTop = 145, kReflectedDefault = 100, kTransmittedY = 200;
constexpr COLORREF kBeam = RGB(255, 255, 0), kSplitter = RGB(0, 240, 0), kSpecimen = RGB(150, 150, 150);

// The application, its hardware and the settings below it can each be null, so callers test the
// result before using it.
CModelHardware* HardwareModel() {
    const CModelApplication* app = CModelApplication::GetInstance();
    return app != nullptr ? app->GetHardware() : nullptr;
}

// The main frame's surface data, which keeps the shutter states; null without a workspace.
CSurfaceData* SurfaceData() {
    const CDescriptorSurface* surface = CDescriptorSurface::Get();
    return surface != nullptr ? surface->GetSurfaceData() : nullptr;
}

CModelSettings* Settings() {
    CModelHardware* hardware = HardwareModel();
    return hardware != nullptr ? hardware->GetSettings() : nullptr;
}

// Needs at least one point, since the first is read before the loop. The shape is left open unless
// the caller repeats the first point.
void Polyline(CDC& dc, std::initializer_list<POINT> points) {
    const POINT* first = points.begin();
    dc.MoveTo(first->x, first->y);
    for (const POINT* at = first + 1; at != points.end(); ++at)
        dc.LineTo(at->x, at->y);
}

// The left and top edges count as inside, the right and bottom do not, so an all-zero rectangle
// contains no point. That is how an empty m_filterRect turns off both the hand cursor and the
// menu.
bool Contains(const RECT& rect, QPoint point) {
    return point.x() >= rect.left && point.x() < rect.right && point.y() >= rect.top &&
           point.y() < rect.bottom;
}

} // namespace

// Subscribing here means a message may come before OnCreate has made the label;
// UpdateFilterLabel's null test covers that.
CIPSSpecimenView::CIPSSpecimenView() {
    SubscribeDecoupled(*this, kMessages);
}

CIPSSpecimenView::~CIPSSpecimenView() {
    UnsubscribeAll(*this, kMessages);
}

int CIPSSpecimenView::OnCreate() {
    CBaseDlgControl::OnCreate();
    SetOwnerWindow(this);
    // Without tracking, Qt sends move events only while a button is held, and the hand cursor
    // would not appear on hovering.
    setMouseTracking(true);
    Guarded([this] {
        // Without a microscope model the type stays -1, which hides the shutter boxes and leaves
        // out their lines.
        if (const CModelHardware* hardware = HardwareModel(); hardware != nullptr && hardware->GetMicroscope())
            m_standType = hardware->GetMicroscope()->GetStandType();
        // Must come before UpdateFilterLabel, which relies on m_hasSplitter and the label set
        // here.
        CreateSplitterLabel();
        CreateShutterBoxes();
        UpdateFilterLabel();
    });
    return 0;
}

// Both boxes are made on every stand and merely hidden where the type does not match, so
// OnShutterBox can read them without null tests.
void CIPSSpecimenView::CreateShutterBoxes() {
    const int x = kBeamX;
    const auto make = [this, x](const wchar_t* text, UINT id, int top) {
        auto* box = new QCheckBox(QString::fromWCharArray(text), this);
        SetDlgCtrlID(*box, id);
        // With kBeamX 100 a box spans x 46 to 112. Tops of 120 and 192 plus half the height of 16
        // give the middles 128 and 200, where DrawContent attaches the shutter lines.
        box->setGeometry(ToQRect(RECT{x - 54, top, x + 12, top + 16}));
        box->setFont(ToQFont(SmallBoldFont()));
        // The indicator close to its text, so that the name fits the box's width.
        box->setStyleSheet(QStringLiteral("QCheckBox { spacing: 1px; }"));
        // The clicked signal is not sent by setChecked, so restoring the stored states below does
        // not fire the automation event.
        connect(box, &QCheckBox::clicked, this, [this] { OnShutterBox(); });
        return box;
    };
    m_shutter1 = make(L"Shutter 1", kShutter1Id, 120);
    m_shutter2 = make(L"Shutter 2", kShutter2Id, 192);
    LONG shutter1 = 0, shutter2 = 0;
    if (const CSurfaceData* data = SurfaceData())
        data->GetShutterStates(shutter1, shutter2);
    m_shutter1->setChecked(shutter1 != 0);
    m_shutter2->setChecked(shutter2 != 0);
    const bool shown = m_standType == kShutterStandType;
    m_shutter1->setVisible(shown);
    m_shutter2->setVisible(shown);
}

// Null for any other id, and for both ids until OnCreate has run.
QCheckBox* CIPSSpecimenView::GetShutterBox(UINT id) const {
    return id == kShutter1Id ? m_shutter1 : id == kShutter2Id ? m_shutter2 : nullptr;
}

// Both states go out as a pair whichever box was clicked. The two receivers are tested separately,
// so a missing application does not keep the states from being stored.
void CIPSSpecimenView::OnShutterBox() {
    const LONG shutter1 = m_shutter1->isChecked() ? 1 : 0, shutter2 = m_shutter2->isChecked() ? 1 : 0;
    if (CModelApplication* app = CModelApplication::GetInstance())
        app->GetEvents().Fire_On4PIShutter(shutter1, shutter2);
    if (CSurfaceData* data = SurfaceData())
        data->SetShutterStates(shutter1, shutter2);
}

void CIPSSpecimenView::CreateSplitterLabel() {
    CModelHardware* hardware = HardwareModel();
    m_hasSplitter = hardware != nullptr && hardware->HasWelvar();
    const int x = kBeamX;
    // The clickable square, 75 to 120 across and 40 to 85 down, has the splitter's diagonal line
    // as its diagonal.
    m_filterRect = m_hasSplitter ? RECT{} : RECT{x - 25, 40, x + 20, 85};
    m_splitterLabel = new QLabel(m_hasSplitter ? QStringLiteral("WELVAR®") : QStringLiteral("-"), this);
    m_splitterLabel->setAlignment(Qt::AlignCenter);
    m_splitterLabel->setGeometry(ToQRect(RECT{x - 40, 90, x + 30, m_hasSplitter ? 105 : 120}));
    m_splitterLabel->setFont(Fonts().GetFontTahoma11()->GetQFont());
    m_splitterLabel->show();
}

void CIPSSpecimenView::UpdateFilterLabel() {
    if (m_hasSplitter || m_splitterLabel == nullptr)
        return;
    Guarded([this] {
        QString text = QStringLiteral("-");
        // Without settings or without the wheel the dash returns, so a name read earlier does not
        // linger.
        if (const CModelSettings* settings = Settings();
            settings != nullptr && settings->HasFilterWheel(kSplitterWheel))
            text = QString::fromStdWString(settings->GetFilterName(kSplitterWheel).Str());
        if (m_splitterLabel->text() != text)
            m_splitterLabel->setText(text);
    });
}

void CIPSSpecimenView::OnFilterCommand(UINT id) {
    ApplyFilterItem(*this, id);
    UpdateFilterLabel();
}

void CIPSSpecimenView::OnMessage(CLSubscriptive* message) {
    if (dynamic_cast<TM_HW_FilterWheelTurned*>(message) != nullptr)
        UpdateFilterLabel();
}

bool CIPSSpecimenView::event(QEvent* event) {
    if (AnswerSizeQuery(event, [](SIZEINFO& size) { size.szDesired = size.szMin = SIZE{kWidth, kHeight}; }))
        return true;
    if (const std::optional<UINT> item = TakeFilterItem(event)) {
        OnFilterCommand(*item);
        return true;
    }
    return CPanelView::event(event);
}

void CIPSSpecimenView::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (event->button() == Qt::LeftButton && Contains(m_filterRect, at)) {
        ShowFilterMenu(POINT{at.x(), at.y()}, kSplitterFilterId);
        return;
    }
    CPanelView::mousePressEvent(event);
}

void CIPSSpecimenView::mouseMoveEvent(QMouseEvent* event) {
    CPanelView::mouseMoveEvent(event);
    if (Contains(m_filterRect, event->position().toPoint()))
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
}

// The returning light is a vertical line from kReturnY (65) to kSpecimenTop (145), and the join
// should land on it. Views on both sides of 100 join at 100: {40, 160} gives 100. Otherwise the
// lowest view on screen is tried, then the highest: {120, 140} gives 140 and {130, 200} gives 130.
// If neither height is on the line, as with {20, 50}, the default 100 is used.
std::optional<int> CIPSSpecimenView::ReflectedJoin(const std::vector<LONG>& positions) {
    if (positions.empty())
        return std::nullopt;
    const auto [low, high] = std::minmax_element(positions.begin(), positions.end());
    const int min = int(*low), max = int(*high);
    if (min < kReflectedDefault && kReflectedDefault < max)
        return kReflectedDefault;
    if (kReturnY <= max && max <= kSpecimenTop)
        return max;
    if (kReturnY <= min && min <= kSpecimenTop)
        return min;
    return kReflectedDefault;
}

// Views on both sides of 200 join at 200, as {150, 250} does; when all lie below it, the nearest
// is taken, so {220, 260} gives 220.
std::optional<int> CIPSSpecimenView::TransmittedJoin(const std::vector<LONG>& positions) {
    if (positions.empty())
        return std::nullopt;
    const auto [low, high] = std::minmax_element(positions.begin(), positions.end());
    if (*low < kTransmittedY && kTransmittedY < *high)
        return kTransmittedY;
    if (*low > kTransmittedY)
        return int(*low);
    return std::nullopt;
}

void CIPSSpecimenView::DrawBackground(CDC& dc) {
    const COLORREF light = CColorFactory::kLightBackground;
    dc.SelectPen(LogPen{PS_SOLID, 1, light});
    dc.SelectBrush(LogBrush{false, light});
    dc.Rectangle(ClientRect());
}

void CIPSSpecimenView::DrawDetectorLines(CDC& dc, const std::vector<LONG>& positions, std::optional<int> join,
                                         int x, int turnUpTo) {
    if (positions.empty())
        return;
    const auto [low, high] = std::minmax_element(positions.begin(), positions.end());
    for (LONG y : positions)
        Polyline(dc, {{0, int(y)}, {5, int(y)}});
    // The collector reaches the joining line also when it lies beyond the views.
    int top = int(*low), bottom = int(*high);
    // For views at 20 and 50 with the join at 100, the collector is stretched from 20 down to 100.
    if (join) {
        top = std::min(top, *join);
        bottom = std::max(bottom, *join);
    }
    Polyline(dc, {{5, top}, {5, bottom}});
    if (!join)
        return;
    // A turnUpTo of 0 means the line ends at x; a positive one bends it there and runs it
    // vertically to that height.
    if (turnUpTo > 0)
        Polyline(dc, {{5, *join}, {x, *join}, {x, turnUpTo}});
    else
        Polyline(dc, {{5, *join}, {x, *join}});
    // The arrowhead's tip is at x 20, pointing left towards the detector views.
    Polyline(dc, {{30, *join - 6}, {20, *join}, {30, *join + 6}});
}

void CIPSSpecimenView::DrawContent(CDC& dc) {
    // Pens, brushes and text settings changed below are undone by the RestoreDC at the end, so an
    // early return in between would leave them set.
    const int saved = dc.SaveDC();
    const int x = kBeamX, right = ClientRect().right;
    dc.SelectPen(LogPen{PS_SOLID, 2, kBeam});
    Polyline(dc, {{x - 6, 20}, {x, 30}, {x + 6, 20}});
    Polyline(dc, {{x, 0}, {x, 60}, {x - 45, 60}, {x - 45, kSpecimenTop}});
    Polyline(dc, {{x - 50, kSpecimenTop}, {x - 50, kReturnY}, {right, kReturnY}});
    Polyline(dc, {{right - 15, 59}, {right - 5, kReturnY}, {right - 15, 71}});
    if (m_standType == kShutterStandType) {
        Polyline(dc, {{x + 14, 128}, {x + 25, 128}, {x + 25, kTransmittedY}, {x + 14, kTransmittedY}});
        Polyline(dc, {{x - 48, kTransmittedY}, {x - 48, 175}});
    }
    // Drawn after the beam so that the splitter lies on top of it.
    dc.SelectPen(LogPen{PS_SOLID, 2, kSplitter});
    Polyline(dc, {{x - 25, 85}, {x + 20, 40}});
    // Under a parent that is not a panel face the detector lines are left out and the rest is
    // still drawn.
    if (const auto* panel = dynamic_cast<const CIPSPanelFace*>(parentWidget())) {
        dc.SelectPen(LogPen{PS_SOLID, 2, kBeam});
        std::vector<LONG> reflected, transmitted;
        panel->GetReflectedDetectorPositions(reflected);
        panel->GetTransmittedDetectorPositions(transmitted);
        // x - 50 is the returning light's vertical line; the transmitted line turns up at x - 48
        // and stops at 175, just under the specimen's lower edge at 170.
        DrawDetectorLines(dc, reflected, ReflectedJoin(reflected), x - 50, 0);
        DrawDetectorLines(dc, transmitted, TransmittedJoin(transmitted), x - 48, 175);
    }
    dc.SelectPen(LogPen{PS_SOLID, 1, kSpecimen});
    dc.SelectBrush(LogBrush{false, kSpecimen});
    dc.Rectangle(RECT{12, 150, 92, 170});
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(RGB(0, 0, 0));
    dc.DrawText(L"Specimen", RECT{13, 151, 91, 169}, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    dc.RestoreDC(saved);
}
