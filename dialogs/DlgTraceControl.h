#pragma once
// Switches the tracing of six parts of the program on or off. The dialog only edits its six flags:
// each click stores the new state at once, so a caller that wants Cancel to discard the clicks looks
// at the end code.

#include "dialogs/DialogWindow.h"

#include <array>

class CDlgTraceControl : public CDialogWindow {
public:
    static constexpr UINT kId = 389;
    static constexpr UINT kItemCommandLogic = 1055, kItemUserInterface = 1056, kItemApplicationLogic = 1057,
                          kItemScanner = 1287, kItem3D = 1335, kItemMemoryManager = 1337;

    explicit CDlgTraceControl(QWidget* parent = nullptr);

    bool commandLogic = false;
    bool userInterface = false;
    bool applicationLogic = false;
    bool scanner = false;
    bool display3D = false;
    bool memoryManager = false;

protected:
    void OnInitDialog() override;

private:
    struct SSwitch {
        UINT id;
        const char* text;
        bool CDlgTraceControl::*flag;
    };
    // Top to bottom as the dialog shows them.
    static const std::array<SSwitch, 6> kSwitches;
};
