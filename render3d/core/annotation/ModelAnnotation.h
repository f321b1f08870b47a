#pragma once
// One annotation document (a ".ano" file): its page of shapes, the shape the user is about to place,
// the mouse editing of the page, and its file, which holds the model's header and then the page.

#include "automation/documents/ModelDocument.h"
#include "render3d/core/annotation/AnnotationInterfaces.h"
#include "render3d/core/annotation/DrawList.h"

#include <memory>

class CDC;
class CModelAnnotationViewer;
class CPrintItem;

class CModelAnnotation : public CModelDocument, public CLComAutomationHelper<Annotation> {
    DECLARE_DYNAMIC(CModelAnnotation)
public:
    // A page with one text box that shows who made it and when.
    CModelAnnotation();
    ~CModelAnnotation() override;

    using CModelDocument::AddRef;
    using CModelDocument::QueryInterface;
    using CModelDocument::Release;

    // The model's header, then the page.
    void Serialize(CArchive& archive) override;
    // A viewer of the document as its child.
    bool OpenWindow() override;
    void OnActivate() override;
    void NumberWindows() override {}
    void GetFileFilter(CFileFormatArray& formats) override;
    // Writes the file whole or not at all; a file that cannot be written raises the error and leaves
    // the document modified.
    bool DoSaveAs(const CString& path, const SFileFormat& format) override;
    bool DoSave() override;
    bool IsEmpty() override { return m_drawList.IsEmpty(); }
    // A change of the flag is told to the windows, so that the bars' Save follows it at once.
    void SetModified(bool modified) override;
    // A path that cannot be read names a new document; otherwise the file is loaded.
    bool LoadOrCreate(const CString& path) override;
    // A new document that will be saved at the path; nothing is read.
    bool CreateNew(const CString& path);
    // Raises the error of a file that cannot be read or is no annotation.
    bool Load(const CString& path);
    void CloseModel() override;

    CDrawList& GetDrawList() { return m_drawList; }
    CModelAnnotationViewer* GetViewer() const;
    CDrawObject* GetPendingObject() const { return m_pending.get(); }
    // Whether a press now drags a rubber band: a new shape's, a handle's or a group's frame.
    bool IsDraggingBand() const { return m_pending != nullptr || m_drawList.IsDraggingBand(); }
    void ToggleNewLine();
    void ToggleNewRect();
    void ToggleNewText();
    // The next drag on the page draws a new rectangle, as with the Rect button pressed, whatever shape was
    // pending before; the windows are told, so that the button shows pressed.
    void BeginNewRect();
    // A new line or filled rectangle whose top left corner lies at the device point, moved back onto the
    // page where it would run past an edge: the selected shape, so that a drag moves it and Delete
    // removes it at once.
    void AddLine(POINT devicePoint);
    void AddRect(POINT devicePoint);
    // A new text box placed and selected the same way, its caret after its text, so that typing goes on
    // there at once.
    void AddText(POINT devicePoint);
    // The item drawn at width by height becomes a picture fitted into the page's margins, the selected
    // shape, which the views bring into sight.
    void InsertBitmap(CPrintItem& item, int32_t width, int32_t height);
    int32_t ChangeZoom(int32_t delta) { return m_drawList.ChangeZoom(delta); }
    // The one selected shape takes the value, and the document is marked changed; false without such a
    // shape or when it has no such property.
    bool ApplyToSelection(const ShapeProperty& value);
    void SetSnapToGrid(bool snap) { m_snapToGrid = snap; }
    bool IsSnapToGrid() const { return m_snapToGrid; }
    // A device point of the page on screen in logical units, on the grid when snapping.
    POINT PreparePoint(POINT devicePoint) const;
    // Each coordinate down (positive) or up (negative) to a multiple of the grid's 12 units.
    static POINT OnGrid(POINT point);

    // Editing of the selected shape: a code of CDrawObject::OnChar, or a typed character. True when
    // the shape took it.
    bool HandleKey(UINT code);
    bool HandleCharacter(wchar_t character);

    // Mouse editing with the page on screen: device points and the mouse-key flags. A handle's rubber
    // band is drawn on the band context, the view's picture of the page (null: none).
    void OnLButtonDown(UINT flags, POINT devicePoint);
    void OnMouseMove(UINT flags, POINT devicePoint, CDC* band = nullptr);
    void OnLButtonUp(UINT flags, POINT devicePoint);
    // The one selected shape where the device point hits it; null elsewhere, where a right-click gives
    // the page's own menu.
    CDrawObject* ChosenShapeAt(POINT devicePoint) const;
    // The cursor the last move without a button asked for: the cross while a new shape waits to be drawn,
    // else over the selected shape's handles theirs (an IDC_ number); 0 for leaving it as it is.
    int GetCursorId() const { return m_cursorId; }
    // Sizing cursors for the corner and side handles, the four-way cursor for the middle, the cross for
    // a line's ends; 0 for no handle.
    static int CursorOfHandle(int handle);

    HRESULT IdentityQueryInterface(REFIID iid, void** result) override;

    // Annotation; its IModelDocument part answers as the document's own.
    HRESULT get_FullName(BSTR* name) override { return CModelDocument::get_FullName(name); }
    HRESULT get_Name(BSTR* name) override { return CModelDocument::get_Name(name); }
    HRESULT get_Path(BSTR* path) override { return CModelDocument::get_Path(path); }
    HRESULT Close() override { return CModelDocument::Close(); }
    HRESULT raw_Save() override { return CModelDocument::raw_Save(); }
    HRESULT Activate() override { return CModelDocument::Activate(); }
    HRESULT Print() override { return CModelDocument::Print(); }
    // Saves the document under the name.
    HRESULT SaveAs(BSTR fileName) override;
    using CModelDocument::SaveAs;

protected:
    // The image window last in front, which the sheet was made from and pastes from, comes back in front
    // rather than the first experiment's; without one, as for any document.
    void ActivateAnother(CModelDocuments& documents) override;

private:
    void TogglePending(std::unique_ptr<CDrawObject> fresh);
    CDrawObject& AddNow(std::unique_ptr<CDrawObject> object);
    // Adds the shape as the one selected shape.
    void AddSelected(std::unique_ptr<CDrawObject> object);
    // The logical rectangle of the size whose top left corner is the device point, kept on the page
    // inside its margins.
    RECT RoomAt(POINT devicePoint, SIZE size) const;
    void PublishDrawListUpdate(bool changed, bool showSelection = false);

    std::unique_ptr<CDrawObject> m_pending;
    POINT m_startPoint{0, 0};
    CDrawList m_drawList;
    bool m_snapToGrid = false;
    int m_cursorId = 0;
};
