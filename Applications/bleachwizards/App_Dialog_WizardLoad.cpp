/*
 * Shows configuration files from two folders as a tree with two roots and keeps the path of the
 * chosen one in a string parameter of the dialog's own subject. UpdateControls fills the tree, a
 * selection writes the parameter, and accepting or removing reads it back from there. A map from
 * tree items to paths links the two and is rebuilt with the tree. What differs between the wizard
 * kinds is collected by the functions near the end, whose result each derived dialog hands to the
 * shared base.
 */
#include "Applications/bleachwizards/App_Dialog_WizardLoad.h"

#include "Applications/bleachwizards/FrapConfigurationAttributes.h"
#include "Applications/bleachwizards/WizardConfigurationCatalog.h"
#include "automation/core/AppEnvironment.h"
#include "automation/core/UserEnvironment.h"
#include "controls/PressBtnCtrl.h"
#include "foundation/gui/ControlId.h"
#include "platform/UiHooks.h"

#include <QKeyEvent>
#include <QPushButton>

#include <utility>

namespace {

constexpr int kIconSize = 20;
// The message box's answer for Yes, the same value as IDYES in the Windows API.
constexpr int kYes = 6;

// The maker's configurations of a wizard kind: a folder of that name in the data folder, beside the
// maker's FRET configurations, never resolved against the current folder.
CString InDataFolder(const CString& folderName) {
    // The trailing separators must go first. With the FRET path "D:\Data\FRET\" and the name
    // "FRAP" the last separator is then the one after "Data", which gives "D:\Data\FRAP";
    // untrimmed, the result would be "D:\Data\FRET\FRAP".
    CString fret = CAppEnvironment::GetInstance().GetFRETConfigurationPath();
    fret.TrimRight(L"/\\");
    const std::wstring& text = fret.Str();
    const size_t slash = text.find_last_of(L"/\\");
    // Without a separator the result would be a relative path, and with an empty name the data
    // folder itself, so both cases give an empty path.
    if (slash == std::wstring::npos || folderName.IsEmpty())
        return CString();
    return CString(text.substr(0, slash + 1)) + folderName;
}

} // namespace

// The parameter is named from m_member and not from the argument, which has been moved from by
// then. This relies on m_member being declared before m_choiceId, since members are initialised in
// the order of declaration.
CApp_Dialog_WizardLoad::CApp_Dialog_WizardLoad(SWizardLoadDialogMember member)
    : CApp_Dialog(member.templateId), m_member(std::move(member)),
      m_choiceId(GetOwnSubject().AddParamTyped(m_member.parameterName, CString())) {
    GetOwnSubject().SetLocked(true);
    setWindowTitle(QString::fromStdWString(m_member.templateCaption.Str()));
    // 186 x 218 dialog units.
    resize(279, 355);
    m_tree = new QTreeWidget(this);
    SetDlgCtrlID(*m_tree, kTreeId);
    m_tree->setGeometry(27, 18, 216, 255);
    m_tree->setHeaderHidden(true);
    m_tree->setIconSize(QSize(kIconSize, kIconSize));
    // Lets eventFilter see the Delete key before the tree handles it.
    m_tree->installEventFilter(this);
    QObject::connect(m_tree, &QTreeWidget::itemSelectionChanged, this, [this] { OnSelectionChanged(); });
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    SetDlgCtrlID(*ok, IDOK);
    ok->setGeometry(54, 301, 75, 23);
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, this, [this] { accept(); });
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    SetDlgCtrlID(*cancel, IDCANCEL);
    cancel->setGeometry(148, 301, 75, 23);
    QObject::connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
}

CString CApp_Dialog_WizardLoad::GetSelectedConfiguration() {
    CString path;
    GetOwnSubject().GetValue(m_choiceId, path);
    return path;
}

// Stores the folders only; the tree shows them once it is next built, by UpdateControls or after a
// removal.
void CApp_Dialog_WizardLoad::SetFolders(const CString& makerFolder, const CString& userFolder) {
    m_member.makerFolder = makerFolder;
    m_member.userFolder = userFolder;
}

void CApp_Dialog_WizardLoad::UpdateControls() {
    CApp_Dialog::UpdateControls();
    // An empty caption, as in the FRET members, leaves the title the constructor took from
    // templateCaption.
    if (!m_member.caption.IsEmpty())
        setWindowTitle(QString::fromStdWString(m_member.caption.Str()));
    BuildConfigurationTree();
}

// The enumerators are offsets from the first icon id, so their values must follow the resources:
// eUserConfiguration gives 541 + 3 = 544. A picture that cannot be loaded leaves the item without
// an icon.
QIcon CApp_Dialog_WizardLoad::Icon(EImage image) const {
    const QImage picture = LoadBitmapResource(WORD(kFirstIconId + image));
    return picture.isNull() ? QIcon() : QIcon(QPixmap::fromImage(picture));
}

void CApp_Dialog_WizardLoad::BuildConfigurationTree() {
    // The keys are pointers to items that the clear below deletes. Entries left behind could match
    // a new item that happens to get the same address.
    m_paths.clear();
    if (!m_tree)
        return;
    // Clearing and reselecting would otherwise run OnSelectionChanged, which would overwrite the
    // choice with an empty path before AddConfigurations has read it to find the item again.
    const QSignalBlocker quiet(m_tree);
    m_tree->clear();
    const auto addRoot = [this](const wchar_t* text, EImage image) {
        auto* root = new QTreeWidgetItem(m_tree, QStringList(QString::fromWCharArray(text)));
        root->setIcon(0, Icon(image));
        return root;
    };
    QTreeWidgetItem* maker = addRoot(L"Varnok", eMakerRoot);
    AddConfigurations(*maker, m_member.makerFolder, eMakerConfiguration);
    QTreeWidgetItem* user = addRoot(L"User", eUserRoot);
    AddConfigurations(*user, m_member.userFolder, eUserConfiguration);
    maker->setExpanded(true);
    user->setExpanded(true);
}

void CApp_Dialog_WizardLoad::AddConfigurations(QTreeWidgetItem& root, const CString& folder, EImage image) {
    // Read once per folder; the parameter cannot change during the loop through the tree, whose
    // signals are blocked.
    const CString chosen = GetSelectedConfiguration();
    for (const SWizardConfigurationEntry& entry :
         CWizardConfigurationCatalog::List(folder, m_member.extension)) {
        auto* item = new QTreeWidgetItem(&root, QStringList(QString::fromStdWString(entry.name.Str())));
        item->setIcon(0, Icon(image));
        m_paths[item] = entry.path;
        // Restores the selection after a rebuild by comparing full paths, so entries of equal name
        // under the two roots are told apart.
        if (entry.path == chosen)
            m_tree->setCurrentItem(item);
    }
}

// The two roots are not in the map, so selecting one of them, or nothing, writes an empty path and
// OK is refused.
void CApp_Dialog_WizardLoad::OnSelectionChanged() {
    const auto found = m_tree ? m_paths.find(m_tree->currentItem()) : m_paths.end();
    GetOwnSubject().SetValue(m_choiceId, found == m_paths.end() ? CString() : found->second);
    GetOwnChangeManager().Update();
}

// With no choice the message is shown and the base is not called, so the dialog stays open.
void CApp_Dialog_WizardLoad::accept() {
    if (GetSelectedConfiguration().IsEmpty()) {
        platform::ShowMessageBox(m_member.emptyChoiceText.Str(), std::wstring(), kEmptyChoiceStyle);
        return;
    }
    CApp_Dialog::accept();
}

// Deletes files, so it goes on only with a chosen path and an explicit Yes; closing the question
// any other way changes nothing.
void CApp_Dialog_WizardLoad::RemoveSelectedConfiguration() {
    const CString path = GetSelectedConfiguration();
    if (path.IsEmpty() ||
        platform::ShowMessageBox(m_member.removalQuestion.Str(), std::wstring(), kRemovalStyle) != kYes)
        return;
    const auto removal = CWizardConfigurationCatalog::Remove(path, m_member.rootName, m_member.attributeSets);
    // Nothing was removed, so the choice and the tree stay valid as they are. An incomplete
    // removal, by contrast, is reported and then treated like a full one.
    if (removal == CWizardConfigurationCatalog::ERemoval::eNotRemoved)
        return;
    if (removal == CWizardConfigurationCatalog::ERemoval::eIncomplete)
        platform::ShowMessageBox(L"Could not delete all files !", std::wstring(), kEmptyChoiceStyle);
    // The choice has to be emptied here: the rebuild runs with the tree's signals blocked and
    // would leave the removed path in the parameter.
    GetOwnSubject().SetValue(m_choiceId, CString());
    GetOwnChangeManager().Update();
    BuildConfigurationTree();
}

// Returning true consumes the key, so it reaches neither the tree nor keyPressEvent and one press
// asks one question.
bool CApp_Dialog_WizardLoad::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_tree && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        RemoveSelectedConfiguration();
        return true;
    }
    return CApp_Dialog::eventFilter(watched, event);
}

// Covers Delete pressed while something other than the tree has the focus, since a key a child
// ignores is passed up to the dialog.
void CApp_Dialog_WizardLoad::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Delete)
        RemoveSelectedConfiguration();
    CApp_Dialog::keyPressEvent(event);
}

namespace {

namespace A = FrapConfigurationAttributes;

SWizardLoadDialogMember FrapMember() {
    SWizardLoadDialogMember member;
    member.templateId = CApp_Dialog_FRAP_Load::kTemplateId;
    member.caption = L"Load FRAP Configuration";
    member.templateCaption = member.caption;
    member.parameterName = L"FrapMethod";
    member.extension = CAppEnvironment::GetInstance().GetFRAPExtension();
    member.makerFolder = InDataFolder(CAppEnvironment::GetInstance().GetFRAPConfigurationFolderName());
    member.userFolder = CUserEnvironment::GetInstance().GetFRAPConfigurationFolder();
    member.emptyChoiceText = L"Please select a FRAP Configuration !";
    member.removalQuestion = L"Do you really want to remove the FRAP Configuration ?";
    member.rootName = A::kRoot;
    // Two attribute sets because this one dialog lists both FRAP and FRAP-XT configurations; the
    // other kinds have one set each.
    member.attributeSets = {{A::kInit, A::kBleach, A::kBleachRois},
                            {u"FrapXTInit", u"FrapXTBleach", u"FrapXTBleachRois"}};
    return member;
}

SWizardLoadDialogMember FlipMember() {
    SWizardLoadDialogMember member;
    member.templateId = CApp_Dialog_FLIP_Load::kTemplateId;
    member.caption = L"Load FLIP Configuration";
    member.templateCaption = L"Load FRAP Configuration";
    member.parameterName = L"FLIPMethod";
    member.extension = CAppEnvironment::GetInstance().GetFLIPExtension();
    member.makerFolder = InDataFolder(CAppEnvironment::GetInstance().GetFLIPConfigurationFolderName());
    member.userFolder = CUserEnvironment::GetInstance().GetFLIPConfigurationFolder();
    member.emptyChoiceText = L"Please select a FLIP Configuration !";
    member.removalQuestion = L"Do you really want to remove the FLIP Configuration ?";
    member.rootName = u"FLIPExperimentFiles";
    member.attributeSets = {{u"FLIPInit", u"FLIPBleach", u"FLIPBleachRois"}};
    return member;
}

// Both FRET kinds share the maker folder, texts, extension and root name. The flag switches just
// the user's folder and the attribute set, which for acceptor bleach also names the three bleach
// attributes.
SWizardLoadDialogMember FretMember(bool sensitizedEmission) {
    SWizardLoadDialogMember member;
    member.templateId = CApp_Dialog_FRET_Load::kTemplateId;
    member.templateCaption = L"Load FRET Configuration";
    member.parameterName = L"SequMethod";
    member.extension = CAppEnvironment::GetInstance().GetFRETExtension();
    member.makerFolder = CAppEnvironment::GetInstance().GetFRETConfigurationPath();
    member.userFolder = sensitizedEmission
                            ? CUserEnvironment::GetInstance().GetFRETSensEmConfigurationFolder()
                            : CUserEnvironment::GetInstance().GetFRETConfigurationFolder();
    member.emptyChoiceText = L"Please select a FRET Configuration !";
    member.removalQuestion = L"Do you really want to remove the FRET Configuration ?";
    member.rootName = u"FRETExperimentFiles";
    if (sensitizedEmission)
        member.attributeSets = {{u"Donor", u"Acceptor"}};
    else
        member.attributeSets = {{u"Donor", u"Acceptor", u"Bleach", u"BleachLaser", u"BleachRois"}};
    return member;
}

} // namespace

// The member tables are put together when a dialog is constructed, so the folders are those the
// environment reports at that moment unless SetFolders replaces them.
CApp_Dialog_FRAP_Load::CApp_Dialog_FRAP_Load() : CApp_Dialog_WizardLoad(FrapMember()) {}
CApp_Dialog_FLIP_Load::CApp_Dialog_FLIP_Load() : CApp_Dialog_WizardLoad(FlipMember()) {}
CApp_Dialog_FRET_Load::CApp_Dialog_FRET_Load() : CApp_Dialog_WizardLoad(FretMember(false)) {}
CApp_Dialog_FRET_SEM_Load::CApp_Dialog_FRET_SEM_Load() : CApp_Dialog_WizardLoad(FretMember(true)) {}
