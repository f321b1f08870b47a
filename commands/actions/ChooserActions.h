#pragma once
// Buttons that offer a choice in a pop-up menu at the button: the scan mode of the next scan and the
// objective of the turret. The menu opens on the button's latch; the choice runs as a command.

#include "commands/core/GuiAction.h"

#include <string>
#include <vector>

class CGUIActionChooser : public CGUIAAction {
public:
    bool IsChecked(const NMHDR*) override { return false; }
    bool IsEnabled(const NMHDR*) override { return !Choices().empty(); }
    bool FillCommands(CCommands* commands, UINT id, const NMHDR* context) override;

protected:
    struct SChoice {
        std::wstring text;
        bool current = false;
    };
    virtual std::vector<SChoice> Choices() const = 0;
    // The choice's work, added to the commands or done at once; false when nothing is to run.
    virtual bool Choose(size_t index, CCommands& commands) = 0;
};

// The scan modes the scan settings offer; the chosen one becomes the scanner's.
class CGUIActionScanMode : public CGUIActionChooser {
public:
    static constexpr UINT kId = 35034;

protected:
    std::vector<SChoice> Choices() const override;
    bool Choose(size_t index, CCommands& commands) override;
};

// The turret's slots with their objectives; the operator's choice turns the turret, after the question
// the microscope model asks when the immersions differ.
class CGUIActionObjective : public CGUIActionChooser {
public:
    static constexpr UINT kId = 35006;

protected:
    std::vector<SChoice> Choices() const override;
    bool Choose(size_t index, CCommands& commands) override;
};
