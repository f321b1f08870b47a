#pragma once
// The tab window that fills a quantification application: a row of tab buttons selects the visible
// data view, the "Generate Report" button runs the report dialog, and the float square of a button
// opens a copy of its view in a floating frame. The visible views and the floating frames live in the
// application's "ActiveView" and "FloatingWnds", so that the frames open again with the application.

#include "Applications/quantification/gui/App_FloatingWndRegistration.h"
#include "Applications/quantification/gui/App_QuantWindowState.h"
#include "foundation/LObserver.h"
#include "foundation/gui/DisplayBuffer.h"
#include "store/base/XML_DOMNode.h"

#include <QPointer>
#include <QWidget>

#include <vector>

class CApp_QuantFrameWnd;
class CApp_QuantView;
class CApp_Report;
class CQuantTabBtn;

class CApp_Quantification_TabWnd : public QWidget, public CLObserver, public CApp_FloatingWndRegistration {
public:
    static constexpr int kButtonTop = 10;
    static constexpr int kButtonBottom = 45;
    static constexpr int kViewBottomGap = 8;
    static constexpr int kCascadeStep = 10;
    static constexpr RECT kFirstFrameRect{0, 0, 800, 600};

    struct STabEntry {
        int id = 0;
        QPointer<CApp_QuantView> view;
        CQuantTabBtn* button = nullptr;
        int showState = 0;
    };

    CApp_Quantification_TabWnd();
    // Saves the floating records once more, then closes every frame without letting it write again.
    ~CApp_Quantification_TabWnd() override;

    void SetStateParamIds(uint32_t reportNowId, uint32_t activeViewId, uint32_t floatingWndsId);
    // A child of the parent, shown, at an empty rectangle.
    void Create(QWidget* parent);

    // False, adding nothing, for a second report tab; true, adding nothing, for a null view.
    bool AddTab(CApp_QuantView* view, int showState, const CString& caption, int command, int bitmapId);
    // Opens the floating windows the records hold as open.
    void RestoreFloatingViews();
    // The views write themselves under the node: the viewer and report tabs, then every graph view
    // (tabs, then floating copies), then every table view likewise.
    void AddViewsToReport(CApp_Report& report, KetraVessamo::CXML_DOMNode node);

    void RegisterFloatingWnd(QWidget* frame, int frameId) override;
    void UnregisterFloatingWnd(int frameId) override;
    void OnUpdate(const std::vector<uint32_t>& /*changedIds*/) override {}

    // A tab button's click: the low word is the tab id, the high word the command.
    void OnTabCommand(int id, int command);
    // Opens a floating copy of the view at the rectangle, or at its record's when one is kept.
    CApp_QuantFrameWnd* FloatView(CApp_QuantView& view, const RECT& rect);
    void SaveFloatingViews();

    const std::vector<STabEntry>& GetTabs() const { return m_tabs; }
    std::vector<CApp_QuantFrameWnd*> GetFloatingFrames() const;
    int GetCascadeOffset() const { return m_cascadeOffset; }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct SRegistration {
        QPointer<QWidget> frame;
        int id = 0;
    };

    void LayoutTabs();
    // The title "<window text> (N)" with the least N that no open frame of the view's kind has.
    CString MakeFloatingTitle(const CApp_QuantView& view, int& number) const;
    CApp_QuantFrameWnd* OpenFloatingView(CApp_QuantView& view, const SFloatingView& record);
    CApp_QuantFrameWnd* OpenFrame(CApp_QuantView& view, const CString& title, int number, const RECT& rect,
                                  const CLSubject* savedState);
    void RunReportDialog(STabEntry& entry);
    std::vector<SFloatingView> ReadFloatingRecords() const;
    static CApp_QuantView* ViewOf(const QWidget* frame);

    std::vector<STabEntry> m_tabs;
    std::vector<SRegistration> m_registrations;
    uint32_t m_reportNowId = 0;
    uint32_t m_activeViewId = 0;
    uint32_t m_floatingWndsId = 0;
    int m_idCounter;
    int m_cascadeOffset = 0;
    CDisplayBuffer m_buffer;
};
