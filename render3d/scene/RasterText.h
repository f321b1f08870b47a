#pragma once
// A string drawn at a point of the scene with bitmap display lists, one list per glyph of a glyph set
// that grows with the texts, and the process-wide cache that shares one such set per font size and
// OpenGL context among every frame that labels something.

#include <QFont>
#include <QRect>
#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class QOpenGLContext;

class C3DRasterText {
public:
    // Where the text lies from its point, window y upwards: 0 below right, 1 below left, 2 above right,
    // 3 above left, 4 centred.
    enum Anchor : int32_t { kBelowRight = 0, kBelowLeft = 1, kAboveRight = 2, kAboveLeft = 3, kCentred = 4 };

    C3DRasterText(const std::wstring& faceName, int32_t fontSize, const std::wstring& glyphSet);
    virtual ~C3DRasterText();
    C3DRasterText(const C3DRasterText&) = delete;
    C3DRasterText& operator=(const C3DRasterText&) = delete;

    // The font's height in pixels.
    void CreateFont(const std::wstring& faceName, int32_t size);
    void SetGlyphSet(const std::wstring& glyphs);
    // False for an empty text, which keeps the previous one; characters the set lacks are appended to it
    // and the lists rebuilt at the next Draw.
    bool SetText(const std::wstring& text);
    // The lists of the glyph set in the current context, unless they are built already.
    void BuildLists();
    // In its colour at its raster position; nothing where PlaceAt found no room for it.
    virtual void Draw();
    // Pixels its glyphs cover side by side as Draw puts them; -1 without a current OpenGL context.
    int32_t GetTextWidth();
    void SetAnchorFromDirection(const float from[2], const float to[2]);
    // Moves the window point by the anchor's offset, makes the result the raster position (in object
    // coordinates, through the current matrices) and gives the moved point, inside the view's room for
    // texts. A text that the room is too small to hold whole, or that would run into one drawn before it
    // in the picture, is not drawn.
    void PlaceAt(int32_t windowXY[2], const float windowPoint[3]);
    // Pixels between a text and the edge of the view it is drawn in.
    static constexpr int32_t kEdgeMargin = 2;
    // Where in the view the texts lie: its area less the margin at every edge.
    static QRect TextRoom(const QRect& view);

    void SetAnchor(int32_t anchor) { m_anchor = anchor; }
    int32_t GetAnchor() const { return m_anchor; }
    void SetColor(float red, float green, float blue, float alpha) { m_color = {red, green, blue, alpha}; }
    void SetRasterPosition(float x, float y, float z) { m_rasterPosition = {x, y, z}; }
    const std::array<float, 3>& GetRasterPosition() const { return m_rasterPosition; }
    const std::wstring& GetText() const { return m_text; }
    const std::wstring& GetGlyphSet() const { return m_glyphs; }
    const std::vector<int32_t>& GetGlyphIndices() const { return m_glyphIndex; }
    int32_t GetFontSize() const { return m_fontSize; }
    bool AreListsBuilt() const { return m_listsBuilt; }
    // The context the lists were built in; null before the first Draw.
    QOpenGLContext* GetBuildContext() const { return m_buildContext; }
    // The text's height in pixels as the font gives it.
    int32_t GetTextHeight() const;

private:
    void DeleteLists();
    void BuildGlyph(uint32_t list, wchar_t glyph) const;

    std::wstring m_text;
    std::wstring m_glyphs;
    QFont m_font;
    int32_t m_anchor = kCentred;
    bool m_listsBuilt = false;
    QOpenGLContext* m_buildContext = nullptr;
    std::vector<int32_t> m_glyphIndex;
    uint32_t m_listBase = 0;
    // How many lists m_listBase names: the glyph count when they were generated.
    int32_t m_listCount = 0;
    std::array<float, 3> m_rasterPosition{0.0f, 0.0f, 0.0f};
    // Where PlaceAt put the glyphs, window y upwards, empty where it found no room for them; none before
    // it placed the text.
    std::optional<QRect> m_placed;
    std::array<float, 4> m_color{1.0f, 1.0f, 1.0f, 1.0f};
    int32_t m_fontSize = 0;
    int32_t m_textWidth = 0;
};

// The texts drawn into the current picture, each where its glyphs lie in the window, y upwards, for the
// check of texts a person cannot read whole. One record a thread: a picture is drawn on one.
class C3DDrawnTexts {
public:
    struct SText {
        std::wstring text;
        QRect place;
    };
    // For a picture about to be drawn.
    static void Forget();
    static void Add(const std::wstring& text, const QRect& place);
    static const std::vector<SText>& Get();
};

class C3DRasterTextCache {
public:
    static C3DRasterTextCache& GetInstance();
    // The image pane calls it when its context goes, since the lists die with it.
    static void DestroyInstance();

    ~C3DRasterTextCache();

    // The first text of the size whose lists were built in the context or are not built yet; a new one
    // when none is. Null for sizes below 3 or without a context.
    C3DRasterText* GetText(int32_t fontSize, QOpenGLContext* context);
    size_t GetCount() const { return m_texts.size(); }

private:
    C3DRasterTextCache() = default;

    std::vector<std::unique_ptr<C3DRasterText>> m_texts;
};
