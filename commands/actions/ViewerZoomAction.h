#pragma once
// The display-zoom button: latched in, it opens the list of zoom steps beside itself; the chosen step
// comes back through the main frame's dispatcher as a notice whose code is the entry's id, and runs the
// zoom command for the active window. Letting the button out, or any other notice, closes the list.

#include "commands/core/GuiAction.h"

#include <memory>
#include <string>

class CLMenueControl;

class CGUIActionViewerZoom : public CGUIAAction {
public:
    // Entry ids are the first id plus the step plus 7, for the steps -7 to 9.
    static constexpr UINT kFirstEntry = 35800;
    static constexpr UINT kLastEntry = 35816;
    // The notice codes that name an entry.
    static constexpr UINT kLastEntryCode = 36097;
    static constexpr int32_t kSmallestStep = -7;
    static constexpr int32_t kLargestStep = 9;

    CGUIActionViewerZoom();
    ~CGUIActionViewerZoom() override;

    bool IsChecked(const NMHDR*) override { return false; }
    // An active window that shows an image and may be zoomed.
    bool IsEnabled(const NMHDR* context) override;
    bool FillCommands(CCommands* commands, UINT id, const NMHDR* context) override;

    // "7:1" down to "1:1" for -7 to -1, "Auto" for 0, "1:1" up to "1:9" for 1 to 9.
    static std::wstring StepText(int32_t step);
    // Null while the list is closed.
    const CLMenueControl* GetDropDown() const { return m_pDropDown.get(); }

private:
    // The list beside the sender button, the active window's step selected.
    void OpenDropDown(const NMHDR& context);
    void CloseDropDown();

    std::unique_ptr<CLMenueControl> m_pDropDown;
};
