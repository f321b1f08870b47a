#pragma once
// The commands that print what the active image window shows, all of its panes or the current one,
// or without an image window the current annotation page, through the application's printer.

#include "commands/core/Command.h"

#include <memory>

class CMirellPrintObject;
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
    // Whether there is a window to print; the printer is asked only then.
    virtual bool HasSomethingToPrint();
    // The print object of the active image window's print item, printed at the object's resolution;
    // null when there is nothing to print.
    virtual std::unique_ptr<CMirellPrintObject> CreatePrintObject();
    virtual std::unique_ptr<CPrintItem> CreatePrintItem(CModelImageViewer& viewer) = 0;
};

// All panes; not while the window plays its panes as a movie. Without an image window, the current
// annotation page.
class CCmdPrint : public CCmdPrintBase {
public:
    CCmdPrint() : CCmdPrintBase(L"CCmdPrint") {}
    CCommand* Clone() override { return new CCmdPrint(); }
    bool CanExecute(const NMHDR* context) override;

protected:
    bool HasSomethingToPrint() override;
    std::unique_ptr<CMirellPrintObject> CreatePrintObject() override;
    std::unique_ptr<CPrintItem> CreatePrintItem(CModelImageViewer& viewer) override;
};

class CCmdPrintActivePane : public CCmdPrintBase {
public:
    CCmdPrintActivePane() : CCmdPrintBase(L"CCmdPrintActivePane") {}
    CCommand* Clone() override { return new CCmdPrintActivePane(); }

protected:
    std::unique_ptr<CPrintItem> CreatePrintItem(CModelImageViewer& viewer) override;
};
