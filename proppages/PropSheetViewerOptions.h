#pragma once
// The modeless "Viewer Options" beside the image windows: eight sets of pages for the active image
// window (3-D, display, charts, projections, overlay, surface view, surface calculation, multicolor),
// offered as the window's display state allows. A burst of GUI updates refreshes the sheet once, 20 ms
// after the last; a set that has just become offered is chosen when it ranks above the first offered one.

#include "foundation/LSubscriber.h"
#include "proppages/PropSheetIconList.h"

#include <QTimer>
#include <array>

class CLButton;
class QCheckBox;

class CPropSheetViewerOptions : public CPropSheetIconList, public CLSubscriber {
public:
    static constexpr UINT kShowAllId = 4932, kRefreshTimerId = 18193;
    static constexpr int kRefreshDelayMs = 20;
    static constexpr UINT kOptionsNotice = 35319, kPreferencesNotice = 35320, kClosedCode = 35239;
    // The program buttons under the pages of the sheet in its mini frame, and the strip they stand in.
    static constexpr UINT kCloseButtonId = 35239, kDefButtonId = 35240;
    static constexpr int kButtonStripHeight = 62;
    static constexpr int32_t kSetCount = 12;
    // The sets' ids, as the list items carry them.
    static constexpr int32_t kSet3D = 2, kSetDisplay = 9, kSetCharts = 6, kSetProjections = 4,
                             kSetOverlay = 3, kSetSurfaceView = 1, kSetSurfaceCalculation = 5,
                             kSetMulticolor = 0;

    CPropSheetViewerOptions(QWidget* parent, bool preferences);
    ~CPropSheetViewerOptions() override;

    bool OnInitDialog() override;
    void Refresh() override;
    bool IsSetVisible(const CPropertyPageSet& set) override;
    // The rule of the set by its id, for the active image window and the application's state.
    static bool IsSetIdVisible(int32_t id, bool showAll);

    // "Close" 60 pixels left of the right edge and 62 above the bottom, closing the sheet as its close
    // box does; "Def." 193 pixels left of the right edge, disabled. False when the button cannot be made.
    bool CreateCloseButton();
    bool CreateDefButton();
    CLButton* GetCloseButton() const { return m_closeButton; }
    CLButton* GetDefButton() const { return m_defButton; }

    bool IsPreferences() const { return m_preferences; }
    bool IsShowAll() const { return m_showAll; }
    void OnShowAll();
    QCheckBox& GetShowAllBox() const { return *m_showAllBox; }
    bool IsRefreshPending() const { return m_refreshTimer.isActive(); }
    // Runs the pending refresh now, as the timer would.
    void FireRefreshTimer();
    int GetRefreshCount() const { return m_refreshCount; }

    void OnMessage(CLSubscriptive* message) override;

protected:
    // The owner hears that the sheet closes and hides or destroys it.
    void closeEvent(QCloseEvent* event) override;
    // The Close button's release closes the sheet.
    bool event(QEvent* event) override;
    // Show all stands under the icons.
    void OnIconListPlaced() override;

private:
    CLButton* CreateProgramButton(UINT id, int rightOffset, const wchar_t* text, bool enabled);

    bool m_preferences;
    bool m_showAll = false;
    std::array<bool, kSetCount> m_previousVisibility{};
    static constexpr std::array<uint16_t, kSetCount> kPriorities{3, 2, 1, 0, 2, 2, 1, 2, 2, 0, 3, 5};
    QCheckBox* m_showAllBox = nullptr;
    CLButton* m_closeButton = nullptr;
    CLButton* m_defButton = nullptr;
    QTimer m_refreshTimer;
    int m_refreshCount = 0;
};

// The sheet in the viewer options' mini frame and in the experiment overview's pane.
void RegisterViewerOptionsSheet();
