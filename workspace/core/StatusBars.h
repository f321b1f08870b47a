#pragma once
// The two status bars along the main window's bottom edge: the main one with the program's parts and
// the panel-box bar that mirrors the knob panel. Both are divided into parts by their right edges.

#include "foundation/LSubscriber.h"
#include "platform/classlib/CString.h"
#include "platform/wintypes.h"

#include <QStatusBar>
#include <array>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

class QProgressBar;
class QTimer;
class QToolButton;

// A status bar whose parts end at given right edges; each part shows a text.
class CPartsStatusBar : public QStatusBar {
public:
    explicit CPartsStatusBar(QWidget* parent = nullptr);

    void SetParts(std::vector<int> rightEdges);
    const std::vector<int>& GetParts() const { return m_edges; }
    // A part that does not exist takes no text.
    void SetPartText(int part, const CString& text);
    CString GetPartText(int part) const;
    // The width a part needs to show the text whole inside its frame.
    int PartWidthFor(const CString& text) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    static constexpr int kTextMargin = 4;

    std::vector<int> m_edges;
    std::vector<CString> m_texts;
};

// The main status bar. Any part of the program publishes TM_GLO_Progress on the bus; an operation that
// lasts longer than 400 ms shows its progress in a bar inside the progress pane and its text in that
// pane, and its end writes "Ready" there.
class CEnhStatusBar : public CPartsStatusBar, public CLSubscriber {
public:
    // Milliseconds of a steady tick count.
    using Clock = std::function<uint64_t()>;
    static constexpr DWORD kFeatureProgress = 4;
    static constexpr uint64_t kProgressDelay = 400;
    // Texts longer than this are cut while the progress shows.
    static constexpr int kShortTextLength = 12;

    explicit CEnhStatusBar(QWidget* parent = nullptr, Clock clock = {});
    ~CEnhStatusBar() override;

    // Stores the features and panes and makes the progress control; false when that fails.
    bool Create(DWORD features, int progressPane, int secondPane);
    // Five parts ending 400, 350, 300, 200 and 20 pixels left of the right edge.
    static std::vector<int> PartEdges(int right);

    // A hidden child at (100, 2)-(300, 18) with the progress feature; false only when that fails.
    virtual bool CreateProgress();
    virtual void DestroyProgress();
    // From x 100 to the progress pane's right edge less 420, 2 pixels inside its height.
    virtual void PlaceProgress();
    // -1 hides the control; otherwise it shows the position of 0 to range.
    virtual void SetProgress(int32_t position, int32_t range);
    // While the progress shows, a long text is cut to its first 12 characters and "..".
    virtual void SetPaneTextEx(const CString& text, int pane);

    // The progress control follows the progress pane.
    void SetParts(std::vector<int> rightEdges);
    QProgressBar* GetProgressControl() const { return m_progress; }
    bool IsProgressShown() const { return m_progressShown; }

    void OnMessage(CLSubscriptive* message) override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct SProgressRecord {
        int32_t start = 0;
        int32_t end = 0;
        int32_t position = 0;
        CString text;
        bool done = false;
        bool pending = false;
        uint64_t startTime = 0;
    };

    void ShowProgress();

    Clock m_clock;
    DWORD m_features = 0;
    int m_progressPane = -1;
    int m_secondPane = -1;
    QProgressBar* m_progress = nullptr;
    bool m_progressShown = false;
    SProgressRecord m_record;
    std::recursive_mutex m_recordLock;
};

class CKnobHandlerFace;
class CPanelBoxInfoWnd;

// A frameless floating window over its owner that tells, once the event has been handled, that it lost
// the activation; a popup that closes then.
class CDeactivationPopup : public QWidget {
public:
    CDeactivationPopup(QWidget* owner, std::function<void()> onDeactivated);

protected:
    void changeEvent(QEvent* event) override;

private:
    std::function<void()> m_onDeactivated;
};

// The strip along the main window's bottom edge that mirrors the knob panel: a pane per knob with the
// name of the parameter it drives, which opens the knob's floating control on a click and its
// assignment and sensitivity menu on a right-click, and a notice when a knob turn was refused. Its three
// buttons at the right end load, save and edit the templates of the knob assignment.
class CPanelBoxBar : public CPartsStatusBar, public CLSubscriber {
public:
    static constexpr int kParts = 8;
    static constexpr UINT kLoadTemplateId = 2001, kEditTemplatesId = 2002, kSaveTemplateId = 2003;
    // The template menu numbers its items after this one, across both folders.
    static constexpr UINT kFirstTemplateItem = 35223;
    static constexpr UINT kTemplateNameDialogId = 432, kTemplateNameItem = 1127;
    static constexpr UINT kEditTemplatesDialogId = 603;
    // The knob menu numbers its handlers after 36700 and the entries of the knob's step table from 35800.
    static constexpr UINT kFirstHandlerItem = 36700, kFirstSensitivityItem = 35800;
    // The step dialog of an "others" entry: the steps in and out, the value per turn out, and under keys
    // of their own the table's value per step, step bounds and unit.
    static constexpr UINT kSelectivityDialogId = 977, kSelectivityStepsItem = 1233,
                          kSelectivityValueItem = 1290, kSelectivityFactorItem = 60001,
                          kSelectivityMaximumItem = 60002, kSelectivityMinimumItem = 60003,
                          kSelectivityUnitItem = 60004;
    // The knob control's view, and the notice of its frame that it lost activation.
    static constexpr UINT kKnobControlViewId = 35337, kKnobControlDeactivated = 35338;
    static constexpr QSize kKnobControlSize{110, 200};
    static constexpr int kNoticeTime = 2000;

    // Makes the view of a knob's floating control over the frame's client area, by the control kind
    // the handler describes; the panels register it. Null opens nothing.
    using KnobViewCreator =
        std::function<QWidget*(LONG controlKind, CKnobHandlerFace& handler, QWidget& frame)>;
    static void SetKnobViewCreator(KnobViewCreator creator);

    explicit CPanelBoxBar(QWidget* parent = nullptr);
    ~CPanelBoxBar() override;

    // False when a button cannot be made; the bar goes on without them.
    bool CreateButtons();
    QToolButton* GetButton(UINT id) const;
    // In client coordinates: 14 x 13, vertically centred, from the right edge.
    QRect GetButtonRect(UINT id) const;
    void RepositionButtons();

    // Makes the template file the knob assignment; nothing for an empty path or without a working event
    // manager. A file that cannot be loaded is told with the request for a new default template.
    static void LoadTemplate(const CString& path);
    // The templates of the program's folder, then the user's, as a menu below the load button.
    void OnLoadTemplate();
    // Asks for a name and writes the assignment into the user's folder, asking before it overwrites.
    void OnSaveTemplate();
    void OnEditTemplates();
    // The panel's picture on the left, the template buttons on the right.
    static constexpr int GetPictureAreaWidth() { return 90; }
    // The view of the panel's display, made by class name where the program has it.
    static constexpr QRect kPictureRect{QPoint(5, 2), QPoint(94, 19)};
    QWidget* GetPictureView() const { return m_picture; }
    static constexpr int GetButtonAreaWidth() { return 48; }
    // Eight parts of equal steps between the reserves; the step is an integer division and goes
    // negative on a bar narrower than the reserves, the parts still counted from the right edge.
    static std::vector<int> PartEdges(int left, int right);
    void SetPaneCount(int count) { m_paneCount = count; }
    int GetPaneCount() const { return m_paneCount; }

    // Pane p shows the name of the handler of knob p - 1, empty without one.
    void RefreshKnobPanes();
    // After a template was loaded: the panes and the panel box's own display.
    void RefreshKnobTexts();
    // The first of the pane count's parts that holds the point, or -1.
    int HitTestPane(QPoint point) const;
    int GetPressedPane() const { return m_pressedPane; }
    int GetHoveredPane() const { return m_hoveredPane; }

    // A knob's floating control at the point, in client coordinates: only for a knob with a handler
    // while knob handling is free.
    void OpenKnobControl(int pane, QPoint point);
    void CloseKnobControl();
    QWidget* GetKnobControlFrame() const { return m_knobFrame; }
    // Code 35338 from the knob-control view closes it; true for every notification.
    bool OnNotify(UINT id, UINT code);
    // The menu of the knob's handlers, with its sensitivities when the hardware has a panel box; the
    // choice goes to the part of the menu that owns its id.
    void ShowKnobMenu(int pane, QPoint point);

    // A notice of 380 x 100 for its display time; a further refusal only extends it, keeping the text.
    void ShowExecutionPrevented(LONG reason);
    void CloseInfoWindow();
    CPanelBoxInfoWnd* GetInfoWindow() const { return m_info; }

    void OnMessage(CLSubscriptive* message) override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QRect PaneRect(int pane) const;
    void ChooseHandler(int pane, const std::pair<CString, CKnobHandlerFace*>& choice);
    void ChooseSensitivity(LONG knob, LONG index);

    int m_paneCount = 0;
    std::array<QToolButton*, 3> m_buttons{};
    int m_pressedPane = -1;
    int m_hoveredPane = -1;
    QWidget* m_knobFrame = nullptr;
    QWidget* m_picture = nullptr;
    CPanelBoxInfoWnd* m_info = nullptr;
};

// The notice of a refused knob turn: a white rounded box with the reason, closed by its timer.
class CPanelBoxInfoWnd : public QWidget {
public:
    static constexpr QSize kSize{380, 100};

    CPanelBoxInfoWnd(CPanelBoxBar* owner, int displayTime, LONG reason);

    static CString ReasonText(LONG reason);
    const CString& GetText() const { return m_text; }
    // (Re)starts the display time.
    void StartTimer();
    QTimer* GetTimer() const { return m_timer; }
    // The display time is over: the bar closes the notice.
    void OnTimer();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CPanelBoxBar* m_owner;
    int m_displayTime;
    CString m_text;
    QTimer* m_timer;
};
