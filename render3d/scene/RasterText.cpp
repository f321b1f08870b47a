#include "render3d/scene/RasterText.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <QFontMetrics>
#include <QImage>
#include <QOpenGLContext>
#include <QPainter>
#include <algorithm>

namespace {

constexpr wchar_t kMicro = L'\u00B5';
constexpr wchar_t kCacheGlyphs[] = L"0123456789IChNReselnxyztmkgK.,[] \u00B5s";

// The glyph drawn for a character: µ itself, every other one by its low 7 bits.
wchar_t DrawnCode(wchar_t glyph) {
    return glyph == kMicro ? kMicro : wchar_t(glyph & 0x7F);
}

// The width of a glyph's bitmap: its advance, or more where it reaches past it.
int CellWidth(const QFontMetrics& metrics, QChar code) {
    return std::max({metrics.horizontalAdvance(code), metrics.boundingRect(code).right() + 1, 1});
}

thread_local std::vector<C3DDrawnTexts::SText> drawnTexts;

C3DRasterTextCache*& Instance() {
    static C3DRasterTextCache* instance = nullptr;
    return instance;
}

} // namespace

C3DRasterText::C3DRasterText(const std::wstring& faceName, int32_t fontSize, const std::wstring& glyphSet) {
    CreateFont(faceName, fontSize);
    SetGlyphSet(glyphSet);
}

C3DRasterText::~C3DRasterText() {
    DeleteLists();
}

void C3DRasterText::DeleteLists() {
    if (m_listBase != 0 && QOpenGLContext::currentContext())
        glDeleteLists(m_listBase, m_listCount);
    m_listBase = 0;
}

void C3DRasterText::CreateFont(const std::wstring& faceName, int32_t size) {
    m_font = QFont(QString::fromStdWString(faceName));
    m_font.setPixelSize(std::max(size, 1));
    m_font.setWeight(QFont::Normal);
    // Bitmaps have no grey levels.
    m_font.setStyleStrategy(QFont::NoAntialias);
    m_fontSize = size;
}

void C3DRasterText::SetGlyphSet(const std::wstring& glyphs) {
    m_glyphs = glyphs;
    m_listsBuilt = false;
}

bool C3DRasterText::SetText(const std::wstring& text) {
    if (text.empty())
        return false;
    m_text = text;
    m_placed.reset();
    m_glyphIndex.assign(text.size(), -1);
    bool missing = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const size_t at = m_glyphs.find(text[i]);
        if (at == std::wstring::npos)
            missing = true;
        else
            m_glyphIndex[i] = int32_t(at);
    }
    if (!missing)
        return true;
    for (size_t i = 0; i < text.size(); ++i) {
        if (m_glyphIndex[i] >= 0)
            continue;
        // An earlier character of the same text may have added it.
        const size_t at = m_glyphs.find(text[i]);
        if (at != std::wstring::npos) {
            m_glyphIndex[i] = int32_t(at);
        } else {
            m_glyphIndex[i] = int32_t(m_glyphs.size());
            m_glyphs.push_back(text[i]);
        }
    }
    m_listsBuilt = false;
    return true;
}

void C3DRasterText::BuildGlyph(uint32_t list, wchar_t glyph) const {
    const QFontMetrics metrics(m_font);
    const QChar code(DrawnCode(glyph));
    const int advance = metrics.horizontalAdvance(code);
    const int width = CellWidth(metrics, code);
    const int height = std::max(metrics.ascent() + metrics.descent(), 1);
    QImage cell(width, height, QImage::Format_Grayscale8);
    cell.fill(0);
    {
        QPainter painter(&cell);
        painter.setFont(m_font);
        painter.setPen(Qt::white);
        painter.drawText(0, metrics.ascent(), QString(code));
    }
    // glBitmap takes rows from the bottom up, each a whole number of bytes, the highest bit leftmost.
    const int rowBytes = (width + 7) / 8;
    std::vector<GLubyte> bits(size_t(rowBytes * height), 0);
    for (int y = 0; y < height; ++y) {
        const uchar* row = cell.constScanLine(height - 1 - y);
        for (int x = 0; x < width; ++x)
            if (row[x] > 127)
                bits[size_t(y * rowBytes + x / 8)] |= GLubyte(0x80 >> (x % 8));
    }
    glNewList(list, GL_COMPILE);
    glBitmap(width, height, 0.0f, float(metrics.descent()), float(advance), 0.0f, bits.data());
    glEndList();
}

void C3DRasterText::BuildLists() {
    if (m_listsBuilt)
        return;
    DeleteLists();
    const int32_t count = int32_t(m_glyphs.size());
    m_listBase = count > 0 ? glGenLists(count) : 0;
    m_listCount = count;
    m_buildContext = QOpenGLContext::currentContext();
    if (m_buildContext && m_listBase != 0) {
        GLint alignment = 4;
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        for (int32_t i = 0; i < count; ++i)
            BuildGlyph(m_listBase + uint32_t(i), m_glyphs[size_t(i)]);
        glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    }
    // Also without a context: the lists then stay empty until the glyph set changes.
    m_listsBuilt = true;
}

void C3DRasterText::Draw() {
    if (m_placed && m_placed->isEmpty())
        return;
    BuildLists();
    glColor4fv(m_color.data());
    glRasterPos3fv(m_rasterPosition.data());
    if (m_listBase == 0)
        return;
    for (const int32_t index : m_glyphIndex)
        if (index >= 0)
            glCallList(m_listBase + uint32_t(index));
    if (m_placed)
        C3DDrawnTexts::Add(m_text, *m_placed);
}

int32_t C3DRasterText::GetTextWidth() {
    if (!QOpenGLContext::currentContext())
        return -1;
    // Each glyph moves the raster position on by its whole advance; the last one's bitmap may reach past it.
    const QFontMetrics metrics(m_font);
    int32_t width = 0;
    for (size_t i = 0; i < m_text.size(); ++i) {
        const QChar code(DrawnCode(m_text[i]));
        width += i + 1 < m_text.size() ? metrics.horizontalAdvance(code) : CellWidth(metrics, code);
    }
    m_textWidth = width;
    return m_textWidth;
}

int32_t C3DRasterText::GetTextHeight() const {
    return QFontMetrics(m_font).height();
}

void C3DRasterText::SetAnchorFromDirection(const float from[2], const float to[2]) {
    const int dx = int(to[0] - from[0]);
    const int dy = int(to[1] - from[1]);
    if (dx > 0 && dy > 0)
        m_anchor = kAboveRight;
    if (dx < 0 && dy > 0)
        m_anchor = kAboveLeft;
    if (dx > 0 && dy < 0)
        m_anchor = kBelowRight;
    if (dx < 0 && dy < 0)
        m_anchor = kBelowLeft;
    if (dy == 0)
        m_anchor = dx <= 0 ? kBelowLeft : kBelowRight;
    if (dx == 0)
        m_anchor = dy > 0 ? kAboveRight : kBelowRight;
}

void C3DRasterText::PlaceAt(int32_t windowXY[2], const float windowPoint[3]) {
    const int32_t width = GetTextWidth();
    const int32_t height = GetTextHeight() - 4;
    int32_t x = int32_t(windowPoint[0]);
    int32_t y = int32_t(windowPoint[1]);
    switch (m_anchor) {
    case kBelowRight:
        y -= height;
        break;
    case kBelowLeft:
        x -= width;
        y -= height;
        break;
    case kAboveLeft:
        x -= width;
        break;
    case kCentred:
        x += width / -2;
        y += height / -2;
        break;
    default:
        break;
    }
    GLdouble modelView[16], projection[16];
    GLint viewport[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, modelView);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    // A text reaching past the room the view leaves its texts moves back inside it, whole: the view would
    // cut it, a raster position outside the view draws none of it, and one on the view's edge reads as
    // running into it. One the room is too small for is left out, as is one that would run into a text
    // drawn before it, with not a pixel between them.
    const QFontMetrics metrics(m_font);
    const QRect room = TextRoom(QRect(viewport[0], viewport[1], viewport[2], viewport[3]));
    x = std::max(room.left(), std::min(x, room.right() + 1 - width));
    y = std::max(room.top() + metrics.descent(), std::min(y, room.bottom() + 1 - metrics.ascent()));
    const QRect glyphs(x, y - metrics.descent(), width, metrics.ascent() + metrics.descent());
    const std::vector<C3DDrawnTexts::SText>& drawn = C3DDrawnTexts::Get();
    const bool crowded = std::any_of(drawn.begin(), drawn.end(), [&](const C3DDrawnTexts::SText& text) {
        return text.place.adjusted(-1, -1, 1, 1).intersects(glyphs);
    });
    m_placed = room.contains(glyphs) && !crowded ? glyphs : QRect();
    GLdouble ox = 0, oy = 0, oz = 0;
    gluUnProject(x, y, windowPoint[2], modelView, projection, viewport, &ox, &oy, &oz);
    m_rasterPosition = {float(ox), float(oy), float(oz)};
    windowXY[0] = x;
    windowXY[1] = y;
}

QRect C3DRasterText::TextRoom(const QRect& view) {
    return view.adjusted(kEdgeMargin, kEdgeMargin, -kEdgeMargin, -kEdgeMargin);
}

void C3DDrawnTexts::Forget() {
    drawnTexts.clear();
}

void C3DDrawnTexts::Add(const std::wstring& text, const QRect& place) {
    drawnTexts.push_back({text, place});
}

const std::vector<C3DDrawnTexts::SText>& C3DDrawnTexts::Get() {
    return drawnTexts;
}

C3DRasterTextCache& C3DRasterTextCache::GetInstance() {
    static std::mutex creation;
    const std::lock_guard lock(creation);
    if (!Instance())
        Instance() = new C3DRasterTextCache;
    return *Instance();
}

void C3DRasterTextCache::DestroyInstance() {
    delete Instance();
    Instance() = nullptr;
}

C3DRasterTextCache::~C3DRasterTextCache() = default;

C3DRasterText* C3DRasterTextCache::GetText(int32_t fontSize, QOpenGLContext* context) {
    if (fontSize < 3 || !context)
        return nullptr;
    // A text not drawn yet is built in whichever context draws it first: handing it out again keeps
    // a caller that looks up a text every picture but draws none from adding one each time.
    for (const auto& text : m_texts)
        if (text->GetFontSize() == fontSize &&
            (text->GetBuildContext() == context || !text->GetBuildContext()))
            return text.get();
    m_texts.push_back(std::make_unique<C3DRasterText>(L"Arial", fontSize, kCacheGlyphs));
    return m_texts.back().get();
}
