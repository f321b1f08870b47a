#pragma once
// The base of every interactor of the image viewers: what turns a viewer window's mouse, key, scroll and
// region-command events into actions on what it shows. Every operation of the base does nothing and
// answers false (not handled), so a derived interactor overrides only the events it handles and the
// window falls back to its own handling (context menu, arrow cursor, default processing) for the rest.
// The window is passed as the viewer's widget, the client rectangle as the window fetched it just before.

#include "platform/classlib/CString.h"
#include "platform/wintypes.h"

#include <utility>

class QWidget;

class CInteractor {
public:
    explicit CInteractor(CString name) : m_csName(std::move(name)) {}
    CInteractor(const CInteractor&) = delete;
    CInteractor& operator=(const CInteractor&) = delete;
    virtual ~CInteractor() = default;

    virtual const CString& GetName() const { return m_csName; }

    virtual bool OnLButtonDown(QWidget*, const RECT&, UINT, POINT) { return false; }
    virtual bool OnLButtonDblClk(QWidget*, const RECT&, UINT, POINT) { return false; }
    // Also sent with key flags 0 and the cursor position when the window loses the mouse capture.
    virtual bool OnLButtonUp(QWidget*, const RECT&, UINT, POINT) { return false; }
    // False: the window shows its own context menu.
    virtual bool OnRButtonDown(QWidget*, const RECT&, UINT, POINT) { return false; }
    virtual bool OnRButtonUp(QWidget*, const RECT&, UINT, POINT) { return false; }
    // The window under the cursor, hit-test code, mouse message, cursor in client coordinates; false: the
    // window sets the arrow cursor.
    virtual bool OnSetCursor(QWidget*, const RECT&, UINT, UINT, POINT) { return false; }
    virtual bool OnMouseMove(QWidget*, const RECT&, UINT, POINT) { return false; }
    // The wheel delta is the signed 16-bit value passed as a 32-bit word.
    virtual bool OnMouseWheel(QWidget*, const RECT&, UINT, DWORD, POINT) { return false; }
    // Key code, repeat count, key flags; true: the window redraws its view.
    virtual bool OnKeyDown(QWidget*, const RECT&, UINT, UINT, UINT) { return false; }
    virtual bool OnKeyReserved(QWidget*, const RECT&, UINT, UINT, UINT) { return false; }
    virtual bool OnCopy() { return false; }
    virtual bool OnPaste() { return false; }
    // A region file the operator chose.
    virtual bool OnOpen(const CString&) { return false; }
    virtual bool OnSave(const CString&) { return false; }
    virtual bool CanCopy() { return false; }
    virtual bool CanPaste() { return false; }
    virtual bool CanOpen() { return false; }
    virtual bool CanSave() { return false; }
    // Size type, new width, new height.
    virtual bool OnSize(QWidget*, UINT, int, int) { return false; }
    // Every command the window receives, before its own routing.
    virtual bool OnCommand(QWidget*, const RECT&, WPARAM, LPARAM) { return false; }
    // Scroll code, position, scroll-bar widget.
    virtual void OnVScroll(QWidget*, UINT, UINT, QWidget*) {}
    virtual void OnHScroll(QWidget*, UINT, UINT, QWidget*) {}

private:
    CString m_csName;
};
