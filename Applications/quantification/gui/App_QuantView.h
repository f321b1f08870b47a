#pragma once
// The common window of the views through which a quantification is looked at: a foldable tool panel of
// controls on the left, a view area on the right, and the arrow between them that folds the panel. The
// view owns a subject whose parameters are connected by id to its application's, so that the view and
// the application follow each other. The folding state of all view kinds lives in one shared
// "ToolBarToggleState" parameter.

#include "Applications/core/QuantSettings.h"
#include "foundation/LObserverWithSubject.h"
#include "foundation/gui/DisplayBuffer.h"
#include "platform/wintypes.h"
#include "store/base/XML_DOMNode.h"

#include <QWidget>

#include <vector>

class CApp_HelpTipMap;
class CApp_Observer_Button;
class CApp_Observer_CheckListBox;
class CApp_Report;
class CApp_ViewerLayouter;
class CApp_ViewerWnd;

// One control of the tool panel, stacked from the top or from the bottom.
struct SToolPanelEntry {
    QWidget* window = nullptr;
    int order = 0;
    int inset = 0; // pixels on both sides
    int height = 0;
    int anchor = 0;
    // A panel too short for every entry shrinks this one down to it; 0 keeps the height.
    int minHeight = 0;
};

struct SToolPanelLayout {
    static constexpr int kAnchorTop = 10;
    static constexpr int kAnchorBottom = 11;
    // The check boxes' inset, which leaves their texts the room they need.
    static constexpr int kCheckBoxInset = 15;

    int margin = 10;
    int spacing = 10;
    // Sorted by ascending order; entries of equal order keep the order they were added in.
    std::vector<SToolPanelEntry> entries;

    // False for a null window.
    bool AddControl(QWidget* window, int order, int inset, int height, int anchor, int minHeight = 0);
    // Sets the height of the first entry of that order; false when there is none.
    bool SetEntryHeight(int order, int height);
    // The rectangle of the entry at that index in the panel; empty for an unknown index or anchor.
    RECT GetEntryRect(size_t index, const RECT& panel) const;
    // The height of each entry in the panel: none for a control hidden on purpose, and less for the
    // shrinkable ones while the panel is too short for all.
    std::vector<int> FittedHeights(const RECT& panel) const;
    // Moves every entry's window to its rectangle.
    void Arrange(const RECT& panel) const;
};

class CApp_QuantView : public QWidget, public CLObserverWithSubject {
public:
    enum EViewKind : int { eViewer = 100, eGraph = 101, eTable = 102, eReport = 103 };
    static constexpr COLORREF kFramePen = 0x372F2B;
    static constexpr COLORREF kArrowFill = 0xC0C0C0;
    static constexpr COLORREF kArrowHoverFill = 0x2E47A7;

    CApp_QuantView();
    ~CApp_QuantView() override;

    // A new view of the same class whose own subject is a copy of this one's; the caller creates it.
    virtual CApp_QuantView* Clone() const;
    // Writes the view's content under the node of the report; true when something was written.
    virtual bool AddToReport(CApp_Report& report, KetraVessamo::CXML_DOMNode node);

    // Makes the window a child of the parent: brings the connected values over, runs the update cycle
    // and creates the controls. False when the window is created already.
    bool Create(QWidget* parent);
    bool IsCreated() const { return m_created; }

    // Connects the own subject to the other's parameters of equal names and transfers the values once.
    bool ConnectToSubject(CLSubject& other, bool parentToOwn);

    // With assumeOpen the open-panel rectangle is returned and nothing stored; otherwise the state is
    // read from "ToolBarToggleState" and the result stored.
    RECT GetToolPanelRect(bool assumeOpen);
    RECT GetViewAreaRect(bool assumeOpen);
    RECT GetToggleArrowRect();
    bool IsPanelOpen() const;

    int GetViewKind() const { return m_viewKind; }
    const SApp_QuantParamIDs& GetOwnIds() const { return m_ownIds; }
    SToolPanelLayout& GetToolPanelLayout() { return m_toolPanel; }
    bool IsArrowHovered() const { return m_arrowHovered; }
    // The help map of the page the view lies on, which its buttons join as they are made; null for none.
    void SetHelpTips(CApp_HelpTipMap* helpTips) { m_helpTips = helpTips; }
    // The help file's entry of the key, shown in the page's header while the mouse is on the control.
    static void AddHelp(CApp_HelpTipMap* helpTips, QWidget* control, const CString& key);
    CApp_HelpTipMap* GetHelpTips() const { return m_helpTips; }

protected:
    // Creates the tool-panel controls and the view area's window, once, at creation.
    virtual void CreateControls() {}
    // Re-places the view area's window after a size change or a fold.
    virtual void LayoutControls() {}

    // Tool-panel controls bound to the own subject, registered with its change manager and shown; null
    // when the control could not be made.
    CApp_Observer_CheckListBox* AddPanelCheckList(uint32_t id, const wchar_t* caption, UINT controlId,
                                                  int order);
    // A push button (kind 0) or another kind of CApp_Observer_Button.
    CApp_Observer_Button* AddPanelButton(uint32_t id, const wchar_t* caption, int32_t kind, UINT controlId,
                                         int order, int inset, int height, int anchor);
    void AddPanelControl(QWidget* control, int order, int inset, int height, int anchor, int minHeight = 0);
    // The page's help map gives the control the shipped help of the key; nothing without a map or a help.
    void AddHelp(QWidget* control, const CString& key);
    // The "Add view to report" check box at the panel's bottom, with its help.
    CApp_Observer_Button* AddReportCheckBox(uint32_t id, UINT controlId, int order);
    // A child window that shows the layouter (and owns it) in the view area, 10 pixels inside it.
    CApp_ViewerWnd* CreateViewAreaWindow(CApp_ViewerLayouter* layouter);
    // Arranges the tool panel and moves the window, when there is one, into the view area.
    void ArrangeControls(CApp_ViewerWnd* viewAreaWindow);

    void SetViewKind(int kind) { m_viewKind = kind; }
    SApp_QuantParamIDs& OwnIds() { return m_ownIds; }
    // Adds the shared "ToolBarToggleState" parameter, all panels open.
    void AddToggleStateParam();
    // The clone, made with its own parameters, takes over the values of this view's.
    void CopySubjectTo(CApp_QuantView& clone) const;

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    RECT ClientRect() const;
    void DrawFrame(CDC& dc, const RECT& rect) const;
    void DrawToggleArrow(CDC& dc) const;
    void SetArrowHovered(bool hovered);
    void TogglePanel();
    SViewToggleState ReadToggleState() const;

    int m_viewKind = 0;
    SToolPanelLayout m_toolPanel;
    SApp_QuantParamIDs m_ownIds;
    RECT m_toolPanelRect{};
    RECT m_viewAreaRect{};
    RECT m_arrowRect{};
    bool m_arrowHovered = false;
    bool m_created = false;
    CApp_HelpTipMap* m_helpTips = nullptr;
    CDisplayBuffer m_buffer;
};
