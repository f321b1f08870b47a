#include "panels/scan/ViewSequential.h"

#include "panels/scan/ViewIPS.h"

#include "automation/ModelApplication.h"
#include "automation/core/AppEnvironment.h"
#include "commands/cmd/ModelAccess.h"
#include "commands/cmd/SequentialCommands.h"
#include "commands/cmd/SettingsMaskCommands.h"
#include "controls/lists/MoveItemListBox.h"
#include "dialogs/DlgSequential.h"
#include "foundation/gui/ControlId.h"
#include "foundation/gui/WindowMessage.h"
#include "jobs/ModelScanner.h"
#include "jobs/core/InstrumentSettingsMask.h"
#include "panels/core/IPSViewFaces.h"
#include "platform/dc/DC.h"
#include "scanning/engine/ScanEngineMessages.h"
#include "scanning/settings/ScanSettingsMessages.h"
#include "shell/views/GuardedHandler.h"
#include "workspace/core/MessageBox.h"

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <algorithm>
#include <filesystem>

IMPLEMENT_DYNCREATE(CViewSequential, CObject)

namespace {

const std::type_info* const kMessages[] = {&typeid(TM_SCN_ScanMode), &typeid(TM_SCN_Sequential),
                                           &typeid(TM_SCN_ScanState)};
constexpr const wchar_t* kSequentialExtension = L".SEQ";
constexpr const wchar_t* kNotScanned = L"Please make first a scan with the current sequential setting.";
constexpr UINT kNotScannedStyle = 33;
// The context bit of each sequential mode: between lines, frames and stacks.
constexpr DWORD kModeBits[] = {0x1, 0x10, 0x100};

QRect Between(int left, int top, int right, int bottom) {
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

// The file title: the name without folder and extension.
CString FileTitle(const CString& path) {
    return CString(std::filesystem::path(path.Str()).stem().wstring());
}

} // namespace

CViewSequential::CViewSequential() {
    SubscribeDecoupled(*this, kMessages);
}

CViewSequential::~CViewSequential() {
    UnsubscribeAll(*this, kMessages);
}

CModelScanner& CViewSequential::Scanner() {
    return command_models::ScannerModel();
}

int CViewSequential::OnCreate() {
    if (CBaseDlgControl::OnCreate() != 0)
        return -1;
    SetCloseNotice(kCloseButtonId, kPanelId, kCloseButtonId);
    const RECT client = ClientRect();
    CreateCloseButtonAt(client.right - 63, client.bottom - 63, kCloseButtonId);
    BuildControls();
    if (CViewIPS* settingsPanel = CViewIPS::GetOpenPanel())
        settingsPanel->SetSequentialPanel(this);
    Guarded([this] {
        FillParameterList();
        FillMethodList();
    });
    return 0;
}

void CViewSequential::BuildControls() {
    const RECT client = ClientRect();
    const int left = client.left, top = client.top, right = client.right, bottom = client.bottom;
    const QFont buttonFont = Fonts().GetFontTahoma12Bold()->GetQFont();
    const QFont listFont = Fonts().GetFontTahoma13Bold()->GetQFont();
    const auto button = [&](const QString& text, UINT id, int buttonTop, void (CViewSequential::*handler)()) {
        auto* made = new QPushButton(text, this);
        SetDlgCtrlID(*made, id);
        made->setGeometry(Between(left + 10, top + buttonTop, left + 100, top + buttonTop + 30));
        made->setFont(buttonFont);
        connect(made, &QPushButton::clicked, this, [this, handler] { Guarded([&] { (this->*handler)(); }); });
        made->show();
        return made;
    };
    m_add = button(QStringLiteral("Add ->"), kAddId, 30, &CViewSequential::OnAdd);
    m_remove = button(QStringLiteral("<- Remove"), kRemoveId, 65, &CViewSequential::OnRemove);
    m_load = button(QStringLiteral("Load"), kLoadId, 125, &CViewSequential::OnLoad);
    m_save = button(QStringLiteral("Save"), kSaveId, 160, &CViewSequential::OnSave);

    m_methods = new CLMoveItemListBox(this);
    SetDlgCtrlID(*m_methods, kMethodListId);
    m_methods->setGeometry(Between(left + 115, top + 30, left + 265, bottom - 25));
    m_methods->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_methods->SetDragCursor(CLMoveItemListBox::kProgramDragCursor);
    m_methods->setFont(listFont);
    // The list takes the presses for its drags; its double clicks come through the filter.
    m_methods->viewport()->installEventFilter(this);
    m_methods->show();

    m_parameters = new QListWidget(this);
    SetDlgCtrlID(*m_parameters, kParameterListId);
    m_parameters->setGeometry(Between(left + 290, top + 30, left + 460, bottom - 25));
    m_parameters->setFont(listFont);
    connect(m_parameters, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        if (!m_filling)
            Guarded([&] { OnGroupChecked(m_parameters->row(item)); });
    });
    m_parameters->show();

    m_modes = new QComboBox(this);
    SetDlgCtrlID(*m_modes, kModeComboId);
    m_modes->setGeometry(Between(left + 485, top + 30, right - 30, top + 52));
    m_modes->setFont(listFont);
    connect(m_modes, &QComboBox::activated, this, [this] { Guarded([this] { OnModeChosen(); }); });
    m_modes->show();
    Guarded([this] { FillModeCombo(); });
}

void CViewSequential::FillMethodList() {
    m_methods->clear();
    m_paths.clear();
    for (const CString& path : Scanner().GetSequentialMethods()) {
        m_methods->AddString(FileTitle(path).Str(), DWORD(m_paths.size()));
        m_paths.push_back(path);
    }
}

void CViewSequential::FillParameterList() {
    const LONG mode = Scanner().GetSequentialScanMode();
    const CInstrumentSettingsMask* mask = Scanner().GetSequentialMask(mode);
    if (mask == nullptr || mode < 0 || mode >= LONG(std::size(kModeBits)))
        return;
    m_filling = true;
    m_parameters->clear();
    for (const CInstrumentSettingMaskRecord& group : mask->GetGroupsInContext(kModeBits[mode])) {
        auto* item = new QListWidgetItem(QString::fromStdWString(group.GetName().Str()), m_parameters);
        item->setData(Qt::UserRole, uint(group.GetId()));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(mask->IsGroupSet(int(group.GetId())) ? Qt::Checked : Qt::Unchecked);
    }
    m_filling = false;
}

void CViewSequential::FillModeCombo() {
    m_modes->clear();
    const LONG current = Scanner().GetSequentialScanMode();
    for (const CSequentialMode& mode : Scanner().GetSequentialModes()) {
        m_modes->addItem(QString::fromStdWString(mode.m_name.Str()), int(mode.m_value));
        if (mode.m_value == current)
            m_modes->setCurrentIndex(m_modes->count() - 1);
    }
    if (m_modes->findData(int(current)) < 0)
        m_modes->setCurrentIndex(-1);
}

void CViewSequential::AddMethod(const CString& path) {
    Guarded([&] {
        ExecuteCommand(new CCmdAddFilterSetting(path));
        FillMethodList();
    });
}

void CViewSequential::OnAdd() {
    const CSettingsSelection* selection = GetSettingsSelection();
    if (selection == nullptr)
        return;
    const CString path = SettingPath(selection->GetSelectedGroup(), selection->GetSelectedName(),
                                     CAppEnvironment::GetInstance().GetIPSExtension());
    if (!path.IsEmpty())
        AddMethod(path);
}

void CViewSequential::OnRemove() {
    std::vector<int> rows;
    for (const QListWidgetItem* item : m_methods->selectedItems())
        rows.push_back(m_methods->row(item));
    std::sort(rows.begin(), rows.end());
    // From the last one, so that the indices still to come stay valid.
    for (auto row = rows.rbegin(); row != rows.rend(); ++row)
        if (*row < LONG(Scanner().GetSequentialMethods().size()))
            ExecuteCommand(new CCmdRemoveOneSequence(*row));
    FillMethodList();
}

void CViewSequential::OnMethodsReordered() {
    std::vector<CString> ordered;
    for (int row = 0; row < m_methods->count(); ++row) {
        const DWORD index = m_methods->GetItemData(row);
        if (index < m_paths.size())
            ordered.push_back(m_paths[index]);
    }
    Scanner().SetSequentialMethods(ordered);
    FillMethodList();
}

void CViewSequential::OnModeChosen() {
    if (m_modes->currentIndex() < 0)
        return;
    ExecuteCommand(new CCmdSequentialMode(LONG(m_modes->currentData().toInt())));
    FillParameterList();
}

void CViewSequential::OnGroupChecked(int row) {
    const QListWidgetItem* item = m_parameters->item(row);
    const LONG mode = Scanner().GetSequentialScanMode();
    const CInstrumentSettingsMask* mask = Scanner().GetSequentialMask(mode);
    if (item == nullptr || mask == nullptr)
        return;
    const DWORD group = item->data(Qt::UserRole).toUInt();
    const bool checked = item->checkState() == Qt::Checked;
    if (checked != mask->IsGroupSet(int(group)))
        ExecuteCommand(new CCmdSetInstrumentSettingsMaskSequential(mode, group, BYTE(checked)));
}

void CViewSequential::OnLoad() {
    CDlgSequential dialog(CDlgSequential::kLoadMode);
    if (dialog.DoModal() != IDOK)
        return;
    ExecuteCommand(new CCmdLoadSequentialSetting(
        SettingPath(dialog.GetGroup(), dialog.GetName(), kSequentialExtension)));
}

void CViewSequential::OnSave() {
    CDlgSequential dialog(CDlgSequential::kSaveMode);
    if (dialog.DoModal() != IDOK)
        return;
    ExecuteCommand(new CCmdSaveSequentialSetting(UserSettingPath(dialog.GetName(), kSequentialExtension)));
}

void CViewSequential::OnShowMethod() {
    if (Scanner().GetSequentialScanMode() != 0)
        return;
    if (!Scanner().IsSequentialSettingScanned()) {
        ShowMessageBox(kNotScanned, L"", kNotScannedStyle);
        return;
    }
    // The laser view of the instrument-parameter-setting panel shows the method's sequence; without
    // that panel there is nothing to show it in.
    const CViewIPS* settingsPanel = CViewIPS::GetOpenPanel();
    const int row = m_methods->currentRow();
    if (settingsPanel == nullptr || row < 0 || row >= int(Scanner().GetSequentialMethods().size()))
        return;
    if (auto* display = dynamic_cast<CLaserControlFace*>(settingsPanel->GetLaserControlView()))
        display->ShowSequence(row);
}

void CViewSequential::OnScanState() {
    const bool enabled = !CModelApplication::GetInstance()->IsBusy();
    if (enabled == m_add->isEnabled())
        return;
    m_methods->SetReorderAllowed(enabled);
    for (QWidget* control :
         std::initializer_list<QWidget*>{m_parameters, m_modes, m_add, m_remove, m_load, m_save})
        control->setEnabled(enabled);
}

void CViewSequential::OnMessage(CLSubscriptive* message) {
    Guarded([&] {
        if (dynamic_cast<TM_SCN_ScanState*>(message) != nullptr) {
            OnScanState();
        } else if (dynamic_cast<TM_SCN_ScanMode*>(message) != nullptr) {
            FillModeCombo();
        } else if (auto* sequential = dynamic_cast<TM_SCN_Sequential*>(message)) {
            if (!sequential->IsOn()) {
                NotifyParent(kPanelId, kHideCode);
            } else if (GetSequentialFlag() == 1) {
                NotifyParent(kPanelId, kShowCode);
                FillMethodList();
                FillParameterList();
            }
            FillModeCombo();
        }
    });
}

bool CViewSequential::event(QEvent* event) {
    if (event->type() == CWindowMessageEvent::EventType()) {
        auto& message = static_cast<CWindowMessageEvent&>(*event);
        if (message.Message() == WM_COMMAND && LOWORD(DWORD(message.WParam())) == kMethodListId &&
            HIWORD(DWORD(message.WParam())) == CLMoveItemListBox::kMovedInside) {
            Guarded([this] { OnMethodsReordered(); });
            message.SetResult(0);
            return true;
        }
    }
    return CPanelView::event(event);
}

bool CViewSequential::eventFilter(QObject* watched, QEvent* event) {
    if (m_methods != nullptr && watched == m_methods->viewport() &&
        event->type() == QEvent::MouseButtonDblClick)
        Guarded([this] { OnShowMethod(); });
    return CPanelView::eventFilter(watched, event);
}

RECT CViewSequential::GetMethodListRect() const {
    const QPoint topLeft = m_methods->mapToGlobal(QPoint(0, 0));
    return RECT{topLeft.x(), topLeft.y(), topLeft.x() + m_methods->width(),
                topLeft.y() + m_methods->height()};
}

void CViewSequential::DrawContent(CDC& dc) {
    const RECT client = ClientRect();
    const int left = client.left, top = client.top, right = client.right, bottom = client.bottom;
    DrawGroupBox(dc, RECT{left + 105, top + 20, left + 275, bottom - 15}, L"Settings");
    DrawGroupBox(dc, RECT{left + 280, top + 20, left + 470, bottom - 15}, L"Parameter");
    DrawGroupBox(dc, RECT{left + 475, top + 20, right - 20, top + 60}, L"Mode");
}
