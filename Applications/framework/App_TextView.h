#pragma once
// The page of a wizard step: a header with the step's number and description, the step's forms stacked
// on the left by a page layout, hint bubbles beside the windows the step describes and, when the step
// asks for it, the preview window to the right of the forms. It follows four parameters of the
// wizard's subject: the current page, the description map, the numbered step and the list of steps.

#include "Applications/framework/App_PageWnd.h"
#include "Applications/framework/App_Validator_Wizard.h"
#include "foundation/LObserver.h"

#include <QFont>
#include <QList>
#include <QPair>
#include <QRect>
#include <QString>
#include <QWidget>

#include <limits>
#include <memory>
#include <vector>

class CApp_PreViewManager;

class CApp_TextView : public QWidget, public CLObserver {
public:
    enum EHeaderMode { eNoHeader = 0, eDescription = 1, eStepAndDescription = 2 };
    static constexpr UINT kPreviewWindowId = 1;
    static constexpr UINT kLayoutPreviewCommand = 100;
    static constexpr UINT kHeaderBitmap = 1169;
    static constexpr UINT kHintBitmap = 978;
    static constexpr COLORREF kTextColor = 0x646464;

    explicit CApp_TextView(int32_t headerMode);
    ~CApp_TextView() override;

    void SetParameterIds(uint32_t currentPage, uint32_t descriptions, uint32_t numberedStep, uint32_t steps);
    // The window in the rectangle, a child of the parent with the id; its layout then starts below the
    // header.
    bool Create(QWidget* parent, const RECT& rect, UINT id);

    CApp_PageLayout& GetLayout() { return *m_layout; }
    // The preview ends at the bottom given in the view's coordinates where that lies above its own.
    void SetPreviewBottom(int32_t bottom);
    CApp_PreViewManager* GetPreviewManager() const { return m_previewManager.get(); }
    int32_t GetHeaderMode() const { return m_headerMode; }
    int32_t GetStepNumber() const { return m_stepNumber; }
    int32_t GetStepCount() const { return int32_t(m_steps.size()); }
    const CString& GetDescriptionText() const { return m_description.text; }
    bool IsPreviewShown() const { return m_previewShown; }
    // The header and the hint bubbles of the last painting; no header in the mode without one.
    const QRect& GetDrawnHeader() const { return m_drawnHeader; }
    const std::vector<QRect>& GetDrawnHints() const { return m_drawnHints; }
    // Where the hint bubbles of the step shown lie, as the next painting puts them.
    std::vector<QRect> HintBubbles() const;
    // How far the step's description, wrapped within the column of forms, lowers them below the header
    // of one line.
    int GetHeaderExtra() const { return m_headerExtra; }

    void OnUpdate(const std::vector<uint32_t>& changedIds) override;

protected:
    bool event(QEvent* event) override;
    // The windows the step's hints lie beside: a page's forms come into sight after the step changed,
    // as the page container turns to the step's page, and the hints beside them with them.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void Refresh(const std::vector<uint32_t>& changedIds);
    void LayoutPreview();
    int HeaderHeight(const QFontMetrics& metrics) const;
    static int UnwrappedHeaderHeight(const QFontMetrics& metrics);
    static QFont HeaderFont();
    bool FormsLaidOut() const;
    // The right edge of the header's texts: that of the forms once they are laid out, else the view's.
    int TextsRight() const;
    // The step's number and the lines of its description, each where it is painted.
    QList<QPair<QString, QRect>> HeaderTexts(const QFontMetrics& metrics) const;
    struct SHintPlace {
        QRect bubble;
        QRect text;
        QString words;
    };
    // Each hint beside the window it describes, its text wrapped within the room up to the view's right
    // edge and its bubble only as wide and as tall as the text and its picture need: the page brought in
    // front covers no more of the document windows beside it than it must to show the hints whole.
    std::vector<SHintPlace> HintPlaces() const;
    static QFont HintFont();
    // The left edge of the preview and of the hints: beside the column of forms.
    int32_t PreviewX() const;
    // Where the hints now lie elsewhere than the last painting put them: painted anew, and a layout request
    // tells a window shaped to them.
    void FollowHintWindows();
    // Moves the windows of the layout down or up as far as the header's height has changed.
    void FitFormsBelowHeader();

    static constexpr int kLayoutMargin = 10;
    static constexpr int kTextsLeft = 70;
    static constexpr int kTextsTop = 5;
    // A hint's bubble is at least as tall as its picture with the margins around it.
    static constexpr int kHintLeast = 40;

    int32_t m_headerMode;
    int m_headerExtra = 0;
    int32_t m_previewX = 300;
    int32_t m_previewY = 0;
    int32_t m_previewBottom = std::numeric_limits<int32_t>::max();
    bool m_previewShown = false;
    std::unique_ptr<CApp_PageLayout> m_layout;
    std::unique_ptr<CApp_PreViewManager> m_previewManager;
    uint32_t m_currentPageId = 0;
    uint32_t m_descriptionsId = 0;
    uint32_t m_numberedStepId = 0;
    uint32_t m_stepsId = 0;
    CApp_Wiz_UI_DescriptionMap m_descriptions;
    uint32_t m_currentPage = 0;
    uint32_t m_numberedStep = 0;
    int32_t m_stepNumber = 0;
    CApp_Wiz_UI_DescriptionMap::SDescription m_description;
    std::vector<uint32_t> m_steps;
    QRect m_drawnHeader;
    std::vector<QRect> m_drawnHints;
};
