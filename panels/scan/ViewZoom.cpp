#include "panels/scan/ViewZoom.h"

#include "commands/cmd/ApplicationModels.h"
#include "commands/cmd/ScanSettingCommands.h"
#include "commands/core/CommandLogic.h"
#include "controls/ScrollSlider.h"
#include "controls/exchange/ExchangeNotifications.h"
#include "controls/exchange/ExchangeNumbers.h"
#include "devices/logical/ScanCtrlUnit.h"
#include "foundation/gui/ControlId.h"
#include "jobs/ModelScanner.h"
#include "panels/scan/ZoomLimit.h"
#include "scanning/settings/ScanSettingsMessages.h"
#include "shell/views/GuardedHandler.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>
#include <cmath>

IMPLEMENT_DYNCREATE(CViewZoom, CObject)

namespace {

const std::type_info* const kMessages[] = {&typeid(TM_SCN_ZoomDev), &typeid(TM_HW_Speed)};

CModelScanner* ScannerOrNull() {
    return TheApplication().GetScanner();
}

// The scale of the scanner's zoom range and the device value in force.
struct SZoomRange : SZoomScale {
    explicit SZoomRange(const CModelScanner& scanner) : current(scanner.GetZoom()) {
        devHigh = scanner.GetZoomMin();
        devLow = scanner.GetZoomMax();
        zMin = scanner.GetZoomValue(devHigh);
        zMax = scanner.GetZoomValue(devLow);
    }

    LONG current;
};

QString Fixed(double value) {
    return ZoomText(value);
}

} // namespace

int SZoomScale::PositionOf(double factor) const {
    if (!(zMax > 0.0))
        return int(devLow);
    const double position = double(devHigh) / zMax * factor;
    return int(std::clamp(position, double(std::min(devLow, devHigh)), double(std::max(devLow, devHigh))));
}

double SZoomScale::FactorAt(int position) const {
    return Clamp(devHigh != 0 ? position * zMax / devHigh : zMin);
}

double SZoomScale::Clamp(double factor) const {
    return std::clamp(factor, std::min(zMin, zMax), std::max(zMin, zMax));
}

std::vector<int> SZoomScale::Ticks() const {
    const LONG whole = zMax >= 1.0 && zMax < 1e9 ? LONG(zMax) : 0;
    const LONG unit = whole >= 1 ? devHigh / whole : 0;
    if (unit <= 0)
        return {};
    return {int(unit), int(8 * unit), int(16 * unit), int(24 * unit), int(32 * unit)};
}

CViewZoom::CViewZoom() {
    SubscribeDecoupled(*this, kMessages);
}

CViewZoom::~CViewZoom() {
    UnsubscribeAll(*this, kMessages);
}

int CViewZoom::OnCreate() {
    if (CreatePanel(L"Dialog_Zoom", kCloseButtonId, kPanelId, kClosedCode) != 0)
        return -1;
    const CModelScanner* scanner = ScannerOrNull();
    CreateZoomSlider(scanner);
    CreateValueControls(scanner);
    CreateCloseButton(kCloseButtonId);
    return 0;
}

void CViewZoom::CreateZoomSlider(const CModelScanner* scanner) {
    const RECT inner = GetInnerRect();
    m_slider = new CScrollSlider(Qt::Vertical, this);
    SetDlgCtrlID(*m_slider, kSliderId);
    m_slider->setGeometry(inner.left + 30, inner.top + 10, 40, inner.bottom - inner.top - 20);
    AddHelpWindow(L"__Slider_Zoom", m_slider);
    if (scanner == nullptr) {
        m_slider->SetTrackbarRange(0, 0, 0);
    } else {
        Guarded([&] {
            const SZoomRange range(*scanner);
            m_slider->SetTrackbarRange(range.devLow, range.devHigh, 0);
            m_slider->PageByTenths();
            m_slider->SetTicks(range.Ticks());
            m_slider->setValue(range.PositionOf(scanner->GetZoomValue(range.current)));
        });
    }
    m_slider->SetScrollHandler([this](UINT code, int position) { OnSliderMoved(code, position); });
    m_slider->show();
}

void CViewZoom::CreateValueControls(const CModelScanner* scanner) {
    const QRect client = rect();
    const RECT inner = GetInnerRect();
    m_value = new QLineEdit(this);
    SetDlgCtrlID(*m_value, kValueId);
    m_value->setGeometry(client.right() + 1 - 120, 90, 60, 30);
    m_value->setAlignment(Qt::AlignCenter);
    m_value->setFont(Fonts().GetFontTahoma20Bold()->GetQFont());
    m_value->setReadOnly(true);
    WatchChild(*m_value);
    AddHelpWindow(L"__Static_Zoom_Current_Value", m_value);
    m_limitNote = new QLabel(this);
    SetDlgCtrlID(*m_limitNote, kLimitNoteId);
    m_limitNote->setGeometry(inner.left + 100, inner.top + 115, inner.right - inner.left - 120, 45);
    m_limitNote->setAlignment(Qt::AlignCenter);
    m_limitNote->setWordWrap(true);
    m_limitNote->setFont(Fonts().GetFontTahoma13Bold()->GetQFont());
    m_limitNote->show();
    if (scanner == nullptr)
        return;
    Guarded([&] {
        const SZoomRange range(*scanner);
        FitValueFieldTo(range.zMax);
        m_value->setText(Fixed(scanner->GetZoomValue(range.current)));
        m_limitNote->setText(ZoomLimitNote(*scanner));
        const QRect slider = m_slider->geometry();
        const auto label = [this](int top, int bottom, double value) {
            auto* text = new QLabel(QString::asprintf("%2.f", value), this);
            text->setGeometry(10, top, 40, bottom - top);
            text->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
            text->setFont(Fonts().GetFontTahoma14Bold()->GetQFont());
        };
        const int middle = slider.top() + slider.height() / 2;
        label(slider.top() + 5, slider.top() + 30, range.zMin);
        label(slider.bottom() - 25, slider.bottom() - 5, range.zMax);
        // Half the largest factor: the slider is linear from 0, not from the smallest factor.
        label(middle - 10, middle + 10, range.zMax * 0.5);
    });
}

// The largest factor has the most digits: a field wide enough for it shows every factor whole. It keeps
// its middle, under the middle of the group's title.
void CViewZoom::FitValueFieldTo(double largest) {
    // The field's size hint is the room of 17 'x' and the margins and frame around it.
    const QFontMetrics metrics(m_value->font());
    const int margins = m_value->sizeHint().width() - 17 * metrics.horizontalAdvance(QLatin1Char('x'));
    const int needed = metrics.horizontalAdvance(Fixed(largest)) + margins;
    const QRect place = m_value->geometry();
    if (needed > place.width())
        m_value->setGeometry(place.center().x() - needed / 2, place.top(), needed, place.height());
}

void CViewZoom::OnSliderMoved(UINT code, int position) {
    CModelScanner* scanner = ScannerOrNull();
    CCommandLogic* logic = GetCommandLogic();
    if (scanner == nullptr || logic == nullptr)
        return;
    Guarded([&] {
        const SZoomRange range(*scanner);
        const LONG device = scanner->SetZoomFactor(range.FactorAt(position));
        const double factor = scanner->GetZoomValue(device);
        if (device != range.current) {
            auto* command = new CCmdSetZoomValue(device, factor);
            command->SetRecordMacro(code == SB_ENDSCROLL || code == SB_THUMBPOSITION);
            logic->ExecuteAndRelease(command);
            if (code == SB_ENDSCROLL || code == SB_THUMBPOSITION)
                ShowScannerZoom(*scanner);
            else
                m_value->setText(Fixed(factor));
        } else if (code == SB_ENDSCROLL) {
            // The end of a drag is recorded once, also where the drag ended on the zoom it set.
            logic->ExecuteAndRelease(new CCmdSetZoomValue(device, factor));
        }
    });
}

void CViewZoom::ApplyEditValue() {
    if (m_value == nullptr)
        return;
    if (CModelScanner* scanner = ScannerOrNull()) {
        Guarded([&] {
            const SZoomRange range(*scanner);
            double value = 0.0;
            if (!StringToDouble(m_value->text().toStdWString(), value)) {
                m_value->setText(Fixed(scanner->GetZoomValue(range.current)) + u' ');
                return;
            }
            value = range.Clamp(value);
            const LONG device = scanner->SetZoomFactor(value);
            if (device != range.current)
                if (CCommandLogic* logic = GetCommandLogic())
                    logic->ExecuteAndRelease(new CCmdSetZoomValue(device, value));
            ShowScannerZoom(*scanner);
        });
    }
    m_slider->setFocus();
}

bool CViewZoom::PreTranslateKey(int key) {
    if (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Escape)
        return false;
    ApplyEditValue();
    return true;
}

void CViewZoom::OnEditFocus(UINT, bool gained) {
    if (!gained) {
        ApplyEditValue();
        m_value->setReadOnly(true);
        return;
    }
    m_value->setReadOnly(false);
    m_value->clear();
    if (const CModelScanner* scanner = ScannerOrNull())
        Guarded([&] { m_value->setText(Fixed(scanner->GetZoomValue(scanner->GetZoom())) + u' '); });
}

void CViewZoom::ShowScannerZoom(const CModelScanner& scanner) {
    const double factor = scanner.GetZoomValue(scanner.GetZoom());
    const QSignalBlocker block(m_slider);
    m_slider->setValue(SZoomRange(scanner).PositionOf(factor));
    m_value->setText(Fixed(factor));
    m_limitNote->setText(ZoomLimitNote(scanner));
}

void CViewZoom::OnMessage(CLSubscriptive* message) {
    const CModelScanner* scanner = ScannerOrNull();
    if (scanner == nullptr || m_slider == nullptr)
        return;
    if (dynamic_cast<TM_HW_Speed*>(message) != nullptr) {
        Guarded([&] { m_limitNote->setText(ZoomLimitNote(*scanner)); });
        return;
    }
    const auto* zoom = dynamic_cast<TM_SCN_ZoomDev*>(message);
    if (zoom == nullptr)
        return;
    Guarded([&] {
        const QSignalBlocker block(m_slider);
        m_slider->setValue(SZoomRange(*scanner).PositionOf(zoom->GetFactor()));
        m_value->setText(Fixed(zoom->GetFactor()));
    });
}

void CViewZoom::DrawContent(CDC& dc) {
    const RECT inner = GetInnerRect();
    DrawGroupBox(dc, RECT{inner.left + 100, inner.top + 60, inner.right - 20, inner.top + 110},
                 GetHelpText(L"__BorderText_Current_Value"));
}
