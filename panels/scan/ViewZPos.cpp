#include "panels/scan/ViewZPos.h"

#include "commands/cmd/ApplicationModels.h"
#include "commands/cmd/ZSeriesCommands.h"
#include "commands/core/CommandLogic.h"
#include "controls/ScrollSlider.h"
#include "controls/exchange/ExchangeNotifications.h"
#include "devices/logical/DrvScanActuatorDevice.h"
#include "devices/logical/ZDriveMessages.h"
#include "dialogs/ValueDialogs.h"
#include "drivers/stand/core/ZDrivePositionMessage.h"
#include "foundation/gui/ControlId.h"
#include "foundation/gui/DrawHelpers.h"
#include "jobs/ModelScanner.h"
#include "scanning/settings/ScanSettingsMessages.h"
#include "shell/views/GuardedHandler.h"
#include "workspace/core/ValueFormatHelper.h"

#include <QLabel>
#include <QMouseEvent>
#include <cstdlib>

IMPLEMENT_DYNCREATE(CViewZPos, CObject)

namespace {

const std::type_info* const kMessages[] = {&typeid(TM_HW_ActuatorPosition), &typeid(TM_SCN_ScanMode),
                                           &typeid(TM_HW_ZDrivePosition), &typeid(TM_HW_MicZPosChanged)};

// The series record's selecting flag and its two positions.
constexpr size_t kPositionValidFlag = 0, kFirstPosition = 4, kSecondPosition = 5;

CModelScanner* ScannerOrNull() {
    return TheApplication().GetScanner();
}

// A physical position in the unit the panel shows: metres as micrometres.
SConvertedValue Shown(double physical, const CString& unit) {
    return CValueFormatHelper::ConvertLength(physical, unit, L"µm");
}

QString PositionText(double physical, const CString& unit) {
    const SConvertedValue shown = Shown(physical, unit);
    return QString::asprintf("%.2f ", shown.value) + QString::fromStdWString(shown.unit.Str());
}

QLabel* MakeLabel(QWidget* parent, const RECT& rect, const QFont& font) {
    auto* label = new QLabel(parent);
    label->setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setFont(font);
    // Clicks reach the panel, which opens the value dialog.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->show();
    return label;
}

} // namespace

SZPosScale SZPosScale::Of(LONG devMin, LONG devMax) {
    SZPosScale scale{devMin, devMax, 1};
    if (double(devMax) - double(devMin) >= 1e6)
        scale.divisor = 1000;
    return scale;
}

int SZPosScale::PositionOf(LONG device) const {
    return int(SliderMax() + SliderMin() - device / divisor);
}

LONG SZPosScale::DeviceAt(int position) const {
    return devMin + devMax - LONG(position) * divisor;
}

CViewZPos::CViewZPos() {
    SubscribeDecoupled(*this, kMessages);
}

CViewZPos::~CViewZPos() {
    UnsubscribeAll(*this, kMessages);
}

int CViewZPos::OnCreate() {
    if (CBaseDlgControl::OnCreate() != 0)
        return -1;
    SetCloseNotice(kCloseButtonId, kPanelId, kClosedCode);
    m_slider = new CScrollSlider(Qt::Vertical, this);
    SetDlgCtrlID(*m_slider, kSliderId);
    m_slider->setGeometry(40, 30, 40, 150);
    m_slider->SetScrollHandler([this](UINT code, int position) { OnSliderMoved(code, position); });
    m_slider->show();
    const QFont rangeFont = Fonts().GetFontArial14Bold()->GetQFont();
    m_upper = MakeLabel(this, RECT{12, 15, 120, 30}, rangeFont);
    m_lower = MakeLabel(this, RECT{12, 180, 120, 195}, rangeFont);
    m_current = MakeLabel(this, kCurrentRect, Fonts().GetFontTahoma20Bold()->GetQFont());
    if (const CModelScanner* scanner = ScannerOrNull()) {
        CreateSliderAndLabels(*scanner);
        CreateValueLabel(*scanner);
    }
    CreateCloseButton(kCloseButtonId);
    if (const CModelScanner* scanner = ScannerOrNull())
        Guarded([&] { SetTitleForScanMode(scanner->GetScanMode()); });
    return 0;
}

void CViewZPos::CreateSliderAndLabels(const CModelScanner& scanner) {
    try {
        m_scale = SZPosScale::Of(scanner.GetZRangeLow(), scanner.GetZRangeHigh());
        SetSliderRange(*m_slider, m_scale.SliderMin(), m_scale.SliderMax());
        m_slider->setValue(m_scale.PositionOf(scanner.QueryZPositioner()));
        ShowRangeLabels(scanner);
    } catch (const CLErrorPtr& error) {
        ShowErrorBox(error);
        m_scale = SZPosScale{};
        m_slider->SetTrackbarRange(0, 0, 0);
        m_slider->setValue(0);
    }
}

void CViewZPos::CreateValueLabel(const CModelScanner& scanner) {
    Guarded([&] {
        m_current->setText(
            PositionText(scanner.GetZPosition(scanner.QueryZPositioner()), scanner.GetZPositionUnit()));
    });
}

SConvertedValue CViewZPos::DialogValue(double physical, const CString& unit) {
    SConvertedValue shown = Shown(physical, unit);
    if (shown.unit == L"nm") {
        shown.unit = L"µm";
        shown.value *= 0.001;
        shown.factor *= 0.001;
    }
    return shown;
}

QString CViewZPos::TitleForScanMode(const CString& mode) {
    if (mode == L"xyz" || mode == L"xyzt" || mode == L"xyt")
        return QStringLiteral("Z-Position");
    if (mode == L"xzy" || mode == L"xt" || mode == L"xzt")
        return QStringLiteral("Y-Position");
    return QStringLiteral("Positioning");
}

void CViewZPos::SetTitleForScanMode(const CString& mode) {
    if (QWidget* frame = parentWidget())
        frame->setWindowTitle(TitleForScanMode(mode));
}

void CViewZPos::ShowPosition(LONG device, double physical) {
    if (const CModelScanner* scanner = ScannerOrNull())
        m_current->setText(PositionText(physical, scanner->GetZPositionUnit()));
    const QSignalBlocker block(m_slider);
    m_slider->setValue(m_scale.PositionOf(device));
}

void CViewZPos::ShowCurrentPosition(const CModelScanner& scanner) {
    const LONG current = scanner.QueryZPositioner();
    ShowPosition(current, scanner.GetZPosition(current));
}

void CViewZPos::ShowRangeLabels(const CModelScanner& scanner) {
    const CString unit = scanner.GetZPositionUnit();
    m_upper->setText(PositionText(scanner.GetZPosition(m_scale.devMax), unit));
    m_lower->setText(PositionText(scanner.GetZPosition(m_scale.devMin), unit));
}

void CViewZPos::OnSliderMoved(UINT code, int position) {
    const CModelScanner* scanner = ScannerOrNull();
    CCommandLogic* logic = GetCommandLogic();
    if (scanner == nullptr || logic == nullptr)
        return;
    Guarded([&] {
        const LONG device = m_scale.DeviceAt(position);
        const double physical = scanner->GetZPosition(device);
        if (device != scanner->QueryZPositioner()) {
            auto* command = new CCmdSetZPosition(device, physical);
            command->SetRecordMacro(code == SB_ENDSCROLL || code == SB_THUMBPOSITION);
            logic->ExecuteAndRelease(command);
            m_current->setText(PositionText(physical, scanner->GetZPositionUnit()));
        } else if (code == SB_ENDSCROLL) {
            // The end of a drag is recorded once, also where it ended on the position it set.
            logic->ExecuteAndRelease(new CCmdSetZPosition(device, physical));
        }
    });
}

void CViewZPos::mouseDoubleClickEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (event->button() == Qt::LeftButton && at.x() >= kCurrentRect.left && at.x() < kCurrentRect.right &&
        at.y() >= kCurrentRect.top && at.y() < kCurrentRect.bottom)
        OnTypePosition();
    CPanelView::mouseDoubleClickEvent(event);
}

void CViewZPos::OnTypePosition() {
    const CModelScanner* scanner = ScannerOrNull();
    CCommandLogic* logic = GetCommandLogic();
    if (scanner == nullptr || logic == nullptr)
        return;
    Guarded([&] {
        const LONG current = scanner->QueryZPositioner();
        const CString unit = scanner->GetZPositionUnit();
        const SConvertedValue shown = DialogValue(scanner->GetZPosition(current), unit);
        CDlgEditValues dialog(this);
        dialog.SetCentreWindow(m_current);
        dialog.SetCaption(L"Set Position Value");
        dialog.SetLabel(L"Value:");
        dialog.SetDecimals(2);
        dialog.SetUnit(shown.unit);
        dialog.SetValue(shown.value);
        dialog.SetRange(DialogValue(scanner->GetZPosition(m_scale.devMin), unit).value,
                        DialogValue(scanner->GetZPosition(m_scale.devMax), unit).value);
        if (dialog.DoModal() != IDOK || !(shown.factor != 0.0))
            return;
        const double physical = dialog.GetResult() / shown.factor;
        const LONG device = scanner->ZPositionToDevice(physical);
        if (device == current || device < m_scale.devMin || device > m_scale.devMax)
            return;
        logic->ExecuteAndRelease(new CCmdSetZPosition(device, physical));
        ShowCurrentPosition(*scanner);
    });
}

void CViewZPos::OnMessage(CLSubscriptive* message) {
    const CModelScanner* scanner = ScannerOrNull();
    if (scanner == nullptr || m_current == nullptr)
        return;
    Guarded([&] {
        if (dynamic_cast<TM_HW_ActuatorPosition*>(message) != nullptr) {
            ShowCurrentPosition(*scanner);
        } else if (const auto* drive = dynamic_cast<TM_HW_ZDrivePosition*>(message)) {
            m_current->setText(PositionText(drive->GetPosition(), scanner->GetZPositionUnit()));
            const QSignalBlocker block(m_slider);
            m_slider->setValue(m_scale.PositionOf(drive->GetReachedPosition()));
        } else if (const auto* mode = dynamic_cast<TM_SCN_ScanMode*>(message)) {
            SetTitleForScanMode(mode->GetScanMode().m_name);
            ShowCurrentPosition(*scanner);
            ShowRangeLabels(*scanner);
        } else if (const auto* series = dynamic_cast<TM_HW_MicZPosChanged*>(message)) {
            const bool first = series->info.flags[kPositionValidFlag] != 0;
            const LONG device = series->info.positions[first ? kFirstPosition : kSecondPosition];
            ShowPosition(device, scanner->GetZPosition(device, first));
        }
    });
}

void CViewZPos::DrawBackground(CDC& dc) {
    const RECT r = ClientRect();
    dc.FillSolidRect(RECT{r.left, r.top, r.right + 3, r.bottom + 3}, GetSysColor(COLOR_BTNFACE));
    // An etched frame ten pixels inside the window: grey, with white one pixel further in.
    dc.SaveDC();
    dc.SelectPen(LogPen{PS_SOLID, 1, RGB(128, 128, 128)});
    dc.MoveTo(10, 10);
    dc.LineTo(r.right - 8, 10);
    dc.MoveTo(r.right - 10, 10);
    dc.LineTo(r.right - 10, r.bottom - 10);
    dc.LineTo(10, r.bottom - 10);
    dc.MoveTo(10, r.bottom - 9);
    dc.LineTo(10, 10);
    dc.SelectPen(LogPen{PS_SOLID, 1, RGB(255, 255, 255)});
    dc.MoveTo(11, 11);
    dc.LineTo(r.right - 9, 11);
    dc.LineTo(r.right - 9, r.bottom - 9);
    dc.LineTo(11, r.bottom - 9);
    dc.LineTo(11, 11);
    dc.RestoreDC(-1);
}
