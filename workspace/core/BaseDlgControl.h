#pragma once
// The base of every control panel: one look (light texture, rounded framed content area, titled group
// boxes, static controls transparent on the light colour), a help pane along the bottom that shows the
// panel's head and the help text of the control under the mouse, and a "Close" button. The panel's
// texts come from the dialog help file by its dialog name. Each panel creates its own controls,
// registers them as help regions and paints background, group boxes and help pane in its OnDraw.

#include "Applications/core/FontFactory.h"
#include "Applications/core/HeaderAndTipManager.h"
#include "controls/Button.h"
#include "foundation/LObserver.h"
#include "foundation/gui/DisplayBuffer.h"
#include "workspace/core/DialogHelpReader.h"
#include "workspace/core/WindowBaseLook.h"

#include <QTimer>
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

class CBaseDlgControl : public QWidget, public CLObserver {
public:
    static constexpr UINT kHelpTimerId = 1188;
    static constexpr int kHelpTimerMs = 50;
    static constexpr WORD kHelpIconId = 914;
    static constexpr WORD kCloseImageId = 636;
    static constexpr const wchar_t* kHelpViewer = L"Help Viewer";

    CBaseDlgControl();
    // Drops the dialog help reader, so that the next lookup reads the file again.
    ~CBaseDlgControl() override;

    // The main frame's fonts, registered by the frame while it exists; panels without one use their own.
    static void SetMainFontFactory(CFontFactory* fonts);
    // Null while no frame has registered its fonts.
    static CFontFactory* GetMainFontFactory();
    // The main frame's factory, else one made for the process on first use.
    static CFontFactory& GetMainOrSharedFontFactory();

    // Makes the panel a child of the parent over the rectangle and runs OnCreate; false when that fails.
    bool Create(const RECT& rect, QWidget* parent, UINT id);
    // Stores the inner rectangle and loads the texture and the help icon: 0, or -1 when a bitmap could
    // not be loaded. Panels override it and call the base first.
    virtual int OnCreate();
    // The client rectangle less 15 on the left, top and right and 70 at the bottom, and less the height
    // the help pane grows by where a help of the dialog needs more than the two lines of its body.
    void StoreClientRect();
    RECT GetInnerRect() const { return m_innerRect; }
    // Stores the inner rectangle again, for the help pane sized to the dialog's helps.
    void SetDialogName(const CString& name);
    const CString& GetDialogName() const { return m_dialogName; }
    // The item's text for this panel's dialog name; empty when the file has none.
    CString GetHelpText(const CString& itemId) const;

    // The close button, a 48 x 48 toggle with the door picture, sending the command id.
    bool CreateCloseButton(UINT commandId);
    bool CreateCloseButtonAt(int32_t x, int32_t y, UINT commandId);
    // Keeps the close button in the bottom-right corner.
    void PlaceCloseButton();
    CLButton* GetCloseButton() const { return m_closeButton.get(); }

    // Regions may share ids. A region of a window takes the window's client coordinates.
    bool AddHelpRegion(const CString& id, const RECT& rect, HWND window);
    bool AddHelpRect(const CString& id, const RECT& rect);
    bool AddHelpWindow(const CString& id, QWidget* window);
    // The first region of that id takes the rectangle; false when there is none.
    bool SetHelpRegionRect(const CString& id, const RECT& rect);
    const std::vector<SHelpRegion>& GetHelpRegions() const { return m_regions; }
    // Shows the text of the help region under the screen point, or clears it when there is none.
    void TrackHelpHover(POINT screenPoint);
    // Into the help pane's body; nothing before the pane has been drawn once.
    void ShowHelpText(const CString& text);
    const CString& GetCurrentHelpId() const { return m_currentHelpId; }
    const CHeaderAndTipManager* GetHelpPane() const { return m_helpPane.get(); }

    // The help timer (1188, every 50 ms) passes the cursor's position to TrackHelpHover on each tick.
    void SetHelpTracking(bool on);
    bool IsHelpTracking() const { return m_helpTimer.isActive(); }
    void OnTimer(UINT id);

    // Drawing.
    void DrawHelpPane(CDC& dc);
    void TileBackground(CDC& dc, const RECT& rect) const { m_look.TileBackground(dc, rect); }
    // The frames these paint are recorded for the check of cut texts (PaintedTexts.h).
    void DrawPanelBackground(CDC& dc);
    void DrawPanelBackgroundInset(CDC& dc, int32_t horizontalMargin, int32_t verticalMargin);
    void DrawGroupBox(CDC& dc, const RECT& rect, const CString& title);
    void DrawContentArea(CDC& dc, const RECT& rect, int32_t corner);
    static void DrawBitmap(CDC& dc, const QImage& bitmap, int32_t x, int32_t y) {
        CWindowBaseLook::DrawBitmap(dc, bitmap, x, y);
    }
    // The bitmap scaled by the factor, its pixels of the transparent colour left out.
    static void DrawTransparentBitmap(CDC& dc, const QImage& bitmap, int32_t x, int32_t y, double scale,
                                      COLORREF transparent);

    // Statics take the light background, drawn transparently; other kinds keep the default colouring.
    virtual std::optional<COLORREF> OnCtlColor(QWidget& control, int kind);

protected:
    // The panel's drawing; the base draws nothing.
    virtual void OnDraw(CDC&) {}
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

    RECT ClientRect() const { return RECT{0, 0, width(), height()}; }
    CFontFactory& Fonts();
    CDisplayBuffer& Buffer() { return m_buffer; }

private:
    struct SHelpPaneRects {
        RECT pane, icon, header, body;
    };
    // The help pane along the bottom, its body taller than two lines by the extra height.
    SHelpPaneRects HelpPaneRects(int extra) const;
    // How much taller than its two lines the body must be to hold the longest of the dialog's helps.
    int HelpPaneExtra();
    bool RegionMatches(const SHelpRegion& region, POINT screenPoint) const;
    void ColourControl(QObject* child);

    std::unique_ptr<CLButton> m_closeButton;
    CWindowBaseLook m_look;
    QImage m_helpIcon;
    CDisplayBuffer m_buffer;
    QImage m_closeImage;
    std::unique_ptr<CHeaderAndTipManager> m_helpPane;
    CString m_currentHelpId;
    CString m_helpText;
    RECT m_innerRect{0, 0, 0, 0};
    int m_helpPaneExtra = 0;
    CString m_dialogName;
    std::vector<SHelpRegion> m_regions;
    QTimer m_helpTimer;
    std::unique_ptr<CFontFactory> m_ownFonts;
    bool m_created = false;
};
