#pragma once
// An annotation page: its shapes in paint order (the first at the back), the page size and text scale,
// the zoom divisor and scroll position of the page on screen, the selection, and the page's archive
// record, which is the layout of an annotation file after the document's own header.

#include "render3d/core/annotation/DrawObject.h"
#include "render3d/core/annotation/PageMapping.h"

#include <memory>
#include <vector>

class CArchive;
class CDC;

class CDrawList {
public:
    static constexpr int32_t kDefaultZoom = 1000;
    // The page's size on screen in pixels is these divided by the zoom divisor.
    static constexpr int32_t kScreenWidthAtZoomOne = 410000;
    static constexpr int32_t kScreenHeightAtZoomOne = 584000;
    // Mouse-key flag of the Shift key.
    static constexpr UINT kShiftKey = 4;

    CDrawList() = default;
    virtual ~CDrawList() = default;
    CDrawList(const CDrawList&) = delete;
    CDrawList& operator=(const CDrawList&) = delete;

    // The shape takes the list's text scale and page size and is painted on top.
    CDrawObject& AddObject(std::unique_ptr<CDrawObject> object);
    // Version 0, page width, page height, text scale, the count and the shapes as archived objects.
    // Loading adds the shapes to those present; a list of another version is left unread.
    void Serialize(CArchive& archive);

    // The page on screen: the scroll position at the window's top left, the zoom divisor's size.
    CPageMapping ScreenMapping() const;
    // The whole page stretched into the target, as it is printed.
    CPageMapping TargetMapping(const RECT& target) const;
    // Paints every shape in list order, then the selected ones again so that they lie on top.
    void Draw(CDC& dc, const CPageMapping& mapping);
    // Takes the rectangles of the shapes that hide what lies under them out of the clipping.
    void ExcludeOpaqueObjects(CDC& dc, const CPageMapping& mapping) const;

    // A press at the logical point: remembered as the start of a drag; on a handle of the grabbed shape
    // it starts that handle's track. Only a press on a selected shape or one of its handles drags the
    // selection: one on empty room or on another shape leaves it where it is.
    void OnLButtonDown(POINT point, const CPageMapping& mapping);
    // Whether the last press drags the selection.
    bool DragsSelection() const { return m_dragsSelection; }
    // The mouse moved with the button down: the grabbed handle follows, or a group's frame, their
    // rubber band drawn on the band context (null: none). The group's shapes stay until the release.
    void OnMouseMove(CDC* band, POINT point, const CPageMapping& mapping);
    // The grabbed shape takes the geometry of its track.
    void EndTrack();
    bool IsTracking() const { return m_grabbedHandle != CDrawObject::kNoHandle; }
    // Whether a press now drags a rubber band: a handle's or the group's frame.
    bool IsDraggingBand() const { return IsTracking() || (m_groupMode && m_dragsSelection); }
    int GetGrabbedHandle() const { return m_grabbedHandle; }
    // The button went up elsewhere than it went down: the selection moves by the drag.
    void OnLButtonUp(POINT point);
    // The button went up where it went down. Without Shift a selected shape is deselected and the first
    // shape hit is selected, except that a click into the text box being edited keeps it; with Shift the
    // shapes hit join the selection as a group. True with Shift, else whether a shape was selected.
    bool SelectAt(UINT flags, POINT point, const CPageMapping& mapping);
    // The shape of the list becomes the one selected shape.
    void Grab(CDrawObject& object);

    // The divisor changes by delta: at 1000 or more the page scrolls back to its top left; never below 1.
    int32_t ChangeZoom(int32_t delta);
    int32_t GetZoom() const { return m_zoom; }
    POINT GetScrollPosition() const { return m_scrollPosition; }
    void SetScrollPosition(POINT position) { m_scrollPosition = position; }

    // Every shape goes; page size and zoom stay.
    void RemoveAll();
    void DeleteGrabbed();
    void BringToFront();
    void SendToBack();

    bool IsEmpty() const { return m_objects.empty(); }
    size_t GetCount() const { return m_objects.size(); }
    CDrawObject& GetObject(size_t index) const { return *m_objects.at(index); }
    // The one selected shape, or null.
    CDrawObject* GetGrabbed() const { return m_grabbed; }
    bool HasSelection() const { return m_grabbed != nullptr || m_groupMode; }
    bool IsGroupMode() const { return m_groupMode; }
    SIZE GetPageSize() const { return SIZE{m_pageWidth, m_pageHeight}; }
    // The sides of a page a file may give, in tenths of a millimetre: from 10 cm to 1 m. Between them the
    // margins that placed shapes keep from the edges leave room on the page.
    static constexpr int32_t kLeastPageSide = 1000, kGreatestPageSide = 10000;
    bool HasSanePageSize() const;
    int32_t GetTextScale() const { return m_textScale; }

private:
    // Takes the grabbed shape out of the list.
    std::unique_ptr<CDrawObject> TakeGrabbed();
    // Whether the logical point hits a selected shape, which the page paints on top of the others.
    bool HitsSelection(POINT point, const CPageMapping& mapping) const;

    int32_t m_zoom = kDefaultZoom;
    POINT m_scrollPosition{0, 0};
    RECT m_groupRect{0, 0, 0, 0};
    // The group's frame where the mouse has dragged it, while it is shown on the band context.
    RECT m_bandRect{0, 0, 0, 0};
    bool m_bandShown = false;
    POINT m_lastPoint{0, 0};
    CDrawObject* m_grabbed = nullptr;
    int m_grabbedHandle = CDrawObject::kNoHandle;
    bool m_groupMode = false;
    bool m_dragsSelection = false;
    std::vector<std::unique_ptr<CDrawObject>> m_objects;
    int32_t m_textScale = 300;
    int32_t m_pageHeight = 2970;
    int32_t m_pageWidth = 2100;
};
