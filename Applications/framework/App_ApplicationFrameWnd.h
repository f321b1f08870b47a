#pragma once
// The floating window of an application, which is at the same time its logic part. It places itself
// in the main frame's document area, filling it, and owns what most applications share: a help box
// at the top that shows the help of the control under the mouse, an optional preview area, two
// optional progress bars and the help-tip map of its child windows. Applications derive from it and
// build their forms in CreateApplicationForms.

#include "Applications/core/App_Application.h"
#include "Applications/core/App_HelpTipMap.h"
#include "Applications/imagetool_forms/core/HelpTip.h"
#include "foundation/gui/DisplayBuffer.h"
#include "workspace/core/ColorFactory.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <vector>

class CFontFactory;
class CProgressInfoCtrl;

class CApp_ApplicationFrameWnd : public QWidget, public CApp_Application {
public:
    static constexpr UINT kWindowId = 0x12AAFF;
    static constexpr UINT kPreviewWindowId = 1;
    static constexpr UINT kFirstProgressBarId = 3;
    static constexpr UINT kSecondProgressBarId = 4;
    static constexpr UINT kTimerId = 75;
    static constexpr int kTimerMs = 50;
    static constexpr int32_t kPreviewLeft = 100;
    static constexpr int32_t kHelpTipHeight = 105;
    static constexpr int32_t kTitleBandHeight = 55;
    static constexpr int32_t kProgressBandHeight = 15;
    static constexpr int32_t kHelpTipMargin = 5;

    // Nothing is shown yet.
    CApp_ApplicationFrameWnd(const SApplicationDescription& description, bool withPreviewManager,
                             bool withProgressBars, bool withHelpTip);
    ~CApp_ApplicationFrameWnd() override;

    QWidget* GetAppWindow() const override { return const_cast<CApp_ApplicationFrameWnd*>(this); }
    // Makes the window in the manager's document area and shows it there; false when the window or
    // the application's forms cannot be made.
    bool CreateAppWindow() override;
    // Ends the window and takes it out of the document area; the object goes when the event loop
    // next runs its deferred deletions.
    void Destroy() override;

    // The ids of the own subject's parameters in the order of the names; empty when one is missing.
    std::vector<uint32_t> GetParamIds(const std::vector<CString>& names);

    // The window timer's tick; identifiers other than 75 are ignored.
    void OnTimer(UINT id);
    // The header's further texts afresh: the help under the pointer or what the application puts there.
    void RefreshHeader();

    SHelpTip* GetHelpTip() const { return m_helpTip.get(); }
    // The help box at the window's top as last painted; empty without one.
    QRect GetHelpBox() const;
    CApp_HelpTipMap& GetHelpTipMap() { return m_helpTipMap; }
    // The window the previews go in; null without a preview area.
    QWidget* GetPreviewWindow() const { return m_previewWindow; }
    RECT GetPreviewArea() const { return m_previewArea; }
    CProgressInfoCtrl* GetProgressBar(int index) const;
    SIZE GetPreferredSize() const { return m_preferredSize; }
    bool IsTimerRunning() const { return m_timer.isActive(); }

    // With it clear the preview area keeps its last rectangle when the window changes its size.
    void SetAutomaticPreviewLayout(bool automatic) { m_automaticPreviewLayout = automatic; }
    // Where the preview area starts; 100 unless an application's forms need the room.
    void SetPreviewLeft(int32_t left) {
        m_previewLeft = left;
        Layout();
    }

protected:
    // For the constructor of a window with a help tip: the header is a tool page's title band, the name
    // and the text of the tool centred on their lines and the help of the control under the mouse in the
    // text's place, over the button-face colour of the page.
    void UseTitleBandHeader();
    // Set-up before the forms; the base succeeds.
    virtual bool OnApplicationHook() { return true; }
    virtual bool CreateApplicationForms() = 0;
    // The base leaves the size as it is.
    virtual bool GetInitialSize(SIZE& /*size*/) { return true; }
    virtual void OnTimerTick() {}
    // May replace the help box's two further texts at each tick.
    virtual void GetHeaderTexts(CString& /*label*/, CString& /*value*/) {}
    // Whether the header texts of an empty help say why the window's controls are greyed: over a
    // greyed control they then take the place of its help. The base has no such reason.
    virtual bool ExplainsGreyedControls() const { return false; }
    // The window the previews go in, a child of the parent with id 1; null stops the creation. The
    // base gives an empty area for the previews to fill.
    virtual QWidget* CreatePreviewWindow(QWidget* parent);
    // A progress bar with the id, a child of the parent; null leaves it out.
    virtual CProgressInfoCtrl* CreateProgressBar(QWidget* parent, UINT id);

    CFontFactory& Fonts();
    const CColorFactory& Colors() const { return m_colors; }
    // The rectangle of the window as a piece of the page.
    static SPagePart PagePart(QWidget* window, const QRect& area);
    // The window's header across its top, with the help box.
    SPagePart HeaderPart();

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The creation message: true when the set-up, the forms and the size query all succeeded.
    bool OnCreate();
    void OnDestroy();
    // Whether the preview window was placed.
    bool Layout();
    // The right edge of the help box's texts: that of the narrowest of the page's pieces of the window
    // that reach into the box, such as a column from the window's top, as the document windows beside it
    // lie over the rest of the box; else the box's own.
    int32_t HelpTextsRight() const;
    void InitHelpTip();

    std::unique_ptr<SHelpTip> m_helpTip;
    CApp_HelpTipMap m_helpTipMap;
    bool m_withPreviewManager;
    bool m_withProgressBars;
    QPointer<QWidget> m_previewWindow;
    QPointer<CProgressInfoCtrl> m_progressBars[2];
    RECT m_helpTipBox{};
    bool m_automaticPreviewLayout = true;
    int32_t m_previewLeft = kPreviewLeft;
    RECT m_previewArea{};
    int32_t m_helpTipHeight;
    bool m_titleBand = false;
    COLORREF m_pageColor = CColorFactory::kLightBackground;
    SIZE m_preferredSize{0, 0};
    QTimer m_timer;
    CColorFactory m_colors;
    CDisplayBuffer m_paintBuffer;
    std::unique_ptr<CFontFactory> m_ownFonts;
    bool m_destroyed = false;
};
