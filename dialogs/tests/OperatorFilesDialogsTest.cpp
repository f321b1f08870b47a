// The dialogs in which the operator keeps his own files: the panel-box templates, the viewer-template
// chooser and the macro dialogs, over a data and user folder of the test's own with template files
// whose extensions differ in case.

#include "dialogs/DialogRegistry.h"
#include "dialogs/DlgEditPanelBoxTemplates.h"
#include "dialogs/DlgNewTemplateViewer.h"
#include "dialogs/FileTreeImages.h"
#include "dialogs/MacroDialogs.h"

#include "automation/core/AppEnvironment.h"
#include "automation/core/EventManagerFace.h"
#include "automation/core/UserEnvironment.h"
#include "dialogs/tests/DialogTest.h"
#include "foundation/gui/ControlId.h"
#include "platform/macro/MacroHost.h"
#include "shell/core/VBAProjectDoc.h"
#include "workspace/core/DialogMakers.h"
#include "workspace/core/DualMonitorPositioning.h"
#include "workspace/core/MessageBox.h"
#include "workspace/core/SurfaceData.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// Common ground of the three fixtures below: it sets up the user environment, publishes the
// surface data in which the default templates are kept, and offers helpers for files and for
// two-level trees. Derived fixtures call its SetUp before they ask for a folder and its TearDown
// after they have withdrawn their own global pointers.
class OperatorFilesTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        CUserEnvironment::GetInstance().Initialize(true);
        // Publishes a pointer to a member of this fixture, so a test can set the default template
        // on surface and the dialogs find it there.
        CDualMonitorPositioning::SetMainSurfaceData(&surface);
    }
    void TearDown() override {
        // The global pointer is withdrawn before surface dies with the fixture. Both environments
        // are then released, so the next test starts with fresh ones.
        CDualMonitorPositioning::SetMainSurfaceData(nullptr);
        CUserEnvironment::ReleaseInstance();
        CAppEnvironment::ReleaseInstance();
        DialogTest::TearDown();
    }
    // Creates missing parent folders as well and overwrites a file that is already there. The
    // content is a single letter, as the tests using it look only at names.
    static void Touch(const CString& folder, const char* name) {
        fs::create_directories(folder.ToUtf8());
        std::ofstream(fs::path(folder.ToUtf8()) / name) << "x";
    }
    // The full path in the form in which the surface data and the event manager report it, with
    // the spelling of the extension kept.
    static CString TemplateFileOf(const CString& folder, const char* name) {
        return CString::FromUtf8((fs::path(folder.ToUtf8()) / name).string());
    }
    static bool Exists(const CString& folder, const char* name) {
        return fs::exists(fs::path(folder.ToUtf8()) / name);
    }
    // The texts of the tree, a group as "Group:" followed by its items, each with its image.
    static std::vector<QString> Items(const QTreeWidget& tree) {
        // Walks two levels only. An entry reads "Mine:3", the image number after the colon, so one
        // comparison covers order, text and image.
        std::vector<QString> items;
        for (int g = 0; g < tree.topLevelItemCount(); ++g) {
            const QTreeWidgetItem* group = tree.topLevelItem(g);
            items.push_back(group->text(0) + ":" + QString::number(CFileTreeImages::Get(*group)));
            for (int i = 0; i < group->childCount(); ++i)
                items.push_back(group->child(i)->text(0) + ":" +
                                QString::number(CFileTreeImages::Get(*group->child(i))));
        }
        return items;
    }
    // An open label editor is a line edit somewhere below the tree. A closed one can linger hidden
    // until its deletion is processed, so existence alone is not enough and visibility decides.
    static bool IsEditing(const QTreeWidget& tree) {
        for (const QLineEdit* editor : tree.findChildren<QLineEdit*>())
            if (editor->isVisible())
                return true;
        return false;
    }
    // Types the name into the open label editor and confirms it with Return.
    static void TypeLabel(const QTreeWidget& tree, const QString& name) {
        for (QLineEdit* editor : tree.findChildren<QLineEdit*>())
            if (editor->isVisible()) {
                // Replaces the whole label, as typing over the selected text would.
                editor->setText(name);
                QTest::keyClick(editor, Qt::Key_Return);
                // The delegate commits the edit from its queue.
                QCoreApplication::sendPostedEvents();
                // The editor may be gone once the events are handled, so the loop must not go on
                // to it or to the others in the list.
                return;
            }
        // Reached when no editor was open. The failure is recorded without stopping the test, so
        // the expectations after it are still evaluated.
        ADD_FAILURE() << "no label editor for " << name.toStdString();
    }
    // Without a name the group itself is returned. The item belongs to the tree and is lost when
    // the dialog rebuilds it, so tests search again after an action that changes the list. An
    // unknown group or name gives null.
    static QTreeWidgetItem* Find(const QTreeWidget& tree, const char* group, const char* name) {
        for (int g = 0; g < tree.topLevelItemCount(); ++g) {
            QTreeWidgetItem* top = tree.topLevelItem(g);
            if (top->text(0) != QString::fromUtf8(group))
                continue;
            if (name == nullptr)
                return top;
            for (int i = 0; i < top->childCount(); ++i)
                if (top->child(i)->text(0) == QString::fromUtf8(name))
                    return top->child(i);
        }
        return nullptr;
    }
    // Must outlive its use through the global pointer, which TearDown therefore clears first.
    CSurfaceData surface;
};

// The event manager the panel-box bar loads templates through.
struct EventManager : CEventManagerFace {
    // Answers as initialized and idle; apart from LoadAssignment, which keeps the path, the
    // methods do nothing or return empty values.
    bool IsInitialized() const override { return true; }
    bool IsBusy() const override { return false; }
    CString GetAssignmentFile() const override { return {}; }
    void PauseProcessing() override {}
    void ResumeProcessing() override {}
    void LoadAssignment(const CString& path) override { loaded.push_back(path); }
    void SaveAssignment(const CString&) override {}
    LONG GetAssignmentCount() const override { return 0; }
    void SetAssignment(LONG, const CString&) override {}
    CKnobHandlerFace* GetHandler(LONG) const override { return nullptr; }
    std::vector<HandlerEntry> GetHandlers() const override { return {}; }
    // The paths in the order of loading, so a comparison with the whole list also catches a second
    // load.
    std::vector<CString> loaded;
};

class PanelBoxTemplatesTest : public OperatorFilesTest {
protected:
    void SetUp() override {
        // The folders asked for below come from the environments that the base sets up, so it goes
        // first.
        OperatorFilesTest::SetUp();
        program = CAppEnvironment::GetInstance().GetPanelboxTemplatesPath();
        user = CUserEnvironment::GetInstance().GetPanelboxTemplatesFolder();
        // The extensions differ in case on purpose, here and in the user's folder, and both
        // spellings must be listed.
        for (const char* name : {"Shipped.PBO", "Zoom.pbo"})
            Touch(program, name);
        // notes.txt has a foreign extension and must not appear in the tree.
        for (const char* name : {"Mine.PBO", "Second.pbo", "notes.txt"})
            Touch(user, name);
        CEventManagerFace::Set(&manager);
    }
    void TearDown() override {
        // manager is a member, so the global pointer to it is withdrawn before the fixture is
        // destroyed.
        CEventManagerFace::Set(nullptr);
        OperatorFilesTest::TearDown();
    }
    // Opens the dialog and runs the step on it; answers the end code.
    int Run(const std::function<void(CDlgEditPanelBoxTemplates&, QTreeWidget&)>& step) {
        // Queued before DoModal, which does not return until the dialog has ended. The reference
        // cast throws if some other dialog comes up. A step need not close the dialog; several
        // return with it still open.
        driver.Next([&](QDialog& shown) {
            auto& dialog = dynamic_cast<CDlgEditPanelBoxTemplates&>(shown);
            step(dialog, dialog.GetTree());
        });
        CDlgEditPanelBoxTemplates dialog;
        return dialog.DoModal();
    }

    CString program, user;
    EventManager manager;
};

TEST_F(PanelBoxTemplatesTest, TheTreeListsBothFoldersAndMarksAndSelectsTheDefaultByItsFolder) {
    Run([](CDlgEditPanelBoxTemplates&, QTreeWidget& tree) {
        // Images 0 and 1 belong to the groups, 2 to a program template and 3 to a user template.
        // The names come without extension, and notes.txt is missing.
        EXPECT_EQ(Items(tree),
                  (std::vector<QString>{"Varnok:0", "Shipped:2", "Zoom:2", "User:1", "Mine:3", "Second:3"}));
        EXPECT_TRUE(tree.selectedItems().isEmpty()) << "no default, no selection";
    });
    // The default's image is two above the plain one: 3 becomes 5 for the user's Second, 2 becomes
    // 4 for the program's Zoom.
    const struct {
        const char* name;
        const char* group;
        int image;
    } defaults[] = {{"Second", "User", 5}, {"Zoom", "Varnok", 4}};
    for (const auto& row : defaults) {
        // Set before Run, since the dialog is built there and marks the default while filling its
        // tree.
        surface.SetPanelTemplateName(CString::FromUtf8(row.name));
        Run([&](CDlgEditPanelBoxTemplates&, QTreeWidget& tree) {
            QTreeWidgetItem* item = Find(tree, row.group, row.name);
            // Inside the step a fatal assertion leaves only the step, not the test; it keeps the
            // lines below from using a null item.
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(CFileTreeImages::Get(*item), row.image) << row.name;
            EXPECT_EQ(tree.currentItem(), item) << row.name;
        });
    }
}

TEST_F(PanelBoxTemplatesTest, ARenameMovesTheFileFirstAndIsRefusedOntoATakenOrUnusableName) {
    Run([&](CDlgEditPanelBoxTemplates& dialog, QTreeWidget& tree) {
        // One pointer serves all the rounds, as neither a refusal nor the successful rename
        // replaces the item.
        QTreeWidgetItem* second = Find(tree, "User", "Second");
        // "Mine" is taken by Mine.PBO although the renamed file ends in .pbo, so the clash is
        // found regardless of the extension's case. "a/b" would lead into another folder and ".."
        // is the parent folder.
        const struct {
            const char* typed;
            const wchar_t* refusal;
        } refused[] = {{"Mine", L"Can't rename the template."},
                       {"a/b", L"The name cannot be used for a file."},
                       {"..", L"The name cannot be used for a file."}};
        for (const auto& row : refused) {
            tree.setCurrentItem(second);
            dialog.OnRenameTemplate();
            TypeLabel(tree, QString::fromUtf8(row.typed));
            // The label must fall back to the old name, otherwise the tree would show a file that
            // does not exist.
            EXPECT_EQ(second->text(0), "Second") << row.typed;
            ASSERT_FALSE(boxes.Shown().empty());
            EXPECT_EQ(boxes.Shown().back().text, row.refusal);
        }
        EXPECT_TRUE(Exists(user, "Second.pbo"));
        EXPECT_TRUE(Exists(user, "Mine.PBO"));
        // A free name: the file moves, keeping its extension's spelling.
        tree.setCurrentItem(second);
        // The same item is renamed after three refusals, which shows that they left it editable.
        dialog.OnRenameTemplate();
        TypeLabel(tree, "Third");
        EXPECT_EQ(second->text(0), "Third");
        EXPECT_TRUE(Exists(user, "Third.pbo"));
        EXPECT_FALSE(Exists(user, "Second.pbo"));
        Screenshot(dialog, "panelbox-templates-dialog.png");
    });
    // One box for each refusal and none for the rename that worked.
    EXPECT_EQ(boxes.Shown().size(), 3u);
}

TEST_F(PanelBoxTemplatesTest, TheProgramsTemplatesAndTheGroupsCannotBeRenamedOrDeleted) {
    const int result = Run([&](CDlgEditPanelBoxTemplates& dialog, QTreeWidget& tree) {
        // One program template and one group heading. Each is tried with rename and with delete,
        // which makes the four boxes below, and the group is refused with the same words as the
        // template.
        for (QTreeWidgetItem* item : {Find(tree, "Varnok", "Shipped"), Find(tree, "User", nullptr)}) {
            tree.setCurrentItem(item);
            dialog.OnRenameTemplate();
            EXPECT_FALSE(IsEditing(tree));
            // The key press is to act on the tree, so it gets the focus first.
            tree.setFocus();
            QTest::keyClick(&tree, Qt::Key_Delete);
        }
        EXPECT_EQ(BoxTexts(), (std::vector<std::wstring>{L"Varnok Panelbox Templates are not changeable !",
                                                         L"Varnok Panelbox Templates are not removeable !",
                                                         L"Varnok Panelbox Templates are not changeable !",
                                                         L"Varnok Panelbox Templates are not removeable !"}));
        // Escape ends it as Close does.
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    // Escape would normally reject a dialog; here it must give the same code as Close.
    EXPECT_EQ(result, IDOK);
    EXPECT_TRUE(Exists(program, "Shipped.PBO"));
}

TEST_F(PanelBoxTemplatesTest, DeleteAsksFirstAndAFailedRemovalNamesTheTemplate) {
    // The answers are used up in this order: No for the first deletion, Yes for the second and for
    // the one whose file is missing.
    boxes.Answer(kMessageBoxSecondButton);
    boxes.Answer(kMessageBoxFirstButton);
    boxes.Answer(kMessageBoxFirstButton);
    Run([&](CDlgEditPanelBoxTemplates& dialog, QTreeWidget& tree) {
        tree.setCurrentItem(Find(tree, "User", "Mine"));
        dialog.DeleteSelectedTemplate();
        EXPECT_TRUE(Exists(user, "Mine.PBO")) << "No keeps it";
        // Mine is still selected after the No, so it is not chosen again.
        dialog.DeleteSelectedTemplate();
        EXPECT_FALSE(Exists(user, "Mine.PBO"));
        EXPECT_EQ(Find(tree, "User", "Mine"), nullptr);
        // Gone behind the dialog's back.
        tree.setCurrentItem(Find(tree, "User", "Second"));
        // Removed after the item was selected, so the dialog still lists a file that is no longer
        // there and its own removal must fail.
        fs::remove(fs::path(user.ToUtf8()) / "Second.pbo");
        dialog.DeleteSelectedTemplate();
        // The entry goes all the same, as there is no file behind it any more.
        EXPECT_EQ(Find(tree, "User", "Second"), nullptr);
    });
    EXPECT_EQ(BoxTexts().back(), L"Can't remove the template Second");
}

TEST_F(PanelBoxTemplatesTest, TheMenuSetsAndClearsTheDefaultAndADoubleClickLoadsTheTemplate) {
    // One command for each of the three menus opened below, taken from the front. The first is
    // spent on a group heading, where it must have no effect.
    std::vector<UINT> choices{CDlgEditPanelBoxTemplates::kMenuSetDefault,
                              CDlgEditPanelBoxTemplates::kMenuSetDefault,
                              CDlgEditPanelBoxTemplates::kMenuRemoveDefault};
    // Answers popup menus while commands are left; any other request gets the default answer. It
    // refers to the local list, which lives as long as the dialog run below.
    driver.SetFallback([&](const platform::DialogRequest& request) {
        platform::DialogAnswer answer;
        if (request.kind == platform::DialogRequest::Kind::PopupMenu && !choices.empty()) {
            EXPECT_EQ(request.menu.size(), 5u);
            answer.result = IDOK;
            answer.command = choices.front();
            choices.erase(choices.begin());
        }
        return answer;
    });
    Run([&](CDlgEditPanelBoxTemplates& dialog, QTreeWidget& tree) {
        // On a group nothing changes.
        tree.setCurrentItem(Find(tree, "User", nullptr));
        dialog.OnContextMenu(0, 0);
        EXPECT_TRUE(surface.GetPanelTemplatePath().IsEmpty());
        tree.setCurrentItem(Find(tree, "User", "Mine"));
        dialog.OnContextMenu(0, 0);
        EXPECT_EQ(surface.GetPanelTemplatePath(), TemplateFileOf(user, "Mine.PBO"));
        // Searched anew, because setting the default rebuilt the tree and the earlier item no
        // longer exists.
        QTreeWidgetItem* mine = Find(tree, "User", "Mine");
        EXPECT_EQ(tree.currentItem(), mine) << "rebuilt with the new default selected";
        EXPECT_EQ(CFileTreeImages::Get(*mine), 5);
        dialog.OnContextMenu(0, 0);
        // With the default gone the rebuilt tree has nothing to select, as when it opens without
        // one.
        EXPECT_TRUE(tree.selectedItems().isEmpty());
        EXPECT_TRUE(surface.GetPanelTemplatePath().IsEmpty());

        QTreeWidgetItem* shipped = Find(tree, "Varnok", "Shipped");
        // The rectangle is in viewport coordinates, so the clicks go to the viewport and not to
        // the tree.
        const QPoint at = tree.visualItemRect(shipped).center();
        // The view takes a double click only on the item that was pressed before, so a single
        // click comes first.
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(tree.viewport(), Qt::LeftButton, {}, at);
    });
    // Exactly one load, with the full path in the program's folder and the extension as the file
    // spells it.
    EXPECT_EQ(manager.loaded, std::vector<CString>{TemplateFileOf(program, "Shipped.PBO")});
}

class TemplateChooserTest : public OperatorFilesTest {
protected:
    void SetUp() override {
        OperatorFilesTest::SetUp();
        // Shared exists in both folders, with its extension in different case, so that the list
        // has to cope with a namesake.
        for (const char* name : {"Lite Template.PRT", "Shared.PRT"})
            Touch(CAppEnvironment::GetInstance().GetTemplatesPath(), name);
        for (const char* name : {"Shared.prt", "Mine.PRT"})
            Touch(CUserEnvironment::GetInstance().GetTemplatesFolder(), name);
        RegisterDialogMakers();
        // Passes the request on to the registered makers, which build the dialog for the id; the
        // driver then runs the queued step on it. Without this the call by id in Choose would not
        // reach a real dialog.
        driver.SetFallback([this](const platform::DialogRequest& request) {
            return CDialogMakers::RunModal(request, [this](QDialog& dialog) { return driver.Run(dialog); });
        });
    }
    // Runs the chooser by its id as the main frame does; the chosen name, or "-" when it was cancelled.
    QString Choose(const std::function<void(CDlgNewTemplateViewer&, QListWidget&)>& step) {
        driver.Next([&](QDialog& shown) {
            auto& dialog = dynamic_cast<CDlgNewTemplateViewer&>(shown);
            step(dialog, dialog.GetList());
        });
        platform::DialogRecord record;
        // Cancel gets a text of its own, so it cannot be mistaken for an OK that chose nothing.
        if (platform::DoModalDialog(CDlgNewTemplateViewer::kId, record) != IDOK)
            return "-";
        // The choice travels back through the record, under the id of the list, since the caller
        // never holds the dialog itself.
        const auto chosen = record.find(CDlgNewTemplateViewer::kItemList);
        return chosen != record.end() ? QString::fromStdWString(chosen->second) : QString();
    }
};

TEST_F(TemplateChooserTest, TheCurrentTemplateIsMarkedAndOkWithoutAChoiceReturnsIt) {
    surface.SetTemplateName(L"Shared");
    const QString chosen = Choose([](CDlgNewTemplateViewer& dialog, QListWidget& list) {
        // The number behind each name is the item's user data: 1 for the program's templates, 0
        // for the user's.
        std::vector<QString> items;
        for (int row = 0; row < list.count(); ++row)
            items.push_back(list.item(row)->text() + ":" + list.item(row)->data(Qt::UserRole).toString());
        // The program's first, a namesake in both folders twice.
        EXPECT_EQ(items, (std::vector<QString>{"Lite Template:1", "Shared:1", "Mine:0", "Shared:0"}));
        // Only a name is set and two rows carry it; the mark goes to the user's one, row 3, not to
        // the program's in row 1.
        EXPECT_EQ(dialog.GetMarkedItem(), list.item(3));
        Screenshot(dialog, "viewer-template-chooser.png");
        Driver::Click(dialog, IDOK);
    });
    EXPECT_EQ(chosen, "Shared");
}

TEST_F(TemplateChooserTest, ASelectedOrDoubleClickedTemplateIsChosenAndNoneGivesAnEmptyName) {
    surface.SetTemplateName(L"Shared");
    EXPECT_EQ(Choose([](CDlgNewTemplateViewer& dialog, QListWidget& list) {
                  list.item(0)->setSelected(true);
                  EXPECT_EQ(dialog.GetMarkedItem(), nullptr) << "a choice before the mark takes it away";
                  Driver::Click(dialog, IDOK);
              }),
              "Lite Template");
    EXPECT_EQ(Choose([](CDlgNewTemplateViewer&, QListWidget& list) {
                  // The layout is forced first, because the item's rectangle is needed at once to
                  // aim the clicks.
                  list.doItemsLayout();
                  const QPoint at = list.visualItemRect(list.item(2)).center();
                  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, at);
                  // The double click closes the chooser with OK by itself, so no button is pressed
                  // in this step.
                  QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, at);
              }),
              "Mine");
    surface.SetTemplateName(L"");
    EXPECT_EQ(Choose([](CDlgNewTemplateViewer& dialog, QListWidget&) {
                  EXPECT_EQ(dialog.GetMarkedItem(), nullptr);
                  Driver::Click(dialog, IDOK);
              }),
              "");
    EXPECT_EQ(Choose([](CDlgNewTemplateViewer& dialog, QListWidget&) { Driver::Click(dialog, IDCANCEL); }),
              "-");
}

// Two projects of the macro host, the company's and the user's, in the test's folder.
class MacroDialogsTest : public OperatorFilesTest {
protected:
    void SetUp() override {
        OperatorFilesTest::SetUp();
        companyFile = Root() / "Varnok Macros.MAC";
        userFile = Root() / "Operator.MAC";
        // Binary mode keeps the line ends as written, so the tests can compare the files byte for
        // byte. Both projects have a Tally, which lets a deletion in the wrong one be noticed.
        std::ofstream(companyFile, std::ios::binary) << "Sub Tally()\r\nEnd Sub\r\n";
        std::ofstream(userFile, std::ios::binary)
            << "' mine\r\nSub First()\r\n  Level = 1\r\nEnd Sub\r\nSub Tally()\r\nEnd Sub\r\n";
        // The projects read their files here, so the files are written before.
        ASSERT_TRUE(company.OpenOrCreate(companyFile, false, nullptr));
        ASSERT_TRUE(user.OpenOrCreate(userFile, false, nullptr));
    }
    static std::string FileText(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // Declared before the two projects, which are built on it: members are created in this order
    // and destroyed in reverse, so the host outlives both.
    platform::macro::MacroHost host{nullptr, nullptr};
    CVBAProjectDoc company{host};
    CVBAProjectDoc user{host};
    fs::path companyFile, userFile;
};

TEST_F(MacroDialogsTest, TheRecordDialogHandsBackBothEditedTexts) {
    driver.Next([](QDialog& dialog) {
        EXPECT_EQ(Driver::Text(dialog, CDlgRecordMacro::kItemName), "Macro1");
        EXPECT_EQ(Driver::Text(dialog, CDlgRecordMacro::kItemDescription), "Macro recorded");
        Driver::Type(dialog, CDlgRecordMacro::kItemName, "Focus");
        Driver::Type(dialog, CDlgRecordMacro::kItemDescription, "Sharpens");
        Driver::Click(dialog, IDOK);
    });
    CDlgRecordMacro dialog;
    // The texts are set before DoModal so that the dialog opens with them; the getters are read
    // after OK, when they hold what was typed.
    dialog.SetMacroName(L"Macro1");
    dialog.SetDescription(L"Macro recorded");
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.GetMacroName(), L"Focus");
    EXPECT_EQ(dialog.GetDescription(), L"Sharpens");
}

TEST_F(MacroDialogsTest, RunNeedsAMacroAndDeleteTakesOnlyTheSelectedProjectsOne) {
    driver.Next([&](QDialog& shown) {
        auto& dialog = dynamic_cast<CDlgRunMacros&>(shown);
        QTreeWidget& tree = dialog.GetTree();
        std::vector<QString> items;
        // The iterator visits all levels depth first: group, module, macro. Modules are named
        // after their files, and macros have image 6 in either group.
        for (QTreeWidgetItemIterator it(&tree); *it; ++it)
            items.push_back((*it)->text(0) + ":" + QString::number(CFileTreeImages::Get(**it)));
        EXPECT_EQ(items, (std::vector<QString>{"Varnok:0", "Varnok Macros:2", "Tally:6", "User:1",
                                               "Operator:3", "First:6", "Tally:6"}));
        // A group and a module, neither of them a macro. OK must refuse both with a box and keep
        // the dialog open.
        for (QTreeWidgetItem* item : {tree.topLevelItem(0), tree.topLevelItem(1)->child(0)}) {
            tree.setCurrentItem(item);
            Driver::Click(dialog, IDOK);
        }
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(BoxTexts(), (std::vector<std::wstring>{L"Can't run the selected macro.",
                                                         L"Can't run the selected macro."}));
        // The second macro of the user's module, Tally.
        tree.setCurrentItem(tree.topLevelItem(1)->child(0)->child(1));
        Driver::Click(dialog, CDlgRunMacros::kItemDelete);
        EXPECT_EQ(tree.topLevelItem(1)->child(0)->childCount(), 1) << "rebuilt without it";
        // Fetched again from the top, since the deletion rebuilt the tree. First is now the only
        // macro left there.
        tree.setCurrentItem(tree.topLevelItem(1)->child(0)->child(0));
        Screenshot(dialog, "run-macros.png");
        Driver::Click(dialog, IDOK);
    });
    CDlgRunMacros dialog(&company, &user);
    ASSERT_EQ(dialog.DoModal(), IDOK);
    // The three answers together name the macro to run: the project given to the constructor, the
    // module and the macro.
    EXPECT_EQ(dialog.GetProject(), &user);
    EXPECT_EQ(dialog.GetModuleName(), L"Operator");
    EXPECT_EQ(dialog.GetMacroName(), L"First");
    // The deletion is already in the file: the two lines of Tally are gone, the leading comment
    // and First are untouched to the byte.
    EXPECT_EQ(FileText(userFile), "' mine\r\nSub First()\r\n  Level = 1\r\nEnd Sub\r\n");
    // The company's macro of the same name survives in the loaded project as well as in its file.
    EXPECT_NE(company.GetProject().Find(L"Tally"), nullptr);
    EXPECT_EQ(FileText(companyFile), "Sub Tally()\r\nEnd Sub\r\n");
}

TEST_F(MacroDialogsTest, AProjectWithoutMacrosShowsItsRootAndModuleOnly) {
    std::ofstream(companyFile, std::ios::binary) << "' nothing yet\r\n";
    // The fixture has already loaded the old text, so the project is opened again to take the new
    // one.
    ASSERT_TRUE(company.OpenOrCreate(companyFile, false, nullptr));
    driver.Next([](QDialog& shown) {
        QTreeWidget& tree = dynamic_cast<CDlgRunMacros&>(shown).GetTree();
        ASSERT_EQ(tree.topLevelItem(0)->childCount(), 1);
        EXPECT_EQ(tree.topLevelItem(0)->child(0)->childCount(), 0);
        tree.setCurrentItem(tree.topLevelItem(0)->child(0));
        // Delete on a module is refused with a box, as there is no macro to remove.
        Driver::Click(shown, CDlgRunMacros::kItemDelete);
    });
    // The user's project is null here; the company's group still comes first.
    CDlgRunMacros dialog(&company, nullptr);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(BoxTexts(), std::vector<std::wstring>{L"Can't delete the selected macro."});
}

} // namespace
