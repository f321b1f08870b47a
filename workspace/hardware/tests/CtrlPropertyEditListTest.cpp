/*
 * Sends mouse and key events to a property list showing a filter slot of the simulated instrument,
 * and checks its texts, when a cell editor opens and closes, and which tree updates are published.
 * Each test starts with a shown, focused list and an emptied recorder, so the next Take() returns
 * just what the test itself caused. Cells are addressed by row and by column, where 0 is the name,
 * 1 the value and 2 the unit. An edit ends by a commit, a discard or a refusal, and the tests tell
 * these apart by the recorded updates and by whether the editor is still there.
 */
#include "workspace/hardware/CtrlPropertyEditList.h"

#include "platform/testing/HookRecorders.h"
#include "workspace/hardware/tests/HardwareTreeFixture.h"

#include <QTest>

namespace {

// Rows of a filter slot: its name, its class (read-only), its driver and its entry (both chosen from
// lists).
constexpr int kNameRow = 0;
constexpr int kClassRow = 1;
constexpr int kEntryRow = 4;

class CtrlPropertyEditListTest : public HardwareTreeFixture {
protected:
    void SetUp() override {
        HardwareTreeFixture::SetUp();
        // The window is the list's parent and deletes it, so the pointer is not to be used after
        // the base TearDown has reset the window.
        list = new CCtrlPropertyEditList(window.get());
        list->setGeometry(0, 0, 480, 400);
        list->InitColumns();
        slot = FirstOfClass(L"CFilterSlot");
        list->SetDevice(slot, true);
        window->show();
        window->activateWindow();
        // Keyboard focus exists only in an active window, and later checks read hasFocus() and
        // QApplication::focusWidget(). A failure here is fatal, so the test body is skipped.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        list->setFocus();
        // Drops the updates published during set-up; otherwise they would appear in the first list
        // a test compares.
        recorder->Take();
    }

    // An item view gets its mouse events through its viewport, so the event is sent there and the
    // cell's rectangle is taken in viewport coordinates.
    void Click(int row, int column) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->GetSubItemRect(row, column).center());
    }
    QString Cell(int row, int column) const { return list->item(row, column)->text(); }

    CCtrlPropertyEditList* list = nullptr;
    CDevice* slot = nullptr;
    platform::testing::SoundRecorder sounds;
};

TEST_F(CtrlPropertyEditListTest, RowsShowNameValueAndUnitUnderTheirHeadings) {
    ASSERT_EQ(list->columnCount(), 3);
    const std::pair<const char*, int> columns[] = {{"Property", 100}, {"Value", 150}, {"Unit", 50}};
    for (int column = 0; column < 3; ++column) {
        EXPECT_EQ(list->horizontalHeaderItem(column)->text(), QString::fromUtf8(columns[column].first));
        // At least the first width, and wide enough for every text of the column.
        EXPECT_GE(list->columnWidth(column), columns[column].second);
        for (int row = 0; row < list->rowCount(); ++row)
            EXPECT_GT(list->columnWidth(column), list->fontMetrics().horizontalAdvance(Cell(row, column)))
                << row << ", " << column;
    }
    // A name longer than the value column's first width widens it.
    slot->SetName(L"Filter slot of the second barrier wheel, position four (Sim)");
    // The device is given again after the rename so that the rows and the column width follow the
    // new name.
    list->SetDevice(slot, false);
    EXPECT_GT(list->columnWidth(1), list->fontMetrics().horizontalAdvance(Cell(kNameRow, 1)));
    EXPECT_EQ(Cell(kNameRow, 0), QStringLiteral("Name"));
    EXPECT_EQ(Cell(kNameRow, 1), QString::fromStdWString(slot->GetName().Str()));
    EXPECT_EQ(Cell(kEntryRow, 0), QStringLiteral("SlotEntry"));
    // These dashes are the entry's text in this tree. The combo box test below depends on their
    // not being among the choices.
    EXPECT_EQ(Cell(kEntryRow, 1), QStringLiteral("------"));
    // Showing the device again keeps the selected row.
    list->SelectRow(kEntryRow);
    list->SetDevice(slot, false);
    EXPECT_EQ(list->currentRow(), kEntryRow);
    // Null is a valid argument and leaves the list without rows.
    list->SetDevice(nullptr, false);
    EXPECT_EQ(list->rowCount(), 0);
    SaveArtifact(*window, "property-list.png");
}

TEST_F(CtrlPropertyEditListTest,
       AClickInValueStartsEditingElsewhereOnlySelectsAndAnyClickWhileEditingEndsIt) {
    Click(kClassRow, 0);
    EXPECT_EQ(list->currentRow(), kClassRow);
    EXPECT_EQ(list->GetEditor(), nullptr);
    Click(kEntryRow, 2);
    EXPECT_EQ(list->currentRow(), kEntryRow);
    EXPECT_EQ(list->GetEditor(), nullptr);

    Click(kNameRow, 1);
    auto* edit = dynamic_cast<CCtrlPropertyEdit*>(list->GetEditor());
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), Cell(kNameRow, 1));
    EXPECT_EQ(edit->geometry(), list->GetSubItemRect(kNameRow, 1));
    // The whole text starts out selected, so the first typed character replaces the old value.
    EXPECT_EQ(edit->selectedText(), edit->text());

    // One click does two things here: it commits the open editor and moves the selection to the
    // clicked row. It opens no new editor because column 0 is not the value column.
    Click(kEntryRow, 0);
    EXPECT_EQ(list->GetEditor(), nullptr);
    EXPECT_EQ(list->currentRow(), kEntryRow);
    // The unchanged name was written back.
    EXPECT_EQ(recorder->Take(), (std::vector<LONG>{TM_UI_HWTreeUpdate::kShowProperties,
                                                   TM_UI_HWTreeUpdate::kSelectedItemChanged}));

    // A read-only property beeps and opens nothing.
    Click(kClassRow, 1);
    EXPECT_EQ(list->GetEditor(), nullptr);
    // One sound for the whole test means that the selecting clicks, the edit and its commit were
    // silent.
    ASSERT_EQ(sounds.Seen().size(), 1u);
    EXPECT_EQ(sounds.Seen()[0].type, platform::MB_SIMPLEBEEP);
}

TEST_F(CtrlPropertyEditListTest, EnterCommitsEscapeDiscardsAndOnlyRowZeroRedrawsTheTree) {
    const struct {
        const char* what;
        int row;
        int key;
        std::vector<LONG> published;
    } cases[] = {
        {"Enter on the name",
         kNameRow,
         Qt::Key_Return,
         {TM_UI_HWTreeUpdate::kShowProperties, TM_UI_HWTreeUpdate::kSelectedItemChanged}},
        {"Enter on the entry", kEntryRow, Qt::Key_Return, {TM_UI_HWTreeUpdate::kShowProperties}},
        {"Escape on the name", kNameRow, Qt::Key_Escape, {}},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.what);
        list->SelectRow(each.row);
        // Return sent to the list itself opens the editor on the selected row, the keyboard's
        // counterpart to a click in the value column.
        QTest::keyClick(list, Qt::Key_Return);
        QWidget* editor = list->GetEditor();
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(list->GetEditItem(), each.row);
        EXPECT_EQ(list->GetEditSubItem(), 1);
        // The key goes to whichever widget has the focus, not to the editor pointer, because a
        // combo box may pass the focus to its edit part.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(each.key));
        EXPECT_EQ(list->GetEditor(), nullptr);
        // Take() also empties the recorder, so each case is compared with its own updates: two for
        // the name, one for the entry, none for Escape.
        EXPECT_EQ(recorder->Take(), each.published);
        EXPECT_TRUE(list->hasFocus());
    }
}

TEST_F(CtrlPropertyEditListTest, ATextNotAmongTheChoicesShowsInTheEditPart) {
    Click(kEntryRow, 1);
    auto* combo = dynamic_cast<CCtrlPropertyComboBox*>(list->GetEditor());
    ASSERT_NE(combo, nullptr);
    // Index -1 together with a non-empty text is possible because the combo box is editable: the
    // text stands in the edit part without matching an item.
    EXPECT_EQ(combo->currentIndex(), -1);
    EXPECT_EQ(combo->currentText(), QStringLiteral("------"));
    EXPECT_EQ(combo->lineEdit(), combo->GetEditPart());

    // A choice that is present is selected.
    list->CancelEdit();
    list->SetDevice(FirstOfClass(L"CFilterWheel"), true);
    // Read before the click, so that the editor's text is compared with what the cell showed while
    // no editor was open.
    const QString driver = Cell(3, 1);
    Click(3, 1);
    combo = dynamic_cast<CCtrlPropertyComboBox*>(list->GetEditor());
    ASSERT_NE(combo, nullptr);
    EXPECT_GE(combo->currentIndex(), 0);
    EXPECT_EQ(combo->currentText(), driver);
    QStringList choices;
    for (int i = 0; i < combo->count(); ++i)
        choices << combo->itemText(i);
    QStringList sorted = choices;
    sorted.sort();
    // With a single choice the comparison with the sorted copy would hold whatever the order.
    EXPECT_GT(choices.size(), 1);
    EXPECT_EQ(choices, sorted);
}

TEST_F(CtrlPropertyEditListTest, ARefusedValueKeepsTheEditorOpenOnItsRow) {
    Click(kNameRow, 1);
    auto* edit = dynamic_cast<CCtrlPropertyEdit*>(list->GetEditor());
    ASSERT_NE(edit, nullptr);
    edit->setText(QStringLiteral("typed"));
    // The device leaves the tree while its value is edited: nothing can take the value.
    container.RemoveDevice(slot);
    // Moves the selection off the edited row while the editor stays open, so that the later check
    // of the current row shows that the refusal brought it back.
    list->SelectRow(kEntryRow);
    const size_t logged = GeneralMessageCount();
    QTest::keyClick(edit, Qt::Key_Return);
    // The refusal adds exactly one message, counted from just before the key press.
    EXPECT_EQ(GeneralMessageCount(), logged + 1);
    EXPECT_EQ(list->GetEditor(), edit);
    EXPECT_EQ(edit->text(), QStringLiteral("typed"));
    EXPECT_EQ(list->currentRow(), kNameRow);
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(recorder->Take(), std::vector<LONG>{});
    // Escape writes nothing to the device, so it closes the editor even though a commit was
    // refused.
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_EQ(list->GetEditor(), nullptr);
}

} // namespace
