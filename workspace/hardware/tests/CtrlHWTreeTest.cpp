/*
 * Runs CCtrlHWTree over a simulated device tree: rebuilding, expanding, renaming, and dragging
 * within a tree or between two. DraggingTree takes the place of the desktop's drag loop and passes
 * the data straight to the drop target of a chosen tree, so a whole drag is over when startDrag
 * returns. The tests compare the device container, the tree's items and selection, and the update
 * messages held by the recorder. Take returns the messages since the last Take, so it is called
 * just before a step to leave out those of the preparation.
 */
#include "workspace/hardware/CtrlHWTree.h"

#include "foundation/LErrorCodes.h"
#include "foundation/LMessageBase.h"
#include "platform/testing/MessageBoxRecorder.h"
#include "workspace/hardware/HWTreeDragData.h"
#include "workspace/hardware/ListPictures.h"
#include "workspace/hardware/tests/HardwareTreeFixture.h"

#include <QCoreApplication>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QStyledItemDelegate>
#include <QTreeWidgetItemIterator>

namespace {

// A hardware tree whose drags end on an item of a tree (itself or another) with the given keys, as the
// desktop's drag loop would end them.
class DraggingTree : public CCtrlHWTree {
public:
    using CCtrlHWTree::startDrag;

    // Plays one drag in the order of a real one: enter, over, then either leave or drop. The
    // result is what the source is told about the outcome.
    DWORD ExecuteDrag(std::unique_ptr<QMimeData> data, DWORD allowedEffects) override {
        allowed = allowedEffects;
        CCtrlHWTree& target = *dropTree;
        // The item must be in view, or its centre would be a point outside the visible part of the
        // tree.
        target.scrollToItem(dropItem);
        const QPoint point = target.visualItemRect(dropItem).center();
        // The receiving tree's own target is used, so a drag between two trees runs the receiver's
        // checks and not the source's.
        COleTreeCtrlDropTarget& drop = *target.GetDropTarget();
        DWORD effect = drop.OnDragEnter(&target, *data, keyState, point);
        // The answer to the hover replaces the one to the enter and is cut down to what the source
        // allows: a target asking for a move gets DROPEFFECT_NONE from a source that offers only
        // copies.
        effect = drop.OnDragOver(&target, *data, keyState, point) & allowedEffects;
        if (effect == DROPEFFECT_NONE) {
            drop.OnDragLeave(&target);
            return DROPEFFECT_NONE;
        }
        // A refused drop reports no effect, so the source does not take its data as moved.
        return drop.OnDrop(&target, *data, effect, point) ? effect : DROPEFFECT_NONE;
    }

    // A tree drops on itself unless a test names another one. dropItem must be an item of dropTree
    // and be set before startDrag.
    CCtrlHWTree* dropTree = this;
    QTreeWidgetItem* dropItem = nullptr;
    DWORD keyState = MK_LBUTTON;
    DWORD allowed = 0;
};

class CtrlHWTreeTest : public HardwareTreeFixture {
protected:
    void SetUp() override {
        HardwareTreeFixture::SetUp();
        // Gives the refusal a known text, by which the tests recognise its message box.
        CLMessageTable::Set(E_HWUI_CANTMOVEONITSELF, L"Cannot move onto itself");
        tree = std::make_unique<DraggingTree>();
        tree->Create(QRect(0, 0, 480, 880), window.get(), 1, &container);
        tree->Refresh(true, true);
        window->show();
        // Drops the messages that creating and filling the tree may have published.
        recorder->Take();
    }
    void TearDown() override {
        // The tree goes while the window and the container it was created with still exist.
        tree.reset();
        HardwareTreeFixture::TearDown();
    }

    // Walks all items and compares the device behind each node. Look the item up again after a
    // Refresh, since a rebuild can replace the items. A missing device fails the test and gives
    // null.
    QTreeWidgetItem* ItemOf(const CDevice* device) {
        for (QTreeWidgetItemIterator it(tree.get()); *it; ++it)
            if (CDeviceTree::GetDevice(CCtrlHWTree::NodeOf(*it)) == device)
                return *it;
        ADD_FAILURE() << "no item for " << (device ? device->GetName().ToUtf8() : "null");
        return nullptr;
    }

    // Names come in child order, so a comparison also shows that a dropped sub-tree was added at
    // the end.
    std::vector<CString> NamesBelow(const CDevice* device) const {
        std::vector<CString> names;
        for (LONG i = 0; i < container.GetChildCount(device); ++i)
            names.push_back(container.GetChild(device, i)->GetName());
        return names;
    }

    // Drags the device's item and drops it on the target's item.
    DWORD Drag(CDevice* source, CDevice* target, DWORD keyState) {
        tree->setCurrentItem(ItemOf(source));
        tree->dropItem = ItemOf(target);
        tree->keyState = keyState;
        // Selecting the source publishes messages of its own, which must not count as the drag's.
        recorder->Take();
        tree->startDrag(Qt::CopyAction | Qt::MoveAction);
        // These are the effects the source offered, not the outcome; a test reads the outcome from
        // the container.
        return tree->allowed;
    }

    platform::testing::MessageBoxRecorder boxes;
    std::unique_ptr<DraggingTree> tree;
};

TEST_F(CtrlHWTreeTest, RebuildSelectsTheOldDeviceAgainUnlessANodeIsFlaggedAndPublishesNothing) {
    CDevice* wheel = FirstOfClass(L"CFilterWheel");
    CDevice* slot = container.GetChild(wheel, 0);
    CDevice* camera = FirstOfClass(L"CDigitalCamera");
    tree->setCurrentItem(ItemOf(camera));
    recorder->Take();

    tree->Refresh(true, true);
    EXPECT_EQ(tree->GetSelectedDevice(false), camera);

    // The deepest flagged node wins over a flagged ancestor and over the old selection, once.
    CDeviceTree& devices = *container.GetTree();
    // Both nodes are flagged as inserted, the wheel and the slot below it, while the camera is
    // still selected. The rebuild must choose the slot.
    devices.FindDeviceNode(wheel)->SetData(kNodeInserted | kNodeActivated);
    devices.FindDeviceNode(slot)->SetData(kNodeInserted | kNodeExpanded);
    tree->Refresh(true, true);
    EXPECT_EQ(tree->GetSelectedDevice(false), slot);
    // The inserted flag is used up by the rebuild and the others stay, so the next Refresh finds
    // no flagged node and keeps the slot as the old selection.
    EXPECT_EQ(devices.FindDeviceNode(slot)->GetData(), kNodeExpanded);
    // Selecting the slot opened its wheel.
    EXPECT_EQ(devices.FindDeviceNode(wheel)->GetData(), kNodeActivated | kNodeExpanded);
    // Bold marks the activated node; the slot was not flagged as activated.
    EXPECT_TRUE(ItemOf(wheel)->font(0).bold());
    EXPECT_FALSE(ItemOf(slot)->font(0).bold());
    tree->Refresh(true, true);
    EXPECT_EQ(tree->GetSelectedDevice(false), slot);
    // The selection went from the camera to the slot in these rebuilds, yet nothing may be
    // published.
    EXPECT_EQ(recorder->Take(), std::vector<LONG>{});
}

TEST_F(CtrlHWTreeTest, ExpandingRecordsTheFlagAndShowsStatePictures) {
    CDevice* wheel = FirstOfClass(L"CFilterWheel");
    QTreeWidgetItem* item = ItemOf(wheel);
    CLObTreeNode* node = container.GetTree()->FindDeviceNode(wheel);
    item->setExpanded(true);
    // The open state is kept on the device's node and not only in the item, so it can outlast a
    // rebuild of the items.
    EXPECT_EQ(node->GetData() & kNodeExpanded, kNodeExpanded);
    // The device's state is the index into the pictures; at() throws if there is no picture for
    // it.
    const QImage expected = HardwareTreePictures().at(size_t(wheel->GetStateImage())).toImage();
    // Both images are brought to one format first, because QImage's comparison also fails on
    // differing formats.
    EXPECT_EQ(item->icon(0).pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32),
              expected.convertToFormat(QImage::Format_ARGB32));
    item->setExpanded(false);
    EXPECT_EQ(node->GetData() & kNodeExpanded, 0);

    // From here on the tree is only arranged for the saved picture; nothing more is checked.
    tree->expandToDepth(1);
    tree->setCurrentItem(ItemOf(container.GetChild(wheel, 0)));
    SaveArtifact(*window, "hardware-tree.png");
}

TEST_F(CtrlHWTreeTest, RenamePublishesRedrawThenPropertiesAndSelectionPublishesEndThenProperties) {
    CDevice* camera = FirstOfClass(L"CDigitalCamera");
    QTreeWidgetItem* item = ItemOf(camera);
    tree->setCurrentItem(item);
    EXPECT_EQ(recorder->Take(), (std::vector<LONG>{TM_UI_HWTreeUpdate::kSelectionChanging,
                                                   TM_UI_HWTreeUpdate::kShowProperties}));
    const QString oldLabel = item->text(0);
    // The hook runs while the message is being published, the only moment at which the label can
    // be seen to be still the old one.
    recorder->onKind = [&](LONG kind) {
        if (kind == TM_UI_HWTreeUpdate::kSelectedItemChanged) {
            EXPECT_EQ(item->text(0), oldLabel) << "the label changes only when the window redraws it";
        }
    };
    QLineEdit editor;
    editor.setText(QStringLiteral("Camera 2"));
    // Ends an edit as the view would, without opening an editor in the tree: the delegate takes
    // the text from the line edit and hands it to the model.
    tree->itemDelegate()->setModelData(&editor, tree->model(), tree->currentIndex());
    EXPECT_EQ(camera->GetName(), L"Camera 2");
    EXPECT_EQ(recorder->Take(), (std::vector<LONG>{TM_UI_HWTreeUpdate::kSelectedItemChanged,
                                                   TM_UI_HWTreeUpdate::kShowProperties}));
    // Does the part of the window, which answers the message by having the label redrawn.
    tree->UpdateSelectedItem(true);
    EXPECT_EQ(item->text(0), QStringLiteral("Camera 2"));

    // Without a selected device a rename changes nothing.
    recorder->onKind = nullptr;
    tree->setCurrentItem(nullptr);
    recorder->Take();
    editor.setText(QStringLiteral("Nobody"));
    tree->itemDelegate()->setModelData(&editor, tree->model(), QModelIndex());
    EXPECT_EQ(recorder->Take(), std::vector<LONG>{});
}

TEST_F(CtrlHWTreeTest, DragsMoveOrCopyAndAMoveIntoItsOwnSubTreeIsRefused) {
    const struct {
        const char* what;
        // Selects the wheel's first child as the target instead of the spectrophotometer. inserted
        // tells whether the target gets a new child, sourceStays whether the wheel keeps its old
        // place; both together mean a copy.
        bool ontoOwnChild;
        DWORD keys;
        bool sourceStays;
        bool inserted;
    } cases[] = {
        {"plain drag moves", false, MK_LBUTTON, false, true},
        {"Ctrl copies", false, MK_LBUTTON | MK_CONTROL, true, true},
        {"move onto its own child", true, MK_LBUTTON, true, false},
        {"copy onto its own child", true, MK_LBUTTON | MK_CONTROL, true, true},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.what);
        // Every case changes the devices, so each starts from a new tree. All device pointers are
        // fetched after this, and the Refresh must come before any item is looked up.
        container.DeleteAllDevices();
        BuildSimulatorTree(container, eMirell_Belmor);
        tree->Refresh(true, true);
        CDevice* wheel = FirstOfClass(L"CFilterWheel");
        const CString wheelName = wheel->GetName();
        CDevice* target =
            each.ontoOwnChild ? container.GetChild(wheel, 0) : FirstOfClass(L"CSpectrophotometer");
        const std::vector<CString> before = NamesBelow(target);
        const LONG count = container.GetCount();
        // The descendants plus the wheel itself. Taken before the drag, because a copy dropped
        // below the wheel makes its sub-tree larger.
        const LONG subTreeSize = container.GetDescendantCount(wheel) + 1;
        const size_t shownBefore = boxes.Shown().size();

        // Both effects are offered whatever keys are held; the keys decide only at the target.
        EXPECT_EQ(Drag(wheel, target, each.keys), DROPEFFECT_COPY | DROPEFFECT_MOVE);

        std::vector<CString> expected = before;
        if (each.inserted)
            expected.push_back(wheelName);
        EXPECT_EQ(NamesBelow(target), expected);
        // After a copy two devices can carry the name, so the pointer and the parent are compared
        // as well: the original must be found, and not below the target.
        const bool sourceStays =
            container.FindByName(wheelName) == wheel && container.GetParent(wheel) != target;
        EXPECT_EQ(sourceStays, each.sourceStays);
        // Only a copy adds devices. With 40 devices and a sub-tree of 7, a copy gives 47, while a
        // move or a refusal leaves 40.
        const LONG copied = each.inserted && each.sourceStays ? subTreeSize : 0;
        EXPECT_EQ(container.GetCount(), count + copied);
        // A copy selects its drop target; a move rebuilds, which selects the moved sub-tree silently.
        std::vector<LONG> published;
        if (each.inserted)
            published.push_back(TM_UI_HWTreeUpdate::kStructureChanged);
        if (each.inserted && each.sourceStays)
            published.insert(published.end(),
                             {TM_UI_HWTreeUpdate::kSelectionChanging, TM_UI_HWTreeUpdate::kShowProperties});
        EXPECT_EQ(recorder->Take(), published);
        if (each.inserted && each.sourceStays) {
            EXPECT_EQ(tree->GetSelectedDevice(false), target);
        }
        if (!each.inserted) {
            ASSERT_EQ(boxes.Shown().size(), shownBefore + 1);
            EXPECT_EQ(boxes.Shown().back().text, L"Cannot move onto itself");
        }
        if (!each.sourceStays) {
            // The moved sub-tree is the last child: with 3 names before, expected holds 4 and the
            // index is 3.
            EXPECT_EQ(tree->GetSelectedDevice(false), container.GetChild(target, LONG(expected.size()) - 1))
                << "the moved sub-tree is selected after the rebuild";
        }
        // Holds for the refused drag too: the mark on the hovered item must not stay behind.
        EXPECT_EQ(tree->GetDropHighlight(), nullptr);
    }
}

TEST_F(CtrlHWTreeTest, AReadOnlyTreeOffersCopiesAndRefusesDrops) {
    CDevice* wheel = FirstOfClass(L"CFilterWheel");
    CDevice* target = FirstOfClass(L"CSpectrophotometer");
    const LONG count = container.GetCount();
    tree->SetReadOnly(true);
    // Ctrl is held, so a copy is asked for and the source allows it; the unchanged count then
    // shows that the read-only tree refused it as a target.
    EXPECT_EQ(Drag(wheel, target, MK_LBUTTON | MK_CONTROL), DROPEFFECT_COPY);
    EXPECT_EQ(container.GetCount(), count);

    // A writable tree's copy dropped on the read-only one is refused there.
    DraggingTree source;
    source.Create(QRect(0, 0, 200, 200), window.get(), 2, &container);
    source.Refresh(true, true);
    source.dropTree = tree.get();
    source.dropItem = ItemOf(target);
    source.keyState = MK_LBUTTON | MK_CONTROL;
    source.setCurrentItem(source.topLevelItem(0));
    recorder->Take();
    source.startDrag(Qt::CopyAction);
    // The argument of startDrag named only copying, yet both effects are offered, so what is
    // allowed depends on the tree being writable and not on Qt's argument.
    EXPECT_EQ(source.allowed, DROPEFFECT_COPY | DROPEFFECT_MOVE);
    EXPECT_EQ(container.GetCount(), count);
    EXPECT_EQ(recorder->Take(), std::vector<LONG>{});
}

// The dragged item and the drop item belong to different widgets, so comparing items cannot find
// the loop; the refusal has to rest on the devices both trees share.
TEST_F(CtrlHWTreeTest, AMoveIntoItsOwnSubTreeIsRefusedByASecondTreeOfTheContainerToo) {
    DraggingTree second;
    second.Create(QRect(0, 0, 480, 880), window.get(), 2, &container);
    second.Refresh(true, true);
    CDevice* wheel = FirstOfClass(L"CFilterWheel");
    CDevice* slot = container.GetChild(wheel, 0);
    tree->dropTree = &second;
    QTreeWidgetItemIterator it(&second);
    // ItemOf searches only the fixture's tree, so the slot's item in the second one is found by
    // hand.
    while (*it && CDeviceTree::GetDevice(CCtrlHWTree::NodeOf(*it)) != slot)
        ++it;
    const LONG count = container.GetCount();
    tree->setCurrentItem(ItemOf(wheel));
    tree->dropItem = *it;
    tree->startDrag(Qt::MoveAction);
    EXPECT_EQ(container.GetCount(), count);
    EXPECT_EQ(container.GetParent(slot), wheel);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, L"Cannot move onto itself");
}

TEST_F(CtrlHWTreeTest, DropsOfForeignOversizedOrDamagedDataAreRefused) {
    CDevice* wheel = FirstOfClass(L"CFilterWheel");
    CDevice* target = FirstOfClass(L"CSpectrophotometer");
    const std::vector<BYTE> good = container.CopySubTreeToData(wheel);
    std::vector<BYTE> damaged = good;
    // Half of a valid copy: it begins correctly and then breaks off.
    damaged.resize(damaged.size() / 2);

    QMimeData foreign;
    // The bytes are valid and only the origin format is left out, so the refusal can come from
    // nothing else.
    foreign.setData(hwtree_drag::kFormat,
                    QByteArray(reinterpret_cast<const char*>(good.data()), int(good.size())));
    // One byte over the limit, the smallest size that is too large.
    const auto oversized =
        hwtree_drag::Make(std::vector<BYTE>(CDeviceTreeContainer::kMaxSubTreeDataBytes + 1));
    const auto cut = hwtree_drag::Make(damaged);
    const struct {
        const char* what;
        const QMimeData& data;
        const wchar_t* reason;
    } cases[] = {
        {"from another process", foreign, L"does not come from"},
        {"too large", *oversized, L"too large"},
        {"damaged", *cut, L"damaged"},
    };
    const LONG count = container.GetCount();
    tree->scrollToItem(ItemOf(target));
    const QPoint point = tree->visualItemRect(ItemOf(target)).center();
    for (const auto& each : cases) {
        SCOPED_TRACE(each.what);
        const size_t shown = boxes.Shown().size();
        // The hover looks only at the origin format: oversized and damaged data are still offered
        // a move, and their content is judged at the drop.
        const DWORD offered = tree->OnDragOver(each.data, MK_LBUTTON, point);
        EXPECT_EQ(offered,
                  each.data.hasFormat("Varnok Ostrel HWTree Origin") ? DROPEFFECT_MOVE : DROPEFFECT_NONE);
        // Called even where the hover offered nothing, so the drop must make its own checks and
        // not rely on the hover. Each refusal shows one box and leaves the container as it was.
        EXPECT_FALSE(tree->OnDrop(each.data, DROPEFFECT_COPY, point));
        ASSERT_EQ(boxes.Shown().size(), shown + 1);
        EXPECT_NE(boxes.Shown().back().text.find(each.reason), std::wstring::npos)
            << boxes.Shown().back().text;
        EXPECT_EQ(container.GetCount(), count);
    }
    EXPECT_EQ(recorder->Take(), std::vector<LONG>{});
}

TEST_F(CtrlHWTreeTest, QtDragEventsOverTheTreeReachItsDragOperations) {
    CDevice* wheel = FirstOfClass(L"CFilterWheel");
    CDevice* target = FirstOfClass(L"CSpectrophotometer");
    const LONG count = container.GetCount();
    // The events below keep only a pointer to this data, so it has to outlive them.
    const auto data = hwtree_drag::Make(container.CopySubTreeToData(wheel));
    tree->scrollToItem(ItemOf(target));
    const QPointF point = tree->visualItemRect(ItemOf(target)).center();

    QDragEnterEvent enter(point.toPoint(), Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton,
                          Qt::ControlModifier);
    // The viewport gets the drag events of a scrolling widget, and the point is in its
    // coordinates.
    QCoreApplication::sendEvent(tree->viewport(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDragMoveEvent move(point.toPoint(), Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton,
                        Qt::ControlModifier);
    QCoreApplication::sendEvent(tree->viewport(), &move);
    EXPECT_TRUE(move.isAccepted());
    EXPECT_EQ(move.dropAction(), Qt::CopyAction);
    // Nothing is dropped yet: with true the tree answers the device under the drag.
    EXPECT_EQ(tree->GetSelectedDevice(true), target);
    QDropEvent drop(point, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::ControlModifier);
    // Sets the action that the drag loop would have settled on during the move.
    drop.setDropAction(Qt::CopyAction);
    QCoreApplication::sendEvent(tree->viewport(), &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(container.GetCount(), count + container.GetDescendantCount(wheel) + 1);

    // A tree of the base class offers nothing and takes no drop, so that a moving source keeps its data.
    CCtrlOleTree plain;
    plain.Create(QRect(0, 0, 100, 100), window.get(), 3);
    plain.addTopLevelItem(new QTreeWidgetItem(QStringList{QStringLiteral("item")}));
    EXPECT_EQ(plain.GetDropTarget()->OnDragOver(&plain, *data, MK_LBUTTON, QPoint(5, 5)), DROPEFFECT_NONE);
    EXPECT_FALSE(plain.GetDropTarget()->OnDrop(&plain, *data, DROPEFFECT_MOVE, QPoint(5, 5)));
    // Nor does a window that is no drop-enabled tree.
    EXPECT_EQ(tree->GetDropTarget()->OnDragOver(window.get(), *data, MK_LBUTTON, QPoint(5, 5)),
              DROPEFFECT_NONE);
    EXPECT_FALSE(tree->GetDropTarget()->OnDrop(window.get(), *data, DROPEFFECT_MOVE, QPoint(5, 5)));
}

} // namespace
