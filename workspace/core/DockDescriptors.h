#pragma once
// The two docking panels of every workspace beside the tool-bar view and the menu view: the experiment
// overview (the document tree above the viewer options or the application tree) and the hardware legend.

#include "workspace/core/AppTreeView.h"
#include "workspace/core/DescriptorBaseClass.h"
#include "workspace/core/DockLegende.h"
#include "workspace/core/UISupport.h"

#include <QPointer>
#include <QRect>
#include <QScrollArea>
#include <QScrollBar>
#include <QTreeWidget>
#include <array>
#include <functional>
#include <optional>

class CApp_ApplicationManager;
class CDockBarWnd;

// The viewer options in their docked form: the registered maker fills the pane with their sheet, which
// reports the size it needs.
class CViewerOptionsPane : public QWidget {
public:
    using ContentMaker = std::function<void(CViewerOptionsPane& pane)>;
    // Without one the pane stays empty.
    static void SetContentMaker(ContentMaker maker);
    // Lays the content out for a width and tells the most height it takes at that width, whatever it
    // offers.
    using Fitter = std::function<int(int width)>;

    explicit CViewerOptionsPane(QWidget* parent) : QWidget(parent) {}
    // The size of the content's own layout: the room the overview keeps for content that keeps its own
    // width, and what the overview's own scrolling reckons with.
    void SetNeededSize(QSize size) { m_needed = size; }
    QSize sizeHint() const override { return m_needed; }
    // The content, laid out from now on for the pane's width beside a bar that scrolls it up and down
    // where it is higher than the pane: nothing of it lies out of sight sideways.
    void SetContent(QWidget& content, Fitter fitter);
    bool FitsWidths() const { return bool(m_fitter); }
    // The most height the content takes in the pane at that width, laid out for it; the needed height
    // for content that keeps its own width.
    int HeightForWidth(int width);
    // Brings the part the person opened (a page, a box) into sight: the content from its top where the
    // part's beginning fits below what lies above it, so that the content's top (the sets' icons) stays
    // in sight, else the part at the pane's top. A new size brings it into sight again.
    void BringIntoSight(QWidget& part);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void FitContent();
    void ShowOpened();

    QSize m_needed{0, 0};
    QScrollArea* m_scroller = nullptr;
    Fitter m_fitter;
    QPointer<QWidget> m_opened;
};

// The content of the experiment overview: the tree of the experiments on top and, below it, the viewer
// options or, on the menu's application pages, the application tree.
class CDescriptorDockTab {
public:
    // The tree keeps at least this height; scrolling moves the panes by this.
    static constexpr int kTreeHeight = 160;
    static constexpr int kOptionsMargin = 15;

    // Makes the experiments tree in the parent; without one the tab shows an empty tree with its root.
    using TreeMaker = std::function<QTreeWidget*(QWidget* parent)>;
    static void SetTreeMaker(TreeMaker maker);

    CDescriptorDockTab() = default;
    CDescriptorDockTab(const CDescriptorDockTab&) = delete;
    CDescriptorDockTab& operator=(const CDescriptorDockTab&) = delete;
    virtual ~CDescriptorDockTab() { Destroy(); }

    // The three panes in the parent; the viewer options are shown, the application tree hidden.
    void Create(QWidget* parent);
    // Places the panes in the rectangle of the parent's client area; with the options shown the tree
    // takes what their height leaves (for options that fit widths the most they take at that width, so
    // that the tree keeps its height whatever sets they offer), else the upper half, and never less
    // than 160. Options that fit
    // widths take the rectangle's width; others wider than the rectangle keep their width and scroll
    // sideways by a bar below them, so that their texts stay whole.
    void Layout(int left, int top, int right, int bottom);
    // Moves the panes up by the step, the tree 160 high.
    void Scroll(int left, int top, int right, int bottom, int step);
    // A person dragged the sizer between the trees of an application page by the step: the tree keeps
    // the height it then has on the application pages, at every later layout, as far as the rule of 160
    // and the rectangle allow. Nothing while the options show or the panes are scrolled.
    void MoveSplit(int step);
    // The menu changed its page: its application pages show the application tree of their group (the
    // processing, quantification and application groups in page order), the others the viewer options;
    // leaving an application page ends the running application. Nothing without the application
    // manager.
    void SelectPage(int index);
    // The mode of an application page pressed again on its page: the page leaves the operation it shows
    // for its group's list, as Up from an operation of the group does. Nothing on the other pages or
    // without the manager.
    void ShowTheGroupOfPage(int index);
    void Destroy();
    // The size the viewer options need, with their sideways scroll bar where the last layout needed it;
    // 0 x 0 without them.
    QSize GetContentSize() const;
    bool IsOptionsShown() const { return m_bOptionsShown; }
    // The manager whose tree the application pane shows.
    void SetApplicationManager(CApp_ApplicationManager* manager);
    void SetFirstApplicationPage(int index) { m_applicationPages[0] = index; }
    void SetSecondApplicationPage(int index) { m_applicationPages[1] = index; }
    void SetThirdApplicationPage(int index) { m_applicationPages[2] = index; }
    int GetCurrentPage() const { return m_currentPage; }
    int GetScrollOffset() const { return m_scrollOffset; }
    QTreeWidget* GetTree() const { return m_tree; }
    CAppTreeView* GetApplicationTree() const { return m_applicationTree; }
    CViewerOptionsPane* GetOptionsSheet() const { return m_options; }

private:
    bool IsApplicationPage(int index) const;
    // The window the panes lie in; null before Create or outside a dock bar window.
    CDockBarWnd* DockBarWindow() const;
    // The panes laid out again in the rectangle of the last layout; false, doing nothing, before one.
    bool LayOutAgain();
    void PlacePanes(int left, int top, int right, int bottom, int split);
    // Whether the options, shown, are wider than the room the last layout gave them.
    bool ScrollsSideways() const;
    // The options at their width, moved left by the sideways scroll bar's position.
    void PlaceOptions();

    QPointer<QTreeWidget> m_tree;
    QPointer<CViewerOptionsPane> m_options;
    QPointer<QScrollBar> m_sideways;
    QRect m_optionsRoom;
    // The rectangle the last layout placed the panes in.
    std::optional<QRect> m_laidOut;
    // The tree's height on the application pages where a person dragged the sizer.
    std::optional<int> m_chosenTreeHeight;
    QPointer<CAppTreeView> m_applicationTree;
    CApp_ApplicationManager* m_manager = nullptr;
    int m_scrollOffset = 0;
    std::array<int, 3> m_applicationPages{-1, -1, -1};
    // The path of the application group the page shows; null for a page that shows none.
    const CString* GroupOfPage(int index) const;
    int m_currentPage = -1;
    bool m_bOptionsShown = false;
};

class CDescriptorDocumentTreeView : public CDescriptorBaseClass {
public:
    static constexpr WORD kVersion = 1;
    static constexpr int kDefaultExtent = 100;
    static constexpr UINT kBarId = 103;

    CDescriptorDocumentTreeView();
    // Writes version 1: visible, floating, rectangle, dock bar; reads it back.
    void Serialize(CArchive& archive, CUISupport& workspace) override;
    // A dock window "Experiment Overview" at the left or right edge of a main window, or floating at the
    // stored corner; 100 x 100 when the stored rectangle has no extent. Its dock tab fills it.
    void Create(QWidget* parent) override;
    // Shown while it is visible and the running application shows the document tree.
    void Show() override;
    // 5 shows the bar, any other command hides it.
    void ShowWindow(int command) override;
    // The tab of the bar's dock bar window; null before Create.
    CDescriptorDockTab* GetDockTab() const;
    const SDockPlacement& GetPlacement() const { return m_placement; }
    // The rectangle its record keeps.
    const RECT& GetStoredRect() const { return m_rect; }
    // The three settings of the overview's control: the menu pages that show the application tree.
    void SetControlSettings(int first, int second, int third);
    // The manager whose application the application pages run.
    void SetApplicationManager(CApp_ApplicationManager* manager);
    const std::array<int, 3>& GetControlSettings() const { return m_settings; }

private:
    void TakePlacementFromWindow();

    SDockPlacement m_placement;
    RECT m_rect{0, 0, 200, 200};
    std::array<int, 3> m_settings{-1, -1, -1};
    CApp_ApplicationManager* m_manager = nullptr;
};
