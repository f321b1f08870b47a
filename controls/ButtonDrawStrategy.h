#pragma once
// The painters of the owner-drawn button: everything visible on a button (colours, texts and their
// anchor, font, image, face style) and the eight looks, in a large and a small skin. The images are
// drawn with white as the transparent colour, greyed for a disabled button; a metafile is rendered once
// on light grey, scaled down by area averaging and kept.

#include "platform/dc/DC.h"

#include <QImage>
#include <QRect>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CLButton;

// The looks of a button; the hover bit is added while the mouse is over an enabled one.
enum ButtonLook : int32_t {
    LookNormal = 1,
    LookChecked = 2,
    LookPressed = 4,
    LookNormalDotted = 16,
    LookCheckedDotted = 32,
    LookPressedDotted = 64,
    LookHoverBit = 0x100,
    LookNormalHover = 257,
    LookCheckedHover = 258,
};

// What a button shows besides its texts.
enum ButtonImageKind : int32_t { ImageBitmap = 0, ImageMetafile = 1, ImageBitmapPair = 5, ImageNone = 3 };

class CLButtonDrawStrategy {
public:
    explicit CLButtonDrawStrategy(CLButton* owner);
    virtual ~CLButtonDrawStrategy();
    CLButtonDrawStrategy(const CLButtonDrawStrategy&) = delete;
    CLButtonDrawStrategy& operator=(const CLButtonDrawStrategy&) = delete;

    // Draws the look; an unknown look draws nothing, the hover looks of a disabled button the normal one.
    void Draw(CDC& dc, int32_t look);

    void SetDrawingRect(const RECT& rect);
    RECT GetDrawingRect() const { return m_rect; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }
    void SetImageKind(int32_t kind) { m_imageKind = kind; }
    // 0 rounded face, 1 flat bevelled face, others paint nothing.
    void SetFilled(int32_t faceStyle) { m_faceStyle = faceStyle; }
    // The sunken looks (checked and pressed) take the face of the platform style's checked tool button
    // in place of their own, so that a latch that tells of something running is plain to see.
    void SetCheckedFaceOfStyle(bool on) { m_checkedFaceOfStyle = on; }
    void SetFillColor(COLORREF color) { m_faceColor = color; }
    void SetHoverColor(COLORREF color) { m_hoverColor = color; }
    void SetPressedColor(COLORREF color) { m_pressedColor = color; }
    void SetShadowColor(COLORREF color) { m_shadowColor = color; }
    void SetBorderColor(COLORREF color) { m_surroundColor = color; }
    void SetDarkAccentColor(COLORREF color) { m_darkAccentColor = color; }
    void SetLightAccentColor(COLORREF color) { m_lightAccentColor = color; }
    // The font (not owned) measures the texts always and writes them only with the use flag 1.
    void SetFont(const LogFont* font, int32_t use) {
        m_font = font;
        m_useFont = use;
    }
    void SetText(const std::wstring& text) { m_text = text; }
    void SetSubText(const std::wstring& text) { m_subText = text; }
    // Anchor 0…5: where the texts go.
    void SetTextFormat(int32_t anchor) { m_anchor = anchor; }
    void SetTextColor(COLORREF color) { m_textColor = color; }
    void SetSubTextColor(COLORREF color) { m_subTextColor = color; }
    void SetBitmap(const QImage& bitmap, const RECT& rect);
    // Discards the rendering of the previous metafile.
    void SetMetafile(std::unique_ptr<CEnhMetaFile> metafile, const RECT& rect);
    void SetBitmapPair(const QImage& up, const QImage& down, const RECT& rect);

    bool HasMetafileRendering() const { return !m_metafileRendering.isNull(); }

    // The image in the image rectangle moved 2 pixels right and down, on the background colour;
    // variant 1 shows the up bitmap, 2 the down one.
    void DrawImage(CDC& dc, COLORREF background, int variant);

    // A black 24-bit image (rows padded to 4 bytes) and its bits; null for an empty size.
    static QImage CreateDib24(int32_t width, int32_t height, uint8_t** bits);
    // Area-average scaling of 24-bit pixel rows; a larger target shows the source scaled up.
    static void ResampleDib24(int32_t sourceWidth, int32_t sourceHeight, int32_t targetWidth,
                              int32_t targetHeight, const uint8_t* source, uint8_t* target);

protected:
    enum class Relief { Raised, Sunken };
    // What one look shows: the rounded face's colour, the relief, which string in which colour placed by
    // which rule, and the image variant.
    struct LookStyle {
        COLORREF roundedFace;
        Relief relief;
        bool secondString;
        COLORREF textColor;
        bool secondRule;
        int imageVariant;
    };

    virtual void DrawNormal(CDC& dc) = 0;
    virtual void DrawNormalHover(CDC& dc) = 0;
    virtual void DrawChecked(CDC& dc) = 0;
    virtual void DrawCheckedHover(CDC& dc) = 0;
    virtual void DrawPressed(CDC& dc) = 0;
    virtual void DrawNormalDotted(CDC& dc) = 0;
    virtual void DrawCheckedDotted(CDC& dc) = 0;
    virtual void DrawPressedDotted(CDC& dc) = 0;

    LookStyle NormalLook() const;
    LookStyle NormalHoverLook() const;
    LookStyle CheckedLook() const;
    // The second text in the given colour by the given rule.
    LookStyle CheckedHoverLook(COLORREF color, bool secondRule) const;
    LookStyle PressedLook() const;
    COLORREF TextColor() const { return m_textColor; }
    COLORREF SubTextColor() const { return m_subTextColor; }

    // The face of the face style (a flat face of bevel width when asked for, else the rounded one),
    // the text and the image.
    void DrawLook(CDC& dc, const LookStyle& style, int32_t bevelWidth, bool roundedWhenFlat = false);
    // The look, then a dotted frame inset from the top and sides and from the bottom.
    void DrawWithDottedFrame(CDC& dc, const std::function<void()>& drawLook, int32_t inset,
                             int32_t bottomInset);

private:
    void MeasureTexts(CDC& dc);
    POINT GetTextPosition(bool mainRule) const;
    UINT GetTextAlign() const;
    // Where a text of the extent written at the point lies, by the text alignment.
    QRect TextPlace(POINT at, SIZE extent) const;
    // A line of a text and the point it is written at by the text alignment, with the place it takes.
    struct TextLine {
        std::wstring text;
        POINT at;
        QRect place;
    };
    // The text's words on as few lines as keep each within the button, written from the anchor point in the
    // font selected, a word too wide for it on a line of its own.
    std::vector<std::wstring> WordLines(CDC& dc, POINT at, const std::wstring& text) const;
    // The lines stacked from the anchor point, in the font selected, top to bottom.
    std::vector<TextLine> LaidOut(CDC& dc, POINT at, const std::vector<std::wstring>& lines) const;
    // Whether each line lies within the button and off its picture.
    bool StandsClear(const std::vector<TextLine>& lines, const QRect& picture) const;
    // Writes the text and tells the cut-text check where each of its lines went; the picture's place (empty
    // without one) is what its lines keep off.
    void WriteText(CDC& dc, const std::wstring& text, COLORREF color, bool mainRule, const QRect& picture);
    // The bitmap the look of the image variant shows, where its picture goes, and whether it shows one.
    const QImage& ShownBitmap(int variant) const;
    RECT ImageTarget() const;
    bool ShowsImage(int variant) const;
    // The whole drawing rectangle in the surround colour, under a face that leaves its corners.
    void FillSurround(CDC& dc);
    void DrawRoundedFace(CDC& dc, COLORREF face, Relief relief);
    void DrawFlatFace(CDC& dc, Relief relief, int32_t bevelWidth);
    void DrawCheckedFaceOfStyle(CDC& dc);

    void DrawTransparentBitmap(COLORREF background, CDC& dc, const QImage& bitmap, const RECT& rect);
    void DrawDisabledBitmap(COLORREF background, CDC& dc, const QImage& bitmap, const RECT& rect);
    void DrawMetafile(CDC& dc, const CEnhMetaFile& metafile, const RECT& rect);
    void DrawDisabledMetafile(CDC& dc, const CEnhMetaFile& metafile, const RECT& rect);
    // The grey rendering of a black-and-white block: background where it is white, grey elsewhere.
    static void DrawGreyed(CDC& dc, const QImage& block, const RECT& rect, COLORREF background,
                           COLORREF grey);

    CLButton* m_owner;
    RECT m_rect{0, 0, 0, 0};
    bool m_enabled = true;
    COLORREF m_subTextColor = 0;
    COLORREF m_textColor = 0;
    std::wstring m_subText;
    std::wstring m_text;
    int32_t m_imageKind = ImageNone;
    int32_t m_faceStyle = 0;
    bool m_checkedFaceOfStyle = false;
    std::unique_ptr<CEnhMetaFile> m_metafile;
    QImage m_upBitmap;
    QImage m_downBitmap;
    RECT m_imageRect{0, 0, 0, 0};
    int32_t m_anchor = 0;
    const LogFont* m_font = nullptr;
    int32_t m_useFont = 0;
    QImage m_metafileSource;
    QImage m_metafileRendering;
    COLORREF m_faceColor;
    COLORREF m_hoverColor = RGB(211, 180, 180);
    COLORREF m_darkAccentColor = RGB(108, 9, 9);
    COLORREF m_pressedColor = RGB(184, 131, 131);
    COLORREF m_shadowColor;
    COLORREF m_lightAccentColor = RGB(188, 182, 169);
    COLORREF m_surroundColor;
    SIZE m_textExtent{0, 0};
    SIZE m_subTextExtent{0, 0};
};

// The skin of the 98 × 98 buttons: a 2-pixel flat bevel, its normal look always rounded.
class CLButtonLarge : public CLButtonDrawStrategy {
public:
    using CLButtonDrawStrategy::CLButtonDrawStrategy;

protected:
    void DrawNormal(CDC& dc) override;
    void DrawNormalHover(CDC& dc) override;
    void DrawChecked(CDC& dc) override;
    void DrawCheckedHover(CDC& dc) override;
    void DrawPressed(CDC& dc) override;
    void DrawNormalDotted(CDC& dc) override;
    void DrawCheckedDotted(CDC& dc) override;
    void DrawPressedDotted(CDC& dc) override;
};

// The skin of the 48 × 48 buttons: a 1-pixel flat bevel.
class CLButtonSmall : public CLButtonDrawStrategy {
public:
    using CLButtonDrawStrategy::CLButtonDrawStrategy;

protected:
    void DrawNormal(CDC& dc) override;
    void DrawNormalHover(CDC& dc) override;
    void DrawChecked(CDC& dc) override;
    void DrawCheckedHover(CDC& dc) override;
    void DrawPressed(CDC& dc) override;
    void DrawNormalDotted(CDC& dc) override;
    void DrawCheckedDotted(CDC& dc) override;
    void DrawPressedDotted(CDC& dc) override;
};
