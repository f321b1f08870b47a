/*
 * Drives the document tree as an operator would, with clicks, keys, drags, menus and commands, and
 * then checks the experiments, their viewers and the tree's rows. A fixture builds two experiments
 * with overlapping image names, puts recording handlers in place of message boxes, dialogs and
 * sounds, and creates the tree last. A test first sets the answers that the handlers will give,
 * then acts, then reads what they recorded. Images and experiments added directly to the model are
 * taken into the tree by Synchronise, and a viewer's changed image by UpdateActiveImage. Work that
 * the tree queues, such as a command chosen from a menu, runs when the test processes events.
 */
#include "workspace/documents/DocumentTreeCtrl.h"

#include "Applications/core/App_ApplicationManager.h"
#include "automation/ModelApplication.h"
#include "automation/documents/ModelExperiment.h"
#include "automation/documents/tests/DocumentsTestSupport.h"
#include "automation/windows/ModelImageViewer.h"
#include "automation/windows/ModelViews.h"
#include "dialogs/DlgAVIFrameRate.h"
#include "dialogs/DlgImageProperties.h"
#include "foundation/gui/WinMgr.h"
#include "imagemodel/NDDegreeOfFreedom.h"
#include "platform/DialogHook.h"
#include "platform/UiHooks.h"
#include "platform/gui_queue/GuiQueue.h"
#include "platform/testing/QtTestApp.h"
#include "workspace/core/MessageBox.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

using Tree = CDocumentTreeCtrl;

// The operator's actions in the tree on experiments of the real store; boxes and beeps are recorded.
class DocumentTreeActionsTest : public documents_testing::DocumentsTest {
protected:
    // The queue and the handlers are in place before the tree exists, so nothing the tree does can
    // open a real box or dialog. Each handler captures the fixture, which is why TearDown has to
    // put the previous ones back.
    void SetUp() override {
        DocumentsTest::SetUp();
        platform::testing::EnsureWidgetsApplication();
        platform::GuiQueue::SetMain(m_queue);
        m_previousBox = platform::SetMessageBoxHandler([this](const platform::MessageBoxRequest& request) {
            boxes.push_back(request.text);
            if (answers.empty())
                return answer;
            // Answers are used up from the front: with a No and a Cancel listed, the first box
            // gets the No, the second the Cancel, and a third falls back to the standing answer.
            const int next = answers.front();
            answers.erase(answers.begin());
            return next;
        });
        m_previousDialog = platform::SetDialogHandler([this](const platform::DialogRequest& request) {
            platform::DialogAnswer chosen;
            if (request.kind == platform::DialogRequest::Kind::SaveFile) {
                fileDialogs.push_back(request);
                chosen.result = IDOK;
                chosen.path = savePath;
                chosen.filterIndex = saveFilter;
            } else if (request.kind == platform::DialogRequest::Kind::PopupMenu) {
                menus.push_back(request.menu);
                chosen.command = menuCommand;
            } else {
                // Any other dialog is recorded by its id and gets an answer left at its defaults.
                // The export test counts on this acting as a cancel in the frame rate dialog.
                otherDialogs.push_back(request.id);
            }
            return chosen;
        });
        m_previousSound = platform::SetSoundHandler([this](const platform::SoundRequest&) { ++beeps; });
        first = &AddExperiment();
        // At one byte a point this image takes 32 x 48 = 1536 bytes, shown as 1.5 KB, and the
        // stack 32 x 32 x 2 = 2048 bytes, shown as 2 KB. The tests expect these sizes, and their
        // sum of 3.5 KB, in the tree's texts.
        AddImage(*first, L"cell", {{NDKind::X, 32}, {NDKind::Y, 48}});
        AddImage(*first, L"Stack", {{NDKind::X, 32}, {NDKind::Y, 32}, {NDKind::Z, 2}});
        second = &AddExperiment();
        // The same name as in the first experiment, together with the "cell_1" that follows, makes
        // a moved "cell" collide twice before it finds a free name.
        AddImage(*second, L"cell", {{NDKind::X, 16}, {NDKind::Y, 16}});
        AddImage(*second, L"cell_1", {{NDKind::X, 16}, {NDKind::Y, 16}});
        m_tree = std::make_unique<Tree>();
        EXPECT_TRUE(m_tree->Create(nullptr, QRect(0, 0, 260, 300), 1));
        // visualItemRect gives no usable rectangle for an item under a closed parent, so the mouse
        // tests need the branches open.
        m_tree->expandAll();
    }
    // The first experiment's viewer, active and showing its stack, as the tree has taken it.
    CModelImageViewer& ShowTheStackInTheFirstViewer() {
        // Needs an experiment that already has an image viewer as its window 0; neither the cast
        // nor the window is checked.
        CModelImageViewer& viewer = *dynamic_cast<CModelViews*>(first->GetWindows())->GetWindow(0);
        viewer.Activate();
        viewer.SelectImage(L"Stack");
        // The call brings the mark and the published text up to date with the viewer, so the tests
        // can look at both at once.
        m_tree->UpdateActiveImage();
        return viewer;
    }
    // The image the tree tells the application manager is chosen.
    static CString PublishedSelection(CApp_ApplicationManager& manager) {
        CString text;
        manager.GetSubject().GetValue(manager.GetParamIds().documentTreeSel, text);
        return text;
    }
    void TearDown() override {
        // The tree goes first, while the handlers and the queue it may use are still there. The
        // queue stays the main one until the base class has finished its own teardown.
        m_tree.reset();
        platform::SetSoundHandler(m_previousSound);
        platform::SetDialogHandler(m_previousDialog);
        platform::SetMessageBoxHandler(m_previousBox);
        DocumentsTest::TearDown();
        platform::GuiQueue::SetMain(nullptr);
    }
    // The index counts the rows under the experiment, which stand in the order of its collection:
    // in the first experiment 0 is "cell" and 1 is "Stack". The experiment must still be in the
    // tree, since FindExperimentItem gives null after a close. Fetch the item again after a
    // rebuild instead of keeping the pointer.
    QTreeWidgetItem* ImageItem(CModelExperiment& experiment, int index) const {
        return m_tree->FindExperimentItem(&experiment)->child(index);
    }
    // Reads the names from the model and not from the tree, so a test can tell a real change from
    // one that only the rows show.
    std::vector<std::wstring> ImageNames(CModelExperiment& experiment) const {
        std::vector<std::wstring> names;
        const CNDImageCollection& images = *experiment.GetImageCollection();
        for (int32_t i = 0; i < images.GetCount(); ++i)
            names.push_back(images.GetAt(i)->GetName().Str());
        return names;
    }
    // The view commits an edit through its queue; the closed edit box goes away before the next opens.
    static void CloseEditor() {
        // The order matters: the first call delivers the commit, which may post the deletion of
        // the edit box. Outside an event loop Qt holds deferred deletions back unless they are
        // asked for by type, hence the second call. Without it the next findChild could return the
        // old box.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Types the text into the item's edit box and confirms it with Enter.
    void TypeName(QTreeWidgetItem* item, const QString& text) {
        m_tree->setCurrentItem(item);
        m_tree->editItem(item);
        auto* editor = m_tree->viewport()->findChild<QLineEdit*>();
        // The assertion leaves only this helper; the calling test records the failure and goes on.
        ASSERT_NE(editor, nullptr);
        editor->setText(text);
        QTest::keyClick(editor, Qt::Key_Return);
        CloseEditor();
    }

    std::shared_ptr<platform::GuiQueue> m_queue = std::make_shared<platform::GuiQueue>();
    std::unique_ptr<Tree> m_tree;
    // Not owned: the experiments belong to the store. After a close the tests use such a pointer
    // only to look for its item.
    CModelExperiment* first = nullptr;
    CModelExperiment* second = nullptr;
    std::vector<std::wstring> boxes;
    int beeps = 0;
    int answer = IDOK;
    // The answers to the next boxes, before the one answer of all others.
    std::vector<int> answers;
    std::vector<std::vector<platform::MenuItem>> menus;
    // 0 stands for a menu closed without a choice.
    UINT menuCommand = 0;
    std::vector<platform::DialogRequest> fileDialogs;
    std::vector<UINT> otherDialogs;
    std::wstring savePath;
    // Counted from 1: in the export test 1 leads to a .tif file and 2 to an animation.
    int saveFilter = 1;

private:
    platform::DialogHandler m_previousDialog;
    platform::MessageBoxHandler m_previousBox;
    platform::SoundHandler m_previousSound;
};

// Delivers the event at once, so its effects can be checked on the next line. The point is in the
// widget's coordinates and may lie outside it, as during a drag with the button held; the
// scrolling test uses that. The held buttons are those after the event, so a release passes none.
void SendMouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButtons held) {
    QMouseEvent event(type, QPointF(at), widget->mapToGlobal(QPointF(at)), Qt::LeftButton, held, {});
    QCoreApplication::sendEvent(widget, &event);
}

// Recorded boxes are compared as whole texts, so the line breaks in these messages count too.
const std::wstring kCharacterMessage =
    L"A file name cannot contain any of the following characters: \n\n\\ / : * ? \" < > |";
const std::wstring kLengthMessage = L"The length of a file name is restricted to 20 characters.\n";

// The cases run in order on one item, so each starts from the name that the case before left
// behind.
TEST_F(DocumentTreeActionsTest, RenamingAnImageChecksTheTypedName) {
    QTreeWidgetItem* item = ImageItem(*first, 0);
    // The edit box starts with the bare name, without the size.
    m_tree->editItem(item);
    ASSERT_NE(m_tree->viewport()->findChild<QLineEdit*>(), nullptr);
    EXPECT_EQ(m_tree->viewport()->findChild<QLineEdit*>()->text(), QStringLiteral("cell"));
    // Escape gives the edit up. The box must be gone before the cases begin, because TypeName
    // takes the first edit box it finds.
    QTest::keyClick(m_tree->viewport()->findChild<QLineEdit*>(), Qt::Key_Escape);
    CloseEditor();

    struct Case {
        QString typed;
        std::wstring stored;
        std::vector<std::wstring> messages;
    };
    // The second name has 25 letters and is stored cut to its first 20, with a message. The four
    // after it are refused, so that the cut name stays: three with a message and the empty one
    // silently.
    const Case cases[] = {
        {QStringLiteral("Nucleus"), L"Nucleus", {}},
        {QStringLiteral("abcdefghijklmnopqrstuvwxy"), L"abcdefghijklmnopqrst", {kLengthMessage}},
        {QStringLiteral("what?"), L"abcdefghijklmnopqrst", {kCharacterMessage}},
        {QStringLiteral("a/b"), L"abcdefghijklmnopqrst", {kCharacterMessage}},
        {QStringLiteral("Stack"), L"abcdefghijklmnopqrst", {L"Name not unique ... skipped!"}},
        {QString(), L"abcdefghijklmnopqrst", {}},
    };
    for (const Case& entry : cases) {
        boxes.clear();
        TypeName(item, entry.typed);
        // The name is checked in the model, behind the item and in the visible text. The size
        // there stays at 1.5 KB, since a new name does not change the data.
        EXPECT_EQ(ImageNames(*first).front(), entry.stored) << entry.typed.toStdString();
        EXPECT_EQ(Tree::NameOf(item).Str(), entry.stored) << entry.typed.toStdString();
        EXPECT_EQ(item->text(0).toStdWString(), entry.stored + L" (1.5 KB)") << entry.typed.toStdString();
        EXPECT_EQ(boxes, entry.messages) << entry.typed.toStdString();
    }
    EXPECT_TRUE(first->GetImageCollection()->GetAt(0)->IsModified());
}

TEST_F(DocumentTreeActionsTest, RenamingAnExperimentChangesOnlyTheFileNameOfItsPath) {
    // The folder bears the same name as the file, so replacing the text "Old" throughout the path
    // would be noticed: only the last part may change.
    const std::filesystem::path folder = RealVessamoServiceTest::Root() / "Old";
    first->SetPathName(CString((folder / "Old.xvk").wstring().c_str()), false);
    first->SetName(L"Old.xvk");
    QTreeWidgetItem* item = m_tree->FindExperimentItem(first);
    // Typed without an extension; the experiment keeps its own, so "New" becomes "New.xvk".
    TypeName(item, QStringLiteral("New"));
    EXPECT_EQ(first->GetName().Str(), L"New.xvk");
    EXPECT_EQ(first->GetPathName().Str(), (folder / "New.xvk").wstring());
    EXPECT_TRUE(first->IsModified());
    EXPECT_EQ(item->text(0).toStdWString(), L"New.xvk (3.5 KB)");
}

TEST_F(DocumentTreeActionsTest, DroppingOnTheImagesOwnFamilyBeepsAndMovesNothing) {
    QTreeWidgetItem* cell = ImageItem(*first, 0);
    // The image itself and the experiment it already belongs to are both refused. The count is
    // reset in each pass, so each refusal must beep exactly once.
    for (QTreeWidgetItem* target : {cell, m_tree->FindExperimentItem(first)}) {
        beeps = 0;
        EXPECT_FALSE(m_tree->DropItem(cell, target));
        EXPECT_EQ(beeps, 1);
    }
    // An image is no place to move to.
    EXPECT_FALSE(m_tree->DropItem(cell, ImageItem(*second, 0)));
    EXPECT_EQ(ImageNames(*first), (std::vector<std::wstring>{L"cell", L"Stack"}));
}

TEST_F(DocumentTreeActionsTest, AnImageMovedToAnExperimentHoldingItsNameGetsAFreeName) {
    // The suffix is added to the last name tried and not counted up: "cell" is taken, "cell_1" is
    // taken, and "cell_1_1" is free. The call only works out the name, so the drop below still
    // arrives at the same one.
    EXPECT_EQ(Tree::MakeMoveName(*m_tree->FindExperimentItem(second), L"cell").Str(), L"cell_1_1");
    beeps = 0;
    EXPECT_TRUE(m_tree->DropItem(ImageItem(*first, 0), m_tree->FindExperimentItem(second)));
    EXPECT_EQ(beeps, 0);
    EXPECT_EQ(ImageNames(*first), std::vector<std::wstring>{L"Stack"});
    EXPECT_EQ(ImageNames(*second), (std::vector<std::wstring>{L"cell", L"cell_1", L"cell_1_1"}));
    // The tree follows at once: the moved image under its new experiment, the sizes recomputed.
    EXPECT_EQ(m_tree->FindExperimentItem(second)->childCount(), 3);
    // 3.5 KB less the 1.5 KB of the moved image leaves 2 KB.
    EXPECT_EQ(m_tree->FindExperimentItem(first)->text(0).toStdWString(), first->GetName().Str() + L" (2 KB)");

    // Saving a pixmap does not create missing folders, so the folder is made first.
    QDir().mkpath(WORKSPACE_DOCUMENTS_ARTIFACT_DIR);
    EXPECT_TRUE(m_tree->grab().save(WORKSPACE_DOCUMENTS_ARTIFACT_DIR "/document-tree-moved.png"));
}

TEST_F(DocumentTreeActionsTest, CtrlClickOnASelectedItemUnselectsIt) {
    const QRect first0 = m_tree->visualItemRect(ImageItem(*first, 0));
    const QRect first1 = m_tree->visualItemRect(ImageItem(*first, 1));
    QTest::mouseClick(m_tree->viewport(), Qt::LeftButton, {}, first0.center());
    QTest::mouseClick(m_tree->viewport(), Qt::LeftButton, Qt::ControlModifier, first1.center());
    EXPECT_EQ(m_tree->selectedItems().size(), 2);
    // The plain click selected "cell" and the first Ctrl click added "Stack"; this one must take
    // out "cell" alone and leave the other selected.
    QTest::mouseClick(m_tree->viewport(), Qt::LeftButton, Qt::ControlModifier, first0.center());
    EXPECT_EQ(m_tree->selectedItems(), QList<QTreeWidgetItem*>{ImageItem(*first, 1)});
}

// Leaves out the entries without a command id, so the expected lists name only what can be chosen,
// in the order of the menu.
std::vector<UINT> Commands(const std::vector<platform::MenuItem>& menu) {
    std::vector<UINT> commands;
    for (const platform::MenuItem& entry : menu)
        if (entry.command)
            commands.push_back(entry.command);
    return commands;
}

TEST_F(DocumentTreeActionsTest, TheRightButtonOpensTheMenuOfTheItemUnderIt) {
    const auto rightClick = [this](QTreeWidgetItem* item) {
        // Without an item the point lies near the lower edge of the tree, which is 300 high, below
        // its seven rows, and so asks for the menu of the empty area.
        const QPoint at = item ? m_tree->visualItemRect(item).center() : QPoint(200, 280);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, m_tree->viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(m_tree->viewport(), &event);
    };
    rightClick(ImageItem(*first, 0));
    rightClick(m_tree->FindExperimentItem(first));
    rightClick(nullptr);
    rightClick(m_tree->Root());
    // Four clicks but three menus. The assertion ends the test here if the number differs, because
    // the checks below index the list.
    ASSERT_EQ(menus.size(), 3u) << "the root opens no menu";
    EXPECT_EQ(Commands(menus[0]),
              (std::vector<UINT>{Tree::kCommandActivate, Tree::kCommandNewWindow, Tree::kCommandDelete,
                                 Tree::kCommandRename, Tree::kCommandExport, Tree::kCommandBrowseImages,
                                 Tree::kCommandProperties}));
    // The delete command stands here too, but on an experiment it closes it, as the close test
    // shows.
    EXPECT_EQ(Commands(menus[1]), (std::vector<UINT>{Tree::kCommandDelete, Tree::kCommandBrowseImages}));
    EXPECT_EQ(Commands(menus[2]),
              (std::vector<UINT>{Tree::kCommandHide, Tree::kCommandCloseAll, Tree::kCommandBrowseImages}));

    // "&Delete" chosen from an image's menu asks and, answered "No", keeps the image.
    menus.clear();
    menuCommand = Tree::kCommandDelete;
    // The second button of this question is the No.
    answer = kMessageBoxSecondButton;
    rightClick(ImageItem(*first, 1));
    // The chosen command runs once the click that opened the menu is handled.
    EXPECT_TRUE(boxes.empty());
    QCoreApplication::processEvents();
    EXPECT_EQ(boxes, std::vector<std::wstring>{L"Do you really want to delete this image(s) ?"});
    EXPECT_EQ(ImageNames(*first), (std::vector<std::wstring>{L"cell", L"Stack"}));
}

TEST_F(DocumentTreeActionsTest, DeletingRemovesTheSelectedImagesAfterAYes) {
    answer = kMessageBoxFirstButton;
    // Two images of different experiments, selected together; the Delete key acts on both.
    m_tree->setCurrentItem(ImageItem(*first, 0));
    // setSelected adds to the selection, whereas setCurrentItem on the line before replaced it;
    // the other way round only one image would be deleted.
    ImageItem(*second, 1)->setSelected(true);
    QTest::keyClick(m_tree.get(), Qt::Key_Delete);
    // One question covers the whole selection, even across two experiments.
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_EQ(ImageNames(*first), std::vector<std::wstring>{L"Stack"});
    EXPECT_EQ(ImageNames(*second), std::vector<std::wstring>{L"cell"});
    EXPECT_EQ(m_tree->FindExperimentItem(first)->childCount(), 1);
    EXPECT_EQ(m_tree->FindExperimentItem(second)->childCount(), 1);
    EXPECT_EQ(m_tree->FindExperimentItem(first)->text(0).toStdWString(), first->GetName().Str() + L" (2 KB)");
}

TEST_F(DocumentTreeActionsTest, ExportWritesTheImageToTheChosenFile) {
    // A name without extension gets the chosen filter's.
    AddImage(*first, L"Volume", {{NDKind::X, 16}, {NDKind::Y, 16}, {NDKind::Channel, 1}, {NDKind::Z, 3}});
    // The image was added to the model directly, so the tree has no row for it until this call;
    // without it child 2 would not exist.
    m_tree->Synchronise();
    const std::filesystem::path volume = RealVessamoServiceTest::Root() / "volume";
    savePath = volume.wstring();
    m_tree->setCurrentItem(ImageItem(*first, 2));
    EXPECT_TRUE(m_tree->CanExport());
    EXPECT_TRUE(m_tree->OnCommand(Tree::kCommandExport));
    ASSERT_EQ(fileDialogs.size(), 1u);
    EXPECT_EQ(fileDialogs[0].filters.size(), 2u);
    EXPECT_TRUE(fileDialogs[0].overwritePrompt);
    EXPECT_TRUE(boxes.empty()) << "768 bytes are no large export";
    // The points alone take 16 x 16 x 3 = 768 bytes, so a complete file must be larger. If no file
    // was written under the name with ".tif" added, file_size throws and the test fails.
    EXPECT_GT(std::filesystem::file_size(volume.wstring() + L".tif"), 768u);

    // The writer's refusal reaches the operator as its message.
    m_tree->setCurrentItem(ImageItem(*first, 1));
    m_tree->ExportImage();
    ASSERT_EQ(boxes.size(), 1u);
    // Looks for a part of the message only, so the text around it may differ.
    EXPECT_NE(boxes[0].find(L"Export image failed"), std::wstring::npos);

    // An animation asks for its frame rate; cancelled there, nothing is written.
    const std::filesystem::path movie = RealVessamoServiceTest::Root() / "movie.avi";
    savePath = movie.wstring();
    // The second filter leads to the animation writer, which opens its own dialog after the file
    // dialog. "Stack" is still the current item from the step before.
    saveFilter = 2;
    m_tree->ExportImage();
    EXPECT_EQ(otherDialogs, std::vector<UINT>{CDialog_AVIFrameRate::kId});
    EXPECT_FALSE(std::filesystem::exists(movie));
}

TEST_F(DocumentTreeActionsTest, DraggingAnImageOntoAnotherExperimentMovesIt) {
    QWidget* viewport = m_tree->viewport();
    const QPoint from = m_tree->visualItemRect(ImageItem(*first, 1)).center();
    const QPoint onto = m_tree->visualItemRect(m_tree->FindExperimentItem(second)).center();
    SendMouse(viewport, QEvent::MouseButtonPress, from, Qt::LeftButton);
    // A single move far enough from the press starts the drag and also sets the drop target, so
    // both can be checked before the release.
    SendMouse(viewport, QEvent::MouseMove, onto, Qt::LeftButton);
    ASSERT_TRUE(m_tree->IsDragging());
    EXPECT_TRUE(m_tree->DragTimer().isActive());
    EXPECT_EQ(m_tree->DragTimer().interval(), Tree::kDragTimerMilliseconds);
    // The dragged item's picture is the cursor, held at its corner.
    EXPECT_EQ(m_tree->DragImage().size(), m_tree->visualItemRect(ImageItem(*first, 1)).size());
    EXPECT_EQ(viewport->cursor().shape(), Qt::BitmapCursor);
    EXPECT_EQ(viewport->cursor().hotSpot(), QPoint(0, 0));
    EXPECT_EQ(m_tree->DropTarget(), m_tree->FindExperimentItem(second));
    SendMouse(viewport, QEvent::MouseButtonRelease, onto, Qt::NoButton);
    EXPECT_FALSE(m_tree->IsDragging());
    EXPECT_FALSE(m_tree->DragTimer().isActive());
    // The shape is only required to differ from the drag picture; which cursor comes back is left
    // open.
    EXPECT_NE(viewport->cursor().shape(), Qt::BitmapCursor);
    EXPECT_TRUE(m_tree->DragImage().isNull());
    // "Stack" is free in the second experiment, so the image keeps its name.
    EXPECT_EQ(ImageNames(*second), (std::vector<std::wstring>{L"cell", L"cell_1", L"Stack"}));

    // A rebuild deletes the items a drag holds: the drag ends with it.
    const QPoint image = m_tree->visualItemRect(ImageItem(*first, 0)).center();
    // The point of the target was measured before "Stack" moved, so another row may lie there now.
    // That is enough here, where it only has to be far enough from the press to start a drag.
    SendMouse(viewport, QEvent::MouseButtonPress, image, Qt::LeftButton);
    SendMouse(viewport, QEvent::MouseMove, onto, Qt::LeftButton);
    ASSERT_TRUE(m_tree->IsDragging());
    m_tree->Rebuild();
    EXPECT_FALSE(m_tree->IsDragging());
    // The button is still down after the rebuild, so its release arrives when there is no drag
    // left to finish.
    SendMouse(viewport, QEvent::MouseButtonRelease, onto, Qt::NoButton);

    // An experiment is not dragged.
    const QPoint experiment = m_tree->visualItemRect(m_tree->FindExperimentItem(first)).center();
    SendMouse(viewport, QEvent::MouseButtonPress, experiment, Qt::LeftButton);
    SendMouse(viewport, QEvent::MouseMove, onto, Qt::LeftButton);
    EXPECT_FALSE(m_tree->IsDragging());
    SendMouse(viewport, QEvent::MouseButtonRelease, onto, Qt::NoButton);
}

TEST_F(DocumentTreeActionsTest, TheDragTimerScrollsSlowlyNearTheEdgeAndFastFartherOff) {
    // Thirty more rows make the tree far longer than the 120 pixels it is resized to below, so
    // there is room to scroll.
    for (int i = 0; i < 30; ++i)
        AddImage(*second, (L"more" + std::to_wstring(i)).c_str(), {{NDKind::X, 4}, {NDKind::Y, 4}});
    m_tree->Synchronise();
    m_tree->expandAll();
    m_tree->resize(260, 120);
    QWidget* viewport = m_tree->viewport();
    // The height of a row is the unit in which the distances from the edge are given.
    const int line = m_tree->visualItemRect(ImageItem(*first, 0)).height();
    const QPoint from = m_tree->visualItemRect(ImageItem(*first, 0)).center();
    SendMouse(viewport, QEvent::MouseButtonPress, from, Qt::LeftButton);
    const int bottom = viewport->height();
    QScrollBar* bar = m_tree->verticalScrollBar();
    // Moves the pointer, notes the scroll position and then runs the ticks by hand. Noting it
    // after the move keeps any scrolling by the move itself out of the result, and since no events
    // are processed in between, the real timer adds no ticks.
    const auto scrolledAfter = [&](int y, int ticks) {
        SendMouse(viewport, QEvent::MouseMove, QPoint(from.x(), y), Qt::LeftButton);
        const int before = bar->value();
        for (int i = 0; i < ticks; ++i)
            m_tree->OnDragTimer();
        return bar->value() - before;
    };
    // This first move also starts the drag, which is why the check for it follows.
    EXPECT_EQ(scrolledAfter(bottom / 2, 3), 0) << "inside the tree nothing scrolls";
    ASSERT_TRUE(m_tree->IsDragging());
    // Any three ticks in a row contain exactly one third tick, so the result does not depend on
    // how many ticks ran before.
    EXPECT_EQ(scrolledAfter(bottom + line / 2, 3), bar->singleStep()) << "near below: every third tick";
    EXPECT_EQ(scrolledAfter(bottom + 3 * line, 3), 3 * bar->singleStep()) << "far below: every tick";
    // With the pointer below the view, the target is the row at the lowest visible pixel.
    EXPECT_EQ(m_tree->DropTarget(), m_tree->itemAt(QPoint(1, bottom - 1)));
    // The view has moved down by 1 + 3 = 4 steps so far, so two steps up cannot be cut short by
    // the top.
    EXPECT_EQ(scrolledAfter(-3 * line, 2), -2 * bar->singleStep()) << "far above";
    SendMouse(viewport, QEvent::MouseButtonRelease, QPoint(from.x(), -3 * line), Qt::NoButton);
    EXPECT_FALSE(m_tree->IsDragging());
}

TEST_F(DocumentTreeActionsTest, CloseOnAnExperimentAndCloseAllCloseThroughTheCloseCommand) {
    // Each changed experiment asks to be saved first; "No" closes it unsaved.
    answer = kMessageBoxThirdButton;
    m_tree->setCurrentItem(m_tree->FindExperimentItem(second));
    EXPECT_TRUE(m_tree->OnCommand(Tree::kCommandDelete));
    EXPECT_EQ(m_tree->FindExperimentItem(second), nullptr);
    EXPECT_NE(m_tree->FindExperimentItem(first), nullptr);
    // Makes two experiments again, so that Close All has more than one to go through.
    AddExperiment();
    m_tree->Synchronise();
    EXPECT_TRUE(m_tree->OnCommand(Tree::kCommandCloseAll));
    EXPECT_EQ(m_tree->Root()->childCount(), 0);
    // With nothing left the loop has nothing to do.
    EXPECT_TRUE(m_tree->OnCommand(Tree::kCommandCloseAll));
}

// Close All asks about every changed experiment before it closes any: a Cancel at the second keeps the
// first, answered No, open too.
TEST_F(DocumentTreeActionsTest, CloseAllAsksEveryQuestionBeforeItClosesAnyExperiment) {
    // The first experiment is answered with No and the second with Cancel. Closing one right after
    // its own answer would already have lost the first.
    answers = {kMessageBoxThirdButton, IDCANCEL};
    EXPECT_TRUE(m_tree->OnCommand(Tree::kCommandCloseAll));
    EXPECT_EQ(boxes.size(), 2u);
    EXPECT_NE(m_tree->FindExperimentItem(first), nullptr);
    EXPECT_NE(m_tree->FindExperimentItem(second), nullptr);
    // Both still count as changed, so the No given before the Cancel has left no trace and the
    // next Close All asks about both again.
    EXPECT_TRUE(first->IsModified());
    EXPECT_TRUE(second->IsModified());

    answers = {kMessageBoxThirdButton, kMessageBoxThirdButton};
    EXPECT_TRUE(m_tree->OnCommand(Tree::kCommandCloseAll));
    // The list of boxes was not cleared: two questions from the cancelled round and two from this
    // one.
    EXPECT_EQ(boxes.size(), 4u);
    EXPECT_EQ(m_tree->Root()->childCount(), 0);
}

TEST_F(DocumentTreeActionsTest, ActivateAndADoubleClickShowTheImageInItsExperimentsWindow) {
    CModelImageViewer& viewer = *dynamic_cast<CModelViews*>(first->GetWindows())->GetWindow(0);
    // Starts on the other image, so that showing "Stack" is a visible change.
    viewer.SelectImage(L"cell");
    m_tree->setCurrentItem(ImageItem(*first, 1));
    EXPECT_TRUE(m_tree->OnCommand(Tree::kCommandActivate));
    EXPECT_EQ(viewer.GetShownImage()->GetName(), CString(L"Stack"));

    const QPoint at = m_tree->visualItemRect(ImageItem(*first, 0)).center();
    // Qt reports a double click as press, release and then a double-click event in place of the
    // second press; the same order is sent here.
    for (QEvent::Type type :
         {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick})
        SendMouse(m_tree->viewport(), type, at,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton);
    EXPECT_EQ(viewer.GetShownImage()->GetName(), CString(L"cell"));
    // ShowImage reports false for an item that is not an image.
    EXPECT_FALSE(m_tree->ShowImage(m_tree->FindExperimentItem(first)));
}

TEST_F(DocumentTreeActionsTest, APlainClickShowsTheImageAndACtrlClickOnlySelects) {
    CModelImageViewer& viewer = *dynamic_cast<CModelViews*>(first->GetWindows())->GetWindow(0);
    // Pins the viewer to "cell" first. The Ctrl click on "Stack" must leave it there, and the
    // plain click on the same row must then change it.
    viewer.SelectImage(L"cell");
    QTest::mouseClick(m_tree->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      m_tree->visualItemRect(ImageItem(*first, 1)).center());
    EXPECT_EQ(viewer.GetShownImage()->GetName(), CString(L"cell"));
    QTest::mouseClick(m_tree->viewport(), Qt::LeftButton, {},
                      m_tree->visualItemRect(ImageItem(*first, 1)).center());
    EXPECT_EQ(viewer.GetShownImage()->GetName(), CString(L"Stack"));
}

TEST_F(DocumentTreeActionsTest, NewWindowAndPropertiesOpenOnTheImageAndPassOverTheRoot) {
    auto& windows = *dynamic_cast<CModelViews*>(first->GetWindows());
    // The experiment already has a window, so the test compares with this count and not with a
    // fixed number.
    const int32_t before = windows.GetChildCount();
    m_tree->setCurrentItem(ImageItem(*first, 1));
    EXPECT_TRUE(m_tree->OnCommand(Tree::kCommandNewWindow));
    EXPECT_EQ(windows.GetChildCount(), before + 1);
    // The new window must have become the active view, and it is reached through that rather than
    // by its position in the list.
    auto* shown = dynamic_cast<CModelImageViewer*>(Root().GetActiveView());
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->GetDocument(), first);
    EXPECT_EQ(shown->GetShownImage()->GetName(), CString(L"Stack"));

    m_tree->setCurrentItem(ImageItem(*first, 0));
    EXPECT_TRUE(m_tree->OnCommand(Tree::kCommandProperties));
    EXPECT_EQ(otherDialogs, std::vector<UINT>{CDlgImageProperties::kId});
    // The properties command rebuilds the tree after its dialog, which deletes the old items; a
    // current item must be set again so that later commands have something to act on.
    ASSERT_NE(m_tree->currentItem(), nullptr) << "the tree is built again";
    // The command also brings its image up in the active viewer, the window opened above, which
    // showed "Stack" until now.
    EXPECT_EQ(shown->GetShownImage()->GetName(), CString(L"cell"));

    // The root passes every item command by.
    otherDialogs.clear();
    m_tree->setCurrentItem(m_tree->Root());
    // OnCommand returns true for the root as well, so the result says that the command was
    // recognised, not that anything was done.
    for (const UINT command : {Tree::kCommandNewWindow, Tree::kCommandProperties, Tree::kCommandDelete})
        EXPECT_TRUE(m_tree->OnCommand(command));
    EXPECT_TRUE(otherDialogs.empty());
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(windows.GetChildCount(), before + 1);
}

TEST_F(DocumentTreeActionsTest, TheActiveViewersImageIsMarkedAndPublishedToTheManager) {
    // This manager is made after the fixture's tree, yet the tree's text reaches it when
    // UpdateActiveImage runs.
    CApp_ApplicationManager manager(nullptr, nullptr);
    const auto published = [&manager] { return PublishedSelection(manager); };
    CModelImageViewer& viewer = ShowTheStackInTheFirstViewer();
    QTreeWidgetItem* stack = ImageItem(*first, 1);
    EXPECT_EQ(m_tree->GetActiveImageItem(), stack);
    // The active image shows its usual icon moved on by 8, a plane as well as a stack.
    EXPECT_EQ(Tree::IconOf(stack), Tree::kIconStack + 8);
    EXPECT_EQ(m_tree->currentItem(), stack);
    // The published text is the path of the experiment, a slash and the name of the image.
    EXPECT_EQ(published(), first->GetPathName() + L"/Stack");

    viewer.SelectImage(L"cell");
    m_tree->UpdateActiveImage();
    EXPECT_EQ(Tree::IconOf(stack), Tree::kIconStack) << "the old item's own icon again";
    EXPECT_EQ(Tree::IconOf(ImageItem(*first, 0)), Tree::kIconPlane + 8);

    // The deleted active image takes its selection text with it.
    answer = kMessageBoxFirstButton;
    m_tree->setCurrentItem(ImageItem(*first, 0));
    // Called directly, without a menu or key; the question it asks gets the Yes set above.
    m_tree->DeleteSelection();
    EXPECT_EQ(m_tree->GetActiveImageItem(), nullptr);
    EXPECT_TRUE(published().IsEmpty());
}

// With another window than an image window in front (a sheet), the image the tree marks stays the one
// published, so that the tools measure what the person sees chosen.
TEST_F(DocumentTreeActionsTest, TheMarkedImageStaysPublishedWhileNoImageWindowIsInFront) {
    CApp_ApplicationManager manager(nullptr, nullptr);
    const auto published = [&manager] { return PublishedSelection(manager); };
    ShowTheStackInTheFirstViewer();
    ASSERT_EQ(published(), first->GetPathName() + L"/Stack");

    // No active view stands for a window in front that shows no image.
    CModelApplication::GetInstance()->SetActiveView(nullptr);
    m_tree->UpdateActiveImage();
    // The mark and the published text part here: the tree has no active item any more, while the
    // text keeps naming the last one.
    EXPECT_EQ(m_tree->GetActiveImageItem(), nullptr);
    EXPECT_EQ(Tree::IconOf(ImageItem(*first, 1)), Tree::kIconStack) << "no window shows it in front";
    EXPECT_EQ(published(), first->GetPathName() + L"/Stack");
}

TEST_F(DocumentTreeActionsTest, AnotherWritersSelectionTextIsReplacedByTheTreesOwn) {
    CApp_ApplicationManager manager(nullptr, nullptr);
    const uint32_t id = manager.GetParamIds().documentTreeSel;
    const auto published = [&manager, id] {
        CString text;
        manager.GetSubject().GetValue(id, text);
        return text;
    };
    // The tree of the running program watches the manager from its creation.
    m_tree = std::make_unique<Tree>();
    ASSERT_TRUE(m_tree->Create(nullptr, QRect(0, 0, 260, 300), 1));
    ShowTheStackInTheFirstViewer();
    const CString own = first->GetPathName() + L"/Stack";
    ASSERT_EQ(published(), own);

    manager.GetSubjectFullAccess()->SetValue(id, CString(L"Elsewhere/cell"));
    // No events are processed after the write, so the tree must put its own text back while the
    // value is being set.
    EXPECT_EQ(published(), own);
    // An empty text is replaced in the same way as a foreign one.
    manager.GetSubjectFullAccess()->SetValue(id, CString());
    EXPECT_EQ(published(), own);
}

TEST_F(DocumentTreeActionsTest, OpeningAndClosingAnItemTurnsItsPicture) {
    QTreeWidgetItem* experiment = m_tree->FindExperimentItem(first);
    // The setup opened the branches, and an open item's icon is one above its closed one, so one
    // less gives the closed icon.
    const int closed = Tree::IconOf(experiment) - 1;
    // Both states are accepted, since the test is about opening and closing and not about unsaved
    // changes.
    ASSERT_TRUE(closed == Tree::kIconExperimentChanged || closed == Tree::kIconExperimentSaved);
    m_tree->collapseItem(experiment);
    EXPECT_EQ(Tree::IconOf(experiment), closed);
    m_tree->expandItem(experiment);
    EXPECT_EQ(Tree::IconOf(experiment), closed + 1);
    EXPECT_EQ(Tree::IconOf(m_tree->Root()), Tree::kIconFolder + 1);
    m_tree->collapseItem(m_tree->Root());
    EXPECT_EQ(Tree::IconOf(m_tree->Root()), Tree::kIconFolder);
}

TEST_F(DocumentTreeActionsTest, TheLayoutsSizeQueryGetsHalfTheProposedHeight) {
    NMWINMGR query{};
    query.hdr.code = NMWINMGR::GET_SIZEINFO;
    // The layout passes its proposal in the minimum size, and the tree writes its answer into the
    // same structure, which is read after the event returns.
    query.sizeinfo.szMin = SIZE{120, 400};
    CWinMgrEvent asked(1, query);
    QCoreApplication::sendEvent(m_tree.get(), &asked);
    EXPECT_EQ(asked.Result(), 1);
    EXPECT_EQ(query.sizeinfo.szMax.cx, 120);
    // 195 is 5 less than half of the proposed 400, while the width of 120 is taken over unchanged.
    EXPECT_EQ(query.sizeinfo.szMax.cy, 195);
    EXPECT_EQ(query.sizeinfo.szDesired.cx, 0);
    EXPECT_EQ(query.sizeinfo.szDesired.cy, 100);

    NMWINMGR moved{};
    // Only the code differs from the query above; the tree must leave the result at 0 for a
    // notification it does not answer.
    moved.hdr.code = NMWINMGR::SIZEBAR_MOVED;
    CWinMgrEvent other(1, moved);
    QCoreApplication::sendEvent(m_tree.get(), &other);
    EXPECT_EQ(other.Result(), 0) << "not handled";
}

} // namespace
