#pragma once
// The base of the shapes on an annotation page (lines, rectangles, text boxes, pictures): archived by
// class name, painted through a page mapping, hit-tested and moved in logical units. The page list
// gives every shape it takes the page size and the text scale.

#include "platform/DialogHook.h"
#include "platform/classlib/CObject.h"
#include "platform/classlib/CString.h"
#include "platform/wintypes.h"

#include <variant>
#include <vector>

class CArchive;
class CDC;
struct CPageMapping;

// What the selected shape can be given: a colour, the width of its pen, or a font with the colour its
// text is written in.
struct SShapeColor {
    COLORREF color = 0;
};
struct SShapePenWidth {
    int32_t width = 0;
};
struct SShapeFont {
    LOGFONTW font{};
    COLORREF color = 0;
};
using ShapeProperty = std::variant<SShapeColor, SShapePenWidth, SShapeFont>;

class CDrawObject : public CObject {
    DECLARE_SERIAL(CDrawObject)
public:
    // The shapes' own entries of the page's context menu.
    enum : UINT {
        kColorCommand = 41646,
        kFontCommand = 41647,
        kStyleCommand = 41648,
        kTransparentCommand = 41649,
        kFitToPageCommand = 41650,
        kOriginalSizeCommand = 41651,
    };

    // Handles: 0-7 the tracker's corners and sides, then the middle and the two ends of a line.
    static constexpr int kNoHandle = -1;
    static constexpr int kMiddleHandle = 8;
    static constexpr int kStartHandle = 9;
    static constexpr int kEndHandle = 10;

    ~CDrawObject() override = default;

    // Paints the shape; on paper (the context is printing) no selection marks are drawn.
    virtual void Draw(CDC& /*dc*/, const CPageMapping& /*mapping*/) {}
    // Whether the logical point hits the shape.
    virtual bool SelectAt(POINT /*point*/, const CPageMapping& /*mapping*/) { return false; }
    // The shape's rectangle; true only when the shape hides what lies under it.
    virtual bool GetBoundRect(RECT& /*rect*/) const { return false; }
    virtual void Offset(SIZE /*delta*/) {}
    // Placing a new shape with the mouse: the first corner, the corner that follows the mouse (its
    // rubber band drawn on the band context, or none for null), the end.
    virtual void BeginCreate(POINT /*point*/) {}
    virtual void TrackCreate(CDC* /*band*/, POINT /*point*/, const CPageMapping& /*mapping*/) {}
    virtual void EndCreate(POINT /*point*/) {}
    // The handle of the selected shape under the logical point, or kNoHandle.
    virtual int HitTestHandle(POINT /*point*/, const CPageMapping& /*mapping*/) const { return kNoHandle; }
    // Dragging a handle: the press, each mouse position (with the context the rubber band is drawn on,
    // or null), and the release that applies the new geometry.
    virtual void BeginTrack(POINT /*point*/, const CPageMapping& /*mapping*/) {}
    virtual void TrackMove(CDC* /*band*/, POINT /*point*/, int /*handle*/, const CPageMapping& /*mapping*/) {}
    virtual void EndTrack() {}
    // A picture filling the page, and back at its natural size; both deselect it. Others ignore them.
    virtual void FitToPage() {}
    virtual void NaturalSize() {}
    // Adds the shape's own entries to the context menu of the grabbed shape.
    virtual void AppendMenuItems(std::vector<platform::MenuItem>& /*items*/) const {}
    virtual bool IsTextObject() const { return false; }
    virtual bool IsLineObject() const { return false; }
    virtual bool IsRectObject() const { return false; }
    virtual bool IsBitmapObject() const { return false; }
    // An editing code at the caret: 8 deletes backwards, 37 and 39 move left and right, 13 and printable
    // characters are inserted. False for codes the shape does not edit with.
    virtual bool OnChar(UINT /*code*/) { return false; }
    // A typed character, '%' and '\'' included, inserted at the caret; false when the shape takes none.
    virtual bool InsertCharacter(wchar_t /*character*/) { return false; }
    virtual CString GetText() const { return {}; }
    virtual void SetText(const CString& /*text*/) {}

    // Line and rectangle properties; shapes without them answer 0 and ignore the setters.
    virtual int32_t GetPenWidth() const { return 0; }
    virtual int32_t GetPenStyle() const { return 0; }
    virtual void SetPenWidth(int32_t /*width*/) {}
    virtual void SetPenStyle(int32_t /*style*/) {}
    virtual bool GetRoundEnds() const { return false; }
    virtual void SetRoundEnds(bool /*round*/) {}
    // The rectangle's kRounded and kFilled bits.
    virtual int32_t GetShapeFlags() const { return 0; }
    virtual void SetShapeFlags(int32_t /*flags*/) {}
    // The line's arrow heads: 1 shows a head; the steps are 40 logical units of length, 20 of width.
    virtual int32_t GetStartArrow() const { return 0; }
    virtual int32_t GetEndArrow() const { return 0; }
    virtual void SetStartArrow(int32_t /*flag*/) {}
    virtual void SetEndArrow(int32_t /*flag*/) {}
    virtual int32_t GetArrowLengthStep() const { return 0; }
    virtual int32_t GetArrowWidthStep() const { return 0; }
    virtual void SetArrowLengthStep(int32_t /*step*/) {}
    virtual void SetArrowWidthStep(int32_t /*step*/) {}
    // The font of the shapes that write text; false, with the record untouched, for the others, which
    // ignore the setter.
    virtual bool GetFontRecord(LOGFONTW& /*font*/) const { return false; }
    virtual void SetFontRecord(const LOGFONTW& /*font*/) {}
    // The switch of the shape's "Transparent" entry; shapes without one answer false and ignore it.
    virtual bool IsTransparent() const { return false; }
    virtual void SetTransparent(bool /*transparent*/) {}

    // The shape takes the value; false, with the shape unchanged, for a colour on a picture, a pen
    // width on a shape drawn without a pen or a font on one that writes no text.
    bool ApplyProperty(const ShapeProperty& value);

    // Selects the rubber bands' pen: dotted and inverting, so that drawing a band twice leaves the
    // picture as it was; and no fill. Returns the level to restore.
    static int SelectBandPen(CDC& dc);

    // Returns the previous flag.
    bool SetSelected(bool selected) {
        const bool was = m_selected;
        m_selected = selected;
        return was;
    }
    bool IsSelected() const { return m_selected; }
    COLORREF GetColor() const { return m_color; }
    void SetColor(COLORREF color) { m_color = color; }
    int32_t GetTextScale() const { return m_textScale; }
    void SetTextScale(int32_t scale) { m_textScale = scale; }
    void SetPageSize(int32_t width, int32_t height) {
        m_pageWidth = width;
        m_pageHeight = height;
    }
    int32_t GetPageWidth() const { return m_pageWidth; }
    int32_t GetPageHeight() const { return m_pageHeight; }

protected:
    CDrawObject() = default;

    // "Style" and "Color", the entries of the shapes drawn with a pen.
    static void AppendPenItems(std::vector<platform::MenuItem>& items);
    // The rectangle being placed takes the corner; on the band its inverted frame is erased at the old
    // place and drawn at the new one.
    void TrackCreatedFrame(CDC* band, RECT& rect, POINT corner, const CPageMapping& mapping);

    // The record fields every shape shares, field by field in the archive's little-endian form.
    static void SerializeRect(CArchive& archive, RECT& rect);
    static void SerializePoint(CArchive& archive, POINT& point);

    int32_t m_textScale = 300;
    COLORREF m_color = 0;
    bool m_selected = false;
    bool m_creationBandShown = false;
    int32_t m_pageWidth = 2100;
    int32_t m_pageHeight = 2970;
};
