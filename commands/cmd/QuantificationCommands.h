#pragma once
// The commands of the active image window's quantification view: its charts printed, pasted into the
// current annotation document, or its data exported as a text file.

#include "commands/cmd/PrintCommands.h"
#include "commands/cmd/SnapshotCommands.h"

// While the active window shows a quantification.
class CCmdPrintQuantification : public CCmdPrintBase {
public:
    CCmdPrintQuantification() : CCmdPrintBase(L"CCmdPrintQuantification") {}
    CCommand* Clone() override { return new CCmdPrintQuantification(); }
    bool CanExecute(const NMHDR* context) override;
    // Prints the charts, then refreshes the window.
    void Execute(bool mode) override;

protected:
    std::unique_ptr<CPrintItem> CreatePrintItem(CModelImageViewer& viewer) override;
};

// While the image window Snap pastes from shows a quantification.
class CCmdSnapQuantification : public CCmdSnapBase {
public:
    CCmdSnapQuantification() : CCmdSnapBase(L"CCmdSnapQuantification") {}
    CCommand* Clone() override { return new CCmdSnapQuantification(); }
    // Pastes the charts, then refreshes the window.
    void Execute(bool mode) override;

protected:
    bool HasPicture(CModelImageViewer& viewer) override;
    std::unique_ptr<CPrintItem> CreatePrintItem(CModelImageViewer& viewer) override;
};

// While the active window's quantification has data to write.
class CCmdExportQuantification : public CCommand {
public:
    explicit CCmdExportQuantification(const CString& path);
    CCommand* Clone() override { return new CCmdExportQuantification(m_path); }
    bool CanExecute(const NMHDR* context) override;
    void Execute(bool mode) override;
    const CString& GetPath() const { return m_path; }

private:
    CString m_path;
};
