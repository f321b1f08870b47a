/*
 * Builds and paints the beam-path diagram and keeps its labels, boxes and bars in step with the
 * instrument model. Creation reads the channels present and makes the filter labels. The first
 * resize that finds a usable size and a channel then builds the bars and records their centres in
 * m_channelXs, from which PlaceElements derives label places and click rectangles. Painting,
 * clicks and the hand cursor share those rectangles, so an element whose rectangle is empty is
 * neither drawn nor clickable. Later changes arrive through OnMessage, which refreshes just the
 * part a message concerns.
 */
#include "panels/ips/IPSNormalView.h"

#include "panels/ips/BusyStateMessages.h"
#include "panels/ips/FilterMenuItems.h"

#include "automation/ModelApplication.h"
#include "automation/hardware/ModelHardware.h"
#include "automation/hardware/ModelSettings.h"
#include "automation/hardware/ModelSignal.h"
#include "commands/cmd/ModelAccess.h"
#include "commands/cmd/OpticsCommands.h"
#include "devices/framework/DeviceMessages.h"
#include "devices/logical/DetectionUnitMessages.h"
#include "devices/logical/LightPathMessages.h"
#include "foundation/gui/ControlId.h"
#include "foundation/gui/WinMgr.h"
#include "foundation/gui/WindowMessage.h"
#include "platform/UiHooks.h"
#include "platform/classlib/RuntimeClass.h"
#include "scanning/configurators/LutConfigurator.h"
#include "scanning/engine/ScanEngineMessages.h"
#include "shell/views/GuardedHandler.h"
#include "workspace/core/ColorFactory.h"

#include <QCheckBox>
#include <QLabel>
#include <QMouseEvent>

IMPLEMENT_DYNCREATE(CIPSNormalView, CObject)

const std::array<CIPSNormalView::SElement, 7> CIPSNormalView::kElements = {{
    {50, 1031, 2, 0, true, true},
    {60, 1032, 3, 1, true, true},
    {70, 1033, 4, 2, true, true},
    {80, 1034, 1, 0, false, true},
    {90, 1035, 2, 1, false, true},
    {100, 1036, 3, 2, false, true},
    {110, 1037, 4, 3, false, false},
}};

namespace {

// Constructor and destructor use this same list, so a type added here is subscribed and
// unsubscribed together; it still needs a branch in OnMessage.
const std::type_info* const kMessages[] = {&typeid(TM_HW_DetectionUnitActivate),
                                           &typeid(TM_HW_FilterSettingChanged),
                                           &typeid(TM_HW_FilterWheelTurned),
                                           &typeid(TM_SCN_ScanState),
                                           &typeid(TM_JobsFinished),
                                           &typeid(TM_SCN_LutChanged)};
// An element is 50 pixels wide around its channel's x. A mirror running from y 40 to y 90
// therefore slopes at 45 degrees, and its middle, y 65, lies on the beam at kBeamY.
constexpr int kHalfElement = 25, kFilterY = 150, kMirrorTop = 40, kMirrorBottom = 90;
constexpr int kBarTop = 237, kBarBottom = 259;
constexpr COLORREF kBeam = RGB(255, 255, 0), kElement = RGB(0, 240, 0), kFrame = RGB(200, 200, 200);
// Where each label stands before the diagram places it, in the order of the elements.
constexpr RECT kFirstLabelPlaces[] = {{27, 20, 97, 35},    {141, 20, 211, 35},   {255, 20, 325, 35},
                                      {63, 120, 133, 135}, {177, 120, 247, 135}, {291, 120, 361, 135},
                                      {0, 0, 0, 0}};

// Without an application object the hardware counts as idle, so newly built controls start
// enabled.
bool IsHardwareBusy() {
    const CModelApplication* app = CModelApplication::GetInstance();
    return app != nullptr && app->IsHardwareBusy();
}

// Null while the application, its hardware or the settings are missing, so the result must be
// tested before use.
CModelSettings* Settings() {
    const CModelApplication* app = CModelApplication::GetInstance();
    return app != nullptr && app->GetHardware() != nullptr ? app->GetHardware()->GetSettings() : nullptr;
}

// Empty without a signal model. The order of the channels matters: CreateSelections turns it into
// the order of the bars.
std::vector<LONG> DetectionChannels() {
    std::vector<LONG> channels;
    if (CModelSignal* signal = command_models::FindSignal())
        signal->GetDetectionUnitChannels(channels);
    return channels;
}

// The right and bottom edges lie outside, so the zero rectangle of an element that was not placed
// contains no point, not even (0, 0).
bool Contains(const RECT& rect, POINT point) {
    return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}

} // namespace

CIPSNormalView::CIPSNormalView() {
    SubscribeDecoupled(*this, kMessages);
}

CIPSNormalView::~CIPSNormalView() {
    UnsubscribeAll(*this, kMessages);
}

int CIPSNormalView::OnCreate() {
    CBaseDlgControl::OnCreate();
    SetOwnerWindow(this);
    // Qt reports moves without a pressed button only with tracking on; mouseMoveEvent needs them
    // for the hand cursor.
    setMouseTracking(true);
    // The order counts: the labels are made only for channels already flagged as present, and the
    // names are written only into labels that exist.
    Guarded([this] {
        ReadChannelsPresent();
        CreateFilterLabels();
        UpdateFilterNames();
    });
    return 0;
}

// Channels 1 to 4 set the flag at index channel - 1 and others are ignored, so channels 1, 3 and
// 12 give true, false, true, false.
void CIPSNormalView::ReadChannelsPresent() {
    m_hasChannel.fill(false);
    for (LONG channel : DetectionChannels())
        if (channel >= 1 && channel <= LONG(m_hasChannel.size()))
            m_hasChannel[size_t(channel - 1)] = true;
}

// Requires a channel from 1 to 4, as every entry of kElements has; a 0 would wrap round to a huge
// index.
bool CIPSNormalView::IsShown(const SElement& element) const {
    return m_hasChannel[size_t(element.channel - 1)];
}

void CIPSNormalView::CreateFilterLabels() {
    const QFont font = Fonts().GetFontTahoma11()->GetQFont();
    for (size_t index = 0; index < kElements.size(); ++index) {
        // The entry of a skipped element stays null, which is why users of m_filterLabels test it
        // first.
        if (!kElements[index].labelled || !IsShown(kElements[index]))
            continue;
        auto* label = new QLabel(QStringLiteral("-"), this);
        label->setAlignment(Qt::AlignCenter);
        label->setFont(font);
        label->setGeometry(ToQRect(kFirstLabelPlaces[index]));
        label->show();
        m_filterLabels[index] = label;
    }
}

// A label whose wheel the settings do not report keeps its text, which is the "-" from its
// creation if no name was ever found.
void CIPSNormalView::UpdateFilterNames() {
    const CModelSettings* settings = Settings();
    if (settings == nullptr)
        return;
    for (size_t index = 0; index < kElements.size(); ++index)
        if (m_filterLabels[index] != nullptr && settings->HasFilterWheel(kElements[index].wheel))
            m_filterLabels[index]->setText(
                QString::fromStdWString(settings->GetFilterName(kElements[index].wheel).Str()));
}

QLabel* CIPSNormalView::GetFilterLabel(LONG wheel) const {
    for (size_t index = 0; index < kElements.size(); ++index)
        if (kElements[index].wheel == wheel)
            return m_filterLabels[index];
    return nullptr;
}

RECT CIPSNormalView::GetClickRect(LONG wheel) const {
    for (size_t index = 0; index < kElements.size(); ++index)
        if (kElements[index].wheel == wheel)
            return m_clickRects[index];
    return RECT{};
}

void CIPSNormalView::resizeEvent(QResizeEvent* event) {
    CPanelView::resizeEvent(event);
    // The bars keep the places of the width they were built at.
    if (!GetSelections().empty() || width() <= 0 || height() <= 0)
        return;
    // CreateSelections must fill m_channelXs before PlaceElements reads it, and the boxes must
    // exist before they can be enabled. If no bar could be built, the selections stay empty and
    // the next resize tries again.
    Guarded([this] {
        CreateSelections();
        PlaceElements();
        EnableSelections(!IsHardwareBusy());
    });
}

void CIPSNormalView::CreateSelections() {
    CModelSignal* signal = command_models::FindSignal();
    if (signal == nullptr)
        return;
    // PlaceElements runs next and must judge the elements by the same channels as the bars built
    // here.
    ReadChannelsPresent();
    const std::vector<LONG> channels = DetectionChannels();
    const auto shown = std::count_if(channels.begin(), channels.end(),
                                     [](LONG channel) { return channel >= 1 && channel <= 10; });
    // Also keeps the division below from dividing by zero.
    if (shown == 0)
        return;
    // With a width of 500 and four channels each bar is 500 / 4 - 15 = 110 wide; the bars start at
    // x 10, 130, 250 and 370, and the last ends at 480.
    const int barWidth = width() / int(shown) - 15;
    const QFont small = ToQFont(SmallBoldFont());
    const QFont boxFont = Fonts().GetFontArial12()->GetQFont();
    // Every channel takes its slot, also one beyond 10 that gets no bar.
    for (size_t slot = 0; slot < channels.size(); ++slot) {
        const LONG channel = channels[slot];
        if (channel < 1 || channel > 10)
            continue;
        const int left = 10 + int(slot) * (barWidth + 10), right = left + barWidth;
        CPMTSelection& selection = AddSelection();
        selection.m_channel = channel;
        selection.m_barRect = RECT{left, kBarTop, right, kBarBottom};
        selection.m_label =
            new QLabel(QString::fromStdWString(signal->GetDetectionUnitName(channel).Str()), this);
        selection.m_label->setAlignment(Qt::AlignCenter);
        selection.m_label->setFont(small);
        selection.m_label->setGeometry(ToQRect(RECT{left, 220, right, 235}));
        selection.m_label->show();
        selection.m_active = new QCheckBox(QStringLiteral("Active"), this);
        SetDlgCtrlID(*selection.m_active, kActiveBoxId);
        selection.m_active->setFont(boxFont);
        selection.m_active->setGeometry(ToQRect(RECT{left, 264, right, 279}));
        selection.m_active->setChecked(signal->IsDetectionUnitActive(channel));
        // Qt emits clicked for the user's clicks but not for setChecked, so the update in
        // OnMessage does not come back here as a command.
        connect(selection.m_active, &QCheckBox::clicked, this, [this] { OnActiveClicked(); });
        selection.m_active->show();
        // One centre per selection, in the same order, because DrawContent uses one index for both
        // lists. A bar from 130 with a width of 110 gives 185.
        m_channelXs.push_back(left + barWidth / 2);
        // A channel without a LUT of its own shows the empty field.
        const CNDLUTDescription lut = ChannelLut(channel, false);
        if (!lut.GetName().IsEmpty())
            RedrawBar(selection, lut, 0);
    }
}

// An element needs its channel present and a bar at its selection index. With channels 1 and 2,
// mirror 50 and filter 80 stand at the first bar and filter 90 at the second; the other rectangles
// stay empty.
void CIPSNormalView::PlaceElements() {
    for (size_t index = 0; index < kElements.size(); ++index) {
        const SElement& element = kElements[index];
        if (!IsShown(element) || element.selection >= m_channelXs.size())
            continue;
        const int x = m_channelXs[element.selection];
        m_clickRects[index] = element.mirror
                                  ? RECT{x - kHalfElement, kMirrorTop, x + kHalfElement, kMirrorBottom}
                                  : RECT{x - kHalfElement, kFilterY - 20, x + kHalfElement, kFilterY + 20};
        if (QLabel* label = m_filterLabels[index])
            label->setGeometry(
                ToQRect(element.mirror ? RECT{x - 35, 20, x + 35, 35} : RECT{x + 5, 120, x + 70, 135}));
    }
    // DrawContent reads the rectangles just set, so the view has to be painted again.
    update();
}

// The result points into the static table and stays valid. Mirror and filter at one x do not
// compete for a click, as their areas span y 40 to 90 and 130 to 170.
const CIPSNormalView::SElement* CIPSNormalView::ElementAt(POINT point) const {
    for (size_t index = 0; index < kElements.size(); ++index)
        if (Contains(m_clickRects[index], point))
            return &kElements[index];
    return nullptr;
}

void CIPSNormalView::OnActiveClicked() {
    // Every box the user may have changed, each on its own.
    for (const auto& selection : GetSelections())
        Guarded([&] { FollowActiveBox(*selection); });
}

void CIPSNormalView::OnFilterCommand(UINT id) {
    ApplyFilterItem(*this, id);
    // The labels are read back from the settings, not derived from the item's id.
    UpdateFilterNames();
}

void CIPSNormalView::OnMessage(CLSubscriptive* message) {
    Guarded([&] {
        // The message only tells which channel to look at; the box takes its state from the signal
        // model.
        if (const auto* activation = dynamic_cast<TM_HW_DetectionUnitActivate*>(message)) {
            CModelSignal* signal = command_models::FindSignal();
            for (const auto& selection : GetSelections())
                if (signal != nullptr && selection->m_channel == activation->GetChannel())
                    selection->m_active->setChecked(signal->IsDetectionUnitActive(selection->m_channel));
        } else if (dynamic_cast<TM_HW_FilterSettingChanged*>(message) != nullptr ||
                   dynamic_cast<TM_HW_FilterWheelTurned*>(message) != nullptr) {
            UpdateFilterNames();
        } else if (MayChangeTheBusyState(message)) {
            // Without an application the controls are enabled.
            const CModelApplication* app = CModelApplication::GetInstance();
            EnableSelections(app == nullptr || !app->IsBusy());
        } else if (dynamic_cast<TM_SCN_LutChanged*>(message) != nullptr) {
            RefreshSelectionLuts();
        }
    });
}

BOOL CIPSNormalView::OnNotify(WPARAM wParam, const NMHDR* header) {
    // The notification does not name the bar, so the selection stored by mouseReleaseEvent is
    // passed along; it is null until a bar has been clicked.
    if (header != nullptr && OnLutMenuNotify(UINT(header->idFrom), header->code, m_lutMenuSelection))
        return TRUE;
    return CPanelView::OnNotify(wParam, header);
}

bool CIPSNormalView::event(QEvent* event) {
    // The diagram and its columns need their fixed places in full.
    if (AnswerSizeQuery(event, [](SIZEINFO& size) { size.szMin = SIZE{100, kMinimumHeight}; }))
        return true;
    if (const std::optional<UINT> item = TakeFilterItem(event)) {
        OnFilterCommand(*item);
        return true;
    }
    return CPanelView::event(event);
}

void CIPSNormalView::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    const POINT point{at.x(), at.y()};
    if (event->button() == Qt::LeftButton) {
        // Elements are tested before bars, and a click on one does not reach the base class.
        if (const SElement* element = ElementAt(point)) {
            Guarded([&] { ShowFilterMenu(point, element->controlId); });
            return;
        }
        if (CPMTSelection* selection = SelectionWithLutAt(point)) {
            // Stored before the menu opens, so that a notification sent meanwhile already finds
            // its bar.
            m_lutMenuSelection = selection;
            OpenLutMenu(point, selection);
        }
    }
    CPanelView::mouseReleaseEvent(event);
}

void CIPSNormalView::mouseMoveEvent(QMouseEvent* event) {
    CPanelView::mouseMoveEvent(event);
    const QPoint at = event->position().toPoint();
    const POINT point{at.x(), at.y()};
    // These are the tests of mouseReleaseEvent, so the hand appears where a left click opens a
    // menu.
    if (ElementAt(point) != nullptr || SelectionWithLutAt(point) != nullptr)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
}

void CIPSNormalView::DrawBackground(CDC& dc) {
    const COLORREF light = CColorFactory::kLightBackground;
    dc.SelectPen(LogPen{PS_SOLID, 1, light});
    dc.SelectBrush(LogBrush{false, light});
    dc.Rectangle(ClientRect());
}

void CIPSNormalView::DrawContent(CDC& dc) {
    // Paired with RestoreDC at the end, which gives the caller back its own pen and brush.
    const int saved = dc.SaveDC();
    for (size_t index = 0; index < GetSelections().size(); ++index) {
        const CPMTSelection& selection = *GetSelections()[index];
        const RECT& bar = selection.m_barRect;
        dc.SelectPen(LogPen{PS_SOLID, 1, kFrame});
        dc.SelectBrush(LogBrush{false, CColorFactory::kLightBackground});
        // The frame runs from y 217 to 284 and so encloses the name at 220, the bar and the box
        // that ends at 279, just within kMinimumHeight.
        dc.Rectangle(RECT{bar.left - 4, bar.top - 20, bar.right + 4, bar.bottom + 25});
        DrawSelectionBar(dc, selection);
        dc.SelectPen(LogPen{PS_SOLID, 2, kBeam});
        // The beam falls from y 65 to 215, two pixels above the frame.
        dc.MoveTo(m_channelXs[index], kBeamY);
        dc.LineTo(m_channelXs[index], bar.top - 22);
    }
    if (!m_channelXs.empty()) {
        dc.SelectPen(LogPen{PS_SOLID, 2, kBeam});
        dc.MoveTo(ClientRect().left, kBeamY);
        dc.LineTo(m_channelXs.back(), kBeamY);
    }
    // The elements come after the beam so that they lie on top of it.
    dc.SelectPen(LogPen{PS_SOLID, 2, kElement});
    for (size_t index = 0; index < kElements.size(); ++index) {
        const RECT& area = m_clickRects[index];
        if (area.right <= area.left)
            continue;
        // Undoes the subtraction in PlaceElements: a left edge of 160 gives back the centre 185.
        const int x = area.left + kHalfElement;
        if (kElements[index].mirror) {
            dc.MoveTo(x - kHalfElement, kMirrorTop);
            dc.LineTo(x + kHalfElement, kMirrorBottom);
        } else {
            dc.MoveTo(x - kHalfElement, kFilterY);
            dc.LineTo(x + kHalfElement, kFilterY);
        }
    }
    dc.RestoreDC(saved);
}
