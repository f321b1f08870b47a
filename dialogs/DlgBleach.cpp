/*
 * Lists the scanner's bleach points and lets the user select, define, recall, rename, remove, load
 * and save them and set their duration and unit. The points live in the bleach model; the list
 * holds only their names, with the id as each row's item data. A user action arrives in
 * OnExchange, which runs the matching handler against the model and then lets UpdateExchange bring
 * the controls into line. Model changes come the other way as subscribed messages, through
 * HandleMessage, which refills or reselects the rows. Loading and saving are handed to the command
 * logic, and closing by either route first notifies the owner.
 */
#include "dialogs/DlgBleach.h"

#include "automation/ModelApplication.h"
#include "automation/core/ModelImageViewerFace.h"
#include "automation/core/ModelMessages.h"
#include "commands/cmd/BleachAndLapseCommands.h"
#include "commands/core/CommandDispatcher.h"
#include "commands/core/CommandLogic.h"
#include "commands/core/MainWindow.h"
#include "controls/exchange/ExchangeEditCtrl.h"
#include "controls/exchange/ExchangeNotifications.h"
#include "controls/exchange/UpDownCtrl.h"
#include "dialogs/DialogWindow.h"
#include "dialogs/TextDialogs.h"
#include "foundation/gui/ControlId.h"
#include "foundation/gui/WindowMessage.h"
#include "imagemodel/NDAImage.h"
#include "imagemodel/NDDimensionSingle.h"
#include "imagemodel/NDImageDescription.h"
#include "jobs/ModelScanner.h"
#include "platform/DialogHook.h"
#include "platform/classlib/Format.h"
#include "platform/dc/DC.h"
#include "platform/dc/WindowHandles.h"
#include "scanning/core/ScanMessages.h"
#include "workspace/core/MessageBox.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

constexpr const wchar_t* kFilter = L"XML-File (*.xml) | *.xml||";

// Creates an item as a child of the dialog at a fixed place, since this dialog uses no layout. The
// text reaches only buttons and group boxes; for other item types it is ignored.
template <class Item> Item* Place(QWidget& dialog, UINT id, QRect geometry, const QString& text = {}) {
    auto* item = new Item(&dialog);
    SetDlgCtrlID(*item, id);
    item->setGeometry(geometry);
    if constexpr (std::is_base_of_v<QAbstractButton, Item> || std::is_base_of_v<QGroupBox, Item>) {
        // The choice is made at compile time because a QGroupBox has setTitle but no setText, so a
        // plain if would not compile for it.
        if constexpr (std::is_base_of_v<QGroupBox, Item>)
            item->setTitle(text);
        else
            item->setText(text);
    }
    return item;
}

// The command is created only when there is a command logic to take it; ExecuteAndRelease gets the
// raw pointer, and nothing here deletes it.
template <class Command> void RunCommand(const CString& path) {
    if (CCommandLogic* logic = GetCommandLogic())
        logic->ExecuteAndRelease(new Command(path));
}

} // namespace

std::unique_ptr<CLExchangeDialogCtrl> CExchangeListBoxBleachPoints::SInitInfo::CreateControl() const {
    return MakeExchangeControl<CExchangeListBoxBleachPoints>(*this);
}

void CExchangeListBoxBleachPoints::Refill() {
    // The caret stays on its point when the point is still there.
    const int caret = GetCurSel();
    // The id has to be read before ResetContent empties the list. It ties the caret to the point,
    // not to the row: with ids 4, 7 and 9 and the caret on 7 in row 1, removing 4 makes the loop
    // find 7 in row 0, and the caret goes there.
    const LPARAM caretId = caret >= 0 ? GetItemData(caret) : -1;
    ResetContent();
    m_ids.clear();
    CModelBleach* model = CModelApplication::GetInstance()->GetScanner()->GetBleachModel();
    if (!model)
        return;
    model->GetBleachPointIds(m_ids);
    int newCaret = -1;
    for (ULONG id : m_ids) {
        SBleachPointInfo info;
        info.id = id;
        model->GetBleachPoint(info);
        const int index = AddString(info.name.Str());
        SetItemData(index, LPARAM(id));
        if (LPARAM(id) == caretId)
            newCaret = index;
    }
    if (auto* list = ItemAs<QListWidget>(); list && newCaret >= 0) {
        // A caret move would otherwise run the connected UpdateExchange from inside the refill;
        // the callers bring the controls up to date afterwards. NoUpdate moves the caret without
        // selecting its row.
        const QSignalBlocker quiet(list);
        list->setCurrentRow(newCaret, QItemSelectionModel::NoUpdate);
    }
}

// Reads a point's data from the model. Normally it is the point at the caret, or in the first row
// when there is no caret; with useGivenId the caller's info.id decides, though the list must still
// have a row. It answers false, with info untouched, when there is no model, no point or no row.
bool CExchangeListBoxBleachPoints::GetCurrentPoint(SBleachPointInfo& info, bool useGivenId) {
    CModelBleach* model = CModelApplication::GetInstance()->GetScanner()->GetBleachModel();
    m_ids.clear();
    if (!model || model->GetBleachPointIds(m_ids) == 0)
        return false;
    const int current = GetCaretIndex();
    if (current < 0)
        return false;
    if (!useGivenId)
        info.id = ULONG(GetItemData(current));
    model->GetBleachPoint(info);
    return true;
}

void CExchangeListBoxBleachPoints::StorePoint(const SBleachPointInfo& info) {
    if (!IsValid())
        return;
    if (CModelBleach* model = CModelApplication::GetInstance()->GetScanner()->GetBleachModel())
        model->SetBleachPoint(info);
}

// Selects the row whose item data is the id. An id that is not in the list selects the first row
// instead: with rows 4 and 7, asking for 9 selects 4.
void CExchangeListBoxBleachPoints::SelectById(ULONG id) {
    for (int index = 0; index < GetCount(); ++index)
        if (ULONG(GetItemData(index)) == id) {
            SetSel(index, true);
            return;
        }
    SetSel(0, true);
}

// Treats the first row as current when the list has rows but no caret. The result is negative only
// for an empty list, so callers must test for that before they read item data.
int CExchangeListBoxBleachPoints::GetCaretIndex() const {
    const int current = GetCurSel();
    return current < 0 && GetCount() > 0 ? 0 : current;
}

// Empties the id array only; the rows and the ids in their item data stay until Refill.
bool CExchangeListBoxBleachPoints::ClearIds() {
    m_ids.clear();
    return m_ids.empty();
}

// The comparison is strict: 0 asks whether anything is selected, 1 whether several rows are.
bool CExchangeListBoxBleachPoints::IsSelectedCountAbove(int count) const {
    return int(SelectedItems().size()) > count;
}

std::vector<int> CExchangeListBoxBleachPoints::SelectedItems() const {
    std::vector<int> items;
    // The row count is passed as the limit, so even a selection of the whole list fits.
    GetSelItems(GetCount(), items);
    return items;
}

// Takes the ids from the rows' item data, not from m_ids, so it still works after ClearIds. The
// result is a separate array that later changes to the list do not affect.
CBleachPointIdArray CExchangeListBoxBleachPoints::SelectedIds() const {
    CBleachPointIdArray ids;
    for (int index : SelectedItems())
        ids.push_back(ULONG(GetItemData(index)));
    return ids;
}

std::unique_ptr<CLExchangeDialogCtrl> CExchangeComboBoxUnits::SInitInfo::CreateControl() const {
    return MakeExchangeControl<CExchangeComboBoxUnits>(*this);
}

void CExchangeComboBoxUnits::Fill(ETUnit defaultUnit) {
    ETUnit unit = defaultUnit;
    // The current choice must be read before ResetContent removes the entries; unit starts as the
    // default in case there is nothing to read.
    GetSelectedValue(unit);
    ResetContent();
    AddEntry(L"ms", eMillisecond);
    AddEntry(L"s", eSecond);
    AddEntry(L"min", eMinute);
    AddEntry(L"h", eHour);
    SelectValue(unit);
}

CDlgBleach::CDlgBleach(QWidget* parent) : CBaseDialog(kId, parent) {
    setWindowTitle(QStringLiteral("Bleach"));
    // Known before the first showing, when the owner sets the OK button's text.
    SetDialogName(L"Dialog_Bleach");
    setFixedSize(335, 385);
    Place<QGroupBox>(*this, kItemListFrame, {15, 15, 180, 250}, QStringLiteral("Bleach points"));
    auto* list = Place<QListWidget>(*this, kItemList, {25, 38, 160, 217});
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The caret moves after the selection has been reported: the controls follow it once more.
    connect(list, &QListWidget::currentRowChanged, this, [this] {
        // UpdateExchange works on the controls registered by InitExchange, so row changes before
        // the window is created are passed over.
        if (IsWindowCreated())
            UpdateExchange();
    });
    connect(list, &QListWidget::itemDoubleClicked, this,
            [this] { CDialogWindow::Guarded([this] { OnRename(); }); });
    Place<QPushButton>(*this, kItemSelectAll, {205, 38, 115, 26}, QStringLiteral("Select All"));
    Place<QPushButton>(*this, kItemLoad, {205, 68, 115, 26}, QStringLiteral("Load"));
    Place<QPushButton>(*this, kItemSave, {205, 98, 115, 26}, QStringLiteral("Save"));
    Place<QGroupBox>(*this, kItemActionFrame, {200, 135, 125, 130}, QStringLiteral("Action"));
    Place<QPushButton>(*this, kItemDefine, {210, 158, 105, 26}, QStringLiteral("Define"))->setCheckable(true);
    Place<QPushButton>(*this, kItemRecall, {210, 190, 105, 26}, QStringLiteral("Recall"));
    Place<QPushButton>(*this, kItemRemove, {210, 222, 105, 26}, QStringLiteral("Remove"));
    Place<QGroupBox>(*this, kItemDurationFrame, {15, 272, 310, 55}, QStringLiteral("Duration"));
    Place<QLineEdit>(*this, kItemDuration, {25, 294, 90, 24})->setAlignment(Qt::AlignRight);
    Place<CLUpDownCtrl>(*this, kItemUpDown, {115, 294, 18, 24});
    Place<QComboBox>(*this, kItemUnit, {145, 294, 90, 24});
    auto* ok = Place<QPushButton>(*this, IDOK, {122, 340, 90, 30}, QStringLiteral("OK"));
    connect(ok, &QPushButton::clicked, this, [this] { accept(); });
    // Both subscriptions are ended in the destructor; a further one needs its counterpart there.
    Subscribe(typeid(TM_SCN_RoiBleachModified), kSubscribeDecoupled);
    Subscribe(typeid(TM_APPLOGIC_UpdateGUI), kSubscribeDecoupled);
}

CDlgBleach::~CDlgBleach() {
    Unsubscribe(typeid(TM_SCN_RoiBleachModified));
    Unsubscribe(typeid(TM_APPLOGIC_UpdateGUI));
}

// Looks the model up anew at each call, so no pointer to it is kept between actions. The result is
// null without a scanner or a bleach model, and the handlers test for that.
CModelBleach* CDlgBleach::Model() {
    CModelScanner* scanner = CModelApplication::GetInstance()->GetScanner();
    return scanner ? scanner->GetBleachModel() : nullptr;
}

// Null until InitExchange has added the list, and also when the control is no longer valid. The
// cast removes const only to reach Exchanger().
CExchangeListBoxBleachPoints* CDlgBleach::PointList() const {
    auto* list = dynamic_cast<CExchangeListBoxBleachPoints*>(
        const_cast<CDlgBleach*>(this)->Exchanger().GetControl(kItemList));
    return CLExchangeDialogCtrl::IsValid(list) ? list : nullptr;
}

CExchangeComboBoxUnits* CDlgBleach::UnitCombo() const {
    return dynamic_cast<CExchangeComboBoxUnits*>(
        const_cast<CDlgBleach*>(this)->Exchanger().GetControl(kItemUnit));
}

CLExchangeNumEditCtrl* CDlgBleach::DurationEdit() const {
    return dynamic_cast<CLExchangeNumEditCtrl*>(
        const_cast<CDlgBleach*>(this)->Exchanger().GetControl(kItemDuration));
}

// Changes the button only when a text is found for the key, so a missing text leaves the present
// one. The lookup relies on the dialog name set in the constructor.
void CDlgBleach::SetOkButtonText(const CString& key) {
    if (QWidget* ok = GetDlgItem(*this, IDOK))
        if (auto* button = qobject_cast<QPushButton*>(ok))
            if (const CString text = GetHelpText(key); !text.IsEmpty())
                button->setText(QString::fromStdWString(text.Str()));
}

void CDlgBleach::InitExchange() {
    SetDialogName(L"Dialog_Bleach");
    CLDialogExchanger& exchanger = Exchanger();
    m_pointsGroup = exchanger.CreateElementGroup(-1);
    m_loadGroup = exchanger.CreateElementGroup(-1);
    // Recall and duration are created beneath the points group because both need a point to act
    // on. Load stands apart from it, as it must work while the list is still empty.
    m_recallGroup = exchanger.CreateElementGroup(m_pointsGroup);
    m_durationGroup = exchanger.CreateElementGroup(m_pointsGroup);

    CLDialogExchanger::SNumEditDesc duration;
    duration.editId = kItemDuration;
    duration.upDownId = kItemUpDown;
    duration.step = 1;
    duration.decimals = 1;
    duration.clip = true;
    duration.valueMin = duration.shownMin = 0;
    duration.valueMax = duration.shownMax = 10000;
    exchanger.AddNumEdit(duration, m_durationGroup);
    exchanger.AddControl(CExchangeListBoxBleachPoints::SInitInfo(kItemList), m_pointsGroup);
    exchanger.AddControl(CExchangeComboBoxUnits::SInitInfo(kItemUnit), m_pointsGroup);
    exchanger.AddButton(kItemDefine, m_pointsGroup);
    exchanger.AddButton(kItemRecall, m_recallGroup);
    exchanger.AddButton(kItemRemove, m_pointsGroup);
    exchanger.AddButton(kItemSelectAll, m_pointsGroup);
    exchanger.AddButton(kItemLoad, m_loadGroup);
    exchanger.AddButton(kItemSave, m_pointsGroup);
    // The three frames have no exchange control of their own, so they join the group by id.
    exchanger.AddIdsToElementGroup(m_pointsGroup, {kItemListFrame, kItemDurationFrame, kItemActionFrame});

    if (CExchangeComboBoxUnits* units = UnitCombo())
        units->Fill(eSecond);
    if (CExchangeListBoxBleachPoints* list = PointList())
        list->Refill();

    // Without a dialog text an item keeps its own.
    const std::pair<UINT, const wchar_t*> texts[] = {
        {kItemListFrame, L"__Static_Text_List"},     {kItemDurationFrame, L"__Static_Text_Duration"},
        {kItemActionFrame, L"__Static_Text_Action"}, {kItemDefine, L"__Button_Text_Define"},
        {kItemRecall, L"__Button_Text_Apply"},       {kItemRemove, L"__Button_Text_Remove"},
        {kItemSelectAll, L"__Button_Text_Select"},   {kItemLoad, L"__Button_Text_Load"},
        {kItemSave, L"__Button_Text_Save"}};
    for (const auto& [id, key] : texts) {
        const CString text = GetHelpText(key);
        if (text.IsEmpty())
            continue;
        // Buttons take a text and frames a title. Both casts give null for a null item, so an id
        // without an item is passed over.
        QWidget* item = GetDlgItem(*this, id);
        if (auto* button = qobject_cast<QAbstractButton*>(item))
            button->setText(QString::fromStdWString(text.Str()));
        else if (auto* frame = qobject_cast<QGroupBox*>(item))
            frame->setTitle(QString::fromStdWString(text.Str()));
    }
}

// Makes the controls show the current point and sets the state of the four groups. With two of
// five points selected, for example, the edit and the unit show the point at the caret, Recall is
// switched off, Define is unchecked, and the points and duration groups are active.
void CDlgBleach::UpdateExchange() {
    CModelBleach* model = Model();
    CExchangeListBoxBleachPoints* list = PointList();
    bool pointCurrent = false;
    if (model && list) {
        SBleachPointInfo info;
        if (list->GetCurrentPoint(info, false)) {
            if (CLExchangeNumEditCtrl* edit = DurationEdit())
                edit->SetValue(double(info.duration));
            if (CExchangeComboBoxUnits* units = UnitCombo())
                units->SelectValue(ETUnit(info.unit));
            auto* define = dynamic_cast<CLExchangeButton*>(Exchanger().GetControl(kItemDefine));
            if (list->IsSelectedCountAbove(1)) {
                Exchanger().SetElementGroupActive(m_recallGroup, false);
                if (define)
                    define->SetCheck(BST_UNCHECKED);
            } else if (const CBleachPointIdArray selected = list->SelectedIds(); selected.size() == 1) {
                // Only a single selected point has a definite state: Recall becomes available and
                // Define appears pressed just when the model has that point defined.
                const bool defined = model->IsBleachPointDefined(selected.front());
                Exchanger().SetElementGroupActive(m_recallGroup, defined);
                if (define)
                    define->SetCheck(defined ? BST_CHECKED : BST_UNCHECKED);
            }
            pointCurrent = true;
        }
        // Set outside the test for a current point: loading depends on the model's image, not on
        // the list having rows.
        Exchanger().SetElementGroupActive(m_loadGroup, model->HasImage());
    }
    // Reached without a model or list too; pointCurrent is then still false, which switches the
    // points group off.
    Exchanger().SetElementGroupActive(m_pointsGroup, pointCurrent);
    Exchanger().SetElementGroupActive(m_durationGroup, list && list->IsSelectedCountAbove(0));
    // Has to follow the calls that set the single groups, so that it works with their new states.
    Exchanger().EnableElementGroups();
}

void CDlgBleach::OnExchange(const SExchangeResult& result) {
    CDialogWindow::Guarded([&] {
        switch (UINT(result.code)) {
        case kItemDuration:
            OnDurationChanged();
            break;
        case kItemUnit:
            OnUnitChanged();
            break;
        case kItemDefine:
            OnDefine();
            break;
        case kItemRecall:
            OnRecall();
            break;
        case kItemRemove:
            OnRemove();
            break;
        case kItemSelectAll:
            OnSelectAll();
            break;
        case kItemLoad:
            OnLoad();
            break;
        case kItemSave:
            OnSave();
            break;
        case kItemList:
            OnSelectionChanged();
            break;
        default:
            break;
        }
    });
    // Stands outside the guard, so the controls are matched to the model again even after a
    // handler has thrown and its error was shown.
    UpdateExchange();
}

// Reads each selected point in full, lets the caller alter it and writes it back, so the other
// fields survive. With points 4 and 7 selected and the unit set to minutes, both keep their own
// name and duration.
void CDlgBleach::ChangeSelected(const std::function<void(SBleachPointInfo&)>& change) {
    CModelBleach* model = Model();
    CExchangeListBoxBleachPoints* list = PointList();
    if (!model || !list)
        return;
    for (ULONG id : list->SelectedIds()) {
        SBleachPointInfo info;
        info.id = id;
        model->GetBleachPoint(info);
        change(info);
        model->SetBleachPoint(info);
    }
}

void CDlgBleach::OnDurationChanged() {
    double value = 0;
    CLExchangeNumEditCtrl* edit = DurationEdit();
    // When the edit yields no value, no point is touched.
    if (edit && edit->GetValue(value))
        ChangeSelected([value](SBleachPointInfo& info) { info.duration = LONG(value); });
}

void CDlgBleach::OnUnitChanged() {
    ETUnit unit = eSecond;
    CExchangeComboBoxUnits* units = UnitCombo();
    if (units && units->GetSelectedValue(unit))
        ChangeSelected([unit](SBleachPointInfo& info) { info.unit = unit; });
}

void CDlgBleach::OnDefine() {
    CExchangeListBoxBleachPoints* list = PointList();
    auto* define = dynamic_cast<CLExchangeButton*>(Exchanger().GetControl(kItemDefine));
    CModelBleach* model = Model();
    if (!list || !define || !model)
        return;
    m_workIds = list->SelectedIds();
    // Acts only when the click has left the button pressed. Clicking it for a single point that is
    // already defined releases it, nothing reaches the model, and the UpdateExchange that follows
    // presses it again.
    if (!m_workIds.empty() && define->GetCheck() == BST_CHECKED)
        model->DefineBleachPoints(m_workIds);
    m_workIds.clear();
}

void CDlgBleach::OnRecall() {
    CExchangeListBoxBleachPoints* list = PointList();
    CModelBleach* model = Model();
    if (!list || !model)
        return;
    const int current = list->GetCaretIndex();
    if (current < 0)
        return;
    for (size_t n = list->SelectedItems().size(); n > 0; --n)
        model->ApplyBleachPoint(ULONG(list->GetItemData(current)));
}

// Shared by OnRemove and OnLoad; only OK lets them go on, and every other answer counts as a
// refusal.
bool CDlgBleach::AskPointsLost() const {
    return platform::ShowMessageBox(kLostText, L"Warning", MB_OKCANCEL | MB_ICONEXCLAMATION) == IDOK;
}

void CDlgBleach::OnRemove() {
    CExchangeListBoxBleachPoints* list = PointList();
    CModelBleach* model = Model();
    // The question comes last in the test, so it appears only when there is a list and a model to
    // remove from.
    if (!list || !model || !AskPointsLost())
        return;
    const CBleachPointIdArray selected = list->SelectedIds();
    // The model has a separate call for clearing everything, taken when the selection covers the
    // list: 5 of 5 rows goes there, 3 of 5 passes the three ids.
    if (int(selected.size()) == list->GetCount())
        model->RemoveAllBleachPoints();
    else
        model->RemoveBleachPoints(selected);
    list->ClearIds();
    // The list is refilled at once and does not wait for the model's decoupled message.
    list->Refill();
    m_workIds.clear();
}

void CDlgBleach::OnSelectAll() {
    CExchangeListBoxBleachPoints* list = PointList();
    CModelBleach* model = Model();
    if (!list || !model)
        return;
    // Index -1 stands for all rows, as in SelectFromModel, where it clears them.
    list->SetSel(-1, true);
    m_workIds = list->SelectedIds();
    // An empty list ends here, before the focus moves or the model is called.
    if (m_workIds.empty())
        return;
    list->GetItem()->setFocus();
    model->SelectBleachPoints(m_workIds);
    m_workIds.clear();
}

void CDlgBleach::OnSelectionChanged() {
    CExchangeListBoxBleachPoints* list = PointList();
    CModelBleach* model = Model();
    if (!list || !model)
        return;
    m_workIds = list->SelectedIds();
    // An empty selection is not passed on, so the model keeps the last one it was given.
    if (!m_workIds.empty())
        model->SelectBleachPoints(m_workIds);
    m_workIds.clear();
}

// Renames the point at the caret. Cancelling or leaving the name unchanged writes nothing to the
// list or the model.
void CDlgBleach::OnRename() {
    CExchangeListBoxBleachPoints* list = PointList();
    if (list && list->GetCaretIndex() >= 0) {
        const int current = list->GetCaretIndex();
        std::wstring old;
        list->GetText(current, old);
        SBleachPointInfo info;
        // The id is taken while the old row is still in place, because the row is replaced before
        // the model is asked for the point.
        info.id = ULONG(list->GetItemData(current));
        CDlgEditBleachPoint rename(this);
        rename.SetText(old.c_str());
        if (rename.DoModal() == IDOK && rename.GetText().Str() != old) {
            // The replaced row may stand at another index, so the selection uses the returned one.
            const int index = list->ReplaceString(current, rename.GetText().Str());
            list->SetSel(index, true);
            if (CModelBleach* model = Model()) {
                // Loads the whole point first, so that storing the new name keeps its duration and
                // unit.
                model->GetBleachPoint(info);
                info.name = rename.GetText();
                list->StorePoint(info);
            }
        }
    }
    // OnExchange does not run for a double click, so the update has to be made here.
    UpdateExchange();
}

// Passes several checks before anything changes: consent to losing listed points, consent to a
// differing image format, and the choice of a file. Giving up at any of them leaves the points as
// they are, since the command runs last.
void CDlgBleach::OnLoad() {
    CExchangeListBoxBleachPoints* list = PointList();
    if (list && list->GetCount() > 0 && !AskPointsLost())
        return;
    CModelScanner* scanner = CModelApplication::GetInstance()->GetScanner();
    LONG formatX = 0;
    LONG formatY = 0;
    if (scanner)
        scanner->GetScanFormat(formatX, formatY);
    if (CModelImageViewerFace* viewer = CModelApplication::GetInstance()->GetActiveImageViewer()) {
        const CNDAImage* image = viewer->GetImage();
        const CNDImageDescription* description = image ? image->GetDescription() : nullptr;
        LONG sizeX = 0;
        LONG sizeY = 0;
        // An image with fewer than two dimensions keeps the size 0 * 0 and so counts as different
        // from any real scan format.
        if (description && description->GetDimensionCount() >= 2) {
            sizeX = LONG(description->GetDimension(0)->GetSize());
            sizeY = LONG(description->GetDimension(1)->GetSize());
        }
        // Either side is enough to ask: an image of 1024 * 512 against a scan format of 512 * 512
        // differs in X. Without an image there is nothing to compare and no question.
        if (image && (sizeX != formatX || sizeY != formatY)) {
            const std::wstring text = platform::Format(
                L"Current scan-format (%i * %i) is different from selected scan-format (%i * "
                L"%i) !\n After bleaching the bleach-points will be shown on wrong position !",
                int(sizeX), int(sizeY), int(formatX), int(formatY));
            if (ShowMessageBox(text, nullptr, 0x822) != 20)
                return;
        }
    }
    platform::FileDialogOptions options;
    options.open = true;
    options.filter = kFilter;
    options.title = L"Open";
    options.owner = platform::HandleOf(this);
    std::wstring path;
    // A typed name that is a folder or does not exist ends the load without a message.
    if (platform::DoFileDialog(options, path) != IDOK || !fs::is_regular_file(fs::path(path)))
        return;
    RunCommand<CCmdLoadBleach>(path.c_str());
}

void CDlgBleach::OnSave() {
    platform::FileDialogOptions options;
    options.open = false;
    options.filter = kFilter;
    options.defaultExtension = L"XML";
    options.title = L"Save As";
    options.overwritePrompt = true;
    options.pathMustExist = true;
    options.owner = platform::HandleOf(this);
    std::wstring chosen;
    if (platform::DoFileDialog(options, chosen) != IDOK || chosen.empty())
        return;
    // A file that already exists is written where it is; only a new name is moved into its folder.
    fs::path file(chosen);
    // A new set gets a folder of its own, named after the file: D/a.xml is written as D/a/a.xml.
    if (!fs::exists(file)) {
        const fs::path folder = file.parent_path() / file.stem();
        std::error_code error;
        // This form reports through the error code instead of throwing, and a folder that is
        // already there is no error.
        fs::create_directories(folder, error);
        file = folder / file.filename();
    }
    RunCommand<CCmdSaveBleach>(file.wstring().c_str());
}

// Takes the model's selection over into the list. When the model supplies none, the rows keep
// their present selection.
void CDlgBleach::SelectFromModel() {
    CModelBleach* model = Model();
    CExchangeListBoxBleachPoints* list = PointList();
    CBleachPointIdArray selected;
    if (!model || !list || !model->GetSelectedBleachPoints(selected))
        return;
    // The old selection must go first, because the loop only adds rows to it.
    list->SetSel(-1, false);
    for (ULONG id : selected)
        list->SelectById(id);
    m_workIds.clear();
}

void CDlgBleach::OnMessage(CLSubscriptive* message) {
    // Messages arrive outside OnExchange, so they need their own guard for errors to be shown.
    CDialogWindow::Guarded([&] { HandleMessage(message); });
}

void CDlgBleach::HandleMessage(CLSubscriptive* message) {
    if (auto* changed = dynamic_cast<TM_SCN_RoiBleachModified*>(message)) {
        CExchangeListBoxBleachPoints* list = PointList();
        if (!list)
            return;
        list->ClearIds();
        switch (changed->GetKind()) {
        case 0:
        case 3:
            list->Refill();
            // Must come after Refill: SelectById searches the rows, and with the old ones a new id
            // would not be found and the first row would be selected.
            SelectFromModel();
            break;
        case 1:
        case 6:
            list->Refill();
            break;
        case 5:
            // The points are unchanged for this kind, so the rows stay and only their selection is
            // renewed.
            SelectFromModel();
            break;
        default:
            break;
        }
        UpdateExchange();
    } else if (dynamic_cast<TM_APPLOGIC_UpdateGUI*>(message)) {
        UpdateExchange();
    }
}

// Tells the parent that the dialog is closing, or the main window when there is no parent. With
// neither, the registered dispatcher gets the same id and code directly; the header is a local, so
// its pointer holds only during the call.
void CDlgBleach::NotifyClosed() {
    QWidget* owner = parentWidget() ? parentWidget() : GetMainWnd();
    if (owner) {
        SendNotify(owner, this, kNotifyId, kClosedCode);
    } else if (CCommandDispatcher* dispatcher = CCommandDispatcher::GetRegistered()) {
        const NMHDR header{this, kNotifyId, kClosedCode};
        dispatcher->Execute(kNotifyId, &header);
    }
}

// The notice goes out before the base class closes the dialog, so the owner is told while the
// window is still open. Edits are already in the model by then, so there is nothing to save here.
void CDlgBleach::accept() {
    NotifyClosed();
    CBaseDialog::accept();
}

// Sends the same notice as accept, which also covers Escape and the window's close button. No edit
// is taken back.
void CDlgBleach::reject() {
    NotifyClosed();
    CBaseDialog::reject();
}

void CDlgBleach::paintEvent(QPaintEvent*) {
    CDC dc(*this);
    const RECT client = ClientRect();
    RECT frame{10, 10, client.right - 10, client.bottom};
    if (QWidget* ok = GetDlgItem(*this, IDOK)) {
        // Makes the frame end as far above the OK button as the button stands above the lower
        // edge. In a client area 385 high the button covers 340 to 370, which leaves 15 below it,
        // so the frame ends at 325. QRect's bottom() is the last row inside, hence the 1.
        const int below = client.bottom - (ok->geometry().bottom() + 1);
        frame.bottom = ok->geometry().top() - below;
    }
    DrawBackgroundFrame(dc, client, frame);
}
