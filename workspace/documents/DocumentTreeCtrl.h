#pragma once
// The tree of the open experiments and their images beside the viewers: one root, an item per
// experiment labelled with its data size, below it the experiment's collections and images with their
// sizes and kinds. It follows the experiments through the model messages, synchronising one pass at a
// time across the process under the lock of the experiments' image lists, also while a scan runs, during
// which it is greyed. It owns the application manager's "DocumentTreeSel": another writer's text is
// replaced by the tree's own again.

#include "foundation/LObserver.h"
#include "foundation/LSubscriber.h"
#include "platform/classlib/CString.h"
#include "platform/wintypes.h"

#include "platform/DialogHook.h"
#include "workspace/core/TreeControl.h"

#include <QPixmap>
#include <QTimer>
#include <cstdint>
#include <mutex>

class CModelExperiment;
class CNDAImage;

class CDocumentTreeCtrl : public CTreeControl, public CLSubscriber, public CLObserver {
public:
    // Icons of the image list: 0 and 1 the root and collections, 2 and 3 a changed experiment, 10 and 11
    // a saved one; images 4 colour, 5 x-y, 6 x-y with time or wavelength, 7 x-y-z, 8 a line or four and
    // more axes, 9 with an angle.
    static constexpr int kIconFolder = 0;
    static constexpr int kIconExperimentChanged = 2;
    static constexpr int kIconExperimentSaved = 10;
    static constexpr int kIconColour = 4;
    static constexpr int kIconPlane = 5;
    static constexpr int kIconPlaneSeries = 6;
    static constexpr int kIconStack = 7;
    static constexpr int kIconOther = 8;
    static constexpr int kIconAngle = 9;

    static constexpr UINT kSynchroniseCommand = 4711;
    static constexpr int kMaxNameLength = 20;
    static constexpr int kSynchroniseTimeoutMilliseconds = 1000;

    // The item's model or element, its icon and its name without the size text.
    static constexpr int kRoleData = Qt::UserRole;
    static constexpr int kRoleIcon = Qt::UserRole + 1;
    static constexpr int kRoleName = Qt::UserRole + 2;

    CDocumentTreeCtrl();
    ~CDocumentTreeCtrl() override;

    // Becomes a visible child, builds the tree and watches the main application manager's
    // "DocumentTreeSel".
    bool Create(QWidget* parent, const QRect& rect, UINT id);

    void Rebuild();
    // One pass through the process-wide lock; skipped when the lock is not had within a second.
    // Whether the pass ran.
    bool Synchronise();
    // The labels of the experiments and their images follow their names, which the program may change
    // outside the tree.
    void RefreshExperimentLabels();
    // Marks the item of the image the active viewer shows (its icon kind + 8) and selects it.
    void UpdateActiveImage();
    QTreeWidgetItem* GetActiveImageItem() const { return m_activeImage; }
    // The active image's selection text, or an empty text, into the application manager's
    // "DocumentTreeSel".
    void PublishSelection();
    // A model message runs a synchronisation pass only when the experiments' state stamp moved; greyed
    // while the application is busy, the tree keeps following.
    void OnMessage(CLSubscriptive* message) override;
    // A change of "DocumentTreeSel" by another writer publishes the tree's selection again.
    void OnUpdate(const std::vector<uint32_t>& changedIds) override;

    // " (1.5 KB)", " (3.75 MB)"; empty for 0 bytes.
    static CString FormatSize(uint32_t bytes);
    // -1 for no valid image, else 4 to 9.
    static int GetImageIconKind(CNDAImage* element);

    // The experiments' image-list lock, which a job holds while it adds its images.
    static std::recursive_timed_mutex& SynchronisationLock();
    static bool IsSuspended();

    QTreeWidgetItem* Root() const { return topLevelItemCount() > 0 ? topLevelItem(0) : nullptr; }
    QTreeWidgetItem* FindExperimentItem(const CModelExperiment* experiment) const;
    QTreeWidgetItem* FindImageItem(const CModelExperiment* experiment, const CNDAImage* element) const;
    static int IconOf(const QTreeWidgetItem* item);
    static CString NameOf(const QTreeWidgetItem* item);
    template <class T> static T* DataOf(const QTreeWidgetItem* item) {
        return reinterpret_cast<T*>(item->data(0, kRoleData).value<quintptr>());
    }

    // The commands of the context menus.
    static constexpr UINT kCommandClose = 37081, kCommandDelete = 37082, kCommandCloseAll = 37083,
                          kCommandHide = 37085, kCommandNewWindow = 37086, kCommandActivate = 37087,
                          kCommandProperties = 37088, kCommandExport = 37096, kCommandRename = 37124,
                          kCommandBrowseImages = 37125;
    // The menu for the item (null for empty space): one image, an experiment or several items, or the
    // tree as a whole; empty for the root and collections.
    std::vector<platform::MenuItem> ContextMenuFor(QTreeWidgetItem* item) const;
    // Runs a command of the menus on the current item; false for one the tree does not handle.
    bool OnCommand(UINT command);
    // Shows the item's image: the active viewer selects it when it shows the image's experiment, else a
    // window of the experiment shows it; false when the item is no image there.
    bool ShowImage(QTreeWidgetItem* item);
    // The tree's own dock window is hidden.
    void Hide();
    // The experiment browser application is started.
    void BrowseImages();
    // A new window on the item's experiment shows its image.
    void ShowInNewWindow(QTreeWidgetItem* item);
    // The image-properties dialog for the item's image, then the tree is built again.
    void ShowProperties(QTreeWidgetItem* item);
    // Asks, then removes the selected images from their experiments; on an experiment closes it.
    void DeleteSelection();
    // Whether the current item is an image of an experiment that it can be written from.
    bool CanExport() const;
    // Asks for the file (and for an animation its frame rate) and writes the current image there.
    void ExportImage();
    // Exports of more bytes than this are announced as slow.
    static constexpr uint64_t kLargeExportBytes = 104857600;

    // Closes the active experiment through the program's close command; asked: its save question was
    // answered already.
    void CloseActiveExperiment(bool asked = false);
    // Asks about every changed experiment first, each made the active one, and closes none when the
    // operator keeps one; then closes the active experiment as long as experiments remain, and stops when
    // a close closes nothing.
    void CloseAll();

    // The nearest ancestor (or the item itself) that is an experiment item; null when there is none.
    static QTreeWidgetItem* GetExperimentItem(QTreeWidgetItem* item);

    // The end of an in-place edit of the item's label: the text is checked (no file-name reserved
    // characters, at most 20 characters, unique among the experiments' images) and given to the element
    // or experiment; the tree never takes the typed text itself.
    void EndLabelEdit(QTreeWidgetItem* item, const CString& typed);
    // The text the edit box starts with: an image's bare name, else the whole label.
    static CString EditTextOf(const QTreeWidgetItem* item);

    // Drops the dragged item on the target: a beep for the item itself, its descendants and its parent,
    // else the image moves there; a failed move beeps too. Whether a move was made.
    bool DropItem(QTreeWidgetItem* source, QTreeWidgetItem* target);
    // Moves the source's image into the target experiment under a name none of its images has.
    bool MoveImage(QTreeWidgetItem* source, QTreeWidgetItem* target);
    // The name, with "_1" appended as long as an image child of the experiment item has it.
    static CString MakeMoveName(const QTreeWidgetItem& experimentItem, const CString& name);

    // Dragging an image with the left button: the item under the cursor is the drop target; above or
    // below the tree the timer scrolls it, a line every third tick near it and every tick farther off.
    static constexpr int kDragTimerMilliseconds = 75;
    bool IsDragging() const { return m_dragging; }
    // The picture of the dragged item, which is the cursor while the drag runs.
    const QPixmap& DragImage() const { return m_dragImage; }
    QTreeWidgetItem* DropTarget() const { return m_dropTarget; }
    QTimer& DragTimer() { return m_dragTimer; }
    void OnDragTimer();

protected:
    bool event(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void AddExperiment(CModelExperiment& experiment);
    void AddElement(QTreeWidgetItem& parent, CNDAImage& element);
    void UpdateSize(QTreeWidgetItem& experimentItem);
    // The label shows the file name only; the tip tells experiments of one name apart by their folders.
    static void ShowPathAsTip(QTreeWidgetItem& experimentItem, const CModelExperiment& experiment);
    void SetIcon(QTreeWidgetItem& item, int icon);
    // Its image kind, 4 without an element; marked with kind + 8.
    void SetImageIcon(QTreeWidgetItem& item, bool active);
    // Open and closed pictures of the root, collections and experiments.
    void OnExpanded(QTreeWidgetItem* item, bool expanded);
    // Forgets the item when it is the active image, publishing the selection.
    void ForgetActiveImage(const QTreeWidgetItem* item);
    // Selects the item alone, whatever keys are held: the tree's own choice must not add to the selection as
    // the Ctrl of a shortcut (Ctrl+N) still held would.
    void SelectAlone(QTreeWidgetItem* item);
    QTreeWidgetItem* NewItem(QTreeWidgetItem& parent, const CString& name, const CString& suffix, int icon,
                             const void* data);
    void SynchronisePass();
    void SynchroniseExperiment(CModelExperiment& experiment, QTreeWidgetItem& item, bool seriesScan);
    // True when it deleted an item.
    bool RemoveOneStaleItem();
    // The experiment's image items take their images' names.
    void RelabelImages(CModelExperiment& experiment, QTreeWidgetItem& item);

    bool BeginDrag(QTreeWidgetItem* item);
    void SetDropTarget(QTreeWidgetItem* item);
    void EndDrag();
    // Before items are deleted: a drag ends and no pressed item is kept.
    void ForgetPressedItems();

    static bool s_suspended;
    // The experiments' state stamp of the last pass a model message ran.
    uint32_t m_experimentStamp = 0;
    QTreeWidgetItem* m_activeImage = nullptr;
    QPixmap m_dragImage;
    QTreeWidgetItem* m_pressed = nullptr;
    QPoint m_pressedAt;
    QPoint m_cursor;
    QTreeWidgetItem* m_dragSource = nullptr;
    QTreeWidgetItem* m_dropTarget = nullptr;
    bool m_dragging = false;
    int m_scrollTicks = 0;
    QTimer m_dragTimer;
};
