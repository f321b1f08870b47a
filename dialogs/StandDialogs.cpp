/*
 * Lets the operator recover from a failed stand initialisation, shows a hardware error, and
 * switches the stand's components per operating mode. The first dialog works on the microscope
 * model directly and closes with IDOK only after the model has accepted the stand. The
 * configuration dialog speaks to the stand through CMicroscopeSwitches, which CModelSwitches
 * forwards to the model. Its lists count from 0 where the stand counts positions from 1, and
 * m_content holds both forms: the indices shown and the configurations of the modes. OnInitDialog
 * copies that content into the combo boxes, and accepted changes are written back to it.
 */
#include "dialogs/StandDialogs.h"

#include "automation/hardware/ModelMicroscope.h"
#include "foundation/LErrorPtr.h"
#include "foundation/gui/ControlId.h"
#include "platform/UiHooks.h"
#include "platform/Utf.h"
#include "workspace/core/MessageBox.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <fmt/format.h>

namespace {

constexpr UINT kWarningOk = SMessageBoxStyle::kIconWarning | SMessageBoxStyle::kButtonsOk;
constexpr UINT kColouredWarning = kWarningOk | SMessageBoxStyle::kHighlight;
constexpr UINT kColouredInformation =
    SMessageBoxStyle::kIconInformation | SMessageBoxStyle::kButtonsOk | SMessageBoxStyle::kHighlight;
// Side of the warning picture in pixels. The notice's left margin and least height are derived
// from it, so the text keeps clear when it changes.
constexpr int kPictureSize = 50;

QString Q(const CString& text) {
    return QString::fromStdWString(text.Str());
}

CString FromQ(const QString& text) {
    return CString(text.toStdWString().c_str());
}

// The id becomes the box's control id, by which Stands() and Combo() look it up later.
QComboBox* AddCombo(QWidget& dialog, QGridLayout& grid, UINT id, int row, int column) {
    auto* combo = new QComboBox(&dialog);
    SetDlgCtrlID(*combo, id);
    grid.addWidget(combo, row, column);
    return combo;
}

void ShowInitialized(const CString& name) {
    ShowMessageBox(platform::Utf8ToWide(fmt::format("{} is correctly initialized.", name.ToUtf8())), nullptr,
                   kColouredInformation);
}

} // namespace

// The initialisation report.

CDlgMicroscopeInitializationError::CDlgMicroscopeInitializationError(CModelMicroscope& microscope,
                                                                     const CString& error, QWidget* parent)
    : CDialogWindow(kId, parent), m_microscope(microscope), m_error(error) {
    AddLabel(0, QStringLiteral("Select the currently connected stand:"), 0, 0, 3);
    QComboBox* stands = AddCombo(*this, Grid(), kItemStands, 1, 0);
    // AddCombo has put the box into a single cell; adding it again moves it into one that spans
    // all three columns.
    Grid().addWidget(stands, 1, 0, 1, 3);
    AddLabel(0, QStringLiteral("Last initialization error message:"), 2, 0, 3);
    auto* pane = new QPlainTextEdit(this);
    SetDlgCtrlID(*pane, kItemErrorText);
    pane->setReadOnly(true);
    pane->setMinimumSize(360, 80);
    Grid().addWidget(pane, 3, 0, 1, 3);
    QPushButton* initialize = AddButton(kInitialize, QStringLiteral("Initialize"), 4, 0);
    QPushButton* configure = AddButton(kConfigure, QStringLiteral("Configure"), 4, 1);
    // Stays hidden and disabled unless OnInitDialog finds a stand that keeps its objective data.
    configure->setVisible(false);
    configure->setEnabled(false);
    AddButton(IDCANCEL, QStringLiteral("Cancel"), 4, 2);
    initialize->setDefault(true);
    connect(initialize, &QPushButton::clicked, this, [this] { Guarded([this] { Initialize(); }); });
    connect(configure, &QPushButton::clicked, this, [this] { Guarded([this] { Configure(); }); });
    // The activated signal comes from a choice by the user, not from changes made by code, so
    // filling the list in OnInitDialog does not wipe the reported error. Choosing a stand drops
    // the old message.
    connect(stands, &QComboBox::activated, this, [this] {
        m_error.Empty();
        ShowErrorText();
    });
}

QComboBox* CDlgMicroscopeInitializationError::Stands() const {
    return qobject_cast<QComboBox*>(Item(kItemStands));
}

// An error held by the model takes precedence over m_error; with neither, the pane shows an empty
// line and three dashes. Callers therefore set or clear m_error first and call this afterwards.
// m_shownText keeps exactly what the pane was given, which is what GetErrorText returns.
void CDlgMicroscopeInitializationError::ShowErrorText() {
    CLErrorPtr modelError;
    m_microscope.GetLastError(modelError, true);
    // The model's newer error replaces the one shown, so that showing again keeps it.
    if (modelError.GetMessage() != nullptr)
        m_error = modelError->GetText();
    m_shownText = m_error.IsEmpty() ? CString(L"\r\n---") : L"\r\n" + m_error;
    qobject_cast<QPlainTextEdit*>(Item(kItemErrorText))->setPlainText(Q(m_shownText));
}

CString CDlgMicroscopeInitializationError::SelectedStand() const {
    // Index -1 means that nothing is selected and gives an empty name.
    return Stands()->currentIndex() >= 0 ? FromQ(Stands()->currentText()) : CString();
}

void CDlgMicroscopeInitializationError::OnInitDialog() {
    ShowErrorText();
    const CString current = m_microscope.GetMicroscopeStandName();
    QComboBox* stands = Stands();
    stands->clear();
    const std::vector<CString> names = m_microscope.GetMicroscopeStandNames();
    for (size_t i = 0; i < names.size(); ++i)
        stands->addItem(Q(names[i]), int(i));
    // findText returns -1 for a name that is not in the list, which leaves nothing selected;
    // Initialize then answers "No selection!" until the operator picks a stand.
    stands->setCurrentIndex(stands->findText(Q(current)));
    if (m_microscope.StandKeepsObjectiveData()) {
        Item(kConfigure)->setVisible(true);
        Item(kConfigure)->setEnabled(true);
    }
}

// A thrown CLErrorPtr means failure, a normal return from InitializeStand counts as success. Both
// failure paths leave the dialog open with the reason in the pane, so the operator can pick
// another stand and try again.
void CDlgMicroscopeInitializationError::Initialize() {
    const platform::WaitCursor wait;
    const CString name = SelectedStand();
    if (Stands()->currentIndex() < 0) {
        m_error = L"No selection!";
        ShowErrorText();
        return;
    }
    try {
        m_microscope.InitializeStand(name);
    } catch (const CLErrorPtr& error) {
        // The caught pointer may carry no error object, so that is tested before its text is read.
        // An empty m_error makes the pane fall back to the model's own error or the dashes.
        m_error = error.GetMessage() != nullptr ? error->GetText() : CString();
        ShowErrorText();
        return;
    }
    done(IDOK);
    ShowInitialized(name);
}

// Here a normal return is not enough: the model is also asked for its last error, and only when
// there is none does the dialog close with IDOK. A thrown error ends in the pane in the same way
// as a reported one.
void CDlgMicroscopeInitializationError::Configure() {
    const platform::WaitCursor wait;
    try {
        m_microscope.ConfigureMicroscopeStand();
        CLErrorPtr error;
        m_microscope.GetLastError(error, true);
        if (error.GetMessage() == nullptr) {
            const CString name = SelectedStand();
            done(IDOK);
            ShowInitialized(name);
            return;
        }
        // Stored before ShowErrorText asks the model again: if the model then has no error left to
        // give, this copy still reaches the pane.
        m_error = error->GetText();
    } catch (const CLErrorPtr& error) {
        m_error = error.GetMessage() != nullptr ? error->GetText() : CString();
    }
    ShowErrorText();
}

// Leaving with an uninitialised stand is allowed. The operator is warned first, and the dialog
// closes with IDCANCEL in either case.
void CDlgMicroscopeInitializationError::OnCancel() {
    if (!m_microscope.IsInitialized())
        ShowMessageBox(L"Microscope stand is not correctly initialized!", nullptr, kColouredWarning);
    done(IDCANCEL);
}

// The hardware error notice.

CDlgHardwareError::CDlgHardwareError(QWidget* parent) : CDialogWindow(kId, parent) {
    setWindowTitle(QStringLiteral("Hardware Error"));
    // The left margin is 50 + 40 = 90 pixels. paintEvent draws the picture from 20 to 70, which
    // leaves 20 pixels free before the text.
    Grid().setContentsMargins(kPictureSize + 40, 25, 20, 15);
    AddLabel(kItemText, QStringLiteral("A hardware error was detected."), 0, 0, 2)->setWordWrap(true);
    AddButton(IDOK, QStringLiteral("OK"), 1, 1);
    // The least height is 110 pixels; the picture ends at 25 + 50 = 75, so it fits even beside a
    // single line of text.
    setMinimumHeight(kPictureSize + 60);
}

void CDlgHardwareError::SetErrorText(const CString& text) {
    m_text = text.Left(kMaxChars);
}

// The label takes the text only here, so SetErrorText has to be called before the dialog is
// initialised.
void CDlgHardwareError::OnInitDialog() {
    SetItemText(kItemText, Q(m_text));
}

void CDlgHardwareError::paintEvent(QPaintEvent* event) {
    // The base class paints first, so that the picture lies on top of its background.
    CDialogWindow::paintEvent(event);
    QPainter painter(this);
    const QIcon warning = style()->standardIcon(QStyle::SP_MessageBoxWarning);
    painter.drawPixmap(20, 25, warning.pixmap(kPictureSize, kPictureSize));
}

// The stand's switches through the microscope model.

bool CModelSwitches::SwitchStandComponent(LONG kind, LONG value) {
    return m_microscope.SwitchStandComponent(kind, value);
}

LONG CModelSwitches::GetComponentPosition(LONG kind) const {
    return m_microscope.GetComponentPosition(kind);
}

bool CModelSwitches::SetSwitchConfig(LONG mode, const SMicSwitchConfig& config) {
    return m_microscope.SetSwitchConfig(mode, config);
}

// The model knows a mode as a tube exit; the number is passed on unchanged.
bool CModelSwitches::SetMode(LONG mode) {
    return m_microscope.SwitchTubeExitTo(mode);
}

// The switch configuration per mode.

CDlgMicConf::CDlgMicConf(CMicroscopeSwitches& stand, QWidget* parent)
    : CDialogWindow(kId, parent), m_stand(stand) {
    setWindowTitle(QStringLiteral("Microscope Configuration"));
    // The order here is the order in the grid. The buttons take the row after the last entry, so a
    // new entry moves them down by itself.
    const struct {
        const char* label;
        UINT item;
    } rows[] = {{"Mode:", kItemMode},
                {"Port (Tube):", kItemPort},
                {"Mag (TubeOptic):", kItemMagnification},
                {"Fluorescence Modul:", kItemFluorescence},
                {"Shutter:", kItemShutter},
                {"Lamp:", kItemLamp}};
    int row = 0;
    for (const auto& r : rows) {
        AddLabel(0, QString::fromUtf8(r.label), row, 0);
        QComboBox* combo = AddCombo(*this, Grid(), r.item, row, 1);
        combo->setMinimumWidth(200);
        // Copied for the slot, which runs long after the loop variable and the table have gone.
        const UINT item = r.item;
        connect(combo, &QComboBox::currentIndexChanged, this, [this, item] {
            // Changes made by code emit this signal too. Without the test, filling the lists or
            // taking back a refused choice would send switch commands to the stand.
            if (m_filling)
                return;
            Guarded([this, item] {
                if (item == kItemMode)
                    OnModeChosen();
                else if (item == kItemLamp || item == kItemShutter)
                    OnStateChosen(item);
                else
                    OnPositionChosen(item);
            });
        });
        ++row;
    }
    AddButton(IDOK, QStringLiteral("OK"), row, 0);
    AddButton(IDCANCEL, QStringLiteral("Cancel"), row, 1);
}

QComboBox* CDlgMicConf::Combo(UINT id) const {
    return qobject_cast<QComboBox*>(Item(id));
}

// Shows an entry without sending it to the stand. It ends by clearing m_filling, so it must not be
// used in the middle of OnInitDialog, which holds the flag for its whole filling.
void CDlgMicConf::Select(UINT item, int index) {
    m_filling = true;
    Combo(item)->setCurrentIndex(index);
    m_filling = false;
}

void CDlgMicConf::OnInitDialog() {
    m_filling = true;
    // The item data counts from 1 like the stand, the index from 0. A negative index leaves
    // nothing selected, and an empty list disables its box.
    const auto fill = [this](UINT item, const std::vector<CString>& names, LONG index) {
        QComboBox* combo = Combo(item);
        combo->clear();
        combo->setEnabled(!names.empty());
        for (size_t i = 0; i < names.size(); ++i)
            combo->addItem(Q(names[i]), int(i + 1));
        combo->setCurrentIndex(index >= 0 ? int(index) : -1);
    };
    const auto fillStates = [this](UINT item, const char* off, const char* on, LONG state) {
        QComboBox* combo = Combo(item);
        combo->clear();
        combo->addItem(QString::fromLatin1(off), 1);
        combo->addItem(QString::fromLatin1(on), 2);
        combo->setCurrentIndex(state != 0 ? 1 : 0);
    };
    fill(kItemPort, m_content.portNames, m_content.portIndex);
    fill(kItemMagnification, m_content.magnificationNames, m_content.magnificationIndex);
    fill(kItemFluorescence, m_content.fluorescenceNames, m_content.fluorescenceIndex);
    Combo(kItemShutter)->clear();
    // The shutter belongs to the fluorescence: without any fluorescence names its box stays empty
    // and disabled.
    Combo(kItemShutter)->setEnabled(!m_content.fluorescenceNames.empty());
    if (!m_content.fluorescenceNames.empty())
        fillStates(kItemShutter, "closed", "open", m_content.shutterState);
    QComboBox* modes = Combo(kItemMode);
    modes->clear();
    for (size_t i = 0; i < m_content.modeNames.size(); ++i)
        modes->addItem(Q(m_content.modeNames[i]), int(i));
    modes->setCurrentIndex(int(SelectedModePosition()));
    fillStates(kItemLamp, "off", "on", m_content.lampState);
    m_filling = false;
}

LONG CDlgMicConf::SelectedModePosition() const {
    // Both lists bound the search, so a position found here is valid for modes and configs alike.
    // With three modes but two configurations, a current mode at position 2 gives -1.
    for (size_t i = 0; i < m_content.modes.size() && i < m_content.configs.size(); ++i)
        if (m_content.modes[i] == m_content.currentMode)
            return LONG(i);
    return -1;
}

// The stand is switched first and the content changed only if it agrees. Choosing the third entry
// gives chosen = 2: the stand is sent 3, the mode's configuration stores 3 and the shown index
// becomes 2.
void CDlgMicConf::OnPositionChosen(UINT item) {
    const platform::WaitCursor wait;
    struct SSwitch {
        LONG kind;
        LONG* index;
        // A pointer to member lets one code path write nTube, nTubeOptic or nCube in the
        // configuration of whichever mode is current.
        LONG SMicSwitchConfig::*field;
    };
    const SSwitch s =
        item == kItemPort ? SSwitch{CMicroscopeStand::kTube, &m_content.portIndex, &SMicSwitchConfig::nTube}
        : item == kItemMagnification
            ? SSwitch{CMicroscopeStand::kTubeOptic, &m_content.magnificationIndex,
                      &SMicSwitchConfig::nTubeOptic}
            : SSwitch{CMicroscopeStand::kFilterCube, &m_content.fluorescenceIndex, &SMicSwitchConfig::nCube};
    QComboBox* combo = Combo(item);
    const int chosen = combo->currentIndex();
    const LONG mode = SelectedModePosition();
    if (m_stand.SwitchStandComponent(s.kind, chosen + 1)) {
        if (mode >= 0)
            m_content.configs[size_t(mode)].*s.field = chosen + 1;
        *s.index = chosen;
        return;
    }
    const CString text = FromQ(combo->itemText(chosen));
    // The stored index still holds the position from before this choice, so the box returns to it
    // without a new command.
    Select(item, int(*s.index));
    ShowMessageBox(item == kItemPort ? (L"The microscope stand in use does not have " + text + L"!").Str()
                                     : (L"Can\u00B4t switch to " + text).Str(),
                   nullptr, kWarningOk);
}

void CDlgMicConf::OnStateChosen(UINT item) {
    const platform::WaitCursor wait;
    const bool lamp = item == kItemLamp;
    LONG& state = lamp ? m_content.lampState : m_content.shutterState;
    QComboBox* combo = Combo(item);
    // The entry's place is the state itself, 0 for off or closed and 1 for on or open; nothing is
    // added as it is for positions.
    const LONG value = combo->currentIndex() == 1 ? 1 : 0;
    if (m_stand.SwitchStandComponent(
            lamp ? CMicroscopeStand::kLampManagement : CMicroscopeStand::kFluorescenceShutter, value)) {
        if (const LONG mode = SelectedModePosition(); mode >= 0)
            (lamp ? m_content.configs[size_t(mode)].bLampManagement
                  : m_content.configs[size_t(mode)].bShutterOpen) = value == 1;
        state = value;
        return;
    }
    // Read before Select puts the old entry back, otherwise the message would name the restored
    // state instead of the refused one.
    const CString text = FromQ(combo->currentText());
    Select(item, state != 0 ? 1 : 0);
    ShowMessageBox((L"Can\u00B4t switch to " + text).Str(), nullptr, kWarningOk);
}

// The order matters. The shown values are first saved as the configuration of the mode being left
// and handed to the stand, while currentMode still names that mode. Then the stand changes mode,
// and the boxes follow the positions it reports, which also replace the new mode's stored
// configuration.
void CDlgMicConf::OnModeChosen() {
    const platform::WaitCursor wait;
    const int chosen = Combo(kItemMode)->currentIndex();
    if (chosen < 0 || size_t(chosen) >= m_content.configs.size())
        return;
    if (const LONG previous = SelectedModePosition(); previous >= 0) {
        SMicSwitchConfig& config = m_content.configs[size_t(previous)];
        // Shown indices become stand positions again: index 2 is stored as 3, and -1, nothing
        // selected, as 0.
        config.nTube = m_content.portIndex + 1;
        config.nTubeOptic = m_content.magnificationIndex + 1;
        config.nCube = m_content.fluorescenceIndex + 1;
        config.bShutterOpen = m_content.shutterState == 1;
        config.bLampManagement = m_content.lampState == 1;
        m_stand.SetSwitchConfig(m_content.modes[size_t(previous)], config);
    }
    const LONG mode = m_content.modes[size_t(chosen)];
    m_stand.SetMode(mode);
    SMicSwitchConfig& config = m_content.configs[size_t(chosen)];
    // Brings the shown index, the box and the configuration field to the position the stand
    // reports. A reported 3 selects index 2 and stores 3; a reported 0 gives -1 and clears the
    // selection. An unavailable component keeps its old values.
    const auto follow = [this](bool available, LONG kind, UINT item, LONG& current, LONG& field) {
        if (!available)
            return;
        const LONG position = m_stand.GetComponentPosition(kind);
        current = position - 1;
        Select(item, int(current));
        field = position;
    };
    follow(m_content.hasPort, CMicroscopeStand::kTube, kItemPort, m_content.portIndex, config.nTube);
    follow(m_content.hasMagnification, CMicroscopeStand::kTubeOptic, kItemMagnification,
           m_content.magnificationIndex, config.nTubeOptic);
    const auto followState = [this](bool available, LONG kind, UINT item, LONG& state, bool& field) {
        if (!available)
            return;
        // Anything other than 1 counts as off or closed.
        state = m_stand.GetComponentPosition(kind) == 1 ? 1 : 0;
        Select(item, state != 0 ? 1 : 0);
        field = state == 1;
    };
    if (m_content.hasFluorescence) {
        follow(true, CMicroscopeStand::kFilterCube, kItemFluorescence, m_content.fluorescenceIndex,
               config.nCube);
        followState(true, CMicroscopeStand::kFluorescenceShutter, kItemShutter, m_content.shutterState,
                    config.bShutterOpen);
    }
    followState(m_content.hasLamp, CMicroscopeStand::kLampManagement, kItemLamp, m_content.lampState,
                config.bLampManagement);
    // Set last, so that later position and state changes are stored under the new mode.
    m_content.currentMode = mode;
}
