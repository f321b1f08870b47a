/*
 * Holds an annotation page as a document: it loads and saves the page through an archive and turns
 * mouse, key and menu actions into changes to its shapes. Finished shapes belong to m_drawList,
 * while m_pending owns a shape that was chosen but not yet drawn, and that one takes the mouse
 * gesture ahead of the list. Press, move and release share m_startPoint, and their points pass
 * through PreparePoint, which gives page units, on the grid if that is switched on. Changes mark
 * the document modified, and finished gestures publish a draw list update. Failures to load or
 * save are thrown as CLErrorPtr rather than returned.
 */
#include "render3d/core/annotation/ModelAnnotation.h"

#include "automation/core/ApplicationFace.h"
#include "foundation/LErrorCodes.h"
#include "foundation/LMessageManager.h"
#include "foundation/gui/RectHelpers.h"
#include "foundation/gui/RectTracker.h"
#include "jobs/LastRecent.h"
#include "platform/Cursors.h"
#include "platform/ReplacingFile.h"
#include "platform/Utf.h"
#include "platform/classlib/Archive.h"
#include "platform/classlib/ArchiveStream.h"
#include "platform/com/Bstr.h"
#include "render3d/core/PrintItem.h"
#include "render3d/core/annotation/BitmapObject.h"
#include "render3d/core/annotation/DrawListUpdate.h"
#include "render3d/core/annotation/LineObject.h"
#include "render3d/core/annotation/ModelAnnotationViewer.h"
#include "render3d/core/annotation/ModelAnnotations.h"
#include "render3d/core/annotation/RectObject.h"
#include "render3d/core/annotation/TextObject.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <unistd.h>

IMPLEMENT_DYNAMIC(CModelAnnotation, CModelDocument)

namespace {

constexpr const wchar_t* kSource = L"ModelAnnotation";
constexpr const wchar_t* kStampText = L"User: $User Date:$Year/$Month/$Day Time: $Hour:$Min:$Sec";
constexpr int32_t kGrid = 12;
constexpr UINT kLeftButton = 1;
constexpr int32_t kHeadLength = 120;
constexpr int32_t kHeadWidth = 60;
// A line's or a rectangle's extent as it is added at a point, in page units.
constexpr SIZE kNewShapeSize{300, 300};

// Does not return, so the callers go on without a check of their own after it.
[[noreturn]] void Fail(DWORD code, int32_t line) {
    throw CLErrorPtr(CLMessageManager::GetInstance()->AddErrorGeneral(code, kSource, line));
}

int32_t GridValue(int32_t value) {
    // The remainder takes the value's sign: positive values go down, negative ones up.
    return value - value % kGrid;
}

// A line from the span's top left to its bottom right corner.
std::unique_ptr<CLineObject> NewLine(const RECT& span) {
    return std::make_unique<CLineObject>(span.left, span.top, span.right, span.bottom, 0, kHeadLength,
                                         kHeadWidth);
}

// A line's bound rectangle runs from its start to its end, in either direction.
RECT Normalized(const RECT& rect) {
    return RECT{std::min(rect.left, rect.right), std::min(rect.top, rect.bottom),
                std::max(rect.left, rect.right), std::max(rect.top, rect.bottom)};
}

// The room a shape the page places keeps from the page's edges, and a picture from the shapes it is
// placed clear of: twice the side of the handles that a chosen shape shows outside its frame, on the page
// at its default zoom, so that every handle shows on the page, clear of the rulers beside it.
int32_t PlacingMargin(const CDrawList& list) {
    // Turns a size in screen pixels into page units. The page width is multiplied in 64 bits and
    // before the division, so that a large page neither overflows nor loses precision.
    return int32_t(int64_t(2 * CRectTracker::kDefaultHandleSize) * list.GetPageSize().cx *
                   CDrawList::kDefaultZoom / CDrawList::kScreenWidthAtZoomOne);
}

// A new picture goes down the page's left edge until it and its margin cover no shape, so that the stamp
// and the pictures pasted before stay in sight; where the page has no room left, it stays at the top.
void PlaceClearOfTheShapes(CDrawObject& picture, const CDrawList& list) {
    const int32_t margin = PlacingMargin(list);
    RECT place{};
    picture.GetBoundRect(place);
    place = Normalized(place);
    // The search moves only this copy, starting a margin from the top left corner; the picture
    // itself is moved once at the end by the difference.
    RECT clear = OffsetRect(place, margin - place.left, margin - place.top);
    // Passes are repeated until one moves nothing, because getting past one shape can land the
    // picture on another that was already checked in the same pass.
    for (bool moved = true; moved;) {
        moved = false;
        for (size_t index = 0; index < list.GetCount(); ++index) {
            RECT shape{};
            list.GetObject(index).GetBoundRect(shape);
            shape = Normalized(shape);
            if (RectsIntersect(InflatedRect(clear, margin, margin), shape)) {
                // With a margin of 50 and a shape ending at 100, the top goes to 150 and the
                // inflated top to exactly 100. The loop ends only because rectangles that merely
                // touch do not count as intersecting.
                clear = OffsetRect(clear, 0, shape.bottom + margin - clear.top);
                moved = true;
            }
        }
    }
    if (clear.bottom + margin > list.GetPageSize().cy)
        clear = OffsetRect(clear, 0, margin - clear.top);
    picture.Offset(SIZE{clear.left - place.left, clear.top - place.top});
}

// Does nothing when there is no application object or it has no recent list.
void AddToRecentList(const CString& path) {
    if (CMirellApplicationFace* application = CMirellApplicationFace::Get())
        if (CLastRecent* recent = application->GetRecentList())
            recent->AddFile(path);
}

} // namespace

CModelAnnotation::CModelAnnotation() {
    const SIZE page = m_drawList.GetPageSize();
    // Added straight to the list and not through AddNow, so that the stamp alone does not mark a
    // new document as modified.
    m_drawList.AddObject(
        std::make_unique<CTextObject>(CString(kStampText), RECT{50, 10, page.cx - 100, 100}));
}

CModelAnnotation::~CModelAnnotation() = default;

// The interfaces of this class are looked up first, so IDispatch leads to the annotation's
// automation and not to the base's. Only E_NOINTERFACE passes the request on; any other result is
// final.
HRESULT CModelAnnotation::IdentityQueryInterface(REFIID iid, void** result) {
    using platform::com::ComInterface;
    static constexpr platform::com::ComInterfaceEntry<CModelAnnotation> map[] = {
        ComInterface<CModelAnnotation, CLComAutomationHelper<Annotation>>(IID_IDispatch),
        ComInterface<CModelAnnotation, CLComAutomationHelper<Annotation>>(IID_Annotation),
    };
    const HRESULT found = QueryFromMap<CModelAnnotation>(this, map, iid, result);
    return found == E_NOINTERFACE ? CModelDocument::IdentityQueryInterface(iid, result) : found;
}

void CModelAnnotation::Serialize(CArchive& archive) {
    // The base part comes before the shapes. One function serves both directions, so a changed
    // order would make existing files unreadable.
    CModelDocument::Serialize(archive);
    m_drawList.Serialize(archive);
}

bool CModelAnnotation::OpenWindow() {
    auto* viewer = new CModelAnnotationViewer(this);
    if (viewer->SetParent(this))
        return true;
    // Without a parent nobody else takes over the new viewer, so the reference from its creation
    // is given up here; on success it is left in place.
    viewer->Release();
    return false;
}

// Looks only at the first child, and gives null when there is none or it is of another type.
CModelAnnotationViewer* CModelAnnotation::GetViewer() const {
    return dynamic_cast<CModelAnnotationViewer*>(GetChildCount() > 0 ? GetChild(0) : nullptr);
}

void CModelAnnotation::OnActivate() {
    if (CModelAnnotationViewer* viewer = GetViewer())
        viewer->Activate();
    else if (CMirellApplicationFace* application = CMirellApplicationFace::Get())
        application->SetActiveView(nullptr);
}

void CModelAnnotation::GetFileFilter(CFileFormatArray& formats) {
    CModelAnnotations::GetFileFormats(formats);
}

// The page is written to memory in full before the file is touched, so an error while serializing
// leaves the file on disk as it was. Failure is reported by throwing; the return value is always
// true.
bool CModelAnnotation::DoSaveAs(const CString& path, const SFileFormat&) {
    platform::MemoryArchiveStream stream;
    {
        CArchive archive(stream, CArchive::store);
        Serialize(archive);
        // Closing flushes the archive's buffer; the bytes taken from the stream below would
        // otherwise be incomplete.
        archive.Close();
    }
    const CString fullPath = FullPath(path);
    // Tests the path as passed in, so that DoSave on a document that has no name yet ends in the
    // save error.
    if (path.IsEmpty() ||
        !platform::ReplaceFileContents(std::filesystem::path(fullPath.Str()), stream.Bytes()))
        Fail(E_CANNOTSAVEFILE, 111);
    // The name, the recent list and the modified flag change only once the contents are on disk.
    SetPathName(fullPath, true);
    AddToRecentList(fullPath);
    SetModified(false);
    EndProgress();
    return true;
}

bool CModelAnnotation::DoSave() {
    return DoSaveAs(GetPathName(), SFileFormat());
}

// A path that cannot be read gives a new page under that name. No file is made here; it first
// appears on a save.
bool CModelAnnotation::LoadOrCreate(const CString& path) {
    const CString fullPath = FullPath(path);
    if (::access(platform::WideToUtf8(fullPath.Str()).c_str(), R_OK) != 0)
        return CreateNew(fullPath);
    return Load(fullPath);
}

// Keeps the page the constructor set up, with its stamp, and only gives it a name.
bool CModelAnnotation::CreateNew(const CString& path) {
    SetPathName(path, true);
    return true;
}

bool CModelAnnotation::Load(const CString& path) {
    std::ifstream file(std::filesystem::path(path.Str()), std::ios::binary);
    if (!file)
        Fail(E_CANNOTLOADFILE, 138);
    std::vector<BYTE> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (file.bad())
        Fail(E_CANNOTLOADFILE, 141);
    platform::MemoryArchiveStream stream(std::move(bytes));
    // The file holds the whole page, the stamp of a new one included.
    m_drawList.RemoveAll();
    try {
        CArchive archive(stream, CArchive::load);
        Serialize(archive);
    } catch (const CArchiveException&) {
        // Only archive errors are turned into the load error; other exceptions pass through
        // unchanged.
        Fail(E_CANNOTLOADFILE, 149);
    }
    // Shapes are placed a margin inside the page: a page too small or too large for that is refused.
    if (!m_drawList.HasSanePageSize()) {
        const SIZE page = m_drawList.GetPageSize();
        CString text;
        text.Format(L"The annotation file \"%s\" gives a page of %d x %d tenths of a millimetre; each "
                    L"side must be from %d to %d.",
                    path.GetString(), int(page.cx), int(page.cy), int(CDrawList::kLeastPageSide),
                    int(CDrawList::kGreatestPageSide));
        throw CLErrorPtr(CLMessageManager::GetInstance()->AddGenericError(text, kSource, 152));
    }
    SetPathName(path, true);
    AddToRecentList(path);
    MarkStored();
    EndProgress();
    return true;
}

void CModelAnnotation::CloseModel() {
    // The hold keeps the document alive while its viewer, whose close may have led here, goes.
    AddRef();
    CModelDocument::CloseModel();
    // May delete the document, so nothing may touch a member after it.
    Release();
}

void CModelAnnotation::ActivateAnother(CModelDocuments& documents) {
    CMirellApplicationFace* application = CMirellApplicationFace::Get();
    // The application's scan target gets the first chance to become active; the base picks another
    // document only if there is no application or that fails.
    if (!application || !application->ActivateScanTarget())
        CModelDocument::ActivateAnother(documents);
}

// The second call cancels, whatever kind of shape it brings: with a line pending, ToggleNewText
// drops the line and discards the new text box as well.
void CModelAnnotation::TogglePending(std::unique_ptr<CDrawObject> fresh) {
    if (m_pending)
        m_pending.reset();
    else
        m_pending = std::move(fresh);
    SetModified(true);
}

void CModelAnnotation::ToggleNewLine() {
    // The rectangle is only a start value, since BeginCreate puts both ends at the press.
    TogglePending(NewLine(RECT{100, 100, 200, 200}));
}

void CModelAnnotation::ToggleNewRect() {
    TogglePending(std::make_unique<CRectObject>());
}

void CModelAnnotation::ToggleNewText() {
    TogglePending(std::make_unique<CTextObject>());
}

// Unlike the toggles, this replaces whatever is pending. UpdateGUI is called directly because
// SetModified skips it when the document was already modified.
void CModelAnnotation::BeginNewRect() {
    m_pending = std::make_unique<CRectObject>();
    SetModified(true);
    UpdateGUI();
}

// The list owns the shape afterwards; the returned reference is valid only as long as the shape
// stays in it.
CDrawObject& CModelAnnotation::AddNow(std::unique_ptr<CDrawObject> object) {
    CDrawObject& added = m_drawList.AddObject(std::move(object));
    SetModified(true);
    return added;
}

void CModelAnnotation::AddSelected(std::unique_ptr<CDrawObject> object) {
    m_drawList.Grab(AddNow(std::move(object)));
}

void CModelAnnotation::AddLine(POINT devicePoint) {
    AddSelected(NewLine(RoomAt(devicePoint, kNewShapeSize)));
}

void CModelAnnotation::AddRect(POINT devicePoint) {
    const RECT room = RoomAt(devicePoint, kNewShapeSize);
    AddSelected(std::make_unique<CRectObject>(room.left, room.top, room.right, room.bottom));
}

void CModelAnnotation::AddText(POINT devicePoint) {
    // As high as the default text box, and wide enough for a short line such as its placeholder.
    auto text = std::make_unique<CTextObject>(CString(), RoomAt(devicePoint, SIZE{400, 200}));
    text->SetPlaceholder(L"new text field");
    AddSelected(std::move(text));
}

// Shifts the wanted place so that the shape keeps the margin from the edges. With a margin of 50,
// a page 2000 wide and a shape 300 wide, x 1900 becomes 1650 and the right side ends at 1950. The
// margin at the left and top wins when the page is too small for both.
RECT CModelAnnotation::RoomAt(POINT devicePoint, SIZE size) const {
    const POINT at = PreparePoint(devicePoint);
    const SIZE page = m_drawList.GetPageSize();
    const int32_t margin = PlacingMargin(m_drawList);
    const int32_t left = std::max(margin, std::min(at.x, page.cx - margin - size.cx));
    const int32_t top = std::max(margin, std::min(at.y, page.cy - margin - size.cy));
    return RECT{left, top, left + size.cx, top + size.cy};
}

void CModelAnnotation::InsertBitmap(CPrintItem& item, int32_t width, int32_t height) {
    item.SetSize(width, height);
    const QImage picture = item.RenderToImage();
    // An item that renders to nothing leaves the page as it is.
    if (picture.isNull())
        return;
    const SIZE page = m_drawList.GetPageSize();
    const int32_t margin = PlacingMargin(m_drawList);
    auto bitmap = std::make_unique<CBitmapObject>(picture, page.cx - 2 * margin, page.cy - 2 * margin);
    // Placed before it joins the list, or the search would find the picture overlapping itself.
    PlaceClearOfTheShapes(*bitmap, m_drawList);
    AddSelected(std::move(bitmap));
    PublishDrawListUpdate(false, true);
}

void CModelAnnotation::SetModified(bool modified) {
    // The old state has to be read before the base overwrites it. The GUI is refreshed only on a
    // real change, so a drag that sets the flag on every mouse move does not refresh it each time.
    const bool changed = modified != IsModified();
    CModelDocument::SetModified(modified);
    if (changed)
        UpdateGUI();
}

void CModelAnnotation::PublishDrawListUpdate(bool changed, bool showSelection) {
    auto* message = new TM_UI_DrawListUpdate(changed, changed, showSelection);
    Publish(typeid(TM_UI_DrawListUpdate), message);
    // Gives up the creator's reference; the message must not be used after this.
    message->Release();
}

// False means that nothing is selected or the shape did not take the property, and then the
// document is not marked modified. HandleKey and HandleCharacter follow the same rule.
bool CModelAnnotation::ApplyToSelection(const ShapeProperty& value) {
    CDrawObject* grabbed = m_drawList.GetGrabbed();
    if (!grabbed || !grabbed->ApplyProperty(value))
        return false;
    SetModified(true);
    return true;
}

bool CModelAnnotation::HandleKey(UINT code) {
    CDrawObject* grabbed = m_drawList.GetGrabbed();
    if (!grabbed || !grabbed->OnChar(code))
        return false;
    SetModified(true);
    return true;
}

bool CModelAnnotation::HandleCharacter(wchar_t character) {
    CDrawObject* grabbed = m_drawList.GetGrabbed();
    if (!grabbed || !grabbed->InsertCharacter(character))
        return false;
    SetModified(true);
    return true;
}

POINT CModelAnnotation::OnGrid(POINT point) {
    return POINT{GridValue(point.x), GridValue(point.y)};
}

POINT CModelAnnotation::PreparePoint(POINT devicePoint) const {
    const POINT point = m_drawList.ScreenMapping().ToLogical(devicePoint);
    // Snapping comes after the conversion, so the grid is spaced in page units and does not depend
    // on the zoom.
    return m_snapToGrid ? OnGrid(point) : point;
}

CDrawObject* CModelAnnotation::ChosenShapeAt(POINT devicePoint) const {
    const CPageMapping mapping = m_drawList.ScreenMapping();
    CDrawObject* chosen = m_drawList.GetGrabbed();
    // Uses the unsnapped point, so that the grid cannot shift the hit test away from the mouse.
    return chosen && chosen->SelectAt(mapping.ToLogical(devicePoint), mapping) ? chosen : nullptr;
}

void CModelAnnotation::OnLButtonDown(UINT, POINT devicePoint) {
    const POINT point = PreparePoint(devicePoint);
    // A shape waiting to be drawn takes the press, also on the selection or its handles.
    if (m_pending)
        m_pending->BeginCreate(point);
    else
        m_drawList.OnLButtonDown(point, m_drawList.ScreenMapping());
    // Kept as prepared, because OnLButtonUp compares it with a point prepared the same way.
    m_startPoint = point;
}

// Handles that resize along the same direction share a cursor. Zero stands for no special cursor,
// the value OnMouseMove also starts from.
int CModelAnnotation::CursorOfHandle(int handle) {
    switch (handle) {
    case 0:
    case 2:
        return IDC_SIZENWSE;
    case 1:
    case 3:
        return IDC_SIZENESW;
    case 4:
    case 6:
        return IDC_SIZENS;
    case 5:
    case 7:
        return IDC_SIZEWE;
    case 8:
        return IDC_SIZEALL;
    case 9:
    case 10:
        return IDC_CROSS;
    default:
        return 0;
    }
}

void CModelAnnotation::OnMouseMove(UINT flags, POINT devicePoint, CDC* band) {
    m_cursorId = 0;
    // With the button up, a move only chooses the cursor and changes nothing on the page.
    if ((flags & kLeftButton) == 0) {
        if (m_pending)
            m_cursorId = IDC_CROSS;
        else if (const CDrawObject* grabbed = m_drawList.GetGrabbed())
            m_cursorId =
                CursorOfHandle(grabbed->HitTestHandle(PreparePoint(devicePoint), m_drawList.ScreenMapping()));
        return;
    }
    if (m_pending) {
        m_pending->TrackCreate(band, PreparePoint(devicePoint), m_drawList.ScreenMapping());
        SetModified(true);
    } else if (m_drawList.HasSelection() && m_drawList.DragsSelection()) {
        m_drawList.OnMouseMove(band, PreparePoint(devicePoint), m_drawList.ScreenMapping());
        SetModified(true);
    }
}

void CModelAnnotation::OnLButtonUp(UINT flags, POINT devicePoint) {
    const POINT point = PreparePoint(devicePoint);
    // With the grid on both points are snapped, so a small movement within one grid cell still
    // counts as a click.
    const bool moved = point.x != m_startPoint.x || point.y != m_startPoint.y;
    if (m_pending) {
        // Taking the shape out of m_pending ends the creation mode in either case. After a plain
        // click it is destroyed on return, without having joined the list.
        std::unique_ptr<CDrawObject> placed = std::move(m_pending);
        if (moved) {
            placed->EndCreate(point);
            AddNow(std::move(placed));
            PublishDrawListUpdate(true);
        }
        return;
    }
    if (m_drawList.IsTracking()) {
        // Tracking ends even without movement; such a press on a handle then goes on to the
        // selection below, as a click.
        m_drawList.EndTrack();
        if (moved) {
            PublishDrawListUpdate(true);
            return;
        }
    } else if (m_drawList.HasSelection() && moved) {
        // A drag that started off the selection moves nothing.
        if (m_drawList.DragsSelection()) {
            m_drawList.OnLButtonUp(point);
            SetModified(true);
            PublishDrawListUpdate(true);
        }
        return;
    }
    if (m_drawList.IsEmpty())
        return;
    // Reached by a click, or by a drag while nothing is selected; the shape is looked for at the
    // point of release.
    m_drawList.SelectAt(flags, point, m_drawList.ScreenMapping());
    PublishDrawListUpdate(true);
}

HRESULT CModelAnnotation::SaveAs(BSTR fileName) {
    return AutomationCall([this, fileName] {
        // A BSTR holds UTF-16, hence the conversion. S_OK is reached only if the save did not
        // throw.
        CModelDocument::SaveAs(CString::FromUtf16(platform::BstrView(fileName)), SFileFormat());
        return S_OK;
    });
}
