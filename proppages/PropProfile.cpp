/*
 * Builds the options page that shows the user's folders and saves the workspace to profile files.
 * The constructor lays out the controls, gives them their ids and connects the buttons; it also
 * reads the folder paths from the user environment, just once. Both ways of saving end in the
 * profile store, which is fetched anew at each click and may be null, in which case nothing is
 * saved.
 */
#include "proppages/PropProfile.h"

#include "automation/core/AppEnvironment.h"
#include "automation/core/UserEnvironment.h"
#include "foundation/Path.h"
#include "foundation/gui/ControlId.h"
#include "platform/DialogHook.h"
#include "platform/dc/WindowHandles.h"
#include "workspace/core/ProfileStore.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Longest answer of the file dialog that is accepted, in characters: 260 still passes, 261 ends
// the command without a save.
constexpr size_t kMaxPathChars = 260;

} // namespace

CPropProfile::CPropProfile() {
    setWindowTitle(QStringLiteral("Profile"));
    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Advanced personal profile options:"), this), 0, 0, 1, 3);
    auto* doNotSave =
        new QCheckBox(QStringLiteral("Don' t save personal profile when closing this dialog"), this);
    SetDlgCtrlID(*doNotSave, kDoNotSaveId);
    connect(doNotSave, &QCheckBox::toggled, this, [this](bool on) { m_nDoNotSave = on ? 1 : 0; });
    layout->addWidget(doNotSave, 1, 0, 1, 3);
    const auto button = [this](UINT id, const char* text) {
        auto* pushButton = new QPushButton(QString::fromUtf8(text), this);
        SetDlgCtrlID(*pushButton, id);
        return pushButton;
    };
    QPushButton* save = button(kSaveProfileId, "Save profile");
    QPushButton* saveAs = button(kSaveProfileAsId, "Save profile as..");
    QPushButton* reset = button(kResetProfileId, "Reset personal profile");
    reset->hide();
    layout->addWidget(save, 2, 0);
    layout->addWidget(saveAs, 2, 1);
    layout->addWidget(reset, 2, 2);
    connect(save, &QPushButton::clicked, this, [] {
        if (CProfileStore* store = CProfileStore::Get())
            store->NotifySettingsChanged(true);
    });
    connect(saveAs, &QPushButton::clicked, this, [this] { OnSaveProfileAs(); });

    auto* frame = new QLabel(QStringLiteral("User Directory"), this);
    frame->setStyleSheet(QStringLiteral("font-weight: bold"));
    layout->addWidget(frame, 3, 0, 1, 3);
    const CUserEnvironment& user = CUserEnvironment::GetInstance();
    const struct {
        UINT id;
        const char* label;
        CString folder;
    } folders[] = {{kUserFolderId, "User dir:", user.GetUserFolder()},
                   {kProfileFolderId, "Profiles:", user.GetProfileFolder()},
                   {kTemplateFolderId, "Templates:", user.GetTemplatesFolder()},
                   {kIPSFolderId, "Instr. parameters:", user.GetIPSFolder()},
                   {kMacroFolderId, "Macros:", user.GetMacrosFolder()}};
    // The controls above take rows 0 to 3, so the five folders fill rows 4 to 8. The counter ends
    // at 9, an empty row that takes the spare height and keeps the others together at the top.
    int row = 4;
    for (const auto& folder : folders) {
        layout->addWidget(new QLabel(QString::fromUtf8(folder.label), this), row, 0);
        auto* edit = new QLineEdit(QString::fromStdWString(folder.folder.Str()), this);
        edit->setReadOnly(true);
        edit->setMinimumWidth(320);
        SetDlgCtrlID(*edit, folder.id);
        layout->addWidget(edit, row++, 1, 1, 2);
    }
    layout->setRowStretch(row, 1);
}

// A cancelled dialog, an empty answer or one over the length limit returns before the store is
// asked for.
void CPropProfile::OnSaveProfileAs() {
    const CAppEnvironment& app = CAppEnvironment::GetInstance();
    const CString extension = app.GetProfileExtension();
    platform::FileDialogOptions options;
    options.open = false;
    // The extension brings its own dot: with ".abc" the filter reads "Profile-files
    // (*.abc)|*.abc|", a label and a pattern, each closed by a bar.
    options.filter = (L"Profile-files (*" + extension + L")|*" + extension + L"|").Str();
    options.folder = CUserEnvironment::GetInstance().GetProfileFolder().Str();
    options.overwritePrompt = true;
    options.owner = platform::HandleOf(this);
    std::wstring chosen;
    if (platform::DoFileDialog(options, chosen) != IDOK || chosen.empty() || chosen.size() > kMaxPathChars)
        return;
    CString path(chosen.c_str());
    SetDefaultExtension(path, app.GetProfileExtensionWithoutDot());
    if (CProfileStore* store = CProfileStore::Get())
        store->SaveProfile(path);
}
