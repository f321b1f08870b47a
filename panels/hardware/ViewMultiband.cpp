/*
 * Displays the wavelength bands of a spectrophotometer and writes a band's new limits back when
 * the user moves it. Channel, selector and band entry belong together by their position in their
 * lists, counted from 0, while the range control numbers its bands from 1. The constructor builds
 * the bands, then the selectors, then the entries, which are placed by the selectors' geometry. A
 * move arrives as a window message in event and goes through OnBandMoved to the model. Painting
 * reads the current positions from the controls, so connectors and bars need no stored layout
 * beyond their rectangles.
 */
#include "panels/hardware/ViewMultiband.h"

#include "automation/ModelApplication.h"
#include "automation/hardware/ModelSpectrophotometer.h"
#include "commands/cmd/ModelAccess.h"
#include "controls/ranges/MultiRangeCtrl.h"
#include "dialogs/DlgLutSelect.h"
#include "foundation/LErrorPtr.h"
#include "foundation/LMessageBase.h"
#include "foundation/gui/ControlId.h"
#include "foundation/gui/DrawHelpers.h"
#include "foundation/gui/RectHelpers.h"
#include "foundation/gui/WindowMessage.h"
#include "imagemodel/DBLookUpTables.h"
#include "platform/dc/DC.h"
#include "viewer/sectioning/SpectrumAxis.h"

#include <QCheckBox>
#include <QComboBox>
#include <QMouseEvent>

IMPLEMENT_DYNCREATE(CViewMultiband, CObject)

namespace {

// Axis and spectrum picture share the left edge 14 and the width 472 (486 - 14), which keeps them
// aligned; change them together.
constexpr RECT kAxisRect{14, 206, 486, 221};
constexpr POINT kSpectrumAt{14, 113};
constexpr int kSpectrumWidth = 472, kSpectrumHeight = 90;
constexpr int kSelectorsTop = 265, kSelectorHeight = 26;
constexpr COLORREF kBlack = RGB(0, 0, 0), kConnectorGrey = RGB(128, 128, 128);

using command_models::SpectrophotometerModel;

// Each caller gets a fresh list from the model. Its length may differ from that of lists built
// earlier, which is why the loops and OnBandMoved test the index against more than one list.
std::vector<LONG> Channels() {
    std::vector<LONG> channels;
    SpectrophotometerModel().GetUnitChannels(channels);
    return channels;
}

// The right and bottom of a RECT lie just outside the area, whereas QRect::right() is the last
// pixel inside. A selector at 63 with width 136 must give 199, not 198.
RECT WindowRect(const QWidget& window) {
    const QRect geometry = window.geometry();
    return RECT{geometry.left(), geometry.top(), geometry.left() + geometry.width(),
                geometry.top() + geometry.height()};
}

// Runs a step; its error is shown with the error's own message box.
template <class Step> void ShowingErrors(Step&& step) {
    // Only a CLErrorPtr is caught; other exceptions pass on to the caller.
    try {
        step();
    } catch (const CLErrorPtr& error) {
        error->Show();
    }
}

} // namespace

CViewMultiband::CViewMultiband() {
    // Qt then leaves out its own background fill, which relies on OnDraw covering the whole
    // widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_spectrumPicture = QImage(kSpectrumWidth, kSpectrumHeight, QImage::Format_RGB32);
    // A QImage made from a size has undefined pixels, so it must be filled before OnDraw copies it
    // to the panel.
    m_spectrumPicture.fill(ToQColor(GetSysColor(COLOR_BTNFACE)));
    // CreateBands handles its own errors, so selectors and entries are still built after it fails.
    // An error in one of the other steps skips those that follow.
    ShowingErrors([this] {
        m_axis = new CSpectrumAxis;
        m_axis->SetRange(300, 801);
        m_axis->Create(this, kAxisRect, kRangeId);
        CreateBands();
        CreateSelectors();
        CreateBandEntries();
    });
}

CViewMultiband::~CViewMultiband() = default;

void CViewMultiband::CreateBands() {
    ShowingErrors([this] {
        const std::vector<LONG> channels = Channels();
        const int minimum = int(SpectrophotometerModel().GetWorldMin());
        const int maximum = int(SpectrophotometerModel().GetWorldMax());
        m_rangeCtrl = new CLMultiRangeCtrl;
        m_rangeCtrl->Create(this, kRangeRect, kRangeId);
        m_rangeCtrl->SetScale(minimum, maximum);
        m_rangeCtrl->SetUnit(L"nm");
        // OnBandMoved accepts band numbers from 1 up to this count.
        m_bandCount = int(channels.size());
        for (int index = 0; index < m_bandCount; ++index) {
            const LONG channel = channels[size_t(index)];
            // A band is added over the whole scale first, with the channel's own margin, and only
            // then narrowed to the range the model holds. Fractions are cut off: 499.8 becomes
            // 499.
            m_rangeCtrl->AddRange(index + 1, minimum, maximum,
                                  int(SpectrophotometerModel().GetWaveLengthMarginMin(channel)));
            double left = 0.0, right = 0.0;
            SpectrophotometerModel().GetRange(EChannel(channel), &left, &right);
            m_rangeCtrl->SetRange(index + 1, int(left), int(right));
        }
        m_rangeCtrl->Validate();
    });
}

void CViewMultiband::CreateSelectors() {
    const int count = int(Channels().size());
    // Leaving here avoids a division by zero below and keeps the connector area empty.
    if (count == 0)
        return;
    // With three channels, 426 / 3 gives a step of 142, so the selectors stand at 63, 205 and 347,
    // each 136 wide with a gap of 6. A remainder of the division stays unused at the right.
    const int width = (kRangeRect.right - kRangeRect.left) / count;
    // This is the gap between the range control, which ends at 240, and the selectors, which start
    // at 265. It is redrawn on its own whenever a band moves or is switched.
    m_connectorRect = RECT{60, 241, 486, 264};
    for (int index = 0; index < count; ++index) {
        auto* selector = new QComboBox(this);
        SetDlgCtrlID(*selector, UINT(index));
        selector->setGeometry(63 + index * width, kSelectorsTop, width - 6, kSelectorHeight);
        selector->show();
        m_selectors.push_back(selector);
    }
}

void CViewMultiband::CreateBandEntries() {
    const std::vector<LONG> channels = Channels();
    CDBLookUpTables& catalogue = *CModelApplication::GetLookUpTables();
    // Stops at the shorter list, as an entry cannot be placed without its selector.
    for (size_t index = 0; index < channels.size() && index < m_selectors.size(); ++index) {
        const RECT selector = WindowRect(*m_selectors[index]);
        // The selectors end at 291, so top is 294, the bar reaches from 295 to 312, and the two
        // boxes start at 324 and 344.
        const int top = selector.bottom + 3;
        auto band = std::make_unique<CPMTSelection>();
        band->m_channel = channels[index];
        band->m_barRect = RECT{selector.left + 1, top + 1, selector.right - 2, top + 18};
        const auto box = [&](const QString& text, UINT id, int boxTop) {
            auto* made = new QCheckBox(text, this);
            SetDlgCtrlID(*made, id);
            made->setGeometry(ToQRect(RECT{selector.left, boxTop, selector.right, boxTop + 20}));
            made->show();
            return made;
        };
        band->m_active = box(QStringLiteral("Active"), kActiveId, top + 30);
        band->m_active->setChecked(true);
        // The signal clicked comes from the user only, not from setChecked above. Switching a band
        // redraws the connectors but sends nothing to the model; the next move does that.
        connect(band->m_active, &QCheckBox::clicked, this, [this] { update(ToQRect(m_connectorRect)); });
        band->m_extendedDynamics = box(QStringLiteral("Ext. Dyn."), UINT(index), top + 50);
        band->ShowLUT(catalogue, catalogue.GetLUTDescription(1));
        // The list owns the entry from here on, while the check boxes are children of the panel.
        m_bands.push_back(std::move(band));
    }
}

bool CViewMultiband::event(QEvent* event) {
    if (event->type() != CWindowMessageEvent::EventType())
        return QWidget::event(event);
    auto& message = static_cast<CWindowMessageEvent&>(*event);
    // The range control names the moved band in the high word beside its own id.
    if (message.Message() != WM_COMMAND || LOWORD(DWORD(message.WParam())) != kRangeId)
        return QWidget::event(event);
    // A WParam of 0x0002002A, for example, means band 2 of control 42.
    OnBandMoved(HIWORD(DWORD(message.WParam())));
    message.SetResult(0);
    return true;
}

// A band the range control does not know ends the method with the last report unchanged. Otherwise
// the report and the connectors follow the move for inactive bands too; only the model is left
// alone.
void CViewMultiband::OnBandMoved(int band) {
    int left = 0, right = 0;
    if (m_rangeCtrl == nullptr || !m_rangeCtrl->GetRange(band, left, right))
        return;
    m_reportBand = band;
    m_reportLeft = left;
    m_reportRight = right;
    // Painted at once, so that the connector follows the band before the model is called; the
    // report text can wait for the next paint.
    repaint(ToQRect(m_connectorRect));
    ShowingErrors([&] {
        const std::vector<LONG> channels = Channels();
        const size_t index = size_t(band - 1);
        // The order of the tests counts: for band 0 the index would wrap to a huge number, and
        // m_bands may be accessed only after its size has been compared.
        if (band >= 1 && band <= m_bandCount && index < channels.size() && index < m_bands.size() &&
            m_bands[index]->m_active->isChecked())
            SpectrophotometerModel().SetRange(EChannel(channels[index]), double(left), double(right));
    });
    update(ToQRect(kReportRect));
}

// For selectors ending at 291 the strip runs from 296 to 316 and so lies over the LUT bar. It is
// worked out from the selector at each click.
RECT CViewMultiband::LUTStrip(size_t band) const {
    const RECT selector = WindowRect(*m_selectors[band]);
    return RECT{selector.left, selector.bottom + 5, selector.right, selector.bottom + 25};
}

void CViewMultiband::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    // One click opens at most one dialog. The event goes on to the base class whether or not a
    // strip was hit.
    for (size_t index = 0; index < m_selectors.size() && index < m_bands.size(); ++index)
        if (PtInRect(LUTStrip(index), POINT{at.x(), at.y()})) {
            ChooseLUT(*m_bands[index]);
            break;
        }
    QWidget::mousePressEvent(event);
}

// The dialog starts from the catalogue entry equal to the band's LUT, or from the band's own
// description if none is equal. The band changes only when the dialog ends with OK.
void CViewMultiband::ChooseLUT(CPMTSelection& band) {
    CDBLookUpTables& catalogue = *CModelApplication::GetLookUpTables();
    CNDLUTDescription preset = band.m_lutDescription;
    for (int32_t index = 0; index < catalogue.GetLUTCount(); ++index)
        if (catalogue.GetLUTDescription(index).IsEqual(band.m_lutDescription)) {
            preset = catalogue.GetLUTDescription(index);
            break;
        }
    CDlgLutSelect dialog(preset);
    if (dialog.DoModal() == IDOK)
        band.ShowLUT(catalogue, dialog.GetLUTDescription());
    update(ToQRect(band.m_barRect));
}

// The picture is composed in a buffer and copied in one go, which avoids flicker. Without a buffer
// nothing is drawn.
void CViewMultiband::paintEvent(QPaintEvent*) {
    CDC target(*this);
    CDC* dc = m_buffer.GetDC(target, width(), height(), CLR_NONE);
    if (dc == nullptr)
        return;
    OnDraw(*dc);
    m_buffer.Flush(target, RECT{0, 0, width(), height()}, true);
}

// The order is from back to front: the fill comes first because nothing else erases the old
// picture, and the axis lines come after the spectrum picture because they run along its left and
// top edges, which it would cover.
void CViewMultiband::OnDraw(CDC& dc) {
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    dc.SelectPen(LogPen{PS_SOLID, 0, face});
    dc.SelectBrush(LogBrush{false, face});
    dc.Rectangle(RECT{0, 0, width(), height()});
    const std::pair<const wchar_t*, int> report[] = {{L"Ch:    %i", m_reportBand},
                                                     {L"WorldMin:    %i", m_reportLeft},
                                                     {L"WorldMax:    %i", m_reportRight},
                                                     {L"Length:    %i", m_reportRight - m_reportLeft}};
    // The four lines start at 400, 430, 460 and 490, inside kReportRect, which is the area
    // OnBandMoved invalidates.
    for (size_t line = 0; line < std::size(report); ++line) {
        CString text;
        text.Format(report[line].first, report[line].second);
        dc.TextOut(220, 400 + int(line) * 30, text.Str());
    }
    DrawConnectors(dc);
    for (const auto& band : m_bands)
        DrawBar(dc, *band);
    dc.BitBlt(kSpectrumAt.x, kSpectrumAt.y, kSpectrumWidth, kSpectrumHeight, m_spectrumPicture, 0, 0,
              SRCCOPY);
    dc.SelectPen(LogPen{PS_SOLID, 0, kBlack});
    dc.MoveTo(14, 113);
    dc.LineTo(14, 203);
    dc.MoveTo(14, 113);
    dc.LineTo(486, 113);
    DrawScaleLabels(dc);
}

void CViewMultiband::DrawConnectors(CDC& dc) {
    if (m_rangeCtrl == nullptr)
        return;
    const int saved = dc.SaveDC();
    dc.SelectPen(LogPen{PS_SOLID, 0, kConnectorGrey});
    dc.SelectBrush(LogBrush{false, kConnectorGrey});
    for (size_t index = 0; index < m_bands.size() && index < m_selectors.size(); ++index) {
        if (!m_bands[index]->m_active->isChecked())
            continue;
        // The range control gives the rectangle relative to itself, so its origin in the panel is
        // added.
        const RECT band =
            OffsetRect(m_rangeCtrl->GetRangeRect(int(index) + 1), kRangeRect.left, kRangeRect.top);
        const RECT selector = WindowRect(*m_selectors[index]);
        // The corners go round the outline, forming a trapezoid from the band down to its
        // selector. One pixel is taken off each right side, as that edge lies outside the
        // rectangle.
        const POINT corners[] = {{band.left, band.bottom + 2},
                                 {band.right - 1, band.bottom + 2},
                                 {selector.right - 1, selector.top - 2},
                                 {selector.left, selector.top - 2}};
        dc.Polygon(corners, 4);
    }
    dc.RestoreDC(saved);
}

// Characters are dropped from the end until the text fits, then two more to make room for the
// dots. If "Rainbow" fits only as "Rainb", the result is "Rai..". With two characters or fewer
// left, only the dots remain.
std::wstring CViewMultiband::FitToWidth(const CDC& dc, const std::wstring& text, int width) {
    std::wstring shown = text;
    bool cut = false;
    while (!shown.empty() && dc.GetTextExtent(shown).cx > width) {
        shown.pop_back();
        cut = true;
    }
    if (!cut)
        return shown;
    // Room for the two dots; an emptied text stays empty.
    shown.resize(shown.size() > 2 ? shown.size() - 2 : 0);
    return shown + L"..";
}

void CViewMultiband::DrawBar(CDC& dc, const CPMTSelection& band) {
    const RECT& bar = band.m_barRect;
    const int saved = dc.SaveDC();
    dc.SelectPen(LogPen{PS_SOLID, 0, kBlack});
    dc.SelectBrush(LogBrush{true});
    dc.Rectangle(InflatedRect(bar, 1, 1));
    dc.MoveTo(bar.left, bar.bottom + 1);
    dc.LineTo(bar.right + 1, bar.bottom + 1);
    dc.MoveTo(bar.right + 1, bar.top);
    dc.LineTo(bar.right + 1, bar.bottom + 2);
    dc.BitBlt(bar.left, bar.top, Width(bar), Height(bar), band.m_barBitmap, 0, 0, SRCCOPY);
    // The font must be selected before FitToWidth, which measures with the font currently in the
    // device context.
    dc.SelectFont(LogFont{L"Arial", -12});
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(kBlack);
    dc.DrawText(FitToWidth(dc, band.m_lutName.Str(), Width(bar)), bar,
                DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    dc.RestoreDC(saved);
}

void CViewMultiband::DrawScaleLabels(CDC& dc) {
    const int saved = dc.SaveDC();
    dc.SelectFont(LogFont{L"ARIAL", -10, 700});
    dc.SetTextColor(RGB(255, 255, 255));
    dc.SetBkMode(TRANSPARENT);
    // The positions are fixed and match the axis range of 300 to 801 over 472 pixels, about 94
    // pixels per 100 nm. For 500 that gives 14 + 188 = 202, near the middle of its box from 188 to
    // 218. The box for 800 is moved left, where an even step would put it at 470.
    const std::pair<const wchar_t*, int> labels[] = {{L"[nm]", 15}, {L"400", 94},  {L"500", 188},
                                                     {L"600", 282}, {L"700", 376}, {L"800", 460}};
    for (const auto& [text, left] : labels)
        dc.DrawText(text, RECT{left, 182, left + 30, 202}, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    dc.RestoreDC(saved);
}
