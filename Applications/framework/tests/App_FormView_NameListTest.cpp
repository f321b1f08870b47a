/*
 * Checks a form that edits a list of image names kept in the application's subject. The buttons
 * change that list, and the list box is filled again from it, so the tests compare the stored
 * names with the shown ones. Stored entries keep their folder, while the box shows only the last
 * part of the path. The fixture connects the form, registers it as an observer and then creates
 * its window.
 */
#include "Applications/framework/App_FormView_NameList.h"

#include "Applications/core/App_HelpTipMap.h"
#include "Applications/framework/App_FormTemplates.h"
#include "foundation/LSubjectOwner.h"
#include "foundation/gui/ControlId.h"
#include "platform/testing/QtTestApp.h"

#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

#include <memory>

namespace T = AppFormTemplates;

namespace {

using Names = std::vector<CString>;

// The application's subject: the list, the image "Add" appends and the edit flag.
struct Application : CLSubjectOwner {
    Application() : CLSubjectOwner(true) {
        names = GetOwnSubject().AddParamTyped(L"Names", Names());
        current = GetOwnSubject().AddParamTyped(L"Current", CString());
        editAllowed = GetOwnSubject().AddParamTyped(L"ApplicationEditAllowed", true);
    }
    Names List() {
        Names value;
        GetOwnSubject().GetValue(names, value);
        return value;
    }
    // V is deduced from the argument, so text has to be passed as CString to match the type of the
    // parameter.
    template <typename V> void Write(uint32_t id, const V& value) { GetFullAccess()->SetValue(id, value); }
    uint32_t names;
    uint32_t current;
    uint32_t editAllowed;
};

class AppFormViewNameListTest : public platform::testing::WidgetsTest {
protected:
    void SetUp() override {
        WidgetsTest::SetUp();
        host = std::make_unique<QWidget>();
        host->resize(320, 220);
        host->show();
        map.SetRootWindow(host.get(), SHelpRecord{});
        form = std::make_unique<CApp_FormView_NameList>(&map);
        form->Connect(app.names, app.current, app.editAllowed);
        app.GetOwnChangeManager().AddObserver(form.get());
        // If this fails, GoogleTest skips the test body, so the helpers never look for controls in
        // a window that was not made.
        ASSERT_TRUE(form->Create(RECT{0, 0, 300, 200}, host.get(), 7));
    }
    // The form goes before the host. It is a child of the host but owned by the unique_ptr, so the
    // other order would delete it twice.
    void TearDown() override {
        app.GetOwnChangeManager().RemoveObserver(form.get());
        form.reset();
        host.reset();
        WidgetsTest::TearDown();
    }
    QWidget* Item(UINT id) { return GetDlgItem(*form->ItemWindow(), id); }
    QListWidget* List() { return static_cast<QListWidget*>(Item(T::kNameListBox)); }
    void Press(UINT id) { static_cast<QPushButton*>(Item(id))->click(); }
    QStringList Shown() {
        QStringList shown;
        for (int i = 0; i < List()->count(); ++i)
            shown << List()->item(i)->text();
        return shown;
    }

    Application app;
    CApp_HelpTipMap map;
    std::unique_ptr<QWidget> host;
    std::unique_ptr<CApp_FormView_NameList> form;
};

TEST_F(AppFormViewNameListTest, ShownNamesArePartsAfterTheLastBackslash) {
    EXPECT_EQ(CApp_FormView_NameList::ShownName(L"folder\\cells.tif"), CString(L"cells.tif"));
    EXPECT_EQ(CApp_FormView_NameList::ShownName(L"d:\\data\\run 2\\cells.tif"), CString(L"cells.tif"));
    // Forward slashes separate as well, and the next case shows that a name without any separator
    // is returned whole.
    EXPECT_EQ(CApp_FormView_NameList::ShownName(L"/data/run 2.ips/cells.tif"), CString(L"cells.tif"));
    EXPECT_EQ(CApp_FormView_NameList::ShownName(L"cells.tif"), CString(L"cells.tif"));
}

TEST_F(AppFormViewNameListTest, AddAppendsTheCurrentImageAndDeleteRemovesTheSelectedEntry) {
    // Without a current image Add changes nothing.
    Press(T::kNameListAdd);
    EXPECT_TRUE(app.List().empty());

    app.Write(app.current, CString(L"folder\\cells.tif"));
    Press(T::kNameListAdd);
    // Pressing twice with the same current image stores it twice: duplicates are kept and not
    // merged.
    Press(T::kNameListAdd);
    app.Write(app.current, CString(L"nuclei.tif"));
    Press(T::kNameListAdd);
    EXPECT_EQ(app.List(), (Names{L"folder\\cells.tif", L"folder\\cells.tif", L"nuclei.tif"}));
    EXPECT_EQ(Shown(), (QStringList{"cells.tif", "cells.tif", "nuclei.tif"}));

    // Without a selection Delete changes nothing.
    List()->clearSelection();
    Press(T::kNameListDelete);
    EXPECT_EQ(app.List().size(), 3u);
    // Row 1 is the second of two equal names. Exactly one copy must remain, so an entry has to be
    // removed by its row: removal by name could take both.
    List()->item(1)->setSelected(true);
    Press(T::kNameListDelete);
    EXPECT_EQ(app.List(), (Names{L"folder\\cells.tif", L"nuclei.tif"}));
    EXPECT_EQ(Shown(), (QStringList{"cells.tif", "nuclei.tif"}));
    EXPECT_TRUE(form->grab().save(QString(FRAMEWORK_ARTIFACT_DIR) + "/name-list.png"));
}

TEST_F(AppFormViewNameListTest, WithoutEditingAllowedBothButtonsAreDisabled) {
    EXPECT_TRUE(Item(T::kNameListAdd)->isEnabled());
    // The buttons follow the flag as soon as it is written. They are not merely set once when the
    // window is created.
    app.Write(app.editAllowed, false);
    EXPECT_FALSE(Item(T::kNameListAdd)->isEnabled());
    EXPECT_FALSE(Item(T::kNameListDelete)->isEnabled());
    app.Write(app.editAllowed, true);
    EXPECT_TRUE(Item(T::kNameListDelete)->isEnabled());
}

} // namespace
