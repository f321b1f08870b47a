/*
 * Draws the spectrum with its bands and turns mouse, box and band actions into hardware commands.
 * OnCreate builds the child controls in a fixed order, because the channel list and wavelength
 * limits read for the range control then shape the axis, the stain boxes and finally the columns.
 * User actions leave as commands, while changes in the hardware come back through OnMessage, which
 * rereads the model and invalidates the areas concerned. Painting combines the state of the
 * controls with fresh reads from the model. Bands are numbered from 1 in the range control and in
 * commands, but from 0 in the vectors.
 */
#include "panels/ips/IPSMultibandView.h"

#include "automation/ModelApplication.h"
#include "automation/hardware/HardwareModelMessages.h"
#include "automation/hardware/ModelAotf.h"
#include "automation/hardware/ModelHardware.h"
#include "automation/hardware/ModelSignal.h"
#include "automation/hardware/ModelSpectrophotometer.h"
#include "commands/cmd/ModelAccess.h"
#include "commands/cmd/SpectrophotometerCommands.h"
#include "controls/ranges/MultiRangeCtrl.h"
#include "devices/framework/DeviceMessages.h"
#include "devices/logical/DetectionUnitMessages.h"
#include "devices/logical/SpectrophotometerUnit.h"
#include "devices/logical/Stain.h"
#include "foundation/gui/ControlId.h"
#include "foundation/gui/DrawHelpers.h"
#include "foundation/gui/WinMgr.h"
#include "foundation/gui/WindowMessage.h"
#include "jobs/ModelScanner.h"
#include "panels/ips/BusyStateMessages.h"
#include "platform/classlib/RuntimeClass.h"
#include "scanning/configurators/LutConfigurator.h"
#include "scanning/engine/ScanEngineMessages.h"
#include "shell/views/GuardedHandler.h"
#include "viewer/sectioning/SpectrumAxis.h"
#include "workspace/core/ColorFactory.h"
#include "workspace/core/MessageBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMouseEvent>
#include <cmath>

IMPLEMENT_DYNCREATE(CIPSMultibandView, CObject)

namespace {

// The constructor and destructor both pass this one list, so what is subscribed and what is
// unsubscribed stay in step. A branch added to OnMessage for a new type needs an entry here too.
const std::type_info* const kMessages[] = {&typeid(TM_HW_DetectionUnitActivate),
                                           &typeid(TM_HW_FilterSettingChanged),
                                           &typeid(TM_SCN_ScanState),
                                           &typeid(TM_JobsFinished),
                                           &typeid(TM_HW_SpectrophotometerChanged),
                                           &typeid(TM_SCN_LutChanged),
                                           &typeid(TM_App_StainsChanged),
                                           &typeid(TM_App_VirtualRealAccessChanged)};
constexpr const wchar_t* kConfigurationError =
    L"A configuration error occurred!\n\nThere is a different number of SP Units and Detection Units.";
constexpr const wchar_t* kNoStain = L"<None>";
// The band height equals the height of kSpectrumRect (120 - 30 = 90). DrawColourBand scales to the
// rectangle's height but copies kColourBandHeight rows, so the two must change together.
constexpr int kComboOffset = 35, kComboListHeight = 160, kColourBandWidth = 500, kColourBandHeight = 90;
constexpr int kVisibleAotf = 10, kUVAotf = 20, kMinimumHeight = 290;
constexpr COLORREF kFunnelGrey = RGB(170, 170, 170), kColumnFrame = RGB(200, 200, 200);

// With no application object the answer is false, so the selections are left enabled.
bool IsHardwareBusy() {
    const CModelApplication* app = CModelApplication::GetInstance();
    return app != nullptr && app->IsHardwareBusy();
}

// Looked up afresh at each call and not kept in a member. The result is null when the application,
// its hardware or the device is absent, so callers test it before use.
CModelSpectrophotometer* SpectrophotometerOfHardware() {
    const CModelApplication* app = CModelApplication::GetInstance();
    return app != nullptr && app->GetHardware() != nullptr ? app->GetHardware()->GetSpectrophotometer()
                                                           : nullptr;
}

// Right and bottom are exclusive as in Win32, which is why they come from width and height:
// QRect::right() would be one less. A box at (8, 215) sized 108 by 20 gives {8, 215, 116, 235}.
RECT WindowRect(const QWidget& window) {
    const QRect at = window.geometry();
    return RECT{at.left(), at.top(), at.left() + at.width(), at.top() + at.height()};
}

// The colour band of the visible light from 390 to 700 nm: dark, blue, cyan, green, yellow, red, dark.
QImage ColourBand() {
    // The position runs from 0 at the left edge to 1 at the right. Stops must be in ascending
    // order with no two equal, since the search walks them in turn and the mix divides by their
    // distance.
    struct Stop {
        double at;
        int red, green, blue;
    };
    constexpr Stop kStops[] = {{0.0, 0, 0, 0},      {0.12, 60, 0, 200}, {0.3, 0, 200, 230}, {0.45, 0, 210, 0},
                               {0.62, 240, 230, 0}, {0.85, 230, 0, 0},  {1.0, 40, 0, 0}};
    QImage band(kColourBandWidth, kColourBandHeight, QImage::Format_RGB32);
    for (int x = 0; x < kColourBandWidth; ++x) {
        // Dividing by width - 1 makes the last column land exactly on 1.0, the last stop.
        const double at = double(x) / (kColourBandWidth - 1);
        size_t stop = 1;
        // Finds the first stop at or beyond the position. Starting at 1 and ending at the last
        // index keeps both neighbours inside the table. Column 100 is at 0.2004, between the stops
        // 0.12 and 0.3, so part is about 0.447 and the colour becomes (33, 89, 213).
        while (stop + 1 < std::size(kStops) && kStops[stop].at < at)
            ++stop;
        const Stop& low = kStops[stop - 1];
        const Stop& high = kStops[stop];
        const double part = (at - low.at) / (high.at - low.at);
        const auto mix = [&](int a, int b) { return int(std::lround(a + (b - a) * part)); };
        const QRgb colour =
            qRgb(mix(low.red, high.red), mix(low.green, high.green), mix(low.blue, high.blue));
        for (int y = 0; y < kColourBandHeight; ++y)
            band.setPixel(x, y, colour);
    }
    return band;
}

} // namespace

CIPSMultibandView::CIPSMultibandView() {
    SubscribeDecoupled(*this, kMessages);
}

CIPSMultibandView::~CIPSMultibandView() {
    UnsubscribeAll(*this, kMessages);
}

int CIPSMultibandView::OnCreate() {
    if (CBaseDlgControl::OnCreate() != 0)
        return -1;
    // Computed once here, since DrawColourBand reads its pixels at every paint.
    m_spectrumBitmap = ColourBand();
    SetOwnerWindow(this);
    // Qt reports moves without a pressed button only when tracking is on, and mouseMoveEvent needs
    // them to show the hand cursor over a LUT bar.
    setMouseTracking(true);
    Guarded([this] {
        // Each step uses the results of the ones before: the axis needs the wavelength limits, the
        // boxes need the channel list, and the columns are placed by the geometry of the boxes.
        CreateRangeControl();
        CreateAxis();
        CreateStainCombos();
        CreateSelections();
        // Runs last because the selections must exist before they can be disabled. Later changes
        // of the busy state arrive through OnMessage.
        if (IsHardwareBusy())
            EnableSelections(false);
    });
    return 0;
}

void CIPSMultibandView::CreateRangeControl() {
    const CModelSpectrophotometer* spectrophotometer = SpectrophotometerOfHardware();
    if (spectrophotometer != nullptr) {
        m_bandChannels.clear();
        spectrophotometer->GetUnitChannels(m_bandChannels);
        // The limits are cut to whole nanometres. Without a spectrophotometer both stay 0 and the
        // channel list stays empty.
        m_minimum = int(spectrophotometer->GetWorldMin());
        m_maximum = int(spectrophotometer->GetWorldMax());
    }
    m_rangeCtrl = new CLMultiRangeCtrl;
    m_rangeCtrl->Create(this, kRangeRect, kRangeId);
    m_rangeCtrl->SetScale(m_minimum, m_maximum);
    m_rangeCtrl->SetUnit(L"nm");
    // The spectrophotometer is dereferenced only inside the loop, and the list has entries only if
    // the pointer was set above. Each band may at first span the whole scale; the call after the
    // loop then sets the real limits.
    for (size_t band = 0; band < m_bandChannels.size(); ++band)
        m_rangeCtrl->AddRange(int(band + 1), m_minimum, m_maximum,
                              int(spectrophotometer->GetWaveLengthMarginMin(m_bandChannels[band])));
    UpdateRangesFromHardware();
}

// Copies the model's ranges into the control, never the other way. The fractions are dropped, so
// 499.8 nm is shown as 499. It does nothing while either side is absent, so messages may call it
// at any time.
void CIPSMultibandView::UpdateRangesFromHardware() {
    CModelSpectrophotometer* spectrophotometer = SpectrophotometerOfHardware();
    if (m_rangeCtrl == nullptr || spectrophotometer == nullptr)
        return;
    for (size_t band = 0; band < m_bandChannels.size(); ++band) {
        double left = 0.0, right = 0.0;
        spectrophotometer->GetRange(EChannel(m_bandChannels[band]), &left, &right);
        m_rangeCtrl->SetRange(int(band + 1), int(left), int(right));
    }
    m_rangeCtrl->Validate();
}

void CIPSMultibandView::CreateAxis() {
    if (SpectrophotometerOfHardware() == nullptr)
        return;
    m_axis = new CSpectrumAxis;
    // The end is one past the maximum, which matches the span that WavelengthToX divides by.
    m_axis->SetRange(m_minimum, m_maximum + 1);
    m_axis->SetBackgroundColor(CColorFactory::kLightBackground);
    m_axis->Create(this, RECT{kSpectrumRect.left, 125, kRangeRect.right, kRangeRect.top + 1}, kAxisId);
}

void CIPSMultibandView::CreateStainCombos() {
    // Without spectral units there are no columns to divide the width into.
    if (m_bandChannels.empty())
        return;
    // Integer division shares the 467 pixels among the units. Four units give columns of 116
    // pixels, with boxes at x = 8, 124, 240 and 356, each 108 wide, at y = 160 + 35 + 20 = 215.
    const int width = (kRangeRect.right - kRangeRect.left) / int(m_bandChannels.size());
    const int top = kRangeRect.bottom + kComboOffset + 20;
    for (size_t box = 0; box < m_bandChannels.size(); ++box) {
        auto* combo = new QComboBox(this);
        SetDlgCtrlID(*combo, UINT(box));
        combo->setFont(QFont(QStringLiteral("Arial"), -1));
        combo->setGeometry(8 + int(box) * width, top, width - 8, 20);
        // The activated signal comes only from a choice by the user, so setting the index in
        // SelectCurrentStains sends no command back to the hardware.
        connect(combo, &QComboBox::activated, this, [this, box] { OnStainChange(box); });
        combo->show();
        m_stainCombos.push_back(combo);
    }
    FillStainCombos();
}

// Rebuilds every box from the model's stain list. Clearing loses the current choice and sorting
// moves the items, so the choice is restored by name only after both.
void CIPSMultibandView::FillStainCombos() {
    const CModelSpectrophotometer* spectrophotometer = SpectrophotometerOfHardware();
    std::vector<CStain*> stains;
    if (spectrophotometer != nullptr)
        spectrophotometer->GetStains(stains);
    for (QComboBox* combo : m_stainCombos) {
        combo->clear();
        // The null pointer marks the entry for no stain; OnStainChange and the searches by name
        // test for it.
        combo->addItem(QString::fromStdWString(kNoStain), QVariant::fromValue<void*>(nullptr));
        for (CStain* stain : stains)
            combo->addItem(QString::fromStdWString(stain->GetName().Str()),
                           QVariant::fromValue<void*>(stain));
        combo->model()->sort(0);
    }
    SelectCurrentStains();
}

// The items carry plain stain pointers that the view does not own. They are replaced when
// FillStainCombos runs again after a change of the stains.
const CStain* CIPSMultibandView::ItemStain(const QComboBox& box, int item) {
    return static_cast<const CStain*>(box.itemData(item).value<void*>());
}

// Takes the index from 0 and yields an empty name when the device is absent or the index is past
// the last band.
CString CIPSMultibandView::BandStainName(size_t band) const {
    const CModelSpectrophotometer* spectrophotometer = SpectrophotometerOfHardware();
    return spectrophotometer != nullptr && band < m_bandChannels.size()
               ? spectrophotometer->GetStainName(m_bandChannels[band])
               : CString();
}

void CIPSMultibandView::SelectCurrentStains() {
    for (size_t box = 0; box < m_stainCombos.size(); ++box) {
        QComboBox& combo = *m_stainCombos[box];
        // Index 0 is the fallback if no item carries the name of the band's stain.
        combo.setCurrentIndex(0);
        const CString name = BandStainName(box);
        for (int item = 0; item < combo.count(); ++item)
            if (const CStain* stain = ItemStain(combo, item); stain != nullptr && stain->GetName() == name) {
                combo.setCurrentIndex(item);
                break;
            }
    }
}

// Every detection channel must be accounted for by a spectral unit, a transmission channel or an
// external channel. Four units, one transmission and no external channel therefore require exactly
// five detection channels. A missing signal model counts as invalid.
bool CIPSMultibandView::IsConfigurationValid() const {
    CModelSignal* signal = command_models::FindSignal();
    if (signal == nullptr)
        return false;
    std::vector<LONG> channels;
    signal->GetDetectionUnitChannels(channels);
    return LONG(m_bandChannels.size()) + signal->GetTransmissionChannelCount() +
               signal->GetExternalChannelCount() ==
           LONG(channels.size());
}

void CIPSMultibandView::CreateSelections() {
    CModelSignal* signal = command_models::FindSignal();
    if (signal == nullptr)
        return;
    // A mismatch is reported once here and leaves the view without columns. The mouse handlers
    // repeat the test silently.
    if (!IsConfigurationValid()) {
        ShowMessageBox(kConfigurationError, L"", kConfigurationErrorStyle);
        return;
    }
    std::vector<LONG> channels;
    signal->GetDetectionUnitChannels(channels);
    const QFont small = ToQFont(SmallBoldFont());
    for (LONG channel : channels) {
        // Only channels of the bands, and only as many as there are columns.
        if (channel < 1 || channel > 10 || GetSelections().size() >= m_stainCombos.size())
            continue;
        // The number of selections so far is also the index of the next column, so this must be
        // read before AddSelection raises it.
        const RECT box = WindowRect(*m_stainCombos[GetSelections().size()]);
        CPMTSelection& selection = AddSelection();
        selection.m_channel = channel;
        // The column's parts hang from its stain box. A box {8, 215, 116, 235} gives the bar {9,
        // 239, 114, 261}, the label from y = 199 to 209 and the check box from 265 to 280.
        selection.m_barRect = RECT{box.left + 1, box.bottom + 4, box.right - 2, box.bottom + 26};
        selection.m_label = new QLabel(QString::fromStdWString(ChannelLabel(*signal, channel).Str()), this);
        selection.m_label->setAlignment(Qt::AlignCenter);
        selection.m_label->setFont(small);
        selection.m_label->setGeometry(ToQRect(RECT{box.left, box.bottom - 36, box.right, box.bottom - 26}));
        selection.m_label->show();
        selection.m_active = new QCheckBox(QStringLiteral("Active"), this);
        SetDlgCtrlID(*selection.m_active, kActiveBoxId);
        selection.m_active->setFont(small);
        selection.m_active->setGeometry(ToQRect(RECT{box.left, box.bottom + 30, box.right, box.bottom + 45}));
        selection.m_active->setChecked(signal->IsDetectionUnitActive(channel));
        // The handler keeps a reference to the selection long after this loop has ended, so the
        // object must stay at its address for as long as the box can be clicked. The clicked
        // signal is not sent by setChecked, so updates from the model do not come back as user
        // actions.
        connect(selection.m_active, &QCheckBox::clicked, this,
                [this, &selection] { OnActiveClicked(selection); });
        selection.m_active->show();
        const CNDLUTDescription lut = ChannelLut(channel, false);
        if (!lut.GetName().IsEmpty())
            RedrawBar(selection, lut, 0);
    }
}

void CIPSMultibandView::OnActiveClicked(CPMTSelection& selection) {
    Guarded([&] { FollowActiveBox(selection); });
    // DrawFunnels reads the box's check mark, so the strip is repainted after each click to add or
    // remove the band's funnel.
    InvalidateConnections();
}

void CIPSMultibandView::OnStainChange(size_t box) {
    if (box >= m_stainCombos.size())
        return;
    const QComboBox& combo = *m_stainCombos[box];
    const CStain* stain = ItemStain(combo, combo.currentIndex());
    Guarded([&] {
        // The command counts bands from 1. The entry without a stain is sent as "None", not as the
        // bracketed text shown in the list.
        ExecuteCommand(
            new CCmdSetStain(LONG(box + 1), stain != nullptr ? stain->GetName() : CString(L"None")));
    });
    InvalidateSpectrum();
}

void CIPSMultibandView::OnBandChange(int band, bool final) {
    int begin = 0, end = 0;
    if (m_rangeCtrl == nullptr || !m_rangeCtrl->GetRange(band, begin, end))
        return;
    // The funnel follows the band on every move, even if the number check below then stops the
    // command.
    InvalidateConnections();
    if (band < 1 || band > int(m_bandChannels.size()))
        return;
    auto* command = new CCmdSetMultiBandRange(band, double(begin), double(end));
    // A drag records one line, at its release.
    command->SetRecordMacro(final);
    Guarded([&] { ExecuteCommand(command); });
}

void CIPSMultibandView::InvalidateConnections() {
    update(ToQRect(kConnectionRect));
}

void CIPSMultibandView::InvalidateSpectrum() {
    // The area becomes {0, 8, 472, 120}, reaching into the strip above the colours where
    // DrawLaserLines writes the wavelengths.
    update(ToQRect(
        RECT{kSpectrumRect.left - 5, kSpectrumRect.top - 22, kSpectrumRect.right, kSpectrumRect.bottom}));
}

void CIPSMultibandView::UpdateActiveBoxes() {
    CModelSignal* signal = command_models::FindSignal();
    if (signal == nullptr)
        return;
    for (const auto& selection : GetSelections())
        selection->m_active->setChecked(signal->IsDetectionUnitActive(selection->m_channel));
    InvalidateConnections();
}

void CIPSMultibandView::OnMessage(CLSubscriptive* message) {
    Guarded([&] {
        // Only boxes of the reported channel are touched, and their state is read from the signal
        // model rather than from the message.
        if (const auto* activation = dynamic_cast<TM_HW_DetectionUnitActivate*>(message)) {
            CModelSignal* signal = command_models::FindSignal();
            for (const auto& selection : GetSelections())
                if (signal != nullptr && selection->m_channel == activation->GetChannel())
                    selection->m_active->setChecked(signal->IsDetectionUnitActive(selection->m_channel));
            InvalidateConnections();
        } else if (dynamic_cast<TM_HW_FilterSettingChanged*>(message) != nullptr) {
            // A new filter setting can move the bands and change their stains, so ranges, funnels,
            // box choices and curves are all refreshed.
            UpdateRangesFromHardware();
            InvalidateConnections();
            SelectCurrentStains();
            InvalidateSpectrum();
        } else if (MayChangeTheBusyState(message)) {
            // The order of the branches matters: a message accepted by MayChangeTheBusyState does
            // not reach the tests below. The state itself is queried anew, not taken from the
            // message.
            EnableSelections(!IsHardwareBusy());
        } else if (dynamic_cast<TM_HW_SpectrophotometerChanged*>(message) != nullptr) {
            UpdateRangesFromHardware();
            InvalidateConnections();
        } else if (dynamic_cast<TM_SCN_LutChanged*>(message) != nullptr) {
            RefreshSelectionLuts();
        } else if (dynamic_cast<TM_App_StainsChanged*>(message) != nullptr) {
            FillStainCombos();
            InvalidateSpectrum();
        } else if (dynamic_cast<TM_App_VirtualRealAccessChanged*>(message) != nullptr) {
            // A switch of the access can alter whatever was read from the model, so check boxes,
            // ranges and the enabled state are all read again.
            UpdateActiveBoxes();
            UpdateRangesFromHardware();
            EnableSelections(!IsHardwareBusy());
        }
    });
}

BOOL CIPSMultibandView::OnNotify(WPARAM wParam, const NMHDR* header) {
    // Uses the selection stored by mouseReleaseEvent, because the notification itself does not say
    // which bar the menu was opened for.
    if (header != nullptr && OnLutMenuNotify(UINT(header->idFrom), header->code, m_lutMenuSelection))
        return TRUE;
    return CPanelView::OnNotify(wParam, header);
}

bool CIPSMultibandView::event(QEvent* event) {
    // The bands and their columns need their fixed places in full.
    if (AnswerSizeQuery(event, [](SIZEINFO& size) {
            size.szMin = SIZE{kRangeRect.right + 5, kMinimumHeight};
        }))
        return true;
    if (event->type() == CWindowMessageEvent::EventType()) {
        auto& message = static_cast<CWindowMessageEvent&>(*event);
        // The range control names the band in the high word beside its own id.
        if (message.Message() == WM_COMMAND && LOWORD(DWORD(message.WParam())) == kRangeId) {
            // A move of band 2 arrives with WPARAM 2 * 65536 + 35214 = 166286, and LPARAM 980
            // marks the release. Only the release is recorded in the macro.
            OnBandChange(HIWORD(DWORD(message.WParam())), message.LParam() == LPARAM(kFinalBandMove));
            message.SetResult(0);
            return true;
        }
    }
    return CPanelView::event(event);
}

void CIPSMultibandView::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (event->button() == Qt::LeftButton && IsConfigurationValid())
        if (CPMTSelection* selection = SelectionWithLutAt(POINT{at.x(), at.y()})) {
            // Stored before the menu opens, so that OnNotify already finds the bar when the menu
            // reports a choice.
            m_lutMenuSelection = selection;
            OpenLutMenu(POINT{at.x(), at.y()}, selection);
        }
    CPanelView::mouseReleaseEvent(event);
}

void CIPSMultibandView::mouseMoveEvent(QMouseEvent* event) {
    CPanelView::mouseMoveEvent(event);
    const QPoint at = event->position().toPoint();
    if (IsConfigurationValid() && SelectionWithLutAt(POINT{at.x(), at.y()}) != nullptr)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
}

int CIPSMultibandView::WavelengthToX(double wavelength) const {
    const RECT& s = kSpectrumRect;
    // The added 1 also keeps the divisor from being zero when both limits are equal. With limits
    // of 400 and 800 nm, 600 nm gives 6 + int(200 * 465 / 401) = 237.
    const double span = double(m_maximum - m_minimum + 1);
    return (s.left + 1) + int((wavelength - m_minimum) * (s.right - s.left - 2) / span);
}

void CIPSMultibandView::DrawBackground(CDC& dc) {
    const COLORREF light = CColorFactory::kLightBackground;
    dc.SelectPen(LogPen{PS_SOLID, 1, light});
    dc.SelectBrush(LogBrush{false, light});
    dc.Rectangle(ClientRect());
}

void CIPSMultibandView::DrawContent(CDC& dc) {
    // The helpers select pens, brushes, fonts and text colours without putting the old ones back;
    // the matching restore at the end does it for all of them.
    const int saved = dc.SaveDC();
    DrawFunnels(dc);
    DrawColumns(dc);
    dc.SelectPen(LogPen{PS_SOLID, 1, RGB(0, 0, 0)});
    dc.SelectBrush(LogBrush{false, RGB(0, 0, 0)});
    // The black area is laid down before the colours and stays visible wherever they do not reach.
    // Labels, curves and laser lines must follow, or the fill would cover them.
    dc.Rectangle(RECT{kSpectrumRect.left, kSpectrumRect.top, kSpectrumRect.right, kSpectrumRect.bottom + 2});
    DrawColourBand(dc);
    DrawLabels(dc);
    DrawStainSpectra(dc);
    DrawLaserLines(dc);
    dc.RestoreDC(saved);
}

void CIPSMultibandView::DrawFunnels(CDC& dc) const {
    if (m_rangeCtrl == nullptr)
        return;
    dc.SelectPen(LogPen{PS_SOLID, 1, kFunnelGrey});
    dc.SelectBrush(LogBrush{false, kFunnelGrey});
    // Both counts bound the loop, since there may be fewer selections than bands, or none after a
    // configuration error. A selection is created only for an existing stain box, so the box index
    // is in range as well.
    for (size_t band = 0; band < m_bandChannels.size() && band < GetSelections().size(); ++band) {
        if (!GetSelections()[band]->m_active->isChecked())
            continue;
        const RECT range = m_rangeCtrl->GetRangeRect(int(band + 1));
        // The control reports the range relative to itself; adding its corner (5, 140) turns that
        // into coordinates of the view.
        const RECT at{range.left + kRangeRect.left, range.top + kRangeRect.top, range.right + kRangeRect.left,
                      range.bottom + kRangeRect.top};
        const RECT box = WindowRect(*m_stainCombos[band]);
        // The funnel joins the band's width at the top to the column's width at the bottom. The
        // right corners are moved in by 1 because the rectangles' right edges are exclusive.
        const POINT corners[] = {{at.left, at.bottom + 5},
                                 {at.right - 1, at.bottom + 5},
                                 {box.right - 1, box.top - 25},
                                 {box.left, box.top - 25}};
        dc.Polygon(corners, 4);
    }
}

void CIPSMultibandView::DrawColumns(CDC& dc) const {
    for (const auto& selection : GetSelections()) {
        const RECT& bar = selection->m_barRect;
        dc.SelectPen(LogPen{PS_SOLID, 1, kColumnFrame});
        dc.SelectBrush(LogBrush{false, CColorFactory::kLightBackground});
        dc.Rectangle(RECT{bar.left - 4, bar.top - 42, bar.right + 4, bar.bottom + 25});
        DrawSelectionBar(dc, *selection);
    }
}

void CIPSMultibandView::DrawColourBand(CDC& dc) const {
    if (m_axis == nullptr)
        return;
    // An axis that starts above 390 nm can give a negative position, which is raised to 0 so that
    // drawing begins at the spectrum's left edge.
    const int x390 = std::max(0, m_axis->ValueToX(390));
    const int x700 = m_axis->ValueToX(700);
    const int width = x700 - x390, height = kSpectrumRect.bottom - kSpectrumRect.top;
    if (width <= 0)
        return;
    uint8_t* sourceBits = nullptr;
    uint8_t* targetBits = nullptr;
    QImage source = CreateDIB24(&sourceBits, kColourBandWidth, kColourBandHeight);
    QImage target = CreateDIB24(&targetBits, width, height);
    if (sourceBits == nullptr || targetBits == nullptr)
        return;
    const int stride = source.bytesPerLine();
    for (int y = 0; y < kColourBandHeight; ++y)
        for (int x = 0; x < kColourBandWidth; ++x) {
            const QRgb pixel = m_spectrumBitmap.pixel(x, y);
            // Rows are addressed through the stride because they may be padded, and each pixel
            // takes three bytes in the order blue, green, red.
            uint8_t* at = sourceBits + y * stride + x * 3;
            at[0] = uint8_t(qBlue(pixel));
            at[1] = uint8_t(qGreen(pixel));
            at[2] = uint8_t(qRed(pixel));
        }
    ResampleRGB24(kColourBandWidth, kColourBandHeight, width, height, sourceBits, targetBits);
    // Only the copied width is cut at the right edge; the image keeps its full scale, so the
    // colours do not shift. With x390 = 20 and x700 = 500 the image is 480 wide and 447 pixels of
    // it are shown.
    const int shown = kSpectrumRect.left + x700 > kSpectrumRect.right
                          ? kSpectrumRect.right - kSpectrumRect.left - x390
                          : width;
    dc.BitBlt(kSpectrumRect.left + x390, kSpectrumRect.top + 1, shown, kColourBandHeight, target, 0, 0,
              SRCCOPY);
}

void CIPSMultibandView::DrawLabels(CDC& dc) const {
    if (m_axis == nullptr)
        return;
    std::vector<HundredPoint> ticks;
    m_axis->GetLabels(ticks);
    if (ticks.empty())
        return;
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(RGB(255, 255, 255));
    dc.SelectFont(SmallBoldFont());
    const RECT axis = WindowRect(*m_axis);
    constexpr UINT kCentred = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
    const int y0 = ticks.front().y;
    dc.DrawText(L"[nm]", RECT{axis.left + 2, axis.top + y0 - 22, axis.left + 27, axis.top + y0 - 2},
                kCentred);
    for (const HundredPoint& tick : ticks) {
        const RECT box{axis.left + tick.x - 14, axis.top + tick.y - 22, axis.left + tick.x + 16,
                       axis.top + tick.y - 2};
        // Ticks less than 36 pixels from the axis start are left out to make room for the unit
        // text.
        if (box.left < axis.left + 22)
            continue;
        // The first label that would cross the right edge is pushed back inside, and the loop ends
        // there. This relies on the ticks coming from left to right.
        if (box.right >= kSpectrumRect.right) {
            dc.DrawText(tick.label, RECT{kSpectrumRect.right - 30, box.top, kSpectrumRect.right, box.bottom},
                        kCentred);
            break;
        }
        dc.DrawText(tick.label, box, kCentred);
    }
}

void CIPSMultibandView::DrawStainSpectra(CDC& dc) const {
    for (size_t box = 0; box < m_stainCombos.size(); ++box) {
        const CString name = BandStainName(box);
        // The curve belongs to the stain the model names for the band, not to the item selected in
        // the box, so a choice shows up only once the model has taken it.
        for (int item = 0; item < m_stainCombos[box]->count(); ++item)
            if (const CStain* stain = ItemStain(*m_stainCombos[box], item);
                stain != nullptr && stain->GetName() == name)
                DrawStainSpectrum(dc, *stain);
    }
}

void CIPSMultibandView::DrawStainSpectrum(CDC& dc, const CStain& stain) const {
    // A range of no width has no scale.
    if (m_maximum <= m_minimum)
        return;
    const int l = kSpectrumRect.left + 1, t = kSpectrumRect.top + 1, r = kSpectrumRect.right - 1,
              bo = kSpectrumRect.bottom - 1, h = bo - t;
    const double s = double(r - l) / double(m_maximum - m_minimum);
    const std::vector<CSpectrumBasePoint>& points = stain.GetEmissionSpectrum().GetPoints();
    // The start is measured from the left edge and the end from the right. With limits of 400 and
    // 800 nm the scale is 1.1625, so a stain from 500 to 700 nm runs from x = 122 to 355.
    const int x0 = l + int((stain.GetSpectrumBegin() - m_minimum) * s);
    const int x1 = r + int((stain.GetSpectrumEnd() - m_maximum) * s);
    dc.SelectPen(LogPen{PS_DOT, 1, RGB(230, 230, 230)});
    dc.MoveTo(x0, bo);
    const size_t n = points.size();
    for (size_t i = 0; i < n; ++i) {
        // The points are spread evenly between both ends. A single point would make n - 1 zero, so
        // it is placed at the start instead.
        const double step = n > 1 ? double(i) * (x1 - x0) / double(n - 1) : 0.0;
        const int x = int(x0 + step + 0.5);
        // Values are relative to the height: 1.0 lands on y = 31 at the top and 0.0 on y = 119 at
        // the baseline. The added 0.5 rounds to the nearest pixel.
        const int y = int(t + h * (1.0 - points[i].value) + 0.5);
        // Points on or beyond the side edges are skipped, so the line runs straight to the next
        // one inside.
        if (l < x && x < r)
            dc.LineTo(x, y);
    }
    dc.LineTo(r, bo);
}

void CIPSMultibandView::DrawLaserLines(CDC& dc) const {
    CModelHardware* hardware =
        CModelApplication::GetInstance() ? CModelApplication::GetInstance()->GetHardware() : nullptr;
    // The shutter check boxes belong to the parent panel, so a view placed in any other parent
    // shows no laser lines.
    const auto* panel = dynamic_cast<const CIPSPanelFace*>(parentWidget());
    if (hardware == nullptr || panel == nullptr)
        return;
    LogFont vertical = VerticalFont();
    for (const int kind : {kVisibleAotf, kUVAotf}) {
        auto* aotf = dynamic_cast<CModelAotf*>(hardware->FindAotfModel(kind));
        const bool open =
            kind == kVisibleAotf ? panel->IsVisibleShutterChecked() : panel->IsUVShutterChecked();
        if (aotf == nullptr || !open)
            continue;
        // A UV device without an intensity range shows all its lines while its shutter box is
        // checked. In the other cases a line needs an intensity above zero.
        const bool everyLine = kind == kUVAotf && !aotf->HasIntensityRange();
        for (LONG line = 0; line < aotf->GetLaserLineCount(); ++line) {
            if (!everyLine && aotf->GetLaserLineIntensity(line, 0) <= 0)
                continue;
            const LONG wavelength = aotf->GetLaserLineWavelength(line);
            const int x = WavelengthToX(double(wavelength));
            dc.SelectPen(LogPen{PS_SOLID, 1, aotf->GetLaserLineColour(wavelength)});
            dc.MoveTo(x, kSpectrumRect.top);
            dc.LineTo(x, kSpectrumRect.bottom);
            CString text;
            text.Format(L"%i", int(wavelength));
            dc.SetTextColor(RGB(0, 0, 0));
            dc.SetBkMode(TRANSPARENT);
            dc.SelectFont(vertical);
            dc.DrawText(text.Str(), RECT{x - 16, kSpectrumRect.top - 25, x + 20, kSpectrumRect.top + 9},
                        DT_CENTER | DT_SINGLELINE);
        }
    }
}
