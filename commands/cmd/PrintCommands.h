#pragma once
// The commands that print what the active image window shows, all of its panes or the current one,
// through the application's printer.

#include "commands/core/Command.h"

#include <memory>

class CModelImageViewer;
class CPrintItem;

// The application has a printer to print with.
bool IsPrintAvailable();

// Not while the application is busy, nor without an active image window. Without a printer known to
// the system the operator is told so and nothing is printed.
class CCmdPrintBase : public CCommand {
public:
    bool CanExecute(const NMHDR* context) override;
    void Execute(bool mode) override;

protected:
    explicit CCmdPrintBase(const wchar_t* description);
    // Null when there is nothing to print.
    virtual std::unique_ptr<CPrintItem> CreatePrintItem(CModelImageViewer& viewer) = 0;
};

// All panes; not while the window plays its panes as a movie.
class CCmdPrint : public CCmdPrintBase {
public:
    CCmdPrint() : CCmdPrintBase(L"CCmdPrint") {}
    CCommand* Clone() override { return new CCmdPrint(); }
    bool CanExecute(const NMHDR* context) override;

protected:
    std::unique_ptr<CPrintItem> CreatePrintItem(CModelImageViewer& viewer) override;
};

class CCmdPrintActivePane : public CCmdPrintBase {
public:
    CCmdPrintActivePane() : CCmdPrintBase(L"CCmdPrintActivePane") {}
    CCommand* Clone() override { return new CCmdPrintActivePane(); }

protected:
    std::unique_ptr<CPrintItem> CreatePrintItem(CModelImageViewer& viewer) override;
};
