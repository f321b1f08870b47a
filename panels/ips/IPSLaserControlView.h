#pragma once
// The excitation side of the instrument-parameter panel: for the visible, UV, MP and chaser paths either
// the laser lines of the path's AOTF as sliders or, without an AOTF, the path's excitation filter wheel
// as a selector; each path's shutter as a check box; and the switch that makes the sliders show and
// set the lines' background intensities. The visible path has a page of its own, the others share tab
// pages. Every change goes through a command; the view follows the hardware through the bus.

#include "foundation/LSubscriber.h"
#include "panels/core/IPSBase.h"
#include "panels/core/IPSViewFaces.h"
#include "panels/core/PanelView.h"
#include "panels/ips/AOTFSlider.h"
#include "platform/classlib/CObject.h"

#include <QPointer>
#include <array>
#include <deque>
#include <memory>
#include <vector>

class CCommand;
class CModelAotf;
class CWndAOTFFilterSettings;
class QCheckBox;
class QLabel;
class QPushButton;

class CIPSLaserControlView : public CPanelView,
                             public CIPSBase,
                             public CObject,
                             public CLSubscriber,
                             public CLaserControlFace {
    DECLARE_DYNCREATE(CIPSLaserControlView)

public:
    enum EPath { kVisible, kUV, kMP, kChaser, kPathCount };
    static constexpr UINT kBackgroundButtonId = 35264;
    // The "Ctrl" button of the MP page, and the code by which the laser control dialog closes.
    static constexpr UINT kLaserControlButtonId = 1679, kLaserDialogClosedCode = 35268;
    static constexpr int kInitialWidth = 276, kHeight = 200;
    static constexpr LONG kChaserVisibleKind = 70, kChaserUVKind = 80;

    // The codes of a path.
    struct SPathIds {
        LONG aotfKind;
        LONG wheelKind;
        UINT pageId;
        UINT filterControlId;
        UINT sliderBaseId;
        UINT shutterId;
    };
    static const SPathIds& IdsOf(EPath path);

    CIPSLaserControlView();
    ~CIPSLaserControlView() override;

    int OnCreate() override;
    void OnMessage(CLSubscriptive* message) override;

    void SetBackgroundColor(COLORREF colour);
    COLORREF GetBackgroundColor() const { return m_backgroundColor; }
    void ShowBackgroundButton(bool show);
    // The sequential panel's display of a method: the flag set, the sliders refreshed with the index and
    // then the index kept.
    void ShowSequence(int index) override {
        m_sequentialMode = true;
        RefreshAotfSliders(index);
        SetSequentialSettingIndex(index);
    }
    void ShowCurrent() override { m_sequentialMode = false; }
    void SetSequentialSettingIndex(int index) { m_sequentialIndex = index; }
    bool m_sequentialMode = false;
    // The value set the sliders show: -1 unless sequential scanning is on and the flag set.
    int GetIntensitySetIndex();

    bool IsVisibleShutterChecked() const override { return IsChecked(m_shutters[kVisible].box); }
    bool IsUVShutterChecked() const override { return IsChecked(m_shutters[kUV].box); }
    bool IsBackgroundMode() const;
    int GetRequiredWidth() const { return m_requiredWidth; }

    // A page's filter selector was clicked at the point (view coordinates).
    void ShowExcitationFilterMenu(int x, int y, UINT controlId);
    // Whether the point (page coordinates) lies on a value label of the page; with open the value
    // dialog of that slider runs.
    bool HitTestValueLabel(int x, int y, bool open, const QWidget* page);
    // A trackbar of a page moved.
    void OnVScroll(UINT code, int position, CScrollSlider* trackbar);
    // Index >= 0 shows that value set; -1 the background intensities in background mode, else set 0.
    void RefreshAotfSliders(int index);

    // What the view built.
    const std::vector<std::unique_ptr<CAOTFSlider>>& GetSliders(EPath path) const { return m_sliders[path]; }
    const std::deque<CWndAOTFFilterSettings*>& GetPages() const { return m_pages; }
    CWndAOTFFilterSettings* GetPage(EPath path) const;
    QPushButton* GetTab(EPath path) const { return m_tabs[path]; }
    QCheckBox* GetShutterBox(EPath path) const { return m_shutters[path].box; }
    QCheckBox* GetBackgroundButton() const { return m_backgroundButton; }
    bool IsIgnoringAotfUpdates() const { return m_ignoreAotfUpdates; }

    // "Ctrl": the laser control dialog, closed first when it is open, opens anew.
    void OpenLaserControlDialog();
    // The dialog's panel, then its frame, go.
    void CloseLaserControlDialog();
    QPushButton* GetLaserControlButton() const { return m_laserControlButton; }
    QWidget* GetLaserControlFrame() const { return m_laserFrame; }
    QWidget* GetLaserControlPanel() const { return m_laserPanel; }

    // Clicks of the tabs, shutters and background box.
    void OnTab(EPath path);
    void OnShutter(EPath path);
    void OnBackgroundButton();

protected:
    bool event(QEvent* event) override;
    void DrawBackground(CDC& dc) override;
    // The dialog's close (35268), passed on by its frame, closes it; every notice is taken.
    BOOL OnNotify(WPARAM wParam, const NMHDR* header) override;

private:
    struct SShutterControls {
        QCheckBox* box = nullptr;
        QLabel* active = nullptr;
    };
    // A slider's AOTF line: the model is null where the chaser's label names no line.
    struct SLineOf {
        CModelAotf* model = nullptr;
        LONG line = 0;
    };

    static bool IsChecked(const QCheckBox* box);
    void CreateControls();
    CWndAOTFFilterSettings* CreateExcitationPage(UINT id, const RECT& rect);
    void PutInFilterMode(CWndAOTFFilterSettings& page, EPath path);
    QPushButton* CreateTab(EPath path, const CString& caption, const RECT& rect);
    void CreateShutterControls(EPath path, CWndAOTFFilterSettings& page, int lineCount);
    void CreateBackgroundButton();
    void CreateLaserControlButton(CWndAOTFFilterSettings& page, int lineCount);
    RECT GetColumnRect(int column);
    void CreateSliders(EPath path, CModelAotf& model, CWndAOTFFilterSettings& page, int firstColumn,
                       bool unitOnLastLine);
    void CreateSlider(EPath path, CModelAotf& model, LONG line, int column, CWndAOTFFilterSettings& page,
                      bool lastWithUnit);
    SLineOf LineOf(EPath path, const CAOTFSlider& slider) const;
    SLineOf ChaserLineOf(const CAOTFSlider& slider) const;
    // The line's value in the value set the sliders show: the background intensity, or set max(s, 0).
    LONG CurrentValue(CModelAotf& model, LONG line, int setIndex) const;
    CCommand* MakeAotfCommand(CModelAotf& model, LONG line, LONG value, double percent, int setIndex) const;
    void EditAotfValue(CAOTFSlider& slider, CModelAotf& model, LONG line);
    void OnAotfChanged(LONG kind, LONG line);
    void OnFilterCommand(UINT id);
    void UpdateShutterButton(EPath path);
    void UpdateShutterButtons();
    // The background box follows whether ROI scan can be used; unchecked on the way, the sliders show
    // the normal intensities again.
    void EnableBackgroundButton();
    void SubscribeAotf(bool subscribe);

    int m_requiredWidth = kInitialWidth;
    int m_sequentialIndex = -1;
    bool m_ignoreAotfUpdates = false;
    bool m_hasTabs = false;
    bool m_hasVisibleGroup = false;
    COLORREF m_backgroundColor;
    std::array<std::vector<std::unique_ptr<CAOTFSlider>>, kPathCount> m_sliders;
    // The visible page at the front, the tab pages behind it in creation order.
    std::deque<CWndAOTFFilterSettings*> m_pages;
    std::array<QPushButton*, kPathCount> m_tabs{};
    std::array<SShutterControls, kPathCount> m_shutters{};
    QCheckBox* m_backgroundButton = nullptr;
    QPushButton* m_laserControlButton = nullptr;
    // The open laser control dialog; null when closed or when the windows have gone.
    QPointer<QWidget> m_laserFrame;
    QPointer<QWidget> m_laserPanel;
};
