#pragma once
// The base of the program's dialogs: the look of the control panels (light texture, rounded framed
// content area, static controls transparent on the light colour), placement on the chosen monitor when
// the dialog opens, and the texts of its items from the dialog help file.

#include "controls/exchange/ExchangeWindows.h"
#include "foundation/gui/DisplayBuffer.h"
#include "platform/classlib/CString.h"
#include "workspace/core/DualMonitorPositioning.h"
#include "workspace/core/WindowBaseLook.h"

class CBaseDialog : public CLDialogEx, public CDualMonitorPositioning {
public:
    CBaseDialog(UINT templateId, QWidget* parent, DesktopSize desktop = {});
    // Drops the dialog help reader, so that the next lookup reads the file again.
    ~CBaseDialog() override;

    void SetDialogName(const CString& name) { m_dialogName = name; }
    const CString& GetDialogName() const { return m_dialogName; }
    // The item's text for this dialog's name; empty when the file has none.
    CString GetHelpText(const CString& itemId) const;
    // The client rectangle at initialisation less 10 on the left, top and right and 60 at the bottom.
    RECT GetInnerRect() const { return m_innerRect; }
    COLORREF GetLightBackgroundColor() const { return m_look.GetLightBackground(); }
    COLORREF GetFrameColor() const { return m_look.GetFrameLine(); }

    // The texture over the tile rectangle, the framed content area over the frame rectangle.
    void DrawBackgroundFrame(CDC& dc, const RECT& tileRect, const RECT& frameRect) const;
    void TileBackground(CDC& dc, const RECT& rect) const { m_look.TileBackground(dc, rect); }
    static void DrawBitmap(CDC& dc, const QImage& bitmap, int32_t x, int32_t y) {
        CWindowBaseLook::DrawBitmap(dc, bitmap, x, y);
    }

    // Statics take the light background, drawn transparently; other kinds keep the default colouring.
    virtual std::optional<COLORREF> OnCtlColor(QWidget& control, int kind);

protected:
    // Places the window, stores the inner rectangle, reads the colours, loads the texture, then runs the
    // exchange dialog's initialisation. Derived dialogs call it first.
    bool OnInitDialog() override;
    bool event(QEvent* event) override;

    RECT ClientRect() const;
    CDisplayBuffer& Buffer() { return m_buffer; }

private:
    void ColourControl(QObject* child);

    CWindowBaseLook m_look;
    CDisplayBuffer m_buffer;
    RECT m_innerRect{0, 0, 0, 0};
    CString m_dialogName;
};
