// The load dialogs on a folder tree of the test: listing, choosing and removing saved configurations.

#include "Applications/bleachwizards/App_Dialog_WizardLoad.h"
#include "Applications/bleachwizards/FrapConfigurationAttributes.h"
#include "Applications/bleachwizards/WizardConfigurationFile.h"

#include "platform/testing/MessageBoxRecorder.h"
#include "platform/testing/QtTestApp.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
namespace A = FrapConfigurationAttributes;

class WizardLoadDialogTest : public platform::testing::WidgetsTest {
protected:
    void SetUp() override {
        WidgetsTest::SetUp();
        // The test's name is part of the folder, so tests running side by side in separate
        // processes don't share a tree. The removal below clears what an aborted run left behind.
        root = fs::temp_directory_path() /
               ("frap-load-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(root);
        fs::create_directories(root / "maker");
        fs::create_directories(root / "user");
    }
    void TearDown() override {
        // The dialog goes before its folders and before the base class tears down what widgets
        // need.
        dialog.reset();
        fs::remove_all(root);
        WidgetsTest::TearDown();
    }
    static CString Text(const fs::path& path) { return CString::FromUtf8(path.generic_string()); }
    // The content is one byte, not a readable configuration, so it serves tests that need the file
    // just to exist. Missing parent folders are made on the way.
    static void Touch(const fs::path& file) {
        fs::create_directories(file.parent_path());
        std::ofstream(file) << "x";
    }
    // Writes a configuration as the dialog meets it in use: the three companions lie beside it,
    // and its attributes hold their bare file names. Deletion is tested against these names, so
    // the files and the attributes must be kept in step.
    fs::path WriteConfiguration(const fs::path& folder, const char* name) {
        fs::create_directories(folder);
        for (const wchar_t* companion : {A::kInitFile, A::kBleachFile, A::kBleachRoisFile})
            Touch(folder / CString(companion).ToUtf8());
        CWizardConfigurationFile file(A::kRoot);
        file.SetAttribute(A::kInit, CString(A::kInitFile));
        file.SetAttribute(A::kBleach, CString(A::kBleachFile));
        file.SetAttribute(A::kBleachRois, CString(A::kBleachRoisFile));
        const fs::path path = folder / name;
        // EXPECT rather than ASSERT, because ASSERT returns without a value and this method
        // returns the path.
        EXPECT_TRUE(file.Save(Text(path)));
        return path;
    }
    // The tests lay out their files before they call this, so that the tree is listed from the
    // finished folders.
    void Open() {
        dialog = std::make_unique<CApp_Dialog_FRAP_Load>();
        dialog->SetFolders(Text(root / "maker"), Text(root / "user"));
        dialog->show();
        QApplication::processEvents();
    }
    // Index 0 is the maker's root and 1 the user's, the order in which SetFolders gets them.
    QTreeWidgetItem* Root(int index) const { return dialog->GetTree()->topLevelItem(index); }
    // Takes the direct children alone; anything nested deeper would not show up in the list.
    static std::vector<std::string> Names(QTreeWidgetItem* root) {
        std::vector<std::string> names;
        for (int i = 0; i < root->childCount(); ++i)
            names.push_back(root->child(i)->text(0).toStdString());
        return names;
    }
    // The event is sent, not posted, so the whole deletion with its questions has run when this
    // returns. An answer for the recorder must therefore be set before the call.
    void PressDelete() {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        QApplication::sendEvent(dialog->GetTree(), &press);
    }

    fs::path root;
    std::unique_ptr<CApp_Dialog_FRAP_Load> dialog;
    platform::testing::MessageBoxRecorder boxes;
};

TEST_F(WizardLoadDialogTest, TheTreeListsBothRootsWithConfigurationsAtAnyDepthBelowThem) {
    // The file two folders down is expected as "Cells", directly under its root. Of the four files
    // below the maker's root two must stay out: ".FRAP-template" goes on after the extension, and
    // "x.frap" has it in lower case.
    Touch(root / "maker" / "Cells" / "Deep" / "Cells.FRAP");
    Touch(root / "maker" / "X.FRAP");
    Touch(root / "maker" / ".FRAP-template");
    Touch(root / "maker" / "x.frap");
    Touch(root / "user" / "X.FRAP");
    Open();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Load FRAP Configuration"));
    ASSERT_EQ(dialog->GetTree()->topLevelItemCount(), 2);
    EXPECT_EQ(Root(0)->text(0), QStringLiteral("Varnok"));
    EXPECT_EQ(Root(1)->text(0), QStringLiteral("User"));
    EXPECT_EQ(Names(Root(0)), (std::vector<std::string>{"Cells", "X"}));
    EXPECT_EQ(Names(Root(1)), std::vector<std::string>{"X"});
    // No item is current after opening, so there is no path to give.
    EXPECT_TRUE(dialog->GetSelectedConfiguration().IsEmpty());
    // One name under both roots: each item gives its own path.
    dialog->GetTree()->setCurrentItem(Root(0)->child(1));
    EXPECT_EQ(dialog->GetSelectedConfiguration(), Text(root / "maker" / "X.FRAP"));
    dialog->GetTree()->setCurrentItem(Root(1)->child(0));
    EXPECT_EQ(dialog->GetSelectedConfiguration(), Text(root / "user" / "X.FRAP"));
    QDir().mkpath(BLEACHWIZARDS_ARTIFACT_DIR);
    EXPECT_TRUE(dialog->grab().save(QString(BLEACHWIZARDS_ARTIFACT_DIR) + "/frap-load-dialog.png"));
}

TEST_F(WizardLoadDialogTest, OkOnARootAsksForAConfigurationAndKeepsTheDialogOpen) {
    Touch(root / "user" / "X.FRAP");
    Open();
    // A root stands for a folder, not for a configuration, so accept must return with the dialog
    // still open.
    dialog->GetTree()->setCurrentItem(Root(1));
    dialog->accept();
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, L"Please select a FRAP Configuration !");
    EXPECT_EQ(boxes.Shown()[0].style, 0x841u);
    EXPECT_TRUE(dialog->isVisible());
    dialog->GetTree()->setCurrentItem(Root(1)->child(0));
    dialog->accept();
    EXPECT_EQ(dialog->result(), int(QDialog::Accepted));
}

TEST_F(WizardLoadDialogTest, DeleteRemovesTheConfigurationWithItsCompanionsAndFolderAfterYes) {
    const fs::path path = WriteConfiguration(root / "user" / "Cells", "Cells.FRAP");
    Open();
    // Nothing chosen: nothing asked.
    PressDelete();
    EXPECT_TRUE(boxes.Shown().empty());
    dialog->GetTree()->setCurrentItem(Root(1)->child(0));
    boxes.Answer(7); // No
    PressDelete();
    EXPECT_TRUE(fs::exists(path));
    boxes.Answer(6); // Yes
    PressDelete();
    // Three presses, two questions: the first had no item chosen, the second got No and the third
    // Yes.
    ASSERT_EQ(boxes.Shown().size(), 2u);
    EXPECT_EQ(boxes.Shown()[1].text, L"Do you really want to remove the FRAP Configuration ?");
    EXPECT_EQ(boxes.Shown()[1].style, 0x884u);
    // The folder held nothing but the configuration and its companions, so it has to go with them.
    EXPECT_FALSE(fs::exists(root / "user" / "Cells"));
    EXPECT_EQ(Root(1)->childCount(), 0);
    EXPECT_TRUE(dialog->GetSelectedConfiguration().IsEmpty());
}

TEST_F(WizardLoadDialogTest, AlreadyDeletedCompanionsAreReportedAndTheEntryGoes) {
    const fs::path path = WriteConfiguration(root / "user" / "Cells", "Cells.FRAP");
    // One companion is gone before the dialog opens, so the deletion meets a name in the
    // configuration with no file behind it.
    fs::remove(root / "user" / "Cells" / CString(A::kInitFile).ToUtf8());
    Open();
    dialog->GetTree()->setCurrentItem(Root(1)->child(0));
    boxes.Answer(6);
    PressDelete();
    // The first box is the question and the second the report. The missing companion doesn't stop
    // the rest: the configuration file and its entry still go.
    ASSERT_EQ(boxes.Shown().size(), 2u);
    EXPECT_EQ(boxes.Shown()[1].text, L"Could not delete all files !");
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(Root(1)->childCount(), 0);
}

} // namespace
