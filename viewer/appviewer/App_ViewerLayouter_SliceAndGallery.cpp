/*
 * Composes a viewer out of child windows and keeps them placed, painted and in step with a set of
 * parameters. The constructor registers the parameters and hands their ids to the validator,
 * Attach builds the children as observers of the same change manager, and Detach takes them down
 * again. When a parameter changes, OnOwnSubjectChanged creates or destroys panes and then calls
 * Relayout, which builds a temporary tree of rows and columns and moves the windows to fit it.
 * Draw paints the titles above wherever the panes stand, so it depends on the last Relayout. Mouse
 * points are passed to the pane beneath them.
 */
#include "viewer/appviewer/App_ViewerLayouter_SliceAndGallery.h"

#include "Applications/core/App_LUTWnd.h"
#include "Applications/core/App_PreView.h"
#include "Applications/core/App_StatusBarWnd.h"
#include "foundation/LChangeManager.h"
#include "foundation/gui/RectHelpers.h"
#include "platform/dc/DC.h"
#include "platform/texts/PaintedTexts.h"
#include "viewer/appviewer/App_Validator_Layouter.h"
#include "viewer/appviewer/App_ViewerDecorator.h"
#include "viewer/appviewer/App_ViewerLayouter_Gallery.h"
#include "viewer/appviewer/App_ViewerLayouter_Slice.h"
#include "viewer/appviewer/App_ViewerWnd.h"
#include "viewer/appviewer/App_Viewer_Control.h"

#include <QApplication>
#include <QFontMetrics>
#include <QStyle>

namespace {

constexpr UINT kGalleryWindowId = 1;
constexpr UINT kSliceWindowId = 2;
constexpr UINT kControlWindowId = 10;
// Relayout gives the button row this height from two positions on and 0 below that.
constexpr int32_t kButtonsHeight = 40;

// Used both for measuring in MeasureTitleHeight and for painting in Draw. The two must agree, or
// the titles no longer fit the row kept free for them.
LogFont TitleFont() {
    LogFont font;
    font.face = L"Tahoma";
    font.height = -20;
    font.weight = 700;
    return font;
}

// The panes hold raw pointers to layouters, so this is asked before a stored one is dereferenced.
bool IsValidLayouter(const CApp_ViewerLayouter* layouter) {
    return CLValidObject<1>::IsValidChecked(layouter);
}

// The right and bottom edges of a RECT are exclusive, while QRect::right() is left + width - 1.
// Hence the sums with width and height: a window at 10 that is 100 wide gives right 110, not 109.
RECT WindowRect(const QWidget& window) {
    const QRect geometry = window.geometry();
    return RECT{geometry.left(), geometry.top(), geometry.left() + geometry.width(),
                geometry.top() + geometry.height()};
}

// Moves the window only when its place changed, so that an unchanged child is not repainted.
void PlaceWindow(QWidget* window, const RECT& target) {
    // A null window is accepted, so callers can pass children that do not exist yet.
    if (!window || WindowRect(*window) == target)
        return;
    window->setGeometry(ToQRect(target));
    window->update();
}

// Replaces the extent 0 of flexible cells by a real size, in place, so a tree serves for one
// layout pass and is built anew for the next. With 820 available and cells of 0 (weight 0.5), 20
// and 0 (weight 0.5), 800 remain and both flexible cells become 400. A weight of 1.0 or more takes
// the whole remainder, so such a cell should be the one flexible cell with a weight among its
// siblings.
template <typename Cell> void ShareOut(std::vector<Cell>& children, int32_t available) {
    int32_t fixed = 0;
    for (const Cell& child : children)
        fixed += child.m_extent;
    const int32_t remaining = available - fixed;
    // Flexible cells are not shared out against each other: each takes its weight of the rest.
    for (Cell& child : children)
        if (child.m_extent == 0)
            child.m_extent = child.m_weight < 1.0 ? int32_t(remaining * child.m_weight + 0.5) : remaining;
}

// Declared ahead because rows and columns lay each other out in turn, down to the cells without
// children.
void LayoutRow(SLayoutRow& row, int32_t width, int32_t x, int32_t y);

// The column's own width must be settled before the call, as the rows inherit it; the height comes
// from the caller and is shared out among them. A cell carries either children or a window: the
// loop moves y past the children, so a window placed after it starts at the top just when there
// were none.
void LayoutColumn(SLayoutColumn& column, int32_t height, int32_t x, int32_t y) {
    ShareOut(column.m_children, height);
    for (SLayoutRow& row : column.m_children) {
        LayoutRow(row, column.m_extent, x, y);
        y += row.m_extent;
    }
    if (column.m_window)
        PlaceWindow(column.m_window, RECT{x, y, x + column.m_extent, y + height});
}

// The mirror image of LayoutColumn: the row's height is settled already, the width is shared out
// and x advances.
void LayoutRow(SLayoutRow& row, int32_t width, int32_t x, int32_t y) {
    ShareOut(row.m_children, width);
    for (SLayoutColumn& column : row.m_children) {
        LayoutColumn(column, row.m_extent, x, y);
        x += column.m_extent;
    }
    if (row.m_window)
        PlaceWindow(row.m_window, RECT{x, y, x + width, y + row.m_extent});
}

// Without a window the cell is a spacer or a container. The weight counts just for extent 0.
SLayoutRow Row(int32_t extent, QWidget* window = nullptr, double weight = 0.0) {
    return SLayoutRow{extent, window, weight, {}};
}

SLayoutColumn Column(int32_t extent, QWidget* window = nullptr, double weight = 0.0) {
    return SLayoutColumn{extent, window, weight, {}};
}

} // namespace

CApp_ViewerLayouter_SliceAndGallery::CApp_ViewerLayouter_SliceAndGallery(CApp_PreView* primary,
                                                                         CApp_PreView* secondary,
                                                                         CApp_HelpTipMap* helpTips)
    : m_primaryData(primary), m_secondaryData(secondary), m_helpTips(helpTips) {
    // The ids returned here are needed by the validator, the decorator and the child windows, so
    // registration comes before everything else. The values given are what a parameter holds until
    // it is connected to a parent or changed.
    CLSubject& own = GetOwnSubject();
    m_coorPositionId = own.AddParamTyped<CLSubject>(L"CoorPosition", CLSubject());
    m_positionId = own.AddParamTyped<int>(L"Position", 1);
    m_numberOfPositionsId = own.AddParamTyped<int>(L"NumberOfPositions", 0);
    m_statusOriginalId = own.AddParamTyped<uint32_t>(L"PreViewDataStatusOriginal", 0);
    m_statusCalcId = own.AddParamTyped<uint32_t>(L"PreViewDataStatusCalc", 0);
    m_channelsId = own.AddParamTyped<CLSubject>(L"Channels", CLSubject());
    m_showTwoViewsId = own.AddParamTyped<bool>(L"ShowTwoViews", true);
    m_isEnabledId = own.AddParamTyped<bool>(L"IsEnabled", true);
    m_showGalleryId = own.AddParamTyped<bool>(L"ShowGallery", false);
    m_zoomFactorId = own.AddParamTyped<double>(L"ZoomFactor", 1.0);
    m_relScrollPosXId = own.AddParamTyped<double>(L"RelScrollPosX", 0.25);
    m_relScrollPosYId = own.AddParamTyped<double>(L"RelScrollPosY", 0.25);
    m_showStatusBarId = own.AddParamTyped<bool>(L"ShowStatusBar", true);
    m_dataAtMousePositionId = own.AddParamTyped<CApp_StatusBarWnd::SPositionalData>(
        L"DataAtMousePosition", CApp_StatusBarWnd::SPositionalData());
    // Taken as the starting point, so that OnOwnSubjectChanged reacts to changes counted after
    // this and not to the registration itself.
    m_seenStatusCount = own.GetParamChangeCount(m_statusOriginalId);
    m_seenChannelsCount = own.GetParamChangeCount(m_channelsId);
    m_validator = std::make_unique<CApp_Validator_Layouter>(primary);
    m_validator->SetParameterIds(m_statusOriginalId, m_coorPositionId, m_positionId, m_numberOfPositionsId,
                                 m_channelsId, m_dataAtMousePositionId, m_showGalleryId,
                                 GetProgressParamId());
    // Installed before the first Update, so that this update already runs with the validator in
    // place.
    GetOwnChangeManager().SetValidator(m_validator.get());
    GetOwnChangeManager().Update(nullptr);
    m_ownDecorator = std::make_unique<CApp_ViewerDecorator_OneSlice>();
    m_ownDecorator->SetDataAtMouseId(m_dataAtMousePositionId);
    SetDecorators(m_ownDecorator.get(), nullptr);
    GetOwnChangeManager().AddObserver(m_ownDecorator.get());
    m_ownDecorator->UpdateWithoutIds();
}

// The host is told first, while this object is still whole. The validator and the own decorator
// are members that die after this body, so the change manager and the base must lose their
// pointers to them here.
CApp_ViewerLayouter_SliceAndGallery::~CApp_ViewerLayouter_SliceAndGallery() {
    if (CApp_ViewerWnd* host = ValidWindow())
        host->ForgetViewer(this);
    Detach();
    GetOwnChangeManager().SetValidator(nullptr);
    if (m_ownDecorator) {
        GetOwnChangeManager().RemoveObserver(m_ownDecorator.get());
        // The first decorator may be a foreign one by now, which is left in place. The own one is
        // cleared because the base destructor runs after the decorator has been freed.
        if (GetFirstDecorator() == m_ownDecorator.get())
            SetDecorators(nullptr, GetSecondDecorator());
    }
}

// CreateSliceView hands the title to a slice when it is built, so titles for the slices have to be
// set before Attach. Draw reads the members afresh at each paint.
void CApp_ViewerLayouter_SliceAndGallery::SetTitles(const CString& primary, const CString& preview) {
    m_primaryTitle = primary;
    m_previewTitle = preview;
}

void CApp_ViewerLayouter_SliceAndGallery::SetParameterIds(uint32_t statusOriginalId, uint32_t statusCalcId,
                                                          uint32_t channelsId, uint32_t coorPositionId,
                                                          uint32_t showTwoViewsId, uint32_t progressId,
                                                          uint32_t zoomFactorId, uint32_t relScrollPosXId,
                                                          uint32_t relScrollPosYId,
                                                          uint32_t dataAtMousePositionId,
                                                          uint32_t showStatusBarId, uint32_t isEnabledId) {
    ConnectSubjectID(statusOriginalId, m_statusOriginalId);
    SetProgressId(progressId);
    // An id of 0 leaves the own parameter unconnected with its constructor value, for example a
    // zoom factor of 1.0 or two views shown. Position, NumberOfPositions and ShowGallery are not
    // connected here at all.
    const std::pair<uint32_t, uint32_t> optional[] = {
        {statusCalcId, m_statusCalcId},       {channelsId, m_channelsId},
        {coorPositionId, m_coorPositionId},   {showTwoViewsId, m_showTwoViewsId},
        {zoomFactorId, m_zoomFactorId},       {relScrollPosXId, m_relScrollPosXId},
        {relScrollPosYId, m_relScrollPosYId}, {dataAtMousePositionId, m_dataAtMousePositionId},
        {showStatusBarId, m_showStatusBarId}, {isEnabledId, m_isEnabledId},
    };
    for (const auto& [parentId, ownId] : optional)
        if (parentId != 0)
            ConnectSubjectID(parentId, ownId);
}

void CApp_ViewerLayouter_SliceAndGallery::SetExternalDecorator(CApp_ViewerDecorator* decorator) {
    // Every view lets go of the own decorator before it goes, the attached ones too.
    SetDecorators(decorator, nullptr);
    // The gallery is left out, as UpdateGallery does not give it a decorator. Slices created later
    // pick up the new one through GetFirstDecorator(), so the replacement outlasts a Detach and a
    // new Attach.
    for (SViewPane* pane : {&m_primary, &m_preview})
        if (IsValidLayouter(pane->m_layouter))
            pane->m_layouter->SetDecorators(decorator, nullptr);
    if (m_ownDecorator) {
        GetOwnChangeManager().RemoveObserver(m_ownDecorator.get());
        m_ownDecorator.reset();
    }
}

// The base keeps the host as a raw pointer, so its validity is checked before use.
CApp_ViewerWnd* CApp_ViewerLayouter_SliceAndGallery::ValidWindow() const {
    return CLValidObject<0>::IsValid(m_window) ? m_window : nullptr;
}

// Changes that arrive without a window are dropped. Attach makes up for them by resetting the
// validator and building the children from current values.
void CApp_ViewerLayouter_SliceAndGallery::OnUpdate(const std::vector<uint32_t>& changedIds) {
    if (m_window)
        CApp_ViewerLayouter::OnUpdate(changedIds);
}

bool CApp_ViewerLayouter_SliceAndGallery::ReadBool(uint32_t id) const {
    // Starts as true, so a read that leaves the variable untouched counts as switched on.
    bool value = true;
    const_cast<CApp_ViewerLayouter_SliceAndGallery*>(this)->GetOwnSubject().GetValue(id, value);
    return value;
}

// Builds whichever children are missing, then places them in one go. They are created with empty
// rectangles because their places depend on which siblings exist, which is known only when
// Relayout runs at the end. The base comes first, since CreatePaneWindow needs the host window
// that it stores.
void CApp_ViewerLayouter_SliceAndGallery::Attach(CApp_ViewerWnd* window, const RECT& rect) {
    // A new window shows everything anew: the data may have changed while none was attached.
    if (CLSubjectValidator::IsValid(m_validator.get()))
        m_validator->Reset();
    CApp_ViewerLayouter::Attach(window, rect);
    if (!m_primaryData)
        return;
    // The result can be ignored here because Relayout follows in any case.
    UpdateGallery();
    CreateSliceView(m_primary, m_statusOriginalId, m_primaryData, m_primaryTitle);
    if (!m_lut) {
        std::vector<CApp_PreView*> data{m_primaryData};
        if (m_secondaryData)
            data.push_back(m_secondaryData);
        m_lut = std::make_unique<CApp_LUTWnd>(data, window);
        m_lut->SetParameterIds(m_channelsId, m_statusOriginalId, m_statusCalcId);
        GetOwnChangeManager().AddObserver(m_lut.get());
        m_lut->UpdateWithoutIds();
        m_lut->show();
    }
    if (!m_statusBar && m_dataAtMousePositionId != 0 && m_showStatusBarId != 0) {
        m_statusBar = std::make_unique<CApp_StatusBarWnd>();
        m_statusBar->SetParameterIds(m_statusOriginalId, m_dataAtMousePositionId, m_channelsId);
        GetOwnChangeManager().AddObserver(m_statusBar.get());
        m_statusBar->Create(window, RECT{0, 0, 0, 0}, kStatusBarId);
        // The state is remembered along with being applied, so that OnOwnSubjectChanged acts only
        // when the parameter differs from what is on screen.
        m_statusBarShown = ReadBool(m_showStatusBarId);
        m_statusBar->GetWindow()->setVisible(m_statusBarShown);
    }
    if (m_secondaryData)
        CreateSliceView(m_preview, m_statusCalcId, m_secondaryData, m_previewTitle);
    if (!m_viewerControl) {
        m_viewerControl = std::make_unique<CApp_Viewer_Control>(m_secondaryData != nullptr, m_helpTips);
        m_viewerControl->SetParameterIds(m_positionId, m_channelsId, m_numberOfPositionsId, m_showTwoViewsId,
                                         m_showGalleryId, m_zoomFactorId, m_isEnabledId);
        GetOwnChangeManager().AddObserver(m_viewerControl.get());
        m_viewerControl->Create(window, RECT{0, 0, 0, 0});
        // Named, so that the column a person presses can be found by what it is.
        m_viewerControl->setObjectName(QStringLiteral("ViewerControl"));
    }
    if (!m_sliceButtons) {
        m_sliceButtons = std::make_unique<CApp_ViewerSliceControlButtons>(m_helpTips);
        m_sliceButtons->SetParameterIds(m_positionId, m_numberOfPositionsId, m_isEnabledId);
        GetOwnChangeManager().AddObserver(m_sliceButtons.get());
        m_sliceButtons->Create(window, RECT{0, 0, 0, 0});
    }
    m_twoViewsShown = ReadBool(m_showTwoViewsId);
    // Single view means the preview alone, so the primary just built goes again. Without a preview
    // it stays, as otherwise no image would be left.
    if (!m_twoViewsShown && IsValidLayouter(m_preview.m_layouter))
        DestroyPane(m_primary);
    Relayout();
}

// Does nothing for a pane that already has a live layouter, so Attach may call it repeatedly. Both
// slices receive the same zoom, scroll, channel and position ids and differ in the status id, the
// data and the title; that is what keeps the two views on the same section of the image.
void CApp_ViewerLayouter_SliceAndGallery::CreateSliceView(SViewPane& pane, uint32_t statusId,
                                                          CApp_PreView* data, const CString& title) {
    if (IsValidLayouter(pane.m_layouter))
        return;
    auto* slice = new CApp_ViewerLayouter_Slice(data, title);
    slice->SetDecorators(GetFirstDecorator(), nullptr);
    slice->SetParameterIds(statusId, m_channelsId, m_coorPositionId, GetProgressParamId(), m_zoomFactorId,
                           m_relScrollPosXId, m_relScrollPosYId, m_isEnabledId);
    GetOwnChangeManager().AddObserver(slice);
    pane.m_layouter = slice;
    CreatePaneWindow(pane, kSliceWindowId);
}

// Puts the pane's layouter into the child list and gives it a window inside the host. The window
// is shown at size 0 and gets its place from the next Relayout. A pane that already has a window
// is left alone.
void CApp_ViewerLayouter_SliceAndGallery::CreatePaneWindow(SViewPane& pane, UINT) {
    CApp_ViewerWnd* host = ValidWindow();
    if (!host)
        return;
    // A pointer to a layouter that has gone is cleared before the test below, so that it is not
    // adopted as a child.
    if (!IsValidLayouter(pane.m_layouter))
        pane.m_layouter = nullptr;
    if (!pane.m_layouter || pane.m_window)
        return;
    AddChild(pane.m_layouter);
    pane.m_window = new CApp_ViewerWnd(false, false, host);
    pane.m_window->setGeometry(0, 0, 0, 0);
    pane.m_window->show();
    pane.m_window->SetViewer(pane.m_layouter);
}

// Undoes CreateSliceView or UpdateGallery together with CreatePaneWindow. An empty pane is a
// no-op, which lets Detach run on panes that were never built and run again from the destructor.
void CApp_ViewerLayouter_SliceAndGallery::DestroyPane(SViewPane& pane) {
    if (!IsValidLayouter(pane.m_layouter))
        pane.m_layouter = nullptr;
    if (!pane.m_layouter || !pane.m_window)
        return;
    // The window lets go of its viewer before it is deleted, and the change manager drops the
    // observer before the child list gives up the layouter. In another order one of them would
    // hold a pointer to a deleted object.
    pane.m_window->SetViewer(nullptr);
    pane.m_window->DestroyWindow();
    delete pane.m_window;
    GetOwnChangeManager().RemoveObserver(pane.m_layouter);
    RemoveChild(pane.m_layouter, true);
    // Both pointers go back to null, which is the state in which the pane can be built again.
    pane = SViewPane{};
}

// Brings the gallery pane in line with its parameter and returns true if a pane was created or
// destroyed, so that the caller knows a new layout is due. Without primary data there is nothing
// to show and the request is passed over.
bool CApp_ViewerLayouter_SliceAndGallery::UpdateGallery() {
    const bool show = ReadBool(m_showGalleryId);
    const bool present = IsValidLayouter(m_gallery.m_layouter);
    if (present == show || (!present && !m_primaryData))
        return false;
    if (present) {
        DestroyPane(m_gallery);
    } else {
        auto* gallery = new CApp_ViewerLayouter_LineGallery(m_primaryData);
        gallery->SetParameterIds(m_statusOriginalId, m_channelsId, m_coorPositionId, GetProgressParamId(),
                                 m_isEnabledId);
        GetOwnChangeManager().AddObserver(gallery);
        m_gallery.m_layouter = gallery;
        CreatePaneWindow(m_gallery, kGalleryWindowId);
    }
    return true;
}

// Compares the parameters with the remembered state and changes just what differs. The layout and
// the redraw come once at the end, however many parameters changed together.
void CApp_ViewerLayouter_SliceAndGallery::OnOwnSubjectChanged() {
    CApp_ViewerLayouter::OnOwnSubjectChanged();
    CApp_ViewerWnd* host = ValidWindow();
    if (!host)
        return;
    bool changed = false;
    const bool twoViews = ReadBool(m_showTwoViewsId);
    if (twoViews != m_twoViewsShown) {
        m_twoViewsShown = twoViews;
        // The primary is removed only if the preview can stand in for it. With the primary alone,
        // switching to one view alters nothing on screen and needs no layout.
        if (!twoViews && IsValidLayouter(m_primary.m_layouter) && IsValidLayouter(m_preview.m_layouter)) {
            DestroyPane(m_primary);
            changed = true;
        } else if (twoViews && !m_primary.m_layouter && m_primaryData) {
            CreateSliceView(m_primary, m_statusOriginalId, m_primaryData, m_primaryTitle);
            changed = true;
        }
    }
    // The call stands left of the || on purpose: the other way round it would be skipped whenever
    // something had changed already, and the gallery would miss its update.
    changed = UpdateGallery() || changed;
    const bool statusBar = ReadBool(m_showStatusBarId);
    if (QWidget* bar = StatusBarWindow(); bar && statusBar != m_statusBarShown) {
        m_statusBarShown = statusBar;
        bar->setVisible(statusBar);
        changed = true;
    }
    CLSubject& own = GetOwnSubject();
    // The change count is compared instead of the value, so a status set again to the same number
    // is noticed if it was counted.
    if (m_lut && own.GetParamChangeCount(m_statusOriginalId) != m_seenStatusCount) {
        m_seenStatusCount = own.GetParamChangeCount(m_statusOriginalId);
        m_lut->UpdateWithoutIds();
        changed = true;
    }
    // Changed channels call for a layout because Relayout asks the strip for its desired width
    // again.
    if (m_lut && own.GetParamChangeCount(m_channelsId) != m_seenChannelsCount) {
        m_seenChannelsCount = own.GetParamChangeCount(m_channelsId);
        changed = true;
    }
    if (changed) {
        Relayout();
        host->RedrawSoon();
    }
}

void CApp_ViewerLayouter_SliceAndGallery::SetRect(const RECT& rect) {
    CApp_ViewerLayouter::SetRect(rect);
    Relayout();
}

// Without a valid host the answer is 0 and is not stored, so the height is still measured once a
// host exists.
int32_t CApp_ViewerLayouter_SliceAndGallery::MeasureTitleHeight() const {
    if (!ValidWindow())
        return 0;
    // The font is fixed: measured once, as every relayout asks again.
    if (!m_titleHeight)
        m_titleHeight = QFontMetrics(ToQFont(TitleFont())).height();
    return *m_titleHeight;
}

QWidget* CApp_ViewerLayouter_SliceAndGallery::StatusBarWindow() const {
    return m_statusBar ? m_statusBar->GetWindow() : nullptr;
}

// Shrinks the windows to nothing instead of hiding them. Their visibility flags stay as they are,
// and the next Relayout with positions brings them back by geometry alone.
void CApp_ViewerLayouter_SliceAndGallery::HideAllWindows() {
    const RECT none{0, 0, 0, 0};
    PlaceWindow(m_viewerControl.get(), none);
    for (const SViewPane* pane : {&m_preview, &m_primary, &m_gallery})
        if (pane->m_layouter)
            PlaceWindow(pane->m_window, none);
    PlaceWindow(StatusBarWindow(), none);
    PlaceWindow(m_sliceButtons.get(), none);
    PlaceWindow(m_lut.get(), none);
}

// Builds the tree from the inside out and lays it out from the root. Take a rectangle of 1000 by
// 700, a title height of 24, a strip 100 wide, two positions, a status bar and no gallery. The
// area is 988 by 688 and the main row is 656 high. The content is 988 - 40 - 10 - 10 - 100 = 828
// wide, so each slice gets (828 - 20) / 2 = 404. The slices are 656 - 28 - 48 = 580 high.
void CApp_ViewerLayouter_SliceAndGallery::Relayout() {
    const RECT& rect = GetRect();
    if (rect.right <= rect.left || rect.bottom <= rect.top)
        return;
    int positions = 0;
    GetOwnSubject().GetValue(m_numberOfPositionsId, positions);
    if (positions < 1) {
        HideAllWindows();
        return;
    }
    const bool primary = IsValidLayouter(m_primary.m_layouter);
    const bool preview = IsValidLayouter(m_preview.m_layouter);
    const bool gallery = IsValidLayouter(m_gallery.m_layouter);
    if (!primary && !preview)
        return;
    const int32_t buttonsHeight = positions >= 2 ? kButtonsHeight : 0;
    // The scroll bar's thickness is added so that it does not take height from the images.
    const int32_t galleryHeight = gallery ? m_gallery.m_layouter->GetPreferredExtent() +
                                                QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent)
                                          : 0;
    const RECT area{rect.left + kMargin, rect.top + kMargin, rect.right - kMargin, rect.bottom - kMargin};

    SLayoutRow views = Row(0, nullptr, 1.0);
    if (preview && m_twoViewsShown && primary) {
        views.m_children = {Column(0, m_primary.m_window, 0.5), Column(20),
                            Column(0, m_preview.m_window, 0.5)};
    } else {
        // A single view fills the row, and the preview has precedence over the primary.
        views.m_children = {Column(0, preview ? m_preview.m_window : m_primary.m_window, 1.0)};
    }
    SLayoutColumn content = Column(0, nullptr, 1.0);
    content.m_children.push_back(std::move(views));
    if (gallery) {
        content.m_children.push_back(Row(8));
        content.m_children.push_back(Row(galleryHeight, m_gallery.m_window, 0.0));
    }
    if (QWidget* bar = StatusBarWindow(); bar && m_statusBarShown) {
        content.m_children.push_back(Row(8));
        // The extent is fixed, so the weight of 1.0 has no effect here.
        content.m_children.push_back(Row(kStatusBarHeight, bar, 1.0));
    }
    if (m_sliceButtons) {
        content.m_children.push_back(Row(8));
        // Without positions to step through the row is flexible with weight 0: no height.
        content.m_children.push_back(Row(buttonsHeight, m_sliceButtons.get(), 0.0));
    }
    SLayoutRow main = Row(0, nullptr, 1.0);
    if (m_viewerControl) {
        main.m_children.push_back(Column(40, m_viewerControl.get()));
        main.m_children.push_back(Column(10));
    }
    main.m_children.push_back(std::move(content));
    if (m_lut) {
        main.m_children.push_back(Column(10));
        main.m_children.push_back(Column(m_lut->GetDesiredWidth(), m_lut.get(), 0.0));
    }
    SLayoutColumn root = Column(area.right - area.left, nullptr, 1.0);
    // The first row has no window: it keeps the space free into which Draw paints the titles.
    root.m_children = {Row(MeasureTitleHeight()), Row(8), std::move(main)};
    LayoutColumn(root, area.bottom - area.top, area.left, area.top);
}

// Paints into an off-screen buffer and copies the result at the end, which avoids flicker. Nothing
// is painted for an empty rectangle or when no buffer can be had.
void CApp_ViewerLayouter_SliceAndGallery::Draw(CDC& dc) {
    const RECT& rect = GetRect();
    if (rect.right <= rect.left || rect.bottom <= rect.top)
        return;
    CDC* buffer = m_buffer.GetDC(dc, rect.right - rect.left, rect.bottom - rect.top, COLORREF(-1));
    if (!buffer)
        return;
    buffer->FillSolidRect(rect, GetBackgroundColor());
    const LogFont saved = buffer->SelectFont(TitleFont());
    buffer->SetTextColor(0);
    buffer->SetBkMode(TRANSPARENT);
    const int32_t titleHeight = MeasureTitleHeight();
    const std::pair<const SViewPane*, const CString*> titled[] = {{&m_primary, &m_primaryTitle},
                                                                  {&m_preview, &m_previewTitle}};
    constexpr UINT kTitleFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
    QList<QPair<QString, QRect>> titles;
    for (const auto& [pane, title] : titled) {
        if (!pane->m_window || !IsValidLayouter(pane->m_layouter))
            continue;
        const RECT window = WindowRect(*pane->m_window);
        // The place is derived from the pane's current window, so a title follows its pane. For a
        // pane top of 38 and a title height of 24 it runs from 10 to 38, inside the title row and
        // the gap of 8 that Relayout leaves.
        const RECT place{window.left, window.top - 4 - titleHeight, window.right, window.top};
        buffer->DrawText(std::wstring(*title), place, kTitleFormat);
        titles.push_back({QString::fromWCharArray(title->GetString()),
                          buffer->TextBounds(std::wstring(*title), place, kTitleFormat)});
    }
    // The titles tell the check of texts a person cannot read where they were painted, over the band
    // above the panes that they share.
    if (CApp_ViewerWnd* host = ValidWindow())
        platform::RecordPaintedTexts(
            *host, QRect(rect.left, rect.top, rect.right - rect.left, kMargin + titleHeight + 8), titles);
    // The earlier font is put back before the base paints into the same buffer.
    buffer->SelectFont(saved);
    CApp_ViewerLayouter::Draw(*buffer);
    m_buffer.Flush(dc, rect, true);
}

// Translates from host to pane coordinates: with the pane at (480, 38), the point (500, 100)
// becomes (20, 62). PtInRect leaves out the right and bottom edges, so neighbouring windows never
// both claim a point.
CApp_ViewerInteractor* CApp_ViewerLayouter_SliceAndGallery::PaneInteractorAt(const SViewPane& pane,
                                                                             POINT point) const {
    if (!pane.m_window || !IsValidLayouter(pane.m_layouter))
        return nullptr;
    const RECT window = WindowRect(*pane.m_window);
    if (!PtInRect(window, point))
        return nullptr;
    return pane.m_layouter->GetInteractorAt(POINT{point.x - window.left, point.y - window.top});
}

// A pane that offers no interactor does not end the search. Points outside the three panes give
// null.
CApp_ViewerInteractor* CApp_ViewerLayouter_SliceAndGallery::GetInteractorAt(POINT point) {
    for (const SViewPane* pane : {&m_primary, &m_preview, &m_gallery})
        if (CApp_ViewerInteractor* interactor = PaneInteractorAt(*pane, point))
            return interactor;
    return nullptr;
}

// Every child is taken off the change manager before it is destroyed, since a notification would
// otherwise reach a freed object. The base comes last. Calling this twice does no harm, because
// the panes and pointers are empty after the first time.
void CApp_ViewerLayouter_SliceAndGallery::Detach() {
    for (SViewPane* pane : {&m_gallery, &m_primary, &m_preview})
        DestroyPane(*pane);
    if (m_viewerControl)
        GetOwnChangeManager().RemoveObserver(m_viewerControl.get());
    if (m_sliceButtons)
        GetOwnChangeManager().RemoveObserver(m_sliceButtons.get());
    if (m_lut)
        GetOwnChangeManager().RemoveObserver(m_lut.get());
    if (m_statusBar)
        GetOwnChangeManager().RemoveObserver(m_statusBar.get());
    m_viewerControl.reset();
    m_sliceButtons.reset();
    m_lut.reset();
    m_statusBar.reset();
    CApp_ViewerLayouter::Detach();
}
