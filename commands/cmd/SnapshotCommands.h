#pragma once
// The commands that keep what the active image window shows as new images of its experiment: the
// images of the current pane as they are, or a picture of the current pane or of all panes.

#include "commands/core/Command.h"

class CModelImageViewer;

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
