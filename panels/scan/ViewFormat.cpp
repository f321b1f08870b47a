/*
 * Keeps a combo, two sliders and two edits in step with the scanner's format, in both directions.
 * A change by the user ends in m_pixels and m_lines and leaves as a command through IssueScanSize.
 * A change in the scanner enters through OnMessage, and FollowScannerFormat copies it into the
 * same members before Refresh shows them. OnCreate has to build the combo first, because that step
 * reads the format the edits start from and the ranges Refresh gives the sliders. Until the last
 * edit exists, messages and commits are ignored.
 */
#include "panels/scan/ViewFormat.h"

#include "commands/cmd/ApplicationModels.h"
#include "commands/cmd/ModelAccess.h"
#include "commands/cmd/ScanSettingCommands.h"
#include "commands/core/CommandLogic.h"
#include "controls/ScrollSlider.h"
#include "foundation/gui/ControlId.h"
#include "jobs/ModelScanner.h"
#include "panels/scan/ChoiceCombo.h"
#include "platform/dc/DC.h"
#include "scanning/engine/ScanEngineMessages.h"
#include "scanning/settings/ScanFieldMessages.h"
#include "scanning/settings/ScanSettingsMessages.h"
#include "shell/views/GuardedHandler.h"

#include <QComboBox>
#include <QLineEdit>
#include <algorithm>

using namespace command_models;

IMPLEMENT_DYNCREATE(CViewFormat, CObject)

namespace {

// Pixels come first, then lines. OnFormatChosen reads a custom entry back from this text, so the
// star between the numbers has to stay.
QString FormatText(LONG x, LONG y) {
    return QStringLiteral("%1 * %2").arg(x).arg(y);
}

} // namespace

namespace {

// The scan settings announce a new format as a scan-format message, a new extent as an image-size one.
const std::type_info* const kMessages[] = {&typeid(TM_SCN_ImageSize), &typeid(TM_SCN_ScanFormat),
                                           &typeid(TM_SCN_ScanState)};

} // namespace

CViewFormat::CViewFormat() {
    SubscribeDecoupled(*this, kMessages);
}

CViewFormat::~CViewFormat() {
    UnsubscribeAll(*this, kMessages);
}

int CViewFormat::OnCreate() {
    if (CreatePanel(L"Dialog_Format", kCloseButtonId, kPanelId, kClosedCode) != 0)
        return -1;
    Guarded([this] {
        CModelScanner& scanner = ScannerModel();
        BuildFormatCombo();
        m_linesSlider = BuildSlider(kLinesSliderId, {20, 155, -90, 190}, scanner.CanSetLinesFreely());
        m_linesEdit = BuildEdit(kLinesEditId, {-80, 160, -20, 185}, m_lines, scanner.CanSetLinesFreely());
        m_pixelsSlider = BuildSlider(kPixelsSliderId, {20, 85, -90, 120}, scanner.CanSetPixelsFreely());
        m_pixelsEdit = BuildEdit(kPixelsEditId, {-80, 90, -20, 115}, m_pixels, scanner.CanSetPixelsFreely());
        m_linesSlider->SetScrollHandler([this](UINT, int position) { OnLinesScrolled(position); });
        m_pixelsSlider->SetScrollHandler([this](UINT, int position) { OnPixelsScrolled(position); });
    });
    CreateCloseButton(kCloseButtonId);
    // Refresh and OnScanState use the controls without null tests, so they run only if the build
    // got to its end.
    if (IsBuilt()) {
        Refresh();
        // Opened while a scan runs, the panel locks the format as a scan starting meanwhile does: the
        // running scan keeps its own.
        if (TheApplication().IsBusy())
            OnScanState();
    }
    return 0;
}

void CViewFormat::BuildFormatCombo() {
    const RECT inner = GetInnerRect();
    m_combo = new QComboBox(this);
    SetDlgCtrlID(*m_combo, kComboId);
    m_combo->setGeometry(inner.left + 50, inner.top + 25, inner.right - inner.left - 100, 22);
    m_combo->setFont(Fonts().GetFontTahoma13Bold()->GetQFont());
    AddHelpWindow(L"__Combo_Format", m_combo);

    CScanFormatArray formats;
    ScannerModel().GetScanFormats(formats);
    const auto [x, y] = FollowScannerFormat();
    // Without standard formats the pixels' range is the present pixels alone.
    m_pixelsMinimum = m_pixelsMaximum = formats.empty() ? x : formats.back().first;
    int current = -1;
    for (size_t i = 0; i < formats.size(); ++i) {
        const auto [width, height] = formats[i];
        m_combo->addItem(FormatText(width, height));
        if (width == x && height == y)
            current = int(i);
        // Starts at kLeastLines, so a standard format can lower the minimum but not raise it.
        m_linesMinimum = std::min(m_linesMinimum, height);
        m_pixelsMinimum = std::min(m_pixelsMinimum, width);
        m_pixelsMaximum = std::max(m_pixelsMaximum, width);
    }
    // A format outside the list gets an entry of its own behind the standard ones. With 512 * 512
    // and 1024 * 1024 as standards and the scanner at 800 * 600, the entry "800 * 600" is added at
    // index 2 and selected.
    if (current < 0) {
        m_combo->addItem(FormatText(x, y));
        current = m_combo->count() - 1;
    }
    m_combo->setCurrentIndex(current);
    // The activated signal comes from the user's choice alone, so setting the index in code sends
    // no command back to the scanner.
    connect(m_combo, &QComboBox::activated, this, [this] { Guarded([this] { OnFormatChosen(); }); });
}

// The rectangle's left and top count from the inner rectangle's left and top, its right from its right.
CScrollSlider* CViewFormat::BuildSlider(UINT id, const RECT& offsets, bool free) {
    const RECT inner = GetInnerRect();
    auto* slider = new CScrollSlider(Qt::Horizontal, this);
    SetDlgCtrlID(*slider, id);
    slider->setGeometry(ToQRect(RECT{inner.left + offsets.left, inner.top + offsets.top,
                                     inner.right + offsets.right, inner.top + offsets.bottom}));
    slider->setEnabled(free);
    slider->show();
    AddHelpWindow(L"__Slider_Format", slider);
    return slider;
}

// Unlike a slider's, both the left and the right offset count from the inner rectangle's right
// edge: -80 and -20 give a field 60 wide that ends 20 before that edge.
QLineEdit* CViewFormat::BuildEdit(UINT id, const RECT& offsets, LONG value, bool free) {
    const RECT inner = GetInnerRect();
    auto* edit = new QLineEdit(QString::number(value), this);
    SetDlgCtrlID(*edit, id);
    edit->setGeometry(ToQRect(RECT{inner.right + offsets.left, inner.top + offsets.top,
                                   inner.right + offsets.right, inner.top + offsets.bottom}));
    edit->setAlignment(Qt::AlignCenter);
    edit->setFont(Fonts().GetFontTahoma14Bold()->GetQFont());
    edit->setReadOnly(!free);
    WatchChild(*edit);
    AddHelpWindow(L"__Edit_Format_Value", edit);
    return edit;
}

void CViewFormat::Refresh() {
    m_pixelsEdit->setText(QString::number(m_pixels));
    m_linesEdit->setText(QString::number(m_lines));
    // Both blockers last to the end of the function, so new ranges and values raise no slider
    // signals while the display catches up. Each range is set before its value, since a value
    // outside the old range would be cut to it.
    const QSignalBlocker linesBlock(m_linesSlider);
    const QSignalBlocker pixelsBlock(m_pixelsSlider);
    const int lineTicks = RoundedSteps(m_linesMaximum - m_linesMinimum, 10);
    m_linesSlider->SetTrackbarRange(m_linesMinimum, m_linesMaximum, lineTicks);
    m_linesSlider->setValue(m_lines);
    const LONG step = PixelStep();
    m_pixelsSlider->SetTrackbarRange(m_pixelsMinimum, m_pixelsMaximum,
                                     RoundedSteps(m_pixelsMaximum - m_pixelsMinimum, step));
    m_pixelsSlider->setSingleStep(step);
    m_pixelsSlider->setValue(m_pixels);
}

LONG CViewFormat::PixelStep() const {
    const CModelScanner* scanner = FindScanner();
    const LONG step = scanner != nullptr ? scanner->GetPixelStep() : 0;
    // SnapPixels divides by the step, so a missing scanner or a step of 0 has to become 1.
    return step > 0 ? step : 1;
}

LONG CViewFormat::SnapPixels(LONG value) const {
    const LONG step = PixelStep();
    if (value % step == 0)
        return value;
    // Rounding follows the direction of the move, so a small move does not fall back to where it
    // began. With step 8 and 512 present, 515 becomes 520 and 509 becomes 504.
    return value > m_pixels ? (value / step + 1) * step : value / step * step;
}

std::pair<LONG, LONG> CViewFormat::FollowScannerFormat() {
    // Remembered before take() overwrites the members. If the scanner reports 512 x 1024, the
    // panel asks for 512 x 512; should the scanner stay at 1024 lines, the next call finds the
    // same pair held and does not ask again.
    const std::pair<LONG, LONG> held{m_reportedPixels, m_lines};
    const auto take = [this] {
        LONG x = 0;
        LONG y = 0;
        ScannerModel().GetScanFormat(x, y);
        m_reportedPixels = m_linesMaximum = m_pixels = x;
        m_lines = y;
    };
    take();
    // Asked once per format, and taken before the scanner's answer comes back here: a scanner that keeps
    // its lines all the same would otherwise be asked forever.
    if (m_lines > m_pixels && std::pair(m_pixels, m_lines) != held && !TheApplication().IsBusy()) {
        IssueScanSize(m_pixels, m_pixels);
        take();
    }
    return {m_pixels, m_lines};
}

void CViewFormat::ApplyFormat(LONG x, LONG y) {
    m_pixels = x;
    // Going from 512 x 512 to 256 pixels also cuts the lines to 256, and raising the pixels again
    // does not bring the old lines back. The upper limit of the lines is left alone here;
    // FollowScannerFormat and OnFormatChosen set it.
    m_lines = std::min(y, x);
    Refresh();
    IssueScanSize(m_pixels, m_lines);
}

void CViewFormat::OnLinesScrolled(int position) {
    m_lines = position;
    m_linesEdit->setText(QString::number(m_lines));
    // Sends the pixels last reported by the scanner or chosen in the combo. The slider's range
    // ends at m_linesMaximum, which is set together with them.
    IssueScanSize(m_reportedPixels, m_lines);
}

void CViewFormat::OnPixelsScrolled(int position) {
    // Snapped before ApplyFormat changes m_pixels, because the rounding direction depends on the
    // old value.
    const LONG value = SnapPixels(position);
    if (value != position)
        m_pixelsSlider->setValue(value);
    ApplyFormat(value, m_lines);
}

void CViewFormat::CommitEdits() {
    if (!IsBuilt())
        return;
    // The lower limit is applied last and wins if the maximum is below 32, a case std::clamp does
    // not allow. ApplyFormat may still cut the result to the pixels.
    const LONG lines = std::max(std::min(ReadInteger(m_linesEdit->text()), m_linesMaximum), kLeastLines);
    const LONG typed = std::clamp(ReadInteger(m_pixelsEdit->text()), m_pixelsMinimum, m_pixelsMaximum);
    ApplyFormat(SnapPixels(typed), lines);
}

bool CViewFormat::PreTranslateKey(int key) {
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    CommitEdits();
    return true;
}

// Leaving either edit commits both, as CommitEdits reads the two texts together.
void CViewFormat::OnEditFocus(UINT, bool gained) {
    if (!gained)
        CommitEdits();
}

void CViewFormat::OnFormatChosen() {
    CScanFormatArray formats;
    ScannerModel().GetScanFormats(formats);
    const int index = m_combo->currentIndex();
    LONG x = 0;
    LONG y = 0;
    // The index matches the list only while the entries keep the order of GetScanFormats; an index
    // past the list means the custom entry, whose text is parsed instead.
    if (index >= 0 && size_t(index) < formats.size()) {
        std::tie(x, y) = formats[size_t(index)];
    } else {
        const QString text = m_combo->currentText();
        const qsizetype star = text.indexOf(u'*');
        // "800 * 600" splits into 800 and 600. Without a star, left(-1) returns the whole text as
        // the pixels, and the lines become 0.
        x = ReadInteger(text.left(star));
        y = star < 0 ? 0 : ReadInteger(text.mid(star + 1));
    }
    // Set before ApplyFormat, whose Refresh takes the slider's upper end from m_linesMaximum.
    m_linesMaximum = m_reportedPixels = x;
    ApplyFormat(x, y);
}

void CViewFormat::OnImageSize() {
    const auto [x, y] = FollowScannerFormat();
    CScanFormatArray formats;
    ScannerModel().GetScanFormats(formats);
    SelectOrAppendCustom(*m_combo, int(formats.size()), FormatText(x, y));
    Refresh();
}

void CViewFormat::OnScanState() {
    // The state is asked from the application, not read from the message, so the same call serves
    // the start of a scan, its end and a panel opened in between.
    const bool idle = !TheApplication().IsBusy();
    m_combo->setEnabled(idle);
    m_linesSlider->setEnabled(idle);
    m_linesEdit->setEnabled(idle);
}

void CViewFormat::OnMessage(CLSubscriptive* message) {
    if (!IsBuilt())
        return;
    Guarded([&] {
        if (dynamic_cast<TM_SCN_ImageSize*>(message) != nullptr ||
            dynamic_cast<TM_SCN_ScanFormat*>(message) != nullptr)
            OnImageSize();
        else if (dynamic_cast<TM_SCN_ScanState*>(message) != nullptr)
            OnScanState();
    });
}

void CViewFormat::IssueScanSize(LONG x, LONG y) {
    if (CCommandLogic* logic = GetCommandLogic())
        logic->ExecuteAndRelease(new CCmdSetScanSize(x, y));
}

void CViewFormat::DrawContent(CDC& dc) {
    // The frames' offsets belong to those in BuildFormatCombo and OnCreate: the frame from 75 to
    // 130 encloses the pixels slider at 85 to 120. Move a frame and its controls together.
    const RECT inner = GetInnerRect();
    const struct {
        const wchar_t* caption;
        LONG top;
        LONG bottom;
    } frames[] = {{L"Select standard formats", 15, 60},
                  {L"Move the slider to set pixels (x)", 75, 130},
                  {L"Move the slider to set lines (y)", 145, 200}};
    for (const auto& frame : frames)
        DrawGroupBox(dc,
                     RECT{inner.left + 10, inner.top + frame.top, inner.right - 10, inner.top + frame.bottom},
                     frame.caption);
}
