/*
 * Shows and sets the focus position, the begin and end marks and the intensity compensation of a
 * series scan. RefreshInfo pulls the scanner's state into m_record and m_texts, UpdateControls
 * hands it to the slider control, check boxes and fields, and UpdateFieldColours colours the
 * fields; they run in this order because the later ones read what the earlier ones leave. Typed
 * numbers, dragged knobs and the two mark boxes go the other way, as commands, while the
 * compensation controls call the scanner directly. Bus messages start further refreshes, and those
 * for the actuator and the marks pass through short timers first.
 */
#include "panels/scan/ViewSeriesScan.h"

#include "automation/core/ScannerInterface.h"
#include "automation/hardware/ModelHardware.h"
#include "automation/hardware/ModelMicroscope.h"
#include "commands/cmd/ApplicationModels.h"
#include "commands/cmd/ModelAccess.h"
#include "commands/cmd/ZSeriesCommands.h"
#include "commands/core/CommandLogic.h"
#include "controls/CursorResources.h"
#include "controls/bars/EditCtrls.h"
#include "controls/exchange/ExchangeNumbers.h"
#include "controls/pictures/SeriesScanCtrl.h"
#include "devices/logical/DrvScanActuatorDevice.h"
#include "devices/logical/Objective.h"
#include "devices/logical/ZDriveMessages.h"
#include "dialogs/DlgSections.h"
#include "drivers/stand/core/ZDrivePositionMessage.h"
#include "foundation/gui/ControlId.h"
#include "jobs/ModelScanner.h"
#include "platform/dc/DC.h"
#include "platform/dc/WindowHandles.h"
#include "platform/texts/PaintedTexts.h"
#include "platform/texts/UnbrokenText.h"
#include "scanning/engine/ScanEngineMessages.h"
#include "scanning/settings/ScanSettingsMessages.h"
#include "shell/views/GuardedHandler.h"
#include "workspace/core/ColorFactory.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <algorithm>
#include <cmath>

using namespace command_models;

IMPLEMENT_DYNCREATE(CViewSeriesScan, CObject)

namespace {

// The constructor subscribes with this list and the destructor unsubscribes with it, so both stay
// in step. A type added here without a branch of its own in OnMessage gets the full refresh at the
// end of that method.
const std::type_info* const kMessages[] = {&typeid(TM_HW_ActuatorPosition),
                                           &typeid(TM_HW_ZDrivePosition),
                                           &typeid(TM_SCN_ScanMode),
                                           &typeid(TM_SCN_Begin),
                                           &typeid(TM_SCN_End),
                                           &typeid(TM_SCN_SectionsCount),
                                           &typeid(TM_SCN_ScanState),
                                           &typeid(TM_SCN_ScanFormat),
                                           &typeid(TM_HW_Objective),
                                           &typeid(TM_HW_MicZPosChanged),
                                           &typeid(TM_HW_MicThresholdChanged)};

// The record's positions and flags by their meaning.
enum : size_t { kRangeHigh, kRangeLow, kUpper, kLower, kPosition, kRelative };
// Indexes m_record.flags, whereas the enumeration before it indexes both m_record.positions, in
// device steps, and m_record.lengths, in m_record.unit.
enum : size_t { kPositionValid, kRelativeValid, kUpperSet, kLowerSet };
// The text members: the four fields', then the total and the thresholds.
enum : size_t { kTotalText = 4, kUpperText, kLowerText };
// The help areas of the begin, position and end knobs, in the order the control gives their rectangles.
constexpr const wchar_t* kKnobHelpNames[] = {L"__Slider_Control_Begin", L"__Slider_Control_Scan",
                                             L"__Slider_Control_End"};

constexpr COLORREF kUnknownColour = CColorFactory::kLightBackground;
// Absolute, relative, begin and end: light yellow, light yellow, light green, light red.
constexpr COLORREF kKnownColours[] = {RGB(254, 255, 193), RGB(254, 255, 193), RGB(191, 237, 191),
                                      RGB(255, 199, 199)};
// The rows of the four fields, whose value boxes the panel paints around them.
struct SFieldRow {
    LONG top, bottom;
};
// In the order of m_fields: absolute, relative, begin, end. IsOverTypablePosition relies on the
// first two being the positions, and BuildControls places the edit fields and check boxes with its
// own numbers, which have to move together with these.
constexpr SFieldRow kFieldRows[] = {{70, 94}, {99, 123}, {158, 182}, {187, 211}};
// The value boxes run from 130 to 35 pixels left of the right edge.
constexpr LONG kBoxLeft = 130, kBoxRight = 35;
constexpr COLORREF kEditingColour = 0xFFFFFF;
constexpr LONG kGalvoPositioner = 1;
// The index is the scanner's mode number. BuildCompensationSection leaves out a mode that has no
// text here.
const wchar_t* const kMethodTexts[] = {L"No compensation", L"Linear by AOTF", L"Linear by Gain",
                                       L"Linear by AOTF and Gain"};
// In the order of kPointButtonIds and of the handlers in BuildCompensationSection, as all three
// are matched by index.
const char* const kPointButtonTexts[] = {"Add", "Remove", "Remove All", "Move To", "Recall settings"};

QString Fixed(double value, bool blank) {
    return QString::number(value, 'f', 2) + (blank ? QStringLiteral(" ") : QString());
}

} // namespace

// Both timers are single shots of 100 ms with the same handler; they differ in how OnMessage
// starts them. The texts begin as a dash, the same text ValueText gives for an unknown value.
CViewSeriesScan::CViewSeriesScan() {
    SubscribeDecoupled(*this, kMessages);
    m_texts.fill(QStringLiteral("-"));
    for (QTimer* timer : {&m_marksTimer, &m_positionTimer}) {
        timer->setSingleShot(true);
        timer->setInterval(100);
        connect(timer, &QTimer::timeout, this, [this] {
            Guarded([this] {
                RefreshInfo();
                UpdateControls();
                UpdateFieldColours();
            });
        });
    }
}

CViewSeriesScan::~CViewSeriesScan() {
    UnsubscribeAll(*this, kMessages);
}

int CViewSeriesScan::OnCreate() {
    if (CreatePanel(L"Dialog_Series_Scan_Control", kCloseButtonId, kPanelId, kClosedCode) != 0)
        return -1;
    CreateCloseButton(kCloseButtonId);
    // The scan mode and the stand's kind are read first because RefreshInfo uses both: the stand
    // decides the sign of the relative position, the mode whether there is a note about the stack.
    // The controls must exist before UpdateControls and UpdateFieldColours, which use the check
    // boxes and fields.
    Guarded([this] {
        CModelScanner& scanner = ScannerModel();
        m_scanMode = scanner.GetScanMode();
        const CModelHardware* hardware = TheApplication().GetHardware();
        const CModelMicroscope* microscope = hardware ? hardware->GetMicroscope() : nullptr;
        m_invertedStand = microscope != nullptr && microscope->IsInvertedStand();
        BuildControls();
        BuildCompensationSection();
        RefreshInfo();
        UpdateControls();
        UpdateFieldColours();
    });
    return 0;
}

// Lays the panel out from its height: the slider control ends at height - 65 and the column of
// values starts there. A panel 400 high puts the column at 335. This runs while the compensation
// section is closed; ColumnLeft finds the same x again once the panel has grown.
void CViewSeriesScan::BuildControls() {
    const LONG r = width();
    const LONG b = height();
    const LONG x = b - 65;
    // The position areas show the pointing hand while their value can be typed.
    setMouseTracking(true);
    m_control = new CLSeriesScanCtrl(this);
    m_control->Create(RECT{20, 20, x, b - 75}, this, kControlId);
    m_control->SetReportOnRelease(true);
    m_control->SetOrientation(CLSeriesScanCtrlHelper::kVertical);
    m_control->SetPlane2Shown(false);
    m_control->SetPlane3Shown(false);
    m_control->show();
    // The knobs' help areas, empty until the knobs are placed.
    for (const wchar_t* knob : kKnobHelpNames)
        AddHelpRegion(knob, RECT{}, platform::HandleOf(m_control));

    const auto box = [this, x](UINT id, LONG top, const wchar_t* captionKey, const wchar_t* helpName) {
        // The box stands beside its mark's arrow, which names it: its caption is its name, not a text.
        auto* check = new QCheckBox(this);
        check->setAccessibleName(QString::fromStdWString(GetHelpText(captionKey).Str()));
        SetDlgCtrlID(*check, id);
        check->setGeometry(ToQRect(RECT{x + 25, top + 4, x + 40, top + 19}));
        AddHelpWindow(helpName, check);
        return check;
    };
    m_beginBox = box(kBeginBoxId, 158, L"__CheckBoxText_Begin", L"__CheckBox_Begin");
    m_endBox = box(kEndBoxId, 187, L"__CheckBoxText_End", L"__CheckBox_End");
    // The clicked signal comes from the user only, so UpdateControls can set the boxes with
    // setChecked without issuing a command.
    connect(m_beginBox, &QCheckBox::clicked, this, [this] { OnMarkBox(false); });
    connect(m_endBox, &QCheckBox::clicked, this, [this] { OnMarkBox(true); });
    // Below the thresholds, above the compensation box.
    m_sectionsButton = new QPushButton(this);
    SetDlgCtrlID(*m_sectionsButton, kSectionsButtonId);
    m_sectionsButton->setGeometry(ToQRect(RECT{x + 10, 288, r - 25, 311}));
    m_sectionsButton->setFont(Fonts().GetFontTahoma11()->GetQFont());
    connect(m_sectionsButton, &QPushButton::clicked, this, [this] { OnSectionsButton(); });
    // Below the compensation box, in the room the compensation section takes while it is open.
    m_stackNote = new QLabel(this);
    SetDlgCtrlID(*m_stackNote, kStackNoteId);
    m_stackNote->setGeometry(ToQRect(RECT{x + 10, 333, r - 20, 377}));
    m_stackNote->setFont(Fonts().GetFontTahoma11()->GetQFont());
    m_stackNote->setWordWrap(true);
    m_stackNote->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    // Left is counted back from the panel's right edge. Each field lies inside the box that
    // DrawValueBoxes paints: 128 to 37 pixels from the edge within 130 to 35, and for the first
    // row 72 to 92 within 70 to 94, so that the box's rounded outline stays visible.
    const struct {
        LONG left, top, bottom;
        const wchar_t* helpName;
    } fields[] = {{128, 72, 92, L"__Static_Absolute_Position"},
                  {128, 102, 120, L"__Static_Relative_Position"},
                  {128, 161, 179, L"__Static_Begin"},
                  {128, 190, 208, L"__Static_End"}};
    for (size_t i = 0; i < m_fields.size(); ++i) {
        auto* field = new CColorEditCtrl(kUnknownColour, this);
        SetDlgCtrlID(*field, kFieldIds[i]);
        field->setGeometry(ToQRect(RECT{r - fields[i].left, fields[i].top, r - 37, fields[i].bottom}));
        field->setAlignment(Qt::AlignCenter);
        // The panel paints the field's rounded box around it.
        field->setFrame(false);
        // Fields are read-only until OnEditFocus unlocks the one that gains the focus, and it
        // locks that field again when the focus leaves.
        field->setReadOnly(true);
        field->setFont(Fonts().GetFontTahoma12Bold()->GetQFont());
        WatchChild(*field);
        AddHelpWindow(fields[i].helpName, field);
        m_fields[i] = field;
    }
}

// Creates the controls of the section up front and hides them; ToggleCompensationSection shows and
// hides them later. Their places have to fit the two group boxes that DrawContent paints while the
// section is open.
void CViewSeriesScan::BuildCompensationSection() {
    const RECT inner = GetInnerRect();
    const LONG x = height() - 65;
    m_compensationBox = new QCheckBox(
        QString::fromStdWString(GetHelpText(L"__CheckBoxText_IntensityCompensation").Str()), this);
    SetDlgCtrlID(*m_compensationBox, kCompensationBoxId);
    // As wide as its text needs in the font it is shown in.
    m_compensationBox->setGeometry(
        x + 15, 314, std::max(int(width() - 20 - (x + 15)), m_compensationBox->sizeHint().width()), 15);
    AddHelpWindow(L"__CheckBox_IntensityCompensation", m_compensationBox);
    connect(m_compensationBox, &QCheckBox::clicked, this, [this] { ToggleCompensationSection(); });

    CModelScanner& scanner = ScannerModel();
    m_method = new QComboBox(this);
    SetDlgCtrlID(*m_method, kMethodId);
    m_method->setGeometry(ToQRect(RECT{inner.left + 20, inner.top + 375, inner.left + 190, inner.top + 397}));
    std::vector<LONG> modes;
    CModelScanner::GetZIntensityCompensationModes(modes);
    for (const LONG mode : modes)
        if (mode >= 0 && size_t(mode) < std::size(kMethodTexts)) {
            // The mode number travels as the item's data, since an item's row differs from its
            // mode once a mode has been left out: with modes 0, 2 and 3 the second row carries 2.
            m_method->addItem(QString::fromWCharArray(kMethodTexts[mode]), int(mode));
            if (mode == scanner.GetZIntensityCompensationMode())
                m_method->setCurrentIndex(m_method->count() - 1);
        }
    AddHelpWindow(L"__ComboBox_IntensityCompensationMethod", m_method);
    // The activated signal is sent for a choice by the user and not for setCurrentIndex, so
    // selecting the current mode above sends nothing back to the scanner.
    connect(m_method, &QComboBox::activated, this, [this] {
        Guarded([this] { ScannerModel().SetZIntensityCompensationMode(m_method->currentData().toInt()); });
    });

    m_points = new QListWidget(this);
    SetDlgCtrlID(*m_points, kPointListId);
    m_points->setGeometry(
        ToQRect(RECT{inner.left + 220, inner.top + 375, inner.left + 390, inner.top + 540}));
    for (size_t i = 0; i < m_pointButtons.size(); ++i) {
        auto* button = new QPushButton(kPointButtonTexts[i], this);
        SetDlgCtrlID(*button, kPointButtonIds[i]);
        const LONG top = inner.top + 375 + LONG(i) * 30;
        button->setGeometry(ToQRect(RECT{inner.left + 410, top, inner.right - 20, top + 25}));
        m_pointButtons[i] = button;
    }
    // Gives the device position stored with the current item, not its row, or -1 while no item is
    // current.
    const auto selected = [this] {
        const QListWidgetItem* item = m_points->currentItem();
        return item ? LONG(item->data(Qt::UserRole).toInt()) : LONG(-1);
    };
    const std::function<void()> handlers[] = {
        [] { ScannerModel().AddInterpolationPoint(); },
        [selected] { ScannerModel().RemoveInterpolationPoint(selected()); },
        [] { ScannerModel().RemoveAllInterpolationPoints(); },
        [selected] { ScannerModel().MoveToInterpolationPoint(selected(), false); },
        [selected] { ScannerModel().MoveToInterpolationPoint(selected(), true); }};
    // Each handler is copied into its connection, because the array ends with this method. The
    // list is read again after every button, as the scanner holds the points and the list only
    // mirrors them.
    for (size_t i = 0; i < m_pointButtons.size(); ++i)
        connect(m_pointButtons[i], &QPushButton::clicked, this, [this, handler = handlers[i]] {
            Guarded([&] {
                handler();
                RefreshPointList();
            });
        });
    RefreshPointList();
    m_method->hide();
    m_points->hide();
    for (QPushButton* button : m_pointButtons)
        button->hide();
}

// True for modes that begin with "xz", such as "xzy" or "xzt", and for exactly "xt". In "xyz" the
// series runs along z, so the answer is false.
bool CViewSeriesScan::IsSeriesAlongY() const {
    const std::wstring mode = m_scanMode.Str();
    return mode.starts_with(L"xz") || mode == L"xt";
}

// The second test matters for "xt" alone, which has no z in its name; a mode that begins with "xz"
// already passes the first. "xyz" has sections, "xyt" has none.
bool CViewSeriesScan::HasSections() const {
    return std::wstring(m_scanMode.Str()).find(L'z') != std::wstring::npos || IsSeriesAlongY();
}

// A failed query is shown to the user and counts as false, so UpdateControls can go on and only
// leaves the range length unscaled.
bool CViewSeriesScan::ZDriveFlag() const {
    try {
        return ScannerModel().GetZDriveFlag();
    } catch (const CLErrorPtr& error) {
        ShowErrorBox(error);
        return false;
    }
}

// Depends on m_record.kind, so the record has to be filled before the control's range is asked
// for.
double CViewSeriesScan::RangeFactor() const {
    // A focus drive's range ends are kept clear of.
    return m_record.kind != 2 ? 0.98 : 1.0;
}

// Rounds toward zero after scaling. A range of -1005 to 1005 with the factor 0.98 gives -984.9 and
// 984.9, hence -984 and 984, so neither end is rounded outward past the scaled range.
LONG CViewSeriesScan::ControlLow() const {
    return LONG(std::trunc(ScannerModel().GetZRangeLow() * RangeFactor()));
}

LONG CViewSeriesScan::ControlHigh() const {
    return LONG(std::trunc(ScannerModel().GetZRangeHigh() * RangeFactor()));
}

// The value is expected in m_record.unit; the conversion picks the unit that is shown. An unknown
// value gives a bare dash, without a unit.
QString CViewSeriesScan::ValueText(bool known, double value) const {
    if (!known)
        return QStringLiteral("-");
    const SConvertedValue shown = ConvertLength(value, m_record.unit, L"\u00b5m");
    return Fixed(shown.value, true) + QString::fromStdWString(shown.unit.Str());
}

// Fills the record and all texts but touches neither fields nor slider; UpdateControls does that.
// An error is shown here and does not reach the caller, which then goes on with whatever was
// filled before it.
void CViewSeriesScan::RefreshInfo() {
    // While this is set, OnMessage drops drive messages, so that one arriving during the reading
    // does not start a second filling of the same record. Both ways out below clear it; left set,
    // the panel would no longer follow the drive.
    m_recordBusy = true;
    try {
        CModelScanner& scanner = ScannerModel();
        scanner.FillZPositionerInfo(m_record);
        const auto& flags = m_record.flags;
        const auto& lengths = m_record.lengths;
        // Only the shown text changes its sign on an inverted stand; the record keeps the value as
        // read, and the comparisons and limits elsewhere use that.
        const double relative = m_invertedStand ? -lengths[kRelative] : lengths[kRelative];
        m_texts[0] = ValueText(flags[kPositionValid] != 0, lengths[kPosition]);
        m_texts[1] = ValueText(flags[kRelativeValid] != 0, relative);
        // A mark's position is asked for only where the mark is set; otherwise the 0.0 is a filler
        // that ValueText never prints.
        const bool begin = scanner.IsBeginSet();
        const bool end = scanner.IsEndSet();
        const double beginValue = begin ? scanner.GetZPosition(scanner.GetBeginMark()) : 0.0;
        const double endValue = end ? scanner.GetZPosition(scanner.GetEndMark()) : 0.0;
        m_texts[2] = ValueText(begin, beginValue);
        m_texts[3] = ValueText(end, endValue);
        double seriesLength = 0.0;
        const bool total = scanner.GetSeriesLength(seriesLength);
        // An empty total, unlike a dash, tells DrawContent to paint no value at all. The sign is
        // dropped because the end mark may lie on either side of the begin mark.
        m_texts[kTotalText] = total ? ValueText(true, std::fabs(seriesLength)) : QString();
        m_texts[kUpperText] = ValueText(flags[kUpperSet] != 0, lengths[kUpper]);
        m_texts[kLowerText] = ValueText(flags[kLowerSet] != 0, lengths[kLower]);
        // Comes last because the note may quote m_texts[0], which has to be the fresh position.
        ShowStackNote();
    } catch (const CLErrorPtr& error) {
        m_recordBusy = false;
        ShowErrorBox(error);
        return;
    }
    m_recordBusy = false;
}

// The marks are judged by their check boxes, not by the scanner, so the answer for them is current
// only after UpdateControls has set the boxes.
bool CViewSeriesScan::IsFieldKnown(size_t index) const {
    switch (index) {
    case 0:
        return m_record.flags[kPositionValid] != 0;
    case 1:
        return m_record.flags[kRelativeValid] != 0;
    case 2:
        return m_beginBox->isChecked();
    default:
        return m_endBox->isChecked();
    }
}

// The field with the focus is left alone, as a refresh would otherwise overwrite the number being
// typed.
void CViewSeriesScan::ShowFieldTexts() {
    for (size_t i = 0; i < m_fields.size(); ++i)
        if (!Field(i).hasFocus())
            Field(i).setText(m_texts[i]);
}

// Pushes the state to the widgets. Positions, flags and texts come from the last RefreshInfo,
// while marks, scan format and section count are asked from the scanner here. Returns at once
// before the controls are built.
void CViewSeriesScan::UpdateControls() {
    if (m_control == nullptr)
        return;
    CModelScanner& scanner = ScannerModel();
    const LONG lo = ControlLow();
    const LONG hi = ControlHigh();
    // The control counts opposite to the device. With a range of 0 to 980, device position 200
    // becomes 780. The same formula leads back, 0 + 980 - 780 = 200, which OnSeriesControl uses
    // for the knobs.
    const auto toControl = [lo, hi](LONG device) { return lo + hi - device; };
    m_control->SetRange(lo, hi);
    const bool known = m_record.flags[kPositionValid] != 0 || m_record.flags[kRelativeValid] != 0;
    m_control->SetDraggingAllowed(known);
    m_control->SetPlaneValue(1, toControl(m_record.positions[kPosition]));
    m_control->SetValueText(1, m_texts[0].toStdWString());
    const bool begin = scanner.IsBeginSet();
    const bool end = scanner.IsEndSet();
    m_control->SetPlane2Shown(begin);
    m_control->SetPlane3Shown(end);
    if (begin) {
        m_control->SetPlaneValue(2, toControl(scanner.GetBeginMark()));
        m_control->SetValueText(2, m_texts[2].toStdWString());
    }
    if (end) {
        m_control->SetPlaneValue(3, toControl(scanner.GetEndMark()));
        m_control->SetValueText(3, m_texts[3].toStdWString());
    }
    const LONG upper = m_record.positions[kUpper];
    const LONG lower = m_record.positions[kLower];
    // An upper threshold of 0 is ambiguous: it is mirrored only when the relative position is
    // known and the flag says that the threshold is set. Otherwise it is handed on unmirrored,
    // since with a range of 0 to 980 mirroring would turn that 0 into 980, the other end of the
    // scale.
    const bool mapUpper =
        upper > 0 || (upper == 0 && m_record.flags[kRelativeValid] && m_record.flags[kUpperSet]);
    m_control->SetMarkerValue(1, mapUpper ? toControl(upper) : upper);
    m_control->SetMarkerValue(2, lower >= 0 ? toControl(lower) : lower);
    // The axes: the scan format, and the length of the range the control shows along the series,
    // which runs along y where the mode scans a plane of x and z or a line over time.
    LONG pixels = 0;
    LONG lines = 0;
    scanner.GetScanFormat(pixels, lines);
    double rangeLength = 0.0;
    scanner.GetZRangeLength(rangeLength);
    // The slider's range is shortened by RangeFactor, so the length at its axis is shortened as
    // well: 1000 µm at 0.98 reads as 980 µm.
    if (ZDriveFlag())
        rangeLength *= RangeFactor();
    const std::wstring length = ValueText(true, std::fabs(rangeLength)).toStdWString();
    const std::wstring x = L"X   " + std::to_wstring(pixels);
    if (IsSeriesAlongY()) {
        m_control->SetOrientation(CLSeriesScanCtrlHelper::kDepth);
        m_control->SetAxisLabels(x, L"Y   " + length, L"Z   " + std::to_wstring(lines));
    } else {
        m_control->SetOrientation(CLSeriesScanCtrlHelper::kVertical);
        m_control->SetAxisLabels(x, L"Y   " + std::to_wstring(lines), L"Z   " + length);
    }
    m_control->SetSections(scanner.GetSections());
    m_control->SetInteractive(scanner.IsScanning() != 3);
    m_beginBox->setEnabled(scanner.CanSetBegin());
    m_endBox->setEnabled(scanner.CanSetEnd());
    // Also corrects a box whose click flipped it although the mark did not follow.
    m_beginBox->setChecked(begin);
    m_endBox->setChecked(end);
    // Greyed in a mode without sections, the button names no count: the one kept for z is not scanned.
    m_sectionsButton->setText(HasSections() ? QStringLiteral("Sections: %1 ...").arg(scanner.GetSections())
                                            : QStringLiteral("Sections ..."));
    m_sectionsButton->setEnabled(scanner.CanChangeSections());
    ShowFieldTexts();
    m_control->update();
    update();
}

void CViewSeriesScan::UpdateFieldColours() {
    for (size_t i = 0; i < m_fields.size(); ++i)
        if (!Field(i).hasFocus())
            Field(i).SetBackgroundColor(IsFieldKnown(i) ? kKnownColours[i] : kUnknownColour);
}

// Returns the number of fields for an id that belongs to none of them; callers compare with
// m_fields.size() before they use the result.
size_t CViewSeriesScan::FieldIndex(UINT id) const {
    return size_t(std::find(std::begin(kFieldIds), std::end(kFieldIds), id) - std::begin(kFieldIds));
}

// Gaining the focus opens the field for typing, losing it commits. CommitField has to read the
// typed text before the last line of the losing branch puts m_texts back.
void CViewSeriesScan::OnEditFocus(UINT id, bool gained) {
    const size_t index = FieldIndex(id);
    if (index >= m_fields.size())
        return;
    CColorEditCtrl& field = Field(index);
    if (!gained) {
        CommitField(id);
        field.setReadOnly(true);
        field.SetBackgroundColor(IsFieldKnown(index) ? kKnownColours[index] : kUnknownColour);
        field.setText(m_texts[index]);
        return;
    }
    Guarded([&] {
        CModelScanner& scanner = ScannerModel();
        field.SetBackgroundColor(kEditingColour);
        field.setReadOnly(false);
        // Both position fields start from the positioner's current place, the relative one
        // included; the mark fields start from their marks.
        const LONG device = index < 2    ? scanner.QueryZPositioner()
                            : index == 2 ? scanner.GetBeginMark()
                                         : scanner.GetEndMark();
        const SConvertedValue shown = ConvertLength(scanner.GetZPosition(device), m_record.unit, L"\u00b5m");
        // The edit text is always a position, never a distance.
        field.setText(Fixed(shown.value, index == 2));
    });
}

// Turns the field's text into a position within the limits and issues a command only if the device
// position would change. It is reached from Return, Enter and Escape and from the loss of focus,
// so one entry may pass through here more than once; the comparison with the current position is
// what stops an unchanged one.
void CViewSeriesScan::CommitField(UINT id) {
    const size_t index = FieldIndex(id);
    if (index >= m_fields.size() || TheApplication().GetScanner() == nullptr)
        return;
    Guarded([&] {
        double typed = 0.0;
        if (!StringToDouble(Field(index).text().toStdWString(), typed)) {
            Field(index).setText(m_texts[index]);
            return;
        }
        // Taken before RefreshInfo refills the record. Without any known position there is nothing
        // to convert against, and the entry is left without a command.
        const bool positionValid = m_record.flags[kPositionValid] != 0;
        const bool relativeValid = m_record.flags[kRelativeValid] != 0;
        if (!positionValid && !relativeValid)
            return;
        CModelScanner& scanner = ScannerModel();
        // The focus is about to be moved by hand, so the note must stop saying that it stands at
        // the stack's middle section. It is cleared before RefreshInfo, which rewrites the note.
        m_afterStack = false;
        RefreshInfo();
        const auto& lengths = m_record.lengths;
        // A threshold that is set replaces the matching end of the drive's range as the limit for
        // the typed value.
        const double upper = m_record.flags[kUpperSet] ? lengths[kUpper] : lengths[kRangeHigh];
        const double lower = m_record.flags[kLowerSet] ? lengths[kLower] : lengths[kRangeLow];
        // A known absolute position is what the field offers, also where the relative one is known.
        SConvertedValue shown =
            ConvertLength(positionValid ? lengths[kPosition] : lengths[kRelative], m_record.unit, L"\u00b5m");
        // A typed number counts as micrometres even where the position itself is small enough to
        // be shown in nanometres. With a record in metres the factor goes from 1e9 to 1e6, so a
        // typed 12.5 means 1.25e-5 m.
        if (shown.unit == L"nm") {
            shown.unit = L"\u00b5m";
            shown.factor *= 0.001;
        }
        // Dividing by the factor brings the number back to m_record.unit, the unit of the limits.
        // They are put in order first because std::clamp is undefined when its lower bound exceeds
        // the upper one.
        const double value = std::clamp(typed / shown.factor, std::min(lower, upper), std::max(lower, upper));
        const LONG device = scanner.ZPositionToDevice(value);
        CCommand* command = nullptr;
        if (index == 0 && device != m_record.positions[kPosition])
            command = new CCmdSetZPosition(device, value);
        else if (index == 1 && device != m_record.positions[kRelative])
            command = new CCmdSetZPosition(device, value);
        else if (index == 2 && device != scanner.GetBeginMark())
            command = new CCmdSetBeginDev(device, value);
        else if (index == 3 && device != scanner.GetEndMark())
            command = new CCmdSetEndDev(device, value);
        // ExecuteAndRelease takes care of the release as well; without a command logic the command
        // has to be released here.
        if (command != nullptr) {
            if (CCommandLogic* logic = GetCommandLogic())
                logic->ExecuteAndRelease(command);
            else
                ReleaseCommand(command);
        }
        Field(index).setText(Fixed(shown.factor * value, true) + QString::fromStdWString(shown.unit.Str()));
    });
    // The returns inside the guarded block leave only that block, so the focus goes back to the
    // slider after a number that could not be read too.
    if (m_control != nullptr)
        m_control->setFocus();
}

// Escape commits just as Return and Enter do. With the focus on a widget other than the four
// fields, CommitField finds no index and does nothing, but the key still counts as handled.
bool CViewSeriesScan::PreTranslateKey(int key) {
    if (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Escape)
        return false;
    if (const QWidget* focused = focusWidget())
        CommitField(GetDlgCtrlID(*focused));
    return true;
}

void CViewSeriesScan::OnMarkBox(bool end) {
    Guarded([&] {
        if (CCommandLogic* logic = GetCommandLogic())
            logic->ExecuteAndRelease(end ? static_cast<CCommand*>(new CCmdSetEnd()) : new CCmdSetBegin());
        update();
    });
}

void CViewSeriesScan::OnSectionsButton() {
    Guarded([this] {
        CDlgSections dialog(this);
        dialog.DoModal();
        RefreshInfo();
        UpdateControls();
    });
}

// The high word of wParam is the phase, the low word the knob, and lParam the knob's value in the
// control's mirrored scale. While a knob is dragged, each value runs as a command at once; the
// committed one goes through the command logic instead. A start or end with lParam 0 sets no
// position.
void CViewSeriesScan::OnSeriesControl(WPARAM wParam, LPARAM lParam) {
    if (m_control == nullptr)
        return;
    const WORD phase = HIWORD(DWORD(wParam));
    const WORD knob = LOWORD(DWORD(wParam));
    if (phase == CLSeriesScanCtrl::kDragEnded && lParam == 0)
        return;
    try {
        if (phase == CLSeriesScanCtrl::kDragStarted && lParam == 0) {
            RefreshInfo();
            UpdateControls();
            UpdateFieldColours();
            return;
        }
        CModelScanner& scanner = ScannerModel();
        m_afterStack = false;
        const LONG lo = ControlLow();
        const LONG hi = ControlHigh();
        // Clamped in the control's scale first, then mirrored, then limited by the thresholds in
        // device steps. With a range of 0 to 980, a knob at 300 gives 680, and an upper threshold
        // of 600 brings that down to 600.
        LONG device = lo + hi - std::clamp(LONG(lParam), lo, hi);
        if (m_record.flags[kUpperSet] && device > m_record.positions[kUpper])
            device = m_record.positions[kUpper];
        if (m_record.flags[kLowerSet] && device < m_record.positions[kLower])
            device = m_record.positions[kLower];
        const double value = scanner.GetZPosition(device);
        CCommand* command = knob == kPositionKnob
                                ? static_cast<CCommand*>(new CCmdSetZPosition(device, value))
                            : knob == kBeginKnob ? static_cast<CCommand*>(new CCmdSetBeginDev(device, value))
                            : knob == kEndKnob   ? static_cast<CCommand*>(new CCmdSetEndDev(device, value))
                                                 : nullptr;
        if (command == nullptr)
            return;
        if (phase == CLSeriesScanCtrl::kValueCommitted) {
            // The final value is logged and recorded once, at idle.
            command->SetRecordMacro(true);
            if (CCommandLogic* logic = GetCommandLogic())
                logic->Enqueue(command);
            ReleaseCommand(command);
            return;
        }
        // The command is released on both ways out of the direct execution; the rethrow lets the
        // outer handler show the error.
        try {
            command->Execute(false);
        } catch (...) {
            ReleaseCommand(command);
            throw;
        }
        ReleaseCommand(command);
    } catch (const CLErrorPtr& error) {
        // The knob already stands where it was dragged although the move failed, so the real state
        // is read again and published.
        ShowErrorBox(error);
        PublishZState();
    }
}

// Refreshes this panel and sends the fresh record to whoever follows the Z position. An error is
// swallowed, since OnSeriesControl has just shown the one that led here.
void CViewSeriesScan::PublishZState() {
    try {
        RefreshInfo();
        UpdateControls();
        UpdateFieldColours();
        auto* message = new TM_HW_MicZPosChanged;
        message->info = m_record;
        PublishNew(message);
    } catch (const CLErrorPtr&) {
        // Nothing is published then.
    }
}

void CViewSeriesScan::OnScanState(LONG state) {
    const CModelScanner& scanner = ScannerModel();
    // The end of a run is told more than once.
    if (state == eScanIdle) {
        // The "or" keeps the answer through repeated idle messages. A stack sets m_stackRunning;
        // the first idle turns that into m_afterStack and clears it; a second idle finds
        // m_stackRunning false and still leaves m_afterStack true. The next state other than idle
        // clears it.
        m_afterStack = m_afterStack || m_stackRunning;
        m_stackRunning = false;
        return;
    }
    // A series moves the focus afterwards only where it steps through both marks along z or y.
    m_stackRunning = state == eScanSeries && scanner.IsBeginSet() && scanner.IsEndSet() && HasSections();
    m_afterStack = false;
}

void CViewSeriesScan::ShowStackNote() {
    // A stack's last move takes the focus to its middle section: the scan properties' choice to stay at
    // the last one has no command and keeps its default. The section is named where the drive will
    // stand, in its own steps, which is also where the image records the focus.
    if (m_stackNote == nullptr)
        return;
    if (!HasSections()) {
        m_stackNote->clear();
        return;
    }
    if (m_afterStack) {
        m_stackNote->setText(QStringLiteral("After the stack the focus stands at its middle section, %1.")
                                 .arg(platform::KeptOnOneLine(m_texts[0].trimmed())));
        return;
    }
    const CModelScanner& scanner = ScannerModel();
    LONG middle = 0;
    // Without a known middle the sentence names no position. KeptOnOneLine wraps only the number
    // with its unit, as the label itself breaks its lines.
    m_stackNote->setText(
        scanner.GetStackMiddle(middle)
            ? QStringLiteral("After a stack the focus goes to its middle section, %1.")
                  .arg(platform::KeptOnOneLine(ValueText(true, scanner.GetZPosition(middle)).trimmed()))
            : QStringLiteral("After a stack the focus goes to its middle section."));
}

// The box has already changed when this runs, so its state is the one to reach. Frame and panel
// change by the same height, and the note gives way because the section opens over its place.
void CViewSeriesScan::ToggleCompensationSection() {
    const bool open = m_compensationBox->isChecked();
    m_stackNote->setVisible(!open);
    const int change = open ? kExtraHeight : -kExtraHeight;
    if (QWidget* frame = parentWidget())
        frame->resize(frame->width(), frame->height() + change);
    resize(width(), height() + change);
    StoreClientRect();
    PlaceCloseButton();
    m_method->setVisible(open);
    m_points->setVisible(open);
    for (QPushButton* button : m_pointButtons)
        button->setVisible(open);
    update();
}

// Rebuilds the list from the scanner. Each item keeps its device position as data, which the
// remove and move buttons pass on; the two vectors are read in parallel, so every text needs its
// position.
void CViewSeriesScan::RefreshPointList() {
    const CModelScanner* scanner = TheApplication().GetScanner();
    if (scanner == nullptr || m_points == nullptr)
        return;
    std::vector<LONG> positions;
    std::vector<CString> texts;
    scanner->GetInterpolationPoints(positions, texts);
    m_points->clear();
    for (size_t i = 0; i < texts.size(); ++i) {
        auto* item = new QListWidgetItem(QString::fromStdWString(texts[i].Str()), m_points);
        item->setData(Qt::UserRole, int(positions[i]));
    }
}

// The slider's notifications arrive here as window messages. The help areas are brought up to date
// for every event, before the base class handles it, because the knobs can move without any notice
// meant for the help.
bool CViewSeriesScan::event(QEvent* event) {
    if (event->type() == CWindowMessageEvent::EventType()) {
        auto& message = static_cast<CWindowMessageEvent&>(*event);
        if (message.Message() == WM_SERIES_SCAN) {
            OnSeriesControl(message.WParam(), message.LParam());
            FollowKnobsWithHelp();
            return true;
        }
    }
    FollowKnobsWithHelp();
    return CPanelView::event(event);
}

// Events reach the panel before its controls exist, hence the test. The three rectangles match
// kKnobHelpNames by index.
void CViewSeriesScan::FollowKnobsWithHelp() {
    if (m_control == nullptr)
        return;
    std::array<RECT, 3> knobs{};
    m_control->GetPlaneRects(knobs[0], knobs[1], knobs[2]);
    for (size_t i = 0; i < knobs.size(); ++i)
        SetHelpRegionRect(kKnobHelpNames[i], knobs[i]);
}

// Sorts the messages by what they need: an immediate refresh, a delayed one through a timer, or
// none. A return inside the guarded block skips the two updates at its end.
void CViewSeriesScan::OnMessage(CLSubscriptive* message) {
    if (m_control == nullptr)
        return;
    Guarded([&] {
        CModelScanner& scanner = ScannerModel();
        const bool drive = dynamic_cast<TM_HW_MicZPosChanged*>(message) != nullptr ||
                           dynamic_cast<TM_HW_MicThresholdChanged*>(message) != nullptr ||
                           dynamic_cast<TM_HW_ZDrivePosition*>(message) != nullptr;
        if (drive) {
            // While the galvo is the positioner, news of the focus drive does not concern the
            // shown position.
            if (scanner.GetZUseMode() == kGalvoPositioner || m_recordBusy)
                return;
            RefreshInfo();
        } else if (dynamic_cast<TM_HW_ActuatorPosition*>(message) != nullptr) {
            // Started only while no timer runs, so a steady stream of positions still gives a
            // refresh about every 100 ms; restarting it each time would put the refresh off until
            // the stream stops.
            if (!m_marksTimer.isActive() && !m_positionTimer.isActive())
                m_positionTimer.start();
            return;
        } else if (dynamic_cast<TM_SCN_Begin*>(message) != nullptr ||
                   dynamic_cast<TM_SCN_End*>(message) != nullptr) {
            // Restarted by every mark message, so a quick series of them ends in one refresh, 100
            // ms after the last. While it runs, the position timer is not started, as both do the
            // same work.
            m_marksTimer.start();
            RefreshPointList();
            return;
        } else if (dynamic_cast<TM_SCN_ScanMode*>(message) != nullptr) {
            m_scanMode = scanner.GetScanMode();
            ShowStackNote();
        } else if (const auto* state = dynamic_cast<TM_SCN_ScanState*>(message)) {
            // Before RefreshInfo, whose note depends on the flags that OnScanState sets.
            OnScanState(state->GetState());
            RefreshInfo();
        } else {
            RefreshInfo();
        }
        UpdateControls();
        UpdateFieldColours();
    });
}

bool CViewSeriesScan::IsCompensationOpen() const {
    return m_compensationBox && m_compensationBox->isChecked();
}

// The controls were placed at the closed height minus 65. Opening the section adds kExtraHeight to
// the height, which is taken off again here; without that, the painted column would move away from
// the controls.
LONG CViewSeriesScan::ColumnLeft() const {
    return height() - (IsCompensationOpen() ? kExtraHeight : 0) - 65;
}

// Covers the whole row with its label, not just the value box. The right and bottom edges do not
// belong to it, so neighbouring rows cannot both match.
bool CViewSeriesScan::IsOverTypablePosition(const QPoint& point) const {
    const LONG x = ColumnLeft();
    const LONG r = width();
    const auto inside = [&](const SFieldRow& row) {
        return point.x() >= x + 10 && point.x() < r - 20 && point.y() >= row.top && point.y() < row.bottom;
    };
    return (m_record.flags[kPositionValid] != 0 && inside(kFieldRows[0])) ||
           (m_record.flags[kRelativeValid] != 0 && inside(kFieldRows[1]));
}

void CViewSeriesScan::mouseMoveEvent(QMouseEvent* event) {
    if (IsOverTypablePosition(event->position().toPoint()))
        setCursor(LoadCursorResource(IDC_POINTING_HAND));
    else
        unsetCursor();
    CPanelView::mouseMoveEvent(event);
}

// The arrowheads are three lines each, and LineTo leaves out its end point as in GDI: from x + 12
// to x + 15 covers three pixels around the stem at x + 13, and the next lines cover five and
// seven. Both heads point at their bar.
void CViewSeriesScan::DrawMarkSymbols(CDC& dc, LONG x) {
    const int saved = dc.SaveDC();
    dc.SelectPen(LogPen{PS_SOLID, 1, RGB(0, 0, 0)});
    const auto line = [&dc](LONG x0, LONG y0, LONG x1, LONG y1) {
        dc.MoveTo(x0, y0);
        dc.LineTo(x1, y1);
    };
    // Begin: a bar with a stem down from it and an arrowhead under the bar.
    line(x + 5, 158, x + 22, 158);
    line(x + 13, 158, x + 13, 177);
    line(x + 12, 160, x + 15, 160);
    line(x + 11, 161, x + 16, 161);
    line(x + 10, 162, x + 17, 162);
    // End: a bar with a stem up from it and an arrowhead over the bar.
    line(x + 5, 211, x + 22, 211);
    line(x + 13, 211, x + 13, 192);
    line(x + 12, 209, x + 15, 209);
    line(x + 11, 208, x + 16, 208);
    line(x + 10, 207, x + 17, 207);
    dc.RestoreDC(saved);
}

// The panel paints these boxes beneath the frameless edit fields, so a box takes the same colour
// that UpdateFieldColours gives its field.
void CViewSeriesScan::DrawValueBoxes(CDC& dc) {
    const LONG r = width();
    const int saved = dc.SaveDC();
    dc.SelectPen(LogPen{PS_SOLID, 1, RGB(128, 128, 128)});
    for (size_t i = 0; i < m_fields.size(); ++i) {
        dc.SelectBrush(LogBrush{false, IsFieldKnown(i) ? kKnownColours[i] : kUnknownColour});
        dc.RoundRect(RECT{r - kBoxLeft, kFieldRows[i].top, r - kBoxRight, kFieldRows[i].bottom}, POINT{6, 6});
    }
    dc.RestoreDC(saved);
}

void CViewSeriesScan::DrawContent(CDC& dc) {
    const LONG r = width();
    const LONG x = ColumnLeft();
    // The column of the group boxes, whose right edge the values keep clear of the panel's frame line.
    const RECT column{x, 0, r - 25, height()};
    DrawGroupBox(dc, RECT{x, 60, r - 25, 133}, L"Position");
    DrawGroupBox(dc, RECT{x, 148, r - 25, 241}, L"Series Range");
    DrawMarkSymbols(dc, x);
    dc.SetBkMode(TRANSPARENT);
    // Each row's label stands on its left, cut where its value box begins, its value, where the panel
    // paints one, on its right. The begin and end rows have their symbols and check boxes there and no
    // room for a label.
    const struct {
        const wchar_t* key;
        LONG top;
        LONG bottom;
        QString value;
        LONG valueRight;
    } rows[] = {{L"__StaticText_Absolute_Position", 70, 94, QString(), 0},
                {L"__StaticText_Relative_Position", 99, 123, QString(), 0},
                {L"__StaticText_Total", 216, 231, m_texts[kTotalText], r - kBoxRight},
                {L"__StaticText_Upper_Threshold", 250, 265, m_texts[kUpperText], r - kBoxRight},
                {L"__StaticText_Lower_Threshold", 270, 285, m_texts[kLowerText], r - kBoxRight}};
    constexpr UINT kRowFormat = DT_SINGLELINE | DT_VCENTER;
    dc.SelectFont(Fonts().GetFontTahoma11()->GetLogFont());
    for (const auto& row : rows) {
        // A row without a painted value ends where the value boxes begin; a row with one uses the
        // same rectangle for the label on the left and the value on the right.
        const RECT label{x + 10, row.top, row.value.isEmpty() ? r - kBoxLeft : row.valueRight, row.bottom};
        const std::wstring text = GetHelpText(row.key).Str();
        const int saved = dc.SaveDC();
        // The clip lasts for the label only: RestoreDC lifts it before the value is drawn. The
        // font was selected before SaveDC and therefore survives.
        dc.IntersectClipRect(label);
        dc.DrawText(text, label, kRowFormat | DT_LEFT);
        dc.RestoreDC(saved);
        platform::RecordPaintedText(
            *this, QString::fromStdWString(text),
            QRect(int(label.left), int(label.top), int(dc.GetTextExtent(text).cx), int(row.bottom - row.top)),
            int(&row - rows), ToQRect(label));
        if (row.value.isEmpty())
            continue;
        dc.DrawText(row.value.toStdWString(), label, kRowFormat | DT_RIGHT);
        const int valueWidth = int(dc.GetTextExtent(row.value.toStdWString()).cx);
        // Values are numbered after all the labels so that no number occurs twice: of the five
        // rows, the third has 2 for its label and 7 for its value.
        platform::RecordPaintedText(
            *this, row.value,
            QRect(int(label.right) - valueWidth, int(label.top), valueWidth, int(row.bottom - row.top)),
            int(std::size(rows) + size_t(&row - rows)), ToQRect(column));
    }
    // The scan mode's name in bold after its label.
    const std::wstring modeLabel = GetHelpText(L"__StaticText_Scan_Mode").Str();
    dc.DrawText(modeLabel, RECT{x + 20, 25, r - 20, 40}, kRowFormat | DT_LEFT);
    // Measured while the regular font is still selected, with two blanks as the gap; the bold name
    // starts there.
    const LONG modeLeft = x + 20 + dc.GetTextExtent(modeLabel + L"  ").cx;
    LogFont bold = Fonts().GetFontTahoma11()->GetLogFont();
    bold.weight = 700;
    dc.SelectFont(bold);
    dc.DrawText(m_scanMode.Str(), RECT{modeLeft, 25, r - 20, 40}, kRowFormat | DT_LEFT);
    DrawValueBoxes(dc);
    if (IsCompensationOpen()) {
        // These frames surround the controls placed in BuildCompensationSection, which uses the
        // same inner rectangle: the method box from 10 to 200 holds the list of methods from 20 to
        // 190.
        const RECT inner = GetInnerRect();
        dc.MoveTo(inner.left + 5, inner.top + 340);
        dc.LineTo(inner.right - 5, inner.top + 340);
        DrawGroupBox(dc, RECT{inner.left + 10, inner.top + 360, inner.left + 200, inner.top + 410},
                     L"Method");
        DrawGroupBox(dc, RECT{inner.left + 210, inner.top + 360, inner.right - 10, inner.top + 535},
                     L"Interpolation Points");
    }
}
