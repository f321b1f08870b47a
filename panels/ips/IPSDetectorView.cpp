/*
 * Shows one detection channel and keeps its widgets in step with the hardware. Nothing is built
 * until the first resize with a real size; from then on the stored selection marks the view as
 * built and carries the channel, the box, the label and the bar rectangle. User clicks travel
 * outwards to the signal or microscope model, while subscribed messages travel inwards and set the
 * widgets from the model's state. Model access runs mostly inside Guarded, and the models are
 * looked up anew on each use, so a missing one just ends the step.
 */
#include "panels/ips/IPSDetectorView.h"

#include "automation/ModelApplication.h"
#include "automation/hardware/ModelMicroscope.h"
#include "automation/hardware/ModelSignal.h"
#include "commands/cmd/ModelAccess.h"
#include "devices/logical/DetectionUnitMessages.h"
#include "devices/logical/Objective.h"
#include "devices/logical/StandMessages.h"
#include "foundation/gui/ControlId.h"
#include "foundation/gui/WinMgr.h"
#include "jobs/ModelScanner.h"
#include "panels/ips/BusyStateMessages.h"
#include "platform/classlib/RuntimeClass.h"
#include "scanning/configurators/LutConfigurator.h"
#include "scanning/engine/ScanEngineMessages.h"
#include "shell/views/GuardedHandler.h"
#include "workspace/core/ColorFactory.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMouseEvent>

IMPLEMENT_DYNCREATE(CIPSDetectorView, CObject)

namespace {

// Used for subscribing and unsubscribing alike, so both cover the same messages. A type added here
// also needs a branch in OnMessage, or its message has no effect.
const std::type_info* const kMessages[] = {&typeid(TM_HW_DetectionUnitActivate),
                                           &typeid(TM_SCN_ScanState),
                                           &typeid(TM_JobsFinished),
                                           &typeid(TM_SCN_LutChanged),
                                           &typeid(TM_HW_MicCS_SubModeChanged),
                                           &typeid(TM_HW_Objective),
                                           &typeid(TM_App_VirtualRealAccessChanged)};
constexpr COLORREF kFrame = RGB(200, 200, 200);
constexpr LONG kTransmittedDefaultSubMode = 100, kReflectedDefaultSubMode = 500;

// The microscope model when its stand offers contrast sub-modes.
CModelMicroscope* SubModeStand() {
    // Null stands both for no microscope and for a stand without sub-modes, so callers need a
    // single test.
    CModelMicroscope* microscope = command_models::FindMicroscope();
    return microscope != nullptr && microscope->HasContrastSubModes() ? microscope : nullptr;
}

bool IsHardwareBusy() {
    const CModelApplication* app = CModelApplication::GetInstance();
    return app != nullptr && app->IsHardwareBusy();
}

RECT Rect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    return RECT{left, top, right, bottom};
}

} // namespace

CIPSDetectorView::~CIPSDetectorView() {
    // A view of channel 0 did not subscribe, and neither did one whose OnCreate failed early.
    if (m_subscribed)
        UnsubscribeAll(*this, kMessages);
}

int CIPSDetectorView::OnCreate() {
    if (CBaseDlgControl::OnCreate() != 0)
        return -1;
    SetOwnerWindow(this);
    setMouseTracking(true);
    // The channel has to be set before OnCreate runs: a view that still has channel 0 here gets no
    // messages later.
    if (GetChannel() != 0) {
        SubscribeDecoupled(*this, kMessages);
        m_subscribed = true;
    }
    Guarded([this] {
        // The height must be known before the panel asks for the minimum size. The sub-mode list
        // occupies the strip from 25 to 5 pixels above the bottom: at height 90 that is 65 to 85,
        // just below the "Active" box, which ends at 63.
        if (SubModeStand() != nullptr)
            m_height = kHeightWithSubModes;
    });
    return 0;
}

void CIPSDetectorView::resizeEvent(QResizeEvent* event) {
    CPanelView::resizeEvent(event);
    // An existing selection means the controls are built, so later resizes leave them alone. If
    // the signal model or the channel was absent, no selection was added and the next resize tries
    // again.
    if (GetChannel() == 0 || GetSelection() != nullptr || width() <= 0 || height() <= 0)
        return;
    Guarded([this] {
        // The selection comes first: CreateSubModeList reads its "Active" box and gives up without
        // it.
        CreateSelection();
        CreateSubModeList();
        const CModelApplication* app = CModelApplication::GetInstance();
        // A view first sized during a running job starts locked; a later busy-state message
        // releases it.
        if (app != nullptr && app->IsBusy())
            EnableControls(false);
    });
}

void CIPSDetectorView::CreateSelection() {
    CModelSignal* signal = command_models::FindSignal();
    if (signal == nullptr || !IsChannelPresent(GetChannel()))
        return;
    const RECT client = ClientRect();
    // From here on GetSelection is no longer null, which stops resizeEvent from building a second
    // set of controls.
    CPMTSelection& selection = AddSelection();
    selection.m_channel = GetChannel();
    selection.m_barRect = Rect(client.left + 5, client.top + 21, client.right - 5, client.top + 43);
    const QFont small = ToQFont(SmallBoldFont());

    selection.m_label = new QLabel(QString::fromStdWString(ChannelLabel(*signal, GetChannel()).Str()), this);
    selection.m_label->setGeometry(
        ToQRect(Rect(client.left + 5, client.top + 3, client.right - 5, client.top + 18)));
    selection.m_label->setFont(small);
    selection.m_label->show();

    selection.m_active = new QCheckBox(QStringLiteral("Active"), this);
    SetDlgCtrlID(*selection.m_active, kActiveBoxId);
    selection.m_active->setGeometry(
        ToQRect(Rect(client.left + 5, client.top + 48, client.right - 5, client.top + 63)));
    selection.m_active->setFont(small);
    selection.m_active->setChecked(signal->IsDetectionUnitActive(GetChannel()));
    // clicked comes from the user only, not from setChecked, so setting the box from a message
    // does not switch the unit again.
    connect(selection.m_active, &QCheckBox::clicked, this, [this] { OnActiveClicked(); });
    selection.m_active->show();

    // Unlike a refresh, a channel without a LUT of its own shows the empty field.
    const CNDLUTDescription lut = ChannelLut(GetChannel(), false);
    if (!lut.GetName().IsEmpty())
        RedrawBar(selection, lut, 0);
}

void CIPSDetectorView::CreateSubModeList() {
    CModelMicroscope* stand = SubModeStand();
    CPMTSelection* selection = GetSelection();
    if (stand == nullptr || selection == nullptr)
        return;
    const RECT client = ClientRect();
    m_subModes = new QComboBox(this);
    SetDlgCtrlID(*m_subModes, kSubModeListId);
    m_subModes->setGeometry(
        ToQRect(Rect(client.left + 5, client.bottom - 25, client.right - 5, client.bottom - 5)));
    m_subModes->setFont(ToQFont(SmallBoldFont()));
    // Sub-modes can be chosen only while the unit is active; OnMessage keeps this up on each
    // activation change.
    m_subModes->setEnabled(selection->m_active->isChecked());
    // Sorted by name, each entry carrying its sub-mode's id.
    for (const MICROSCOPE_CS_MODES& mode : stand->GetContrastSubModes(IsTransmittedKind())) {
        const QString name = QString::fromStdWString(mode.shortName.Str());
        int at = 0;
        // Insertion sort: with "BF" and "PH" listed, "DIC" passes "BF", stops at "PH" and goes in
        // at index 1. The id travels as item data because the index says nothing about the
        // sub-mode.
        while (at < m_subModes->count() && m_subModes->itemText(at) < name)
            ++at;
        m_subModes->insertItem(at, name, QVariant::fromValue(int(mode.nSubMode)));
    }
    // Needed after filling, since a combo box selects its first item by itself when items are
    // inserted.
    SelectCurrentSubMode();
    connect(m_subModes, &QComboBox::activated, this, [this] { Guarded([this] { ApplySubMode(); }); });
    m_subModes->show();
}

void CIPSDetectorView::SelectCurrentSubMode() {
    CModelMicroscope* stand = SubModeStand();
    if (stand == nullptr || m_subModes == nullptr)
        return;
    // findData gives -1 for a sub-mode that is not listed, which leaves the list without a
    // selection instead of showing a wrong one.
    m_subModes->setCurrentIndex(m_subModes->findData(int(stand->GetContrastSubMode(IsTransmittedKind()))));
}

void CIPSDetectorView::ApplySubMode() {
    CModelMicroscope* stand = SubModeStand();
    if (stand != nullptr && m_subModes != nullptr && m_subModes->currentIndex() >= 0)
        stand->SetContrastSubMode(IsTransmittedKind(), m_subModes->currentData().toInt());
}

void CIPSDetectorView::EnsureSubMode() {
    Guarded([this] {
        CModelMicroscope* stand = SubModeStand();
        const bool transmitted = IsTransmittedKind();
        // Sub-mode 0 counts as none set. A sub-mode already chosen is kept, so reactivating the
        // channel does not undo the user's choice.
        if (stand != nullptr && stand->GetContrastSubMode(transmitted) == 0)
            stand->SetContrastSubMode(transmitted,
                                      transmitted ? kTransmittedDefaultSubMode : kReflectedDefaultSubMode);
    });
}

bool CIPSDetectorView::IsTransmittedKind() const {
    const CModelSignal* signal = command_models::FindSignal();
    return signal != nullptr && IsChannelPresent(GetChannel()) &&
           !signal->IsReflectedLightDetector(GetChannel());
}

void CIPSDetectorView::EnableControls(bool enable) {
    // Only the "Active" box is locked while busy; the sub-mode list follows the unit's activity
    // instead.
    if (CPMTSelection* selection = GetSelection();
        selection != nullptr && selection->m_active->isEnabled() != enable)
        selection->m_active->setEnabled(enable);
}

void CIPSDetectorView::OnActiveClicked() {
    CPMTSelection* selection = GetSelection();
    if (selection == nullptr || !IsChannelPresent(GetChannel()))
        return;
    Guarded([&] { FollowActiveBox(*selection); });
}

// The returns inside leave the lambda only. Branches are tried in order, so a message is handled
// by the first one that fits.
void CIPSDetectorView::OnMessage(CLSubscriptive* message) {
    CPMTSelection* selection = GetSelection();
    Guarded([&] {
        if (const auto* activation = dynamic_cast<TM_HW_DetectionUnitActivate*>(message)) {
            CModelSignal* signal = command_models::FindSignal();
            if (selection == nullptr || signal == nullptr || activation->GetChannel() != selection->m_channel)
                return;
            // The model is asked rather than the message, so the box shows the state as it is when
            // the message arrives.
            const bool active = signal->IsDetectionUnitActive(selection->m_channel);
            if (m_subModes != nullptr)
                m_subModes->setEnabled(active);
            if (selection->m_active->isChecked() != active)
                selection->m_active->setChecked(active);
            if (active)
                EnsureSubMode();
        } else if (MayChangeTheBusyState(message)) {
            EnableControls(!IsHardwareBusy());
        } else if (dynamic_cast<TM_SCN_LutChanged*>(message) != nullptr) {
            RefreshSelectionLut(selection);
        } else if (dynamic_cast<TM_HW_MicCS_SubModeChanged*>(message) != nullptr) {
            SelectCurrentSubMode();
        } else if (dynamic_cast<TM_App_VirtualRealAccessChanged*>(message) != nullptr) {
            // After a change of access other hardware may answer, so lock, box and sub-mode are
            // all read again.
            EnableControls(!IsHardwareBusy());
            if (CModelSignal* signal = command_models::FindSignal();
                signal != nullptr && selection != nullptr)
                selection->m_active->setChecked(signal->IsDetectionUnitActive(selection->m_channel));
            SelectCurrentSubMode();
        }
    });
}

BOOL CIPSDetectorView::OnNotify(WPARAM wParam, const NMHDR* header) {
    // Only notices the LUT menu does not claim go on to the base class.
    if (header != nullptr && OnLutMenuNotify(UINT(header->idFrom), header->code, GetSelection()))
        return TRUE;
    return CPanelView::OnNotify(wParam, header);
}

bool CIPSDetectorView::event(QEvent* event) {
    return AnswerSizeQuery(event,
                           [this](SIZEINFO& size) {
                               // Asked afresh for each query, so the height chosen in OnCreate
                               // counts.
                               size.szMin = SIZE{100, m_height};
                           }) ||
           CPanelView::event(event);
}

void CIPSDetectorView::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (event->button() == Qt::LeftButton)
        if (CPMTSelection* selection = SelectionWithLutAt(POINT{at.x(), at.y()}))
            OpenLutMenu(POINT{at.x(), at.y()}, selection);
    CPanelView::mouseReleaseEvent(event);
}

void CIPSDetectorView::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    // The hand cursor uses the same hit test as the click, so it appears just where a release
    // opens the LUT menu. It works without a pressed button because OnCreate turned mouse tracking
    // on.
    if (SelectionWithLutAt(POINT{at.x(), at.y()}) != nullptr)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
    CPanelView::mouseMoveEvent(event);
}

void CIPSDetectorView::DrawBackground(CDC& dc) {
    const COLORREF light = CColorFactory::kLightBackground;
    // Without a selection the border takes the background colour, so an empty view shows no frame.
    dc.SelectPen(LogPen{PS_SOLID, 1, GetSelection() != nullptr ? kFrame : light});
    dc.SelectBrush(LogBrush{false, light});
    dc.Rectangle(ClientRect());
}

void CIPSDetectorView::DrawContent(CDC& dc) {
    if (const CPMTSelection* selection = GetSelection()) {
        // Pen, brush and font changes made while drawing the bar are undone for whatever is drawn
        // next.
        const int saved = dc.SaveDC();
        DrawSelectionBar(dc, *selection);
        dc.RestoreDC(saved);
    }
}
