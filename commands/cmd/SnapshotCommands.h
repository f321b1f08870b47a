#pragma once
// The commands that keep what the active image window shows: as new images of its experiment (the
// images of the current pane as they are, or a picture of the current pane or of all panes), or as a
// picture pasted into the current annotation page.

#include "commands/core/Command.h"

#include <memory>

class CModelImageViewer;
class CPrintItem;

// What every one of them shares: executable whenever asked; without an active image window it does
// nothing.
class CCmdRememberBase : public CCommand {
public:
    bool CanExecute(const NMHDR*) override { return true; }
    void Execute(bool mode) override;

protected:
    explicit CCmdRememberBase(const wchar_t* description);
    // False when the picture could not be taken from the screen.
    virtual bool Remember(CModelImageViewer& viewer) = 0;
};

class CCmdRememberActivePaneImage : public CCmdRememberBase {
public:
    CCmdRememberActivePaneImage() : CCmdRememberBase(L"CCmdRememberActivePaneImage") {}
    CCommand* Clone() override { return new CCmdRememberActivePaneImage(); }

protected:
    bool Remember(CModelImageViewer& viewer) override;
};

class CCmdRememberViewerSnapShot : public CCmdRememberBase {
public:
    CCmdRememberViewerSnapShot() : CCmdRememberBase(L"CCmdRememberViewerSnapShot") {}
    CCommand* Clone() override { return new CCmdRememberViewerSnapShot(); }

protected:
    bool Remember(CModelImageViewer& viewer) override;
};

class CCmdRememberActivePaneSnapShot : public CCmdRememberBase {
public:
    CCmdRememberActivePaneSnapShot() : CCmdRememberBase(L"CCmdRememberActivePaneSnapShot") {}
    CCommand* Clone() override { return new CCmdRememberActivePaneSnapShot(); }

protected:
    bool Remember(CModelImageViewer& viewer) override;
};

// Pastes a picture of the image window last in front (the sheet in front leaves it the source) into the
// current annotation page, and brings the page in front. Not while the application is busy, nor without
// such an image window showing an image or an annotation page.
class CCmdSnapBase : public CCommand {
public:
    bool CanExecute(const NMHDR* context) override;
    void Execute(bool mode) override;

protected:
    explicit CCmdSnapBase(const wchar_t* description);
    static CModelImageViewer* SnapSource();
    // Whether the window has what this command pastes: by default, an image shown.
    virtual bool HasPicture(CModelImageViewer& viewer);
    // Null when there is nothing to paste.
    virtual std::unique_ptr<CPrintItem> CreatePrintItem(CModelImageViewer& viewer) = 0;
};

// All panes.
class CCmdSnap : public CCmdSnapBase {
public:
    CCmdSnap() : CCmdSnapBase(L"CCmdSnap") {}
    CCommand* Clone() override { return new CCmdSnap(); }

protected:
    std::unique_ptr<CPrintItem> CreatePrintItem(CModelImageViewer& viewer) override;
};

class CCmdSnapActivePane : public CCmdSnapBase {
public:
    CCmdSnapActivePane() : CCmdSnapBase(L"CCmdSnapActivePane") {}
    CCommand* Clone() override { return new CCmdSnapActivePane(); }

protected:
    std::unique_ptr<CPrintItem> CreatePrintItem(CModelImageViewer& viewer) override;
};
