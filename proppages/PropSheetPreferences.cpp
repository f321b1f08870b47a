/*
 * Builds the pages of the Settings and options sheets in code and moves their values between
 * controls, surface data and the opener's record. Pages find their controls by numeric id, so the
 * ids tie the layout code to the reading and writing code. For Settings, a record passes through
 * ReadRecord into the scan-options fields and the monitor choices. WriteRecord collects these
 * again, and OnSheetEnd puts them into hidden items. The start-up, full-screen and Q-LUT choices
 * take no part in that record: they are read from the surface data when their page is built and
 * written back on user actions.
 */
#include "proppages/PropSheetPreferences.h"

#include "dialogs/DialogWindow.h"
#include "foundation/Path.h"
#include "foundation/gui/ControlId.h"
#include "foundation/gui/DialogRun.h"
#include "proppages/PropFilterSettings.h"
#include "proppages/PropImageViewerTemplates.h"
#include "shell/core/SettingsRecord.h"
#include "workspace/core/DialogMakers.h"
#include "workspace/core/MessageBox.h"
#include "workspace/core/SurfaceData.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace {

// The title spans three columns, the widest grid among these pages. The label is returned so that
// a caller can give it an id, as the monitor page does for "Viewer".
QLabel* AddGroupTitle(QWidget& page, QGridLayout& layout, const char* text, int row) {
    auto* title = new QLabel(QString::fromUtf8(text), &page);
    title->setStyleSheet(QStringLiteral("font-weight: bold"));
    layout.addWidget(title, row, 0, 1, 3);
    return title;
}

// Sets the id by which GetDlgItem and the item helpers below find the control again. The control
// comes back with its own type, so creating, numbering and placing it fit in one expression.
template <class Control> Control* AddItem(UINT id, Control* control) {
    SetDlgCtrlID(*control, id);
    return control;
}

QRadioButton* AddRadio(QWidget& page, UINT id, const char* text) {
    auto* radio = AddItem(id, new QRadioButton(QString::fromUtf8(text), &page));
    // Every radio button of the page is checked by hand, as its group decides.
    radio->setAutoExclusive(false);
    return radio;
}

// An id without a button is passed over silently. setChecked emits no clicked signal, so filling a
// page from stored values doesn't run its click handlers.
void SetChecked(QWidget& page, UINT id, bool on) {
    if (auto* button = qobject_cast<QAbstractButton*>(GetDlgItem(page, id)))
        button->setChecked(on);
}

// A missing button counts as unchecked.
bool IsChecked(const QWidget& page, UINT id) {
    const auto* button = qobject_cast<const QAbstractButton*>(GetDlgItem(page, id));
    return button != nullptr && button->isChecked();
}

// An item that gives no value reads as empty text.
QString ItemText(const QWidget& page, UINT id) {
    return QString::fromStdWString(GetDialogItemValue(page, id).value_or(std::wstring()));
}

void SetItemText(QWidget& page, UINT id, const QString& text) {
    SetDialogItemValue(page, id, text.toStdWString());
}

// ReadRecord takes a number other than 0 as on, so these two texts come back as the same flag.
std::wstring FlagText(bool on) {
    return on ? L"1" : L"0";
}

// Nine significant digits bring a float back exactly: 2.1F is written as "2.0999999" and reads
// back as the same float. Whole numbers of up to nine digits come out plain, without an exponent.
std::wstring NumberText(double value) {
    return QString::number(value, 'g', 9).toStdWString();
}

// The record's number, or the fallback when it holds none.
double RecordNumber(const platform::DialogRecord& record, UINT item, double fallback) {
    const auto found = record.find(item);
    bool ok = false;
    const double value = found != record.end() ? QString::fromStdWString(found->second).toDouble(&ok) : 0;
    return ok ? value : fallback;
}

} // namespace

// Fills the controls from the surface data before connecting their signals. Without surface data
// neither radio button is checked, the count stays disabled, and Apply has nothing to write to.
CPropWorkspace::CPropWorkspace() {
    setWindowTitle(QStringLiteral("Workspace"));
    auto* layout = new QGridLayout(this);
    AddGroupTitle(*this, *layout, "Open Image Viewer window", 0);
    QRadioButton* none = AddRadio(*this, kNoViewerId, "Open no Image Viewer window at software startup");
    layout->addWidget(none, 1, 0, 1, 3);
    QRadioButton* open = AddRadio(*this, kOpenViewersId, "Open ");
    layout->addWidget(open, 2, 0);
    m_count = AddItem(kViewerCountId, new QComboBox(this));
    m_count->setEditable(true);
    for (int count = 1; count <= kMaxViewers; ++count)
        m_count->addItem(QString::asprintf("%i", count));
    layout->addWidget(m_count, 2, 1);
    layout->addWidget(new QLabel(QStringLiteral("standard Image Viewer window at startup"), this), 2, 2);
    AddGroupTitle(*this, *layout, "Full-Screen windows", 3);
    auto* onTop = AddItem(kAlwaysOnTopId, new QCheckBox(QStringLiteral("Display always on top"), this));
    layout->addWidget(onTop, 4, 0, 1, 3);
    AddGroupTitle(*this, *layout, "Q-LUT", 5);
    auto* underflow = AddItem(kShowUnderflowId, new QCheckBox(QStringLiteral("Show underflow"), this));
    layout->addWidget(underflow, 6, 0, 1, 3);
    layout->setRowStretch(7, 1);

    if (CSurfaceData* data = CDualMonitorPositioning::GetMainSurfaceData()) {
        (data->GetOpenViewersAtStart() == 0 ? none : open)->setChecked(true);
        // Entries start at 1, so a stored count of 3 selects index 2. A stored 0 gives index -1,
        // which leaves the edit empty, and Apply reads the empty edit as 0 again.
        m_count->setCurrentIndex(data->GetViewerCountAtStart() - 1);
        onTop->setChecked(data->GetFullScreenOnTop() == 1);
        underflow->setChecked(data->GetShowUnderflow());
    }
    UpdateCountEnabling();
    // Sets both buttons itself because automatic exclusion is off: a click on the button already
    // checked would otherwise uncheck it and leave no choice. Apply reads the buttons, so they
    // have to be set before it runs.
    const auto choose = [this, none, open](QRadioButton* chosen) {
        none->setChecked(chosen == none);
        open->setChecked(chosen == open);
        UpdateCountEnabling();
        Apply();
    };
    connect(none, &QRadioButton::clicked, this, [choose, none] { choose(none); });
    connect(open, &QRadioButton::clicked, this, [choose, open] { choose(open); });
    connect(m_count, &QComboBox::activated, this, [this] { Apply(); });
    // Picking an entry from the list is covered by activated; this covers a typed count, once
    // Return is pressed or the edit loses the focus.
    connect(m_count->lineEdit(), &QLineEdit::editingFinished, this, [this] { Apply(); });
    // These two check boxes write their own value straight away and take no part in Apply. The
    // surface data is looked up at each click instead of being kept from construction.
    connect(onTop, &QCheckBox::clicked, this, [](bool on) {
        if (CSurfaceData* data = CDualMonitorPositioning::GetMainSurfaceData())
            data->SetFullScreenOnTop(on ? 1 : 0);
    });
    connect(underflow, &QCheckBox::clicked, this, [](bool on) {
        if (CSurfaceData* data = CDualMonitorPositioning::GetMainSurfaceData())
            data->SetShowUnderflow(on);
    });
}

// Stores a count that was typed but not yet finished when the page goes away. The child controls
// still exist here, since the QWidget base destructor deletes them after this body.
CPropWorkspace::~CPropWorkspace() {
    Apply();
}

void CPropWorkspace::UpdateCountEnabling() {
    m_count->setEnabled(IsChecked(*this, kOpenViewersId));
}

// Runs on each change of the start-up choice and once more on destruction, so it must give the
// same result when repeated. With neither radio button checked it writes nothing.
void CPropWorkspace::Apply() {
    CSurfaceData* data = CDualMonitorPositioning::GetMainSurfaceData();
    if (data == nullptr)
        return;
    if (IsChecked(*this, kNoViewerId)) {
        // The stored viewer count is left as it was, so it is there again when the page is next
        // built.
        data->SetOpenViewersAtStart(0);
    } else if (IsChecked(*this, kOpenViewersId)) {
        data->SetOpenViewersAtStart(1);
        // A typed count that is no entry counts as typed, within the entries; below 1 none opens.
        const int entry = m_count->findText(m_count->currentText());
        // The index is one less than the count: "3" is found at index 2 and stored as 3.
        if (entry >= 0) {
            data->SetViewerCountAtStart(entry + 1);
        } else {
            // toInt gives 0 for text that is no number, so "abc" and an empty edit both store 0,
            // while "9" stores 5 and " 2 " stores 2.
            const int typed = m_count->currentText().trimmed().toInt();
            data->SetViewerCountAtStart(typed > kMaxViewers ? kMaxViewers : typed < 1 ? 0 : typed);
        }
    }
}

// The controls are created first and filled by LoadData at the end, because LoadData finds them by
// id.
CPropZoom::CPropZoom() {
    setWindowTitle(QStringLiteral("Scan Options"));
    // The system's temporary folder stands until ReadRecord replaces it.
    m_fields.storeDir = CString(std::filesystem::temp_directory_path().wstring().c_str());
    auto* layout = new QGridLayout(this);
    const auto edit = [this, layout](UINT id, const char* label, int row) {
        layout->addWidget(new QLabel(QString::fromUtf8(label), this), row, 0);
        auto* field = AddItem(id, new QLineEdit(this));
        layout->addWidget(field, row, 1);
        return field;
    };
    const auto check = [this, layout](UINT id, const char* text, int row) {
        layout->addWidget(AddItem(id, new QCheckBox(QString::fromUtf8(text), this)), row, 0, 1, 2);
    };
    AddGroupTitle(*this, *layout, "Zoom options", 0);
    edit(kAspectRatioId, "Fix aspect ratio (XZ)  1  :", 1);
    check(kCareAspectId, "Maintain aspect ratio", 2);
    check(kZoom0_7Id, "Enable    0.7", 3);
    edit(kPanningId, "Panning  [%]", 4);
    AddGroupTitle(*this, *layout, "Scan Options", 5);
    check(kTimingErrorId, "Timing Error Message", 6);
    check(kLineAverageContId, "Line Average Continuous", 7);
    edit(kUpdateRatioId, "Update ratio", 8);
    QLineEdit* storeDir = edit(kStoreDirId, "Temp. directory", 9);
    check(kFastExecutionId, "Fast IPS Execution", 10);
    edit(kStepSizeSamplingId, "Sampling for optimized Stepsize", 11);
    check(kChangeFormatId, "Change Format", 12);
    check(kAutoUVRotationId, "Auto UV Scan Field Rotation", 13);
    layout->setRowStretch(14, 1);
    connect(storeDir, &QLineEdit::editingFinished, this, [this] { OnStoreDirLeft(); });
    LoadData();
}

// Changes only the field; the edit shows it after the next LoadData. The 1 also matches the lower
// limit that ReadData accepts.
void CPropZoom::SetAspectRatio(uint32_t value) {
    m_fields.aspectRatio = value == 0 ? 1 : value;
}

// Overwrites whatever is in the controls, so edits not yet taken over by ReadData are lost.
void CPropZoom::LoadData() {
    SetItemText(*this, kAspectRatioId, QString::number(m_fields.aspectRatio));
    SetChecked(*this, kCareAspectId, m_fields.careAspect);
    SetChecked(*this, kZoom0_7Id, m_fields.zoom0_7);
    SetChecked(*this, kTimingErrorId, m_fields.timingError);
    SetChecked(*this, kLineAverageContId, m_fields.lineAverageCont);
    SetItemText(*this, kPanningId, QString::number(m_fields.panning));
    SetItemText(*this, kUpdateRatioId, QString::number(m_fields.updateRatio));
    SetItemText(*this, kStoreDirId, QString::fromStdWString(m_fields.storeDir.Str()));
    SetChecked(*this, kFastExecutionId, m_fields.fastExecution);
    // Seven digits hide the rounding of a float: 2.1F shows as "2.1", where nine would show
    // "2.0999999".
    SetItemText(*this, kStepSizeSamplingId, QString::number(double(m_fields.stepSizeSampling), 'g', 7));
    SetChecked(*this, kChangeFormatId, m_fields.changeFormat);
    SetChecked(*this, kAutoUVRotationId, m_fields.autoUVRotation);
}

// All or nothing: the four numbers go into locals first, and the fields change only once all of
// them are accepted. The chain stops at the first refusal, so later items are not examined. The
// limits apply here and not in ReadRecord, which stores the record's numbers without checking them
// against these ranges.
bool CPropZoom::ReadData() {
    long aspect = 0, panning = 0, updateRatio = 0;
    double sampling = 0;
    if (!ExchangeIntegerItem(*this, kAspectRatioId, 1, 1000, aspect) ||
        !ExchangeIntegerItem(*this, kPanningId, -100, 100, panning) ||
        !ExchangeIntegerItem(*this, kUpdateRatioId, 1, 1000, updateRatio) ||
        !ExchangeDoubleItem(*this, kStepSizeSamplingId, 0.01, 100, sampling))
        return false;
    m_fields.aspectRatio = uint32_t(aspect);
    m_fields.panning = int32_t(panning);
    m_fields.updateRatio = int32_t(updateRatio);
    m_fields.stepSizeSampling = float(sampling);
    // The folder is taken as typed; its check belongs to OnStoreDirLeft and doesn't affect the
    // result here.
    m_fields.storeDir = CString(ItemText(*this, kStoreDirId).toStdWString().c_str());
    m_fields.careAspect = IsChecked(*this, kCareAspectId);
    m_fields.zoom0_7 = IsChecked(*this, kZoom0_7Id);
    m_fields.timingError = IsChecked(*this, kTimingErrorId);
    m_fields.lineAverageCont = IsChecked(*this, kLineAverageContId);
    m_fields.fastExecution = IsChecked(*this, kFastExecutionId);
    m_fields.changeFormat = IsChecked(*this, kChangeFormatId);
    m_fields.autoUVRotation = IsChecked(*this, kAutoUVRotationId);
    return true;
}

// The whole page is read first because the check works on the stored field, not on the edit. A
// folder that fails the check brings up the message but is neither cleared nor replaced.
void CPropZoom::OnStoreDirLeft() {
    ReadData();
    if (!IsValidDirectory(m_fields.storeDir))
        ShowMessageBox(L"Please enter a valid directory name", nullptr, 0);
}

bool CPropZoom::IsValidDirectory(const CString& path) {
    // With an error code, is_directory answers false for a missing or unreachable path instead of
    // throwing.
    std::error_code error;
    const std::filesystem::path folder(path.Str());
    // The text is checked first, so a relative path is refused before the disk is asked. Creating
    // files in a folder needs search permission as well as write permission, hence both bits.
    return IsValidAbsolutePath(path) && std::filesystem::is_directory(folder, error) &&
           access(folder.c_str(), W_OK | X_OK) == 0;
}

CPropDualMonitor::CPropDualMonitor() {
    setWindowTitle(QStringLiteral("Dual Monitor Configurations"));
    auto* layout = new QGridLayout(this);
    AddGroupTitle(*this, *layout, "Dialogs", 0);
    layout->addWidget(AddRadio(*this, kDialogsLeftId, "Center on left monitor"), 1, 0);
    layout->addWidget(AddRadio(*this, kDialogsRightId, "Center on right monitor"), 2, 0);
    QLabel* viewer = AddGroupTitle(*this, *layout, "Viewer", 3);
    SetDlgCtrlID(*viewer, kViewerGroupId);
    layout->addWidget(AddRadio(*this, kViewersLeftId, "Opens Viewer on left monitor"), 4, 0);
    layout->addWidget(AddRadio(*this, kViewersRightId, "Opens Viewer on right monitor"), 5, 0);
    layout->setRowStretch(6, 1);
    // One handler serves the four buttons, each with its own id captured by value. It goes through
    // the setters, which keep the stored choice and both buttons of the group in step.
    for (const UINT id : {kDialogsLeftId, kDialogsRightId, kViewersLeftId, kViewersRightId})
        connect(qobject_cast<QRadioButton*>(GetDlgItem(*this, id)), &QRadioButton::clicked, this, [this, id] {
            if (id == kDialogsLeftId || id == kDialogsRightId)
                SetDialogMonitor(id == kDialogsLeftId ? CDualMonitorPositioning::kDialogsLeft
                                                      : CDualMonitorPositioning::kDialogsRight);
            else
                SetViewerMonitor(id == kViewersLeftId ? CDualMonitorPositioning::kViewersLeft
                                                      : CDualMonitorPositioning::kViewersRight);
        });
    // Passes the initial values through the setters, so that each group starts with one button
    // checked.
    SetDialogMonitor(m_dialogMonitor);
    SetViewerMonitor(m_viewerMonitor);
}

// Any value but kDialogsRight becomes kDialogsLeft, so unknown numbers from a record end up on the
// left. Both buttons are set explicitly, which also checks again the one that a repeated click has
// just unchecked.
void CPropDualMonitor::SetDialogMonitor(LONG monitor) {
    m_dialogMonitor =
        monitor == CDualMonitorPositioning::kDialogsRight ? monitor : CDualMonitorPositioning::kDialogsLeft;
    SetChecked(*this, kDialogsLeftId, m_dialogMonitor == CDualMonitorPositioning::kDialogsLeft);
    SetChecked(*this, kDialogsRightId, m_dialogMonitor == CDualMonitorPositioning::kDialogsRight);
}

// Works like SetDialogMonitor: anything but kViewersRight, kViewersNotChosen included unless it
// has that value, is held as kViewersLeft.
void CPropDualMonitor::SetViewerMonitor(LONG monitor) {
    m_viewerMonitor =
        monitor == CDualMonitorPositioning::kViewersRight ? monitor : CDualMonitorPositioning::kViewersLeft;
    SetChecked(*this, kViewersLeftId, m_viewerMonitor == CDualMonitorPositioning::kViewersLeft);
    SetChecked(*this, kViewersRightId, m_viewerMonitor == CDualMonitorPositioning::kViewersRight);
}

CPropSheetPreferences::CPropSheetPreferences(const QString& caption, QWidget* parent, int startPage,
                                             DesktopSize desktop)
    : CPropSheetFrame(caption, parent, Buttons::CloseAsOk, std::move(desktop)) {
    m_workspace = new CPropWorkspace;
    AddPage(m_workspace);
    m_templates = new CPropImageViewerTemplates;
    AddPage(m_templates);
    // On other desktops m_dualMonitor stays null, and the sheet's own m_dialogMonitor and
    // m_viewerMonitor carry the choices instead.
    if (IsDualMonitorDesktop()) {
        m_dualMonitor = new CPropDualMonitor;
        AddPage(m_dualMonitor);
    }
    m_zoom = new CPropZoom;
    AddPage(m_zoom);
    m_filter = new CPropFilterSettings;
    AddPage(m_filter);
    using Item = SSettingsRecord;
    // Makes one hidden item for each id from the first to the last, both included. The values of
    // WriteRecord are set by id on the sheet, so an id added to the record needs to lie within
    // this span to get an item.
    for (UINT id = Item::kAspectRatio; id <= Item::kMonitorLayout; ++id) {
        auto* item = new QLineEdit(this);
        SetDlgCtrlID(*item, id);
        item->hide();
        m_recordItems.push_back(item);
    }
    FinishPages(startPage);
}

// Missing or unreadable numbers mostly keep the value already held, but flags become false, the
// aspect ratio becomes 1 and a missing folder becomes empty.
void CPropSheetPreferences::ReadRecord(const platform::DialogRecord& record) {
    using Item = SSettingsRecord;
    const auto number = [&record](UINT item, double fallback) {
        return RecordNumber(record, item, fallback);
    };
    const auto flag = [&record](UINT item) { return RecordNumber(record, item, 0) != 0; };
    CPropZoom::SFields& fields = m_zoom->Fields();
    // The negative part is cut off before the conversion, since turning a negative double into an
    // unsigned integer is undefined. A record value of -3 becomes 0 here and then 1 in
    // SetAspectRatio.
    m_zoom->SetAspectRatio(uint32_t(std::max(0.0, number(Item::kAspectRatio, 1))));
    fields.panning = int32_t(number(Item::kPanePercentage, fields.panning));
    fields.careAspect = flag(Item::kCareAspect);
    fields.fastExecution = flag(Item::kFastExecution);
    fields.zoom0_7 = flag(Item::kZoom0_7);
    fields.timingError = flag(Item::kTimingError);
    fields.lineAverageCont = flag(Item::kLineAverageCont);
    fields.updateRatio = int32_t(number(Item::kUpdateRatio, fields.updateRatio));
    fields.stepSizeSampling = float(number(Item::kOversamplingStepSizer, fields.stepSizeSampling));
    fields.changeFormat = flag(Item::kChangeFormatZoomIn);
    fields.autoUVRotation = flag(Item::kAutoUVScanFieldRotation);
    const auto storeDir = record.find(Item::kStoreDir);
    fields.storeDir = storeDir != record.end() ? CString(storeDir->second.c_str()) : CString();
    // The fields were changed behind the controls. Without this step the page would show the old
    // values, and the next ReadData would write them back over the record's.
    m_zoom->LoadData();
    // The sheet keeps the numbers as the record gave them, even when the monitor page exists and
    // narrows its own copies to left or right.
    m_dialogMonitor = LONG(number(Item::kMonitorChoice, m_dialogMonitor));
    m_viewerMonitor = LONG(number(Item::kMonitorLayout, m_viewerMonitor));
    if (m_dualMonitor != nullptr) {
        m_dualMonitor->SetDialogMonitor(m_dialogMonitor);
        m_dualMonitor->SetViewerMonitor(m_viewerMonitor);
    }
    // Gives the hidden items a full set of values from the start, before OnSheetEnd refreshes
    // them.
    for (const auto& [id, value] : WriteRecord())
        SetDialogItemValue(*this, id, value);
}

// Takes the scan options from the fields, not from the controls, so an edit counts only after
// ReadData has accepted it. With a monitor page its current choice is written; without one, the
// numbers received by ReadRecord go back without being narrowed to left or right.
platform::DialogRecord CPropSheetPreferences::WriteRecord() const {
    using Item = SSettingsRecord;
    const CPropZoom::SFields& fields = m_zoom->Fields();
    const bool dual = m_dualMonitor != nullptr;
    return {
        {Item::kAspectRatio, NumberText(fields.aspectRatio)},
        {Item::kPanePercentage, NumberText(fields.panning)},
        {Item::kCareAspect, FlagText(fields.careAspect)},
        {Item::kFastExecution, FlagText(fields.fastExecution)},
        {Item::kZoom0_7, FlagText(fields.zoom0_7)},
        {Item::kTimingError, FlagText(fields.timingError)},
        {Item::kLineAverageCont, FlagText(fields.lineAverageCont)},
        {Item::kStoreDir, fields.storeDir.Str()},
        {Item::kUpdateRatio, NumberText(fields.updateRatio)},
        {Item::kOversamplingStepSizer, NumberText(double(fields.stepSizeSampling))},
        {Item::kChangeFormatZoomIn, FlagText(fields.changeFormat)},
        {Item::kAutoUVScanFieldRotation, FlagText(fields.autoUVRotation)},
        {Item::kMonitorChoice, NumberText(dual ? m_dualMonitor->GetDialogMonitor() : m_dialogMonitor)},
        {Item::kMonitorLayout, NumberText(dual ? m_dualMonitor->GetViewerMonitor() : m_viewerMonitor)},
    };
}

// The result is not looked at, so the hidden items receive the current values however the sheet
// ends.
void CPropSheetPreferences::OnSheetEnd(int) {
    for (const auto& [id, value] : WriteRecord())
        SetDialogItemValue(*this, id, value);
}

// No record is read or written here, so a monitor choice lives only in its page. The workspace
// page still writes to the surface data as the user clicks, and closing as cancel doesn't take
// that back.
CPropSheetOptions::CPropSheetOptions(const QString& caption, QWidget* parent, int startPage,
                                     DesktopSize desktop)
    : CPropSheetFrame(caption, parent, Buttons::CloseAsCancel, std::move(desktop)) {
    m_workspace = new CPropWorkspace;
    AddPage(m_workspace);
    m_templates = new CPropImageViewerTemplates;
    AddPage(m_templates);
    if (IsDualMonitorDesktop()) {
        m_dualMonitor = new CPropDualMonitor;
        AddPage(m_dualMonitor);
    }
    FinishPages(startPage);
}

// The maker builds a new sheet for each request, without a parent, and fills it from the request's
// record before handing it over, so the caller receives it with its values in place.
void RegisterPreferencesSheet() {
    CDialogMakers::Register(SSettingsRecord::kSheetId, [](const platform::DialogRequest& request) {
        auto sheet = std::make_unique<CPropSheetPreferences>(QStringLiteral("Settings"), nullptr,
                                                             int(request.startPage));
        sheet->ReadRecord(request.record);
        return sheet;
    });
}
