/*
 * Lays out the page and carries out its board operations, each started by a button or by the page
 * being shown. The device is held as a general CDevice and cast where it is needed, so an
 * operation finds out for itself whether the board is of the right class. FillList is the common
 * end of showing the page and of updating the configuration: it builds the rows once and reads the
 * motor states on every call. Lengthy board calls run under a wait object whose scope limits how
 * long the notice lasts.
 */
#include "proppages/PropPageMicro2.h"

#include "automation/core/AppEnvironment.h"
#include "devices/logical/DeviceAccess.h"
#include "devices/logical/ScanCtrlUnit.h"
#include "dialogs/DialogWindow.h"
#include "dialogs/ServiceWindowParts.h"
#include "drivers/peripherals/DrvMicroControllerDevice.h"
#include "drivers/transport/DrvMicroControllerV2.h"
#include "foundation/gui/ControlId.h"
#include "platform/DialogHook.h"
#include "platform/ReplacingFile.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

const wchar_t* const kBackupTitle = L"µC Daten Backup";
const wchar_t* const kBackupFilter = L"µC Daten Files (*.mcd)|*.mcd; *.mcd|All Files (*.*)|*.*||";
const wchar_t* const kBackupExtension = L"mcb";

void PlainBox(const std::wstring& text) {
    platform::ShowMessageBox(text, platform::ApplicationName(), MB_OK | MB_ICONEXCLAMATION);
}

} // namespace

CPropPageMicro2::CPropPageMicro2(QWidget* parent) : QWidget(parent) {
    setWindowTitle(QStringLiteral("Check MC"));
    auto* grid = new QGridLayout(this);
    // Every button goes through this helper, which gives it its control id and runs the member
    // function inside Guarded.
    const auto button = [this, grid](UINT id, const QString& text, int row, int column,
                                     void (CPropPageMicro2::*handler)()) {
        auto* pushButton = new QPushButton(text, this);
        SetDlgCtrlID(*pushButton, id);
        connect(pushButton, &QPushButton::clicked, this,
                [this, handler] { CDialogWindow::Guarded([this, handler] { (this->*handler)(); }); });
        grid->addWidget(pushButton, row, column);
    };
    button(kItemUpdate, QStringLiteral("update µC motor configuration"), 0, 0,
           &CPropPageMicro2::OnUpdateConfiguration);
    // The frame spans rows 1 to 3 and the list takes row 2 within it. Both are children of the
    // page, and the list is created later, so it lies above the frame.
    grid->addWidget(new QGroupBox(QStringLiteral("motor status list"), this), 1, 0, 3, 3);
    m_list = new QTreeWidget(this);
    SetDlgCtrlID(*m_list, kItemList);
    m_list->setRootIsDecorated(false);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setColumnCount(0);
    grid->addWidget(m_list, 2, 0, 1, 3);
    button(kItemBackup, QStringLiteral("Backup to File"), 4, 0, &CPropPageMicro2::OnBackup);
    button(kItemRestore, QStringLiteral("Restore from File"), 4, 1, &CPropPageMicro2::OnRestore);
    button(kItemSaveToFlash, QStringLiteral("Save to FLASH"), 4, 2, &CPropPageMicro2::OnSaveToFlash);
    grid->addWidget(new QGroupBox(QStringLiteral("PhotoDiode"), this), 5, 0, 2, 3);
    button(kItemCheck, QStringLiteral("Check"), 6, 0, &CPropPageMicro2::OnCheck);
    m_photoDiode = new QLabel(QStringLiteral("Static"), this);
    SetDlgCtrlID(*m_photoDiode, kItemPhotoDiode);
    grid->addWidget(m_photoDiode, 6, 1);
}

QString CPropPageMicro2::StateText(wchar_t state) {
    switch (state) {
    case L'1':
        return QStringLiteral("motor ok");
    case L'b':
        return QStringLiteral("busy");
    case L'e':
        return QStringLiteral("error");
    case L'i':
        return QStringLiteral("initialization");
    case L'n':
        return QStringLiteral("not available");
    case L'u':
        return QStringLiteral("uninitialized");
    // An unlisted character shows as question marks, which keeps it apart from a slot with no
    // character at all; FillList leaves that one blank.
    default:
        return QStringLiteral("???");
    }
}

// Null when no device was set or when it is of another class.
CDrvMicroControllerV2* CPropPageMicro2::Board() const {
    return dynamic_cast<CDrvMicroControllerV2*>(m_device);
}

void CPropPageMicro2::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Remembers whether this is the first showing before the flag is set; later showings keep the
    // rows and names and renew the states only.
    const bool build = !m_built;
    m_built = true;
    CDialogWindow::Guarded([this, build] { FillList(build); });
}

void CPropPageMicro2::FillList(bool build) {
    CDrvMicroControllerV2* board = Board();
    // The board must be initialised before its motor status is read below. On later calls this is
    // skipped as long as the board still reports itself initialised.
    if (board != nullptr && !board->IsInitialized()) {
        CBoardWait wait(*this, L"Init µC. Please wait!");
        board->Initialize();
    }
    if (build) {
        m_list->clear();
        m_list->setHeaderLabels({QStringLiteral("number"), QStringLiteral("name"), QStringLiteral("state")});
        m_list->header()->resizeSection(kNumberColumn, 50);
        m_list->header()->resizeSection(kNameColumn, 200);
        m_list->header()->resizeSection(kStateColumn, 80);
        // The rows are numbered 00 to 27, and the row index is the slot number. The lookups by
        // topLevelItem below depend on that, so the list must not be sorted or given other rows.
        for (int slot = 0; slot < kSlots; ++slot) {
            auto* row = new QTreeWidgetItem(m_list);
            row->setText(kNumberColumn, QStringLiteral("%1").arg(slot, 2, 10, QLatin1Char('0')));
            row->setText(kNameColumn, QStringLiteral("-----"));
            row->setTextAlignment(kNameColumn, Qt::AlignCenter);
            row->setTextAlignment(kStateColumn, Qt::AlignCenter);
        }
        if (m_device != nullptr) {
            CDeviceArray children;
            GetChildDevices(*m_device, children);
            for (CDevice* child : children) {
                auto* device = dynamic_cast<CDrvMicroControllerDevice*>(child);
                // A child of another class gets -1 and is passed over, as is a device number
                // outside 0 to 27, for which no row exists. If two devices have the same number,
                // the later one's name stays.
                const LONG slot = device != nullptr ? device->GetDeviceNumber() : -1;
                if (slot >= 0 && slot < kSlots)
                    m_list->topLevelItem(int(slot))->setText(kNameColumn,
                                                             QString::fromStdWString(child->GetName().Str()));
            }
        }
    }
    // The names come from the hardware tree and are shown even without a board of this class; only
    // the states need it.
    if (board == nullptr)
        return;
    // One character per slot, in slot order. A string of 20 characters fills rows 0 to 19 and
    // clears the state of rows 20 to 27.
    const CString states = board->GetMotorStatus();
    for (int slot = 0; slot < m_list->topLevelItemCount(); ++slot)
        m_list->topLevelItem(slot)->setText(kStateColumn,
                                            slot < states.GetLength() ? StateText(states[slot]) : QString());
}

void CPropPageMicro2::OnUpdateConfiguration() {
    // Casts to the base class instead of using Board(), as that is enough here. The test comes
    // first, so without such a board the operator is not asked.
    auto* board = dynamic_cast<CDrvV24MicroControllerBase*>(m_device);
    if (board == nullptr ||
        platform::ShowMessageBox(L"you will set the motor configuration\nfrom hardware tree to the µC?",
                                 platform::ApplicationName(), MB_OKCANCEL) != IDOK)
        return;
    // Draws the page at once, because the board calls that follow keep the event loop from doing
    // it.
    repaint();
    CBoardWait wait(*this, L"Update µC motor state. Please wait.");
    // The deletion has to precede the inserts, which would otherwise be removed again. Children
    // that are not micro-controller devices are skipped.
    board->DeleteAllMotors();
    CDeviceArray children;
    GetChildDevices(*m_device, children);
    for (CDevice* child : children)
        if (auto* device = dynamic_cast<CDrvMicroControllerDevice*>(child))
            device->InsertMotor();
    // The rows and names stay; only the states are read again.
    FillList(false);
}

void CPropPageMicro2::OnSaveToFlash() {
    if (CDrvMicroControllerV2* board = Board()) {
        platform::WaitCursor wait;
        board->SaveParameters();
    }
}

bool CPropPageMicro2::ChooseFile(bool open, std::wstring& path) const {
    platform::FileDialogOptions options;
    options.open = open;
    options.title = kBackupTitle;
    options.filter = kBackupFilter;
    options.defaultExtension = kBackupExtension;
    options.overwritePrompt = true;
    if (platform::DoFileDialog(options, path) != IDOK)
        return false;
    std::filesystem::path chosen(path);
    // A name without an extension gets the default one, so "data" becomes "data.mcb", while a name
    // that has one is left as typed. This applies to opening as well as saving.
    if (!chosen.has_extension())
        path += std::wstring(L".") + kBackupExtension;
    return true;
}

void CPropPageMicro2::OnBackup() {
    std::wstring path;
    CDrvMicroControllerV2* board = Board();
    if (!ChooseFile(false, path) || board == nullptr)
        return;
    repaint();
    // The old backup stays until the board's data are complete.
    std::ostringstream data(std::ios::binary);
    {
        // The inner block ends the wait before the file is written and a message box may appear.
        // If the export throws, the function is left before the file is touched.
        CBoardWait wait(*this, L"Writing data µC -> File. Please Wait,");
        board->ExportCalibration(data, GetVersionText());
    }
    const std::string bytes = data.str();
    if (!platform::ReplaceFileContents(std::filesystem::path(path),
                                       {reinterpret_cast<const BYTE*>(bytes.data()), bytes.size()}))
        PlainBox(L"Cannot write " + path);
}

void CPropPageMicro2::OnRestore() {
    std::wstring path;
    CDrvMicroControllerV2* board = Board();
    if (!ChooseFile(true, path) || board == nullptr)
        return;
    // Only tests that the file can be opened; the temporary stream is closed again before the
    // import opens the path itself.
    if (!std::ifstream(std::filesystem::path(path))) {
        platform::ShowMessageBox(L"error file open", platform::ApplicationName(), MB_OK);
        return;
    }
    CBoardWait wait(*this, L"Writing data File -> µC. Please Wait,");
    // A thrown int is reported here as an unusable file. Other exceptions go on to the Guarded
    // call around the button's handler.
    try {
        board->ImportCalibration(std::filesystem::path(path));
    } catch (int) {
        PlainBox(L"The file holds no calibration backup: " + path);
    }
}

void CPropPageMicro2::OnCheck() {
    const CScanCtrlUnit* unit = GetScanCtrlUnit();
    // Shows -1 when there is no scan control unit.
    const LONG value = unit != nullptr ? unit->GetLaserDiodeValue() : -1;
    m_photoDiode->setText(QString::number(value));
}
