/*
 * Keeps a scrolling grid of thumbnail windows in step with a list read through GetImageCount and
 * GetImageInfo. Model messages are folded into one posted command, whose handler calls
 * RebuildThumbnails; observer updates call it directly. A rebuild sets the present windows aside,
 * takes back or creates one per list entry and drops the rest. The window's own subject holds a
 * label and a source text per entry, and the parameter ids tie these to the thumbnails for
 * selecting and hovering. The browsing grid at the end fills the list from the experiments and
 * writes the hovered image's key into the parent subject.
 */
#include "workspace/documents/ImagePreView.h"

#include "automation/core/ModelMessages.h"
#include "automation/documents/SpezExperimentsAnalyser.h"
#include "foundation/gui/WindowMessage.h"
#include "imagetools/processing/PreviewImageCreating.h"
#include "platform/dc/DC.h"
#include "scanning/engine/ScanEngineMessages.h"
#include "workspace/documents/DocumentIcons.h"
#include "workspace/documents/ThumbnailWnd.h"

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <algorithm>

namespace {

// SubscribeAll walks this one table both to subscribe and to unsubscribe, so a type added here is
// covered both ways.
const std::type_info* const kMessages[] = {&typeid(TM_APPLOGIC_UpdateGUI), &typeid(TM_APPLOGIC_NewModel),
                                           &typeid(TM_APPLOGIC_RemoveModel), &typeid(TM_SCN_ScanState),
                                           &typeid(TM_SCN_IMAGESIZE_REDUCED)};

} // namespace

CWnd_ImagePreView::CWnd_ImagePreView(bool keepSourceParameters, bool selectInExperiment,
                                     CWindowDescriptionMap* descriptions)
    : CLObserverWithSubject(true), m_keepSourceParameters(keepSourceParameters),
      m_selectInExperiment(selectInExperiment), m_descriptions(descriptions),
      m_loadingState(std::make_unique<CPreviewImageSource>()) {
    SubscribeAll(true);
}

// A derived destructor may have called Destroy already; the second run then finds no
// subscriptions, no windows and no loading state.
CWnd_ImagePreView::~CWnd_ImagePreView() {
    Destroy();
}

void CWnd_ImagePreView::SubscribeAll(bool subscribe) {
    if (subscribe == m_subscribed)
        return;
    m_subscribed = subscribe;
    for (const std::type_info* type : kMessages) {
        if (subscribe)
            Subscribe(*type, kSubscribeDecoupled);
        else
            Unsubscribe(*type);
    }
}

void CWnd_ImagePreView::Create(QWidget* parent, const QRect& rect) {
    SynchronizeConnectors({});
    setParent(parent);
    setGeometry(rect);
    // MakeThumbnail hands this pointer to each new thumbnail, so it is set before the update below
    // that fills the grid.
    m_iconList = &document_icons::IconList();
    m_rebuildPosted = false;
    m_background = QApplication::palette().color(QPalette::Button);
    SetLayout(kCellWidth, kCellHeight, kGap, kGap, true);
    show();
    SetActive(true);
    UpdateWithoutIds();
}

void CWnd_ImagePreView::Destroy() {
    SubscribeAll(false);
    std::vector<QWidget*> thumbnails;
    // The member list is emptied before the first delete, so a lookup made while the windows go
    // finds none of them.
    thumbnails.swap(Windows());
    for (QWidget* window : thumbnails) {
        if (m_descriptions)
            RemoveWindowDescription(*m_descriptions, window);
        delete window;
    }
    // Released after the thumbnails, because their preview sources are bound to it.
    // GetLoadingState returns null from here on.
    m_loadingState.reset();
}

CThumbnailWnd* CWnd_ImagePreView::GetThumbnail(int index) const {
    return index >= 0 && index < GetThumbnailCount() ? static_cast<CThumbnailWnd*>(Windows()[size_t(index)])
                                                     : nullptr;
}

// The casts rely on the list holding thumbnail windows only; MakeThumbnail is what adds them here.
CThumbnailWnd* CWnd_ImagePreView::FindIn(const std::vector<QWidget*>& list, uint32_t labelId) const {
    for (QWidget* window : list)
        if (auto* thumbnail = static_cast<CThumbnailWnd*>(window); thumbnail->GetLabelId() == labelId)
            return thumbnail;
    return nullptr;
}

CThumbnailWnd* CWnd_ImagePreView::FindThumbnail(uint32_t labelId) const {
    return FindIn(Windows(), labelId);
}

// With thumbnails A, B, C and a new list C, A, D, the windows of C and A are reused in that order,
// D is made and B is dropped. When GetImageInfo fails, the entries from that index on are not
// placed, their old thumbnails are dropped too, and the refresh is left out.
void CWnd_ImagePreView::RebuildThumbnails() {
    std::vector<QWidget*> setAside;
    setAside.swap(Windows());
    const int count = GetImageCount();
    bool complete = true;
    for (int index = 0; index < count; ++index) {
        SImageInfo info;
        if (!GetImageInfo(index, info)) {
            complete = false;
            break;
        }
        PlaceEntry(index, info, setAside);
    }
    for (QWidget* window : setAside)
        DropThumbnail(static_cast<CThumbnailWnd*>(window));
    if (!complete)
        return;
    // The kept thumbnails move to their new places in the grid.
    Refresh();
    if (count == 0)
        repaint();
    GetOwnChangeManager().Update();
}

// Appending in list order gives a thumbnail its place in Windows(). An entry whose label parameter
// exists but whose window is no longer set aside, such as a name listed twice, gets no second
// thumbnail.
void CWnd_ImagePreView::PlaceEntry(int index, const SImageInfo& info, std::vector<QWidget*>& setAside) {
    CLSubject& subject = GetOwnSubject();
    if (const CLParam* label = subject.FindParamByName(info.labelParamName)) {
        const uint32_t labelId = label->GetId();
        subject.SetValue(labelId, info.label);
        subject.SetValueByName(info.sourceParamName, info.sourceText);
        if (CThumbnailWnd* thumbnail = FindIn(setAside, labelId)) {
            Windows().push_back(thumbnail);
            setAside.erase(std::find(setAside.begin(), setAside.end(), thumbnail));
        }
        return;
    }
    const uint32_t labelId = subject.AddParamTyped<CString>(info.labelParamName, info.label);
    if (labelId == 0)
        return;
    // The source parameter can already exist without a thumbnail, since DropThumbnail leaves it
    // when m_keepSourceParameters is set; it is added only when setting it by name fails.
    if (!subject.SetValueByName(info.sourceParamName, info.sourceText))
        subject.AddParamTyped<CString>(info.sourceParamName, info.sourceText);
    const CLParam* source = subject.FindParamByName(info.sourceParamName);
    MakeThumbnail(index, info, labelId, source ? source->GetId() : 0);
}

void CWnd_ImagePreView::MakeThumbnail(int index, const SImageInfo& info, uint32_t labelId,
                                      uint32_t sourceId) {
    CThumbnailWnd::SInitInfo init;
    init.imageList = m_iconList;
    init.selectInExperiment = m_selectInExperiment;
    init.previewSource = CreateImageSource(index);
    init.galleryButton = info.galleryButton;
    init.iconId = info.iconId;
    init.helpId = info.helpId;
    init.galleryKind = info.galleryKind;
    auto* thumbnail = new CThumbnailWnd(std::move(init));
    // The ids are given before the thumbnail is registered as an observer and created, so it knows
    // its parameters from the start.
    thumbnail->SetParamIds(sourceId, labelId);
    GetOwnChangeManager().AddObserver(thumbnail);
    thumbnail->Create(this, index);
    Windows().push_back(thumbnail);
    if (m_descriptions)
        AddWindowDescription(*m_descriptions, thumbnail, {info.descriptionName, info.descriptionKey});
}

// The thumbnail itself supplies the ids for the clean-up, so it is deleted last. Removing the
// label parameter makes an entry of that name count as new in a later rebuild.
void CWnd_ImagePreView::DropThumbnail(CThumbnailWnd* thumbnail) {
    thumbnail->hide();
    GetOwnChangeManager().RemoveObserver(thumbnail);
    CLSubject& subject = GetOwnSubject();
    subject.RemoveParam(thumbnail->GetLabelId());
    if (!m_keepSourceParameters)
        subject.RemoveParam(thumbnail->GetSourceId());
    if (m_descriptions)
        RemoveWindowDescription(*m_descriptions, thumbnail);
    if (m_selectedLabelId == thumbnail->GetLabelId())
        m_selectedLabelId = 0;
    delete thumbnail;
}

void CWnd_ImagePreView::Repaint() {
    Refresh();
    repaint();
}

void CWnd_ImagePreView::SelectThumbnail(uint32_t labelId) {
    Select(labelId, &CWnd_ImagePreView::OnThumbnailSelected);
}

void CWnd_ImagePreView::SelectThumbnailFromGallery(uint32_t labelId) {
    Select(labelId, &CWnd_ImagePreView::OnGallerySelected);
}

// With 7 selected, selecting 9 unmarks 7, marks 9 and notifies once; selecting 9 again does
// nothing, whichever of the two public methods is used. An id without a thumbnail is still stored,
// but nobody is notified.
void CWnd_ImagePreView::Select(uint32_t labelId, void (CWnd_ImagePreView::*notify)(uint32_t)) {
    if (labelId == 0 || labelId == m_selectedLabelId)
        return;
    if (CThumbnailWnd* old = FindThumbnail(m_selectedLabelId))
        old->SetSelected(false);
    m_selectedLabelId = labelId;
    if (CThumbnailWnd* thumbnail = FindThumbnail(labelId)) {
        thumbnail->SetSelected(true);
        (this->*notify)(labelId);
    }
}

void CWnd_ImagePreView::SetHoveredThumbnail(uint32_t labelId, uint32_t sourceId, bool hovered) {
    if (labelId == 0)
        return;
    // The old mark is cleared first, so at most one thumbnail stays marked, and ending the hover
    // on the same id works through the same path.
    if (CThumbnailWnd* old = FindThumbnail(m_hoveredLabelId))
        old->SetHovered(false);
    m_hoveredLabelId = labelId;
    if (CThumbnailWnd* thumbnail = FindThumbnail(labelId))
        thumbnail->SetHovered(hovered);
    if (hovered)
        OnThumbnailHovered(labelId, sourceId);
    else
        OnThumbnailHovered(0, 0);
}

void CWnd_ImagePreView::OnItemsScrolled() {
    QWidget* under = QApplication::widgetAt(QCursor::pos());
    // widgetAt may return a widget nested inside a thumbnail, so the walk climbs to the direct
    // child of this window. It ends at null when the pointer is over something outside the grid,
    // and the hover state is then left alone.
    while (under != nullptr && under != this && under->parentWidget() != this)
        under = under->parentWidget();
    if (under == nullptr)
        return;
    const auto shown = std::find(Windows().begin(), Windows().end(), under);
    auto* thumbnail = shown != Windows().end() ? static_cast<CThumbnailWnd*>(*shown) : nullptr;
    // The IsHovered test keeps a scroll that leaves the same thumbnail under the pointer from
    // notifying again.
    if (thumbnail != nullptr && !thumbnail->IsHovered())
        SetHoveredThumbnail(thumbnail->GetLabelId(), thumbnail->GetSourceId(), true);
    else if (thumbnail == nullptr && m_hoveredLabelId != 0)
        SetHoveredThumbnail(m_hoveredLabelId, 0, false);
}

void CWnd_ImagePreView::FillBackground(QPainter& painter, int x, int y, int width, int height) {
    painter.fillRect(x, y, width, height, m_background);
}

void CWnd_ImagePreView::OnUpdate(const std::vector<uint32_t>& changedIds) {
    CLObserverWithSubject::OnUpdate(changedIds);
    RebuildThumbnails();
    Repaint();
}

void CWnd_ImagePreView::OnMessage(CLSubscriptive* message) {
    // A scan state message never posts a rebuild: state 0 updates the own change manager, and
    // other states are ignored.
    if (const auto* scan = dynamic_cast<TM_SCN_ScanState*>(message)) {
        if (scan->GetState() == 0)
            GetOwnChangeManager().Update();
        return;
    }
    if (m_rebuildPosted)
        return;
    // Five messages arriving before the command is handled post it once. The flag takes the result
    // of the post, so after a failed post the next message tries again.
    m_rebuildPosted = PostMessage(this, WM_COMMAND, kRebuildCommand, 0);
}

bool CWnd_ImagePreView::OnCommand(UINT id) {
    if (id != kRebuildCommand)
        return false;
    RebuildThumbnails();
    // Cleared only after the rebuild, so a message handled while it runs posts no further command.
    m_rebuildPosted = false;
    Repaint();
    return true;
}

bool CWnd_ImagePreView::event(QEvent* event) {
    if (event->type() == CWindowMessageEvent::EventType()) {
        auto& message = static_cast<CWindowMessageEvent&>(*event);
        if (message.Message() == WM_COMMAND && OnCommand(LOWORD(message.WParam())))
            return true;
    }
    return CScrollView_ThumbnailWnds::event(event);
}

void CWnd_ImagePreView::mouseMoveEvent(QMouseEvent* event) {
    if (QWidget* parent = parentWidget()) {
        // The position is converted to the parent's coordinates, while the scene and global
        // positions stay as they are. sendEvent returns after delivery, so the event can live on
        // the stack.
        QMouseEvent forwarded(event->type(), mapToParent(event->position()), event->scenePosition(),
                              event->globalPosition(), event->button(), event->buttons(), event->modifiers());
        QApplication::sendEvent(parent, &forwarded);
    }
}

CWnd_ImagePreView_Browsing::CWnd_ImagePreView_Browsing(CWindowDescriptionMap* descriptions)
    : CWnd_ImagePreView(false, true, descriptions) {}

// Destroy runs here while this class's overrides are still in place; in the base destructor
// virtual calls would no longer reach them.
CWnd_ImagePreView_Browsing::~CWnd_ImagePreView_Browsing() {
    m_keys.clear();
    m_names.clear();
    Destroy();
}

void CWnd_ImagePreView_Browsing::SetHoverTargetId(uint32_t parameterId) {
    m_hoverTarget = parameterId;
    AddObservedID(parameterId);
}

// Both lists come from one analyser and are read by the same index, so they must keep the same
// order. GetImageInfo serves from these copies, so this call has to come first, as it does in
// RebuildThumbnails.
int CWnd_ImagePreView_Browsing::GetImageCount() {
    m_keys.clear();
    m_names.clear();
    CSpezExperimentsAnalyser analyser;
    analyser.ListImagePaths(m_keys, true);
    analyser.ListImagePaths(m_names, false);
    m_count = int(m_names.size());
    return m_count;
}

bool CWnd_ImagePreView_Browsing::GetImageInfo(int index, SImageInfo& info) {
    // The second size check also covers m_count outliving the cleared key list.
    if (index < 0 || index >= m_count || size_t(index) >= m_keys.size())
        return false;
    const CString& key = m_keys[size_t(index)];
    const CString& name = m_names[size_t(index)];
    info.labelParamName = key;
    info.label = name;
    info.sourceText = key;
    // A key "K" thus gives the label parameter "K" and the source parameter "K_Src", which keeps
    // the two apart in one subject.
    info.sourceParamName = key + L"_Src";
    info.descriptionName = name;
    info.descriptionKey = key;
    return true;
}

std::unique_ptr<CPreviewImageCreating> CWnd_ImagePreView_Browsing::CreateImageSource(int) {
    return std::make_unique<CPreviewImageCreating>(GetLoadingState());
}

void CWnd_ImagePreView_Browsing::OnThumbnailHovered(uint32_t, uint32_t sourceId) {
    if (m_hoverTarget == 0)
        return;
    CString text;
    // A source id of 0 skips the lookup and writes the empty text, which clears the target when
    // hovering ends; a failed lookup leaves the target unchanged.
    if (sourceId != 0 && !GetOwnSubject().GetValue(sourceId, text))
        return;
    CLSubjectFullAccess access = CLObserverWithSubject::GetFullAccess();
    if (CLSubject* parent = access.GetSubject())
        parent->SetValue(m_hoverTarget, text);
}
