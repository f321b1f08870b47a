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

protected:
    void paintEvent(QPaintEvent* event) override;

private:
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

// Its three buttons at the right end load, save and edit the templates of the knob assignment.
class CPanelBoxBar : public CPartsStatusBar {
public:
    static constexpr int kParts = 8;
    static constexpr UINT kLoadTemplateId = 2001, kEditTemplatesId = 2002, kSaveTemplateId = 2003;
    // The template menu numbers its items after this one, across both folders.
    static constexpr UINT kFirstTemplateItem = 35223;
    static constexpr UINT kTemplateNameDialogId = 432, kTemplateNameItem = 1127;
    static constexpr UINT kEditTemplatesDialogId = 603;

    explicit CPanelBoxBar(QWidget* parent = nullptr);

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
    static constexpr int GetButtonAreaWidth() { return 48; }
    // Eight parts of equal steps between the reserves; the step is an integer division and goes
    // negative on a bar narrower than the reserves, the parts still counted from the right edge.
    static std::vector<int> PartEdges(int left, int right);
    void SetPaneCount(int count) { m_paneCount = count; }
    int GetPaneCount() const { return m_paneCount; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int m_paneCount = 0;
    std::array<QToolButton*, 3> m_buttons{};
};
