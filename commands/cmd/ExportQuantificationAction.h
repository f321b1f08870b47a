#pragma once
// The export button of the quantification: asks for a text file, proposing "quantification_NN.txt"
// with a counter the process shares, and adds the export command for the chosen file.

#include "commands/cmd/GuiActionSupport.h"
#include "commands/cmd/QuantificationCommands.h"
#include "commands/core/GuiAction.h"

class CGUIActionExportQuantification : public CGUIAAction, public CGUIActionSupport {
public:
    CGUIActionExportQuantification();
    ~CGUIActionExportQuantification() override;

    // What the export command answers: while the active window's quantification has data.
    bool IsChecked(const NMHDR* context) override;
    bool IsEnabled(const NMHDR* context) override;
    bool FillCommands(CCommands* commands, UINT id, const NMHDR* context) override;

    const CString& GetLastExportPath() const { return m_sLastExportPath; }
    // The name the next dialog proposes; the counter runs from 0 to 99 and starts again.
    static CString ProposedFileName();

private:
    CString m_sLastExportPath;
    CCmdExportQuantification* m_pCommand;
};
