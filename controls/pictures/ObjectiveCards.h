#pragma once
// The objective dialog's nosepiece: the table window draws the nosepiece body, and one card per
// position shows its objective with type, aperture, immersion, magnification and colour ring. Cards
// report clicks, selection and deselection to the dialog.

#include "controls/pictures/BufferedPicture.h"
#include "foundation/gui/WindowMessage.h"

#include <string>

class CLObjectiveTable : public CLBufferedPicture {
public:
    explicit CLObjectiveTable(QWidget* parent = nullptr);

    bool Create(int32_t left, int32_t top, int32_t right, int32_t bottom, QWidget* parent, UINT id,
                COLORREF colour);
    void Draw(CDC& dc) override;

private:
    COLORREF m_colour;
};

class CLObjectiv : public CLBufferedPicture {
public:
    static constexpr UINT kDoubleClicked = 1104;
    static constexpr UINT kRightClicked = 1105;
    static constexpr UINT kClicked = 1106;
    static constexpr UINT kSelected = 1107;
    static constexpr UINT kDeselected = 1108;

    explicit CLObjectiv(QWidget* parent = nullptr);

    bool Create(int32_t left, int32_t top, int32_t right, int32_t bottom, QWidget* parent, UINT positionId,
                COLORREF background);

    void SetColorCode(COLORREF colour) { m_colorCode = colour; }
    void SetTypeText(const std::wstring& text) { m_typeText = text; }
    void SetMagnification(float value) { m_magnification = value; }
    void SetNumericalAperture(float value) { m_aperture = value; }
    void SetImmersionText(const std::wstring& text) { m_immersionText = text; }
    void SetSelected(bool selected) { m_selected = selected; }
    bool IsSelected() const { return m_selected; }
    UINT GetPositionId() const { return m_positionId; }
    void Select(bool notify);

    static std::wstring FormatAperture(float value);
    static std::wstring FormatMagnification(float value);
    // Cuts the text until it fits the width in the context's font, ending a cut text with "..".
    static std::wstring FitText(const CDC& dc, std::wstring text, int32_t width);

    void Draw(CDC& dc) override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void Notify(UINT code, WPARAM wParam);
    void DrawOutline(CDC& dc, const RECT& c) const;
    void DrawShading(CDC& dc, const RECT& c) const;
    void DrawTexts(CDC& dc, const RECT& c) const;

    COLORREF m_background = 0;
    COLORREF m_colorCode = RGB(255, 255, 255);
    std::wstring m_typeText;
    LogFont m_smallFont;
    LogFont m_largeFont;
    LogFont m_mediumFont;
    float m_magnification = 0;
    float m_aperture = 0;
    std::wstring m_immersionText;
    bool m_selected = false;
    UINT m_positionId = 0;
};
