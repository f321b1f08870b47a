/*
 * Lets the person add, select, change and delete the scale bars of the image window in front.
 * Member fields hold one set of bar values: ReadCurrentBar fills them from the selected bar,
 * typing and the choosers change them, the Apply methods write them to that bar, and AddBar makes
 * a new bar from them. Access to the image starts at Viewer(), which yields nothing once another
 * window is in front. ShowWindow opens and closes the editing of the bars, and OnMessage then
 * follows the application's messages, re-reading the selection or asking the owner to close or
 * show the window.
 */
#include "dialogs/DlgScalebar.h"

#include "automation/ModelApplication.h"
#include "automation/core/ModelMessages.h"
#include "automation/windows/ModelImageViewer.h"
#include "commands/core/MainWindow.h"
#include "foundation/gui/ControlId.h"
#include "foundation/gui/WindowMessage.h"
#include "imagemodel/NDAImage.h"
#include "imagemodel/NDDimensionSingle.h"
#include "imagemodel/NDImageDescription.h"
#include "platform/DialogHook.h"
#include "platform/UiHooks.h"
#include "platform/classlib/Format.h"
#include "platform/dc/WindowHandles.h"
#include "render3d/core/MIVROISets.h"
#include "render3d/core/MIVState.h"
#include "roi/core/ROI.h"
#include "roi/core/ROIContainer.h"
#include "viewer/miv/InteractionTranslatorCmdROI.h"
#include "workspace/core/PanelModes.h"
#include "workspace/core/PanelPlacement.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>

namespace {

constexpr double kSqrt2 = 1.4142135623730951;
// In radians this is pi/4, or 45 degrees: the angle between a line with equal x and y parts and
// either axis. ApplyDiagonal's callers pass it with a sign to lay such a line along one axis.
constexpr double kQuarterTurn = 0.7853981633975;
// The upper limits bound what the Apply methods accept. In the unit of the edit, 1e9 µm is 1000 m.
constexpr double kMaxLengthMicrometres = 1e9;
constexpr double kMaxTime = 1e9;
constexpr long kMaxLineWidth = 1000;
// The sample kinds of images that have no place for a scale bar.
constexpr int32_t kNoScaleBarKinds[] = {30, 40};

// Gives the vertical density that FontText needs to turn a font height in pixels into points. With
// no primary screen it falls back to 96.
int ScreenPixelsPerInch() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? int(std::lround(screen->logicalDotsPerInchY())) : 96;
}

// Reads an edit by the C locale, so the decimal sign is a point whatever the system's language. A
// null item, an item that is no line edit, text that is no number, and infinity or NaN all give an
// empty result, which lets the caller keep its old value.
std::optional<double> ParsedNumber(const QWidget* item) {
    const auto* edit = dynamic_cast<const QLineEdit*>(item);
    bool ok = false;
    const double value = edit ? QLocale::c().toDouble(edit->text().trimmed(), &ok) : 0.0;
    return ok && std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

// An image that is null or has no description counts as having a place, so the window is not
// closed merely because nothing is loaded yet.
bool HasNoPlaceForScaleBar(CNDAImage* image) {
    const CNDImageDescription* description = image ? image->GetDescription() : nullptr;
    if (!description)
        return false;
    const int32_t kind = description->GetSampleDescription().GetKind();
    return std::find(std::begin(kNoScaleBarKinds), std::end(kNoScaleBarKinds), kind) !=
           std::end(kNoScaleBarKinds);
}

// The image's first two axes measure in different units, as the line-time images' x and t.
bool AxesHaveDifferentUnits(CNDAImage* image) {
    const CNDImageDescription* description = image ? image->GetDescription() : nullptr;
    if (!description || description->GetDimensionCount() < 2)
        return false;
    const CNDDimensionSingle* x = description->GetDimension(0);
    const CNDDimensionSingle* y = description->GetDimension(1);
    // Only the units of the two range minimums are compared. Fewer than two dimensions, or a
    // missing one, give false, and the image is then treated as having lengths on both axes.
    return x && y && !(x->GetRange().GetMinimum().GetUnit() == y->GetRange().GetMinimum().GetUnit());
}

} // namespace

// The order matters: the items must exist before ShowValues fills them, and the viewer must be
// known before a bar can be selected. ShowWhetherItActs comes last because it may have to disable
// buttons that reading the bar has just enabled.
CDlgScalebar::CDlgScalebar(QWidget* parent) : CDialogWindow(kId, parent) {
    setWindowTitle(QStringLiteral("Scalebar"));
    setWindowFlag(Qt::Tool);
    BuildItems();
    if (CModelApplication* application = CModelApplication::GetInstance())
        m_viewer = dynamic_cast<CModelImageViewer*>(application->GetImageViewer());
    Subscribe(typeid(TM_APPLOGIC_UpdateGUI), kSubscribeDecoupled);
    Subscribe(typeid(TM_App_ROISelectionChanged), kSubscribeDecoupled);
    ShowValues();
    SelectFirstScaleBar();
    ShowWhetherItActs();
}

// Takes back both subscriptions made in the constructor, so that a message does not reach a
// destroyed dialog.
CDlgScalebar::~CDlgScalebar() {
    Unsubscribe(typeid(TM_APPLOGIC_UpdateGUI));
    Unsubscribe(typeid(TM_App_ROISelectionChanged));
}

void CDlgScalebar::BuildItems() {
    // The frame is a sibling of the check boxes laid over it, not their parent. It is created
    // first because Qt stacks later siblings above earlier ones; made last, it would lie on top of
    // them.
    auto* properties = new QGroupBox(QStringLiteral("Properties"), this);
    SetDlgCtrlID(*properties, kItemProperties);
    Grid().addWidget(properties, 0, 0, 7, 4);
    // Row 0 leaves room for the group's title.
    Grid().setRowMinimumHeight(0, properties->fontMetrics().height());
    // Builds one line of label, edit, unit and Apply button and returns the four widgets. Only the
    // time row keeps them, in m_timeControls, because that row is switched on and off as a whole
    // by ReadTimeAxis.
    const auto row = [this](int at, const QString& label, UINT edit, const QString& unit, UINT apply) {
        std::vector<QWidget*> items{AddLabel(0, label, at, 0), AddEdit(edit, at, 1), AddLabel(0, unit, at, 2),
                                    AddButton(apply, QStringLiteral("Apply"), at, 3)};
        return items;
    };
    row(1, QStringLiteral("Length:"), kItemLength, QStringLiteral("µm"), kItemApplyLength);
    m_timeControls = row(2, QStringLiteral("Time:"), kItemTime, QStringLiteral("s"), kItemApplyTime);
    row(3, QStringLiteral("Line width:"), kItemLineWidth, QStringLiteral("Pixel"), kItemApplyLineWidth);
    const auto check = [this](UINT id, const QString& text, int at) {
        auto* box = new QCheckBox(text, this);
        SetDlgCtrlID(*box, id);
        // Right-to-left layout puts the tick mark after the text, in line with the edits of the
        // rows above.
        box->setLayoutDirection(Qt::RightToLeft);
        Grid().addWidget(box, at, 0, 1, 2);
        return box;
    };
    QCheckBox* autoRescale = check(kItemAutoRescale, QStringLiteral("Auto-Rescale:"), 4);
    QCheckBox* endMarkers = check(kItemEndMarkers, QStringLiteral("Show end markers:"), 5);
    auto* swatch = AddLabel(kItemSwatch, QString(), 6, 0);
    swatch->setMinimumSize(24, 16);
    // ShowColour changes only the palette's Window colour, and a plain label paints that only when
    // it fills its own background.
    swatch->setAutoFillBackground(true);
    AddLabel(kItemFontText, QString(), 6, 1, 3);
    const auto button = [this](UINT id, const QString& text, int at, int column,
                               void (CDlgScalebar::*handler)()) {
        connect(AddButton(id, text, at, column), &QPushButton::clicked, this,
                [this, handler] { Guarded([this, handler] { (this->*handler)(); }); });
    };
    button(kItemColour, QStringLiteral("Color..."), 7, 0, &CDlgScalebar::ChooseColour);
    button(kItemFont, QStringLiteral("Font..."), 7, 1, &CDlgScalebar::ChooseFont);
    button(kItemNew, QStringLiteral("New"), 8, 0, &CDlgScalebar::AddBar);
    button(kItemDelete, QStringLiteral("Delete"), 8, 1, &CDlgScalebar::DeleteBar);
    button(kItemClose, QStringLiteral("Close"), 8, 3, &CDlgScalebar::Close);
    QLabel* noBar = AddLabel(kItemNoWindow, QString(), 9, 0, 4);
    noBar->setWordWrap(true);
    // Stays hidden until ShowWhetherItActs has a reason to show in it.
    noBar->hide();
    // The window's scale bars take the mouse while it is open: the person learns where his regions and
    // the greyed region tools went.
    QLabel* hint = AddLabel(kItemEditingHint,
                            QStringLiteral("While this window is open the image window edits its scale "
                                           "bars: its regions, Rect, Ellip and Hist come back at Close."),
                            10, 0, 4);
    hint->setWordWrap(true);
    // Whether a bar keeps its length or its place on the picture when a scan brings other pixels: the
    // box's name alone leaves open which.
    const QString rescaling =
        QStringLiteral("Auto-Rescale ticked: a bar keeps its length when a scan changes "
                       "the pixel size. Unticked: it keeps its share of the picture, and "
                       "its label gives the new length.");
    AddLabel(kItemAutoRescaleHint, rescaling, 11, 0, 4)->setWordWrap(true);
    autoRescale->setToolTip(rescaling);
    connect(static_cast<QPushButton*>(Item(kItemApplyLength)), &QPushButton::clicked, this,
            [this] { Guarded([this] { ApplyLength(); }); });
    connect(static_cast<QPushButton*>(Item(kItemApplyTime)), &QPushButton::clicked, this,
            [this] { Guarded([this] { ApplyTime(); }); });
    connect(static_cast<QPushButton*>(Item(kItemApplyLineWidth)), &QPushButton::clicked, this,
            [this] { Guarded([this] { ApplyLineWidth(); }); });
    // Uses textEdited, which Qt sends for typing but not for setText, so the values written by
    // ShowValues do not count as changes. The flags tell the Enter key which Apply to run.
    const auto edited = [this](UINT id, bool CDlgScalebar::*flag) {
        connect(static_cast<QLineEdit*>(Item(id)), &QLineEdit::textEdited, this, [this, flag] {
            this->*flag = true;
            ReadEdits();
        });
    };
    edited(kItemLength, &CDlgScalebar::m_lengthChanged);
    edited(kItemTime, &CDlgScalebar::m_timeChanged);
    edited(kItemLineWidth, &CDlgScalebar::m_lineWidthChanged);
    // The clicked signal is not sent by setChecked, so showing a bar's state in ShowValues does
    // not write it back to the bar. With no current bar the tick is still kept for the next bar
    // made by AddBar.
    connect(autoRescale, &QCheckBox::clicked, this, [this](bool on) {
        m_autoRescale = on;
        if (m_currentBar)
            m_currentBar->EnableRealWorldSize(on);
    });
    connect(endMarkers, &QCheckBox::clicked, this, [this](bool on) {
        m_endMarkers = on;
        if (m_currentBar) {
            m_currentBar->m_scaleBarTicks = on;
            Redraw();
        }
    });
}

// Gives m_viewer only while it is also the application's image viewer at this moment. The kept
// pointer is compared, not followed, so a viewer that has been closed or put behind another yields
// null; callers must test for that.
CModelImageViewer* CDlgScalebar::Viewer() const {
    CModelApplication* application = CModelApplication::GetInstance();
    if (!m_viewer || !application)
        return nullptr;
    return dynamic_cast<CModelImageViewer*>(application->GetImageViewer()) == m_viewer ? m_viewer : nullptr;
}

// Null when the viewer is not in front or has no scale bar set. A non-null result therefore also
// means that m_viewer is the active viewer, which ShowWindow and MakeAWaitingFirstBar rely on when
// they use m_viewer directly.
CROIContainer* CDlgScalebar::ScaleBars() const {
    CModelImageViewer* viewer = Viewer();
    CMIVROISet* set = viewer ? viewer->GetROISet(e_ROISET_SCALEBAR) : nullptr;
    return set ? set->GetContainer() : nullptr;
}

CNDAImage* CDlgScalebar::Image() const {
    CModelImageViewer* viewer = Viewer();
    return viewer ? viewer->GetImage() : nullptr;
}

void CDlgScalebar::Redraw() {
    if (CModelImageViewer* viewer = Viewer())
        viewer->InvalidateView();
}

CString CDlgScalebar::FontText(const LOGFONTW& font, int pixelsPerInch) {
    const QString face = QString::fromUtf16(font.lfFaceName);
    // A point is 1/72 inch and lfHeight may be negative, so its absolute value is used: -16 at 96
    // pixels per inch gives 16 * 72 / 96 = 12 pt. A density of zero or less gives 0 instead of a
    // division by zero.
    const int points =
        pixelsPerInch > 0 ? int(std::lround(std::abs(font.lfHeight) * 72.0 / pixelsPerInch)) : 0;
    return CString(platform::Format(L"%ls  %d pt", face.toStdWString().c_str(), points).c_str());
}

// Showing takes over the active viewer and starts editing its bars; another command ends the
// editing and drops the current bar. Visibility changes even when there is no active image viewer,
// and ShowWhetherItActs then explains why nothing can be edited.
void CDlgScalebar::ShowWindow(int command) {
    CModelApplication* application = CModelApplication::GetInstance();
    auto* active = application ? dynamic_cast<CModelImageViewer*>(application->GetImageViewer()) : nullptr;
    if (active && command == CPanelModeSource::kShow) {
        // The window may open on bars made before it existed, so it reads the image itself.
        m_viewer = active;
        // Must run after m_viewer is set and before a bar is selected: Viewer() compares against
        // m_viewer, and ReadCurrentBar uses m_timeAxis to decide whether the bar's measure may be
        // shown as a length.
        ReadTimeAxis();
        m_firstBarPending = true;
        MakeAWaitingFirstBar();
        // A drag edits the bars from the start, as when the window is brought to the front: a region tool
        // latched before stays no longer, since the window does not offer it.
        m_viewer->SetInteractionMode(1);
        SelectFirstScaleBar();
    } else if (active) {
        // Runs only if the window was working on the active viewer: its bars lose their selection
        // and the viewer goes back to interaction mode 0, the counterpart of mode 1 set on
        // showing.
        if (CROIContainer* bars = ScaleBars()) {
            bars->ClearSelection();
            m_viewer->SetInteractionMode(0);
        }
        m_viewer = active;
        m_currentBar = nullptr;
    }
    // A first bar still waiting for an image is given up with the window, so that it does not
    // appear after the person has closed it.
    if (command != CPanelModeSource::kShow)
        m_firstBarPending = false;
    setVisible(command == CPanelModeSource::kShow);
    ShowWhetherItActs();
    // Each showing starts the placement afresh, with both flags reset before the first attempt.
    m_placePending = command == CPanelModeSource::kShow;
    m_placedBeforeTheBar = false;
    PlaceClearOfTheBar();
}

QWidget* CDlgScalebar::View() const {
    CModelImageViewer* viewer = Viewer();
    return viewer ? platform::WidgetOf<QWidget>(viewer->GetViewWindow()) : nullptr;
}

// Gives the screen rectangles that the selected bar and its label take up, one for each pane where
// a part is visible. The list is empty while there is no view, no current bar, or a bar whose
// display rectangle still has no width.
std::vector<QRect> CDlgScalebar::BarOnScreen() const {
    const QWidget* view = View();
    CModelImageViewer* viewer = Viewer();
    if (!view || !viewer || !m_currentBar || m_currentBar->GetContext().displayRect.Width() <= 0)
        return {};
    SROIRect box;
    m_currentBar->GetBoundingBox(box);
    // The label is written beside the bar in the bar's font, a line high and a few letters wide.
    const double line = m_font.lfHeight != 0 ? std::abs(double(m_font.lfHeight)) : fontMetrics().height();
    // Each pane draws the bar on its own picture of the image.
    CROIContext context = m_currentBar->GetContext();
    std::vector<QRect> bars;
    for (const SROIRect& picture : viewer->ImagePlacesInPanes()) {
        context.displayRect = picture;
        // The margins are multiples of the label's line height: a font height of -16 gives 16, so
        // the box is inflated by 64 across and 32 down. Ordered() comes first because a bar may
        // have been drawn with its corners the other way round, and inflating needs left before
        // right.
        const SROIRect shown = context.RectToDisplay(box).Ordered().Inflated(4 * line, 2 * line);
        const QRect local(QPoint(int(std::floor(shown.left)), int(std::floor(shown.top))),
                          QPoint(int(std::ceil(shown.right)), int(std::ceil(shown.bottom))));
        // A bar scrolled partly out of the view counts only with its visible part, and one wholly
        // outside does not count at all.
        if (const QRect inView = local & view->rect(); !inView.isEmpty())
            bars.push_back(inView.translated(view->mapToGlobal(QPoint(0, 0))));
    }
    return bars;
}

// Moves the window at most twice per showing. If no bar is drawn yet, the first call places it and
// leaves m_placePending set; later calls return at once until BarOnScreen finds a bar, and that
// call places it a last time. After that the window stays where the person drags it.
void CDlgScalebar::PlaceClearOfTheBar() {
    if (!m_placePending || !isVisible())
        return;
    // Until the view draws a bar the window lies clear of the rest, and once more where it comes.
    const std::vector<QRect> bars = BarOnScreen();
    if (bars.empty() && m_placedBeforeTheBar)
        return;
    m_placedBeforeTheBar = true;
    m_placePending = bars.empty();
    const QWidget* owner = parentWidget() ? parentWidget() : GetMainWnd();
    if (!owner)
        return;
    if (const QPoint corner = ToolWindowCorner(frameGeometry(), *owner, bars);
        corner != frameGeometry().topLeft())
        move(corner);
}

// Picks the head of the list only when nothing is selected, so a choice the person made is kept.
// The count is tested first because an empty list has no head. The values are read again in either
// case.
void CDlgScalebar::SelectFirstScaleBar() {
    if (CROIContainer* bars = ScaleBars(); bars && bars->GetROICount() > 0 && !bars->HasSelection()) {
        CROIs first;
        first.AddTail(bars->GetROIs()->GetHead());
        bars->SelectROIs(first, false);
    }
    ReadCurrentBar();
    Redraw();
}

// Makes the first selected bar the current one and copies its values into the fields and items.
// With no selection the current bar is dropped but the fields stay, ready for the next New.
// Without a container nothing is touched, so OnMessage and DeleteBar clear m_currentBar themselves
// beforehand.
void CDlgScalebar::ReadCurrentBar() {
    CROIContainer* bars = ScaleBars();
    if (!bars)
        return;
    CROISelection* selection = bars->GetSelection();
    if (selection && selection->GetCount() > 0) {
        m_currentBar = selection->GetHead();
        m_colour = m_currentBar->GetColour();
        m_font = m_currentBar->GetFont();
        // With different units on the axes the bar's measure may be a time, so it is not taken
        // over as a length.
        if (!m_timeAxis) {
            m_lengthMetres = m_currentBar->GetMeasure().GetValue();
            // Rounds to whole nanometres and then gives micrometres: 1.23456e-5 m becomes 12346 nm
            // and is shown as 12.346. m_lengthMetres keeps the unrounded value, which AddBar uses.
            m_length = std::round(m_lengthMetres * 1e9) * 0.001;
        }
        m_lineWidth = m_currentBar->m_lineWidth;
        m_autoRescale = m_currentBar->IsRealWorldSizeOn();
        m_endMarkers = m_currentBar->m_scaleBarTicks;
        ShowValues();
        EnableBarButtons(true);
    } else {
        m_currentBar = nullptr;
        EnableBarButtons(false);
    }
}

void CDlgScalebar::EnableBarButtons(bool enabled) {
    // While no bar can be added the bars that are there cannot be edited either.
    const bool acts = enabled && WhyNoBarCanBeAdded().isEmpty();
    for (UINT id : {kItemApplyLength, kItemApplyLineWidth, kItemDelete})
        Item(id)->setEnabled(acts);
    Item(kItemApplyTime)->setEnabled(acts && m_timeAxis);
}

// Makes the bar that an opening window owes to an image without one. While WhyNoBarCanBeAdded
// gives a reason, the request stays pending and OnMessage tries again. Returns true only if a bar
// was made, so the caller knows to select it.
bool CDlgScalebar::MakeAWaitingFirstBar() {
    CROIContainer* bars = ScaleBars();
    if (!m_firstBarPending || !bars || !WhyNoBarCanBeAdded().isEmpty())
        return false;
    // Cleared before the attempt, so each showing makes at most one bar: one that already exists
    // or a failed creation also settles the request.
    m_firstBarPending = false;
    if (bars->GetROICount() > 0 || !m_viewer->CreateScaleBar(0.0, 2, 0xFFFFFF, LOGFONTW{}, false, true))
        return false;
    // The image that came in the meantime brought its own view options: the bar asked for stays shown.
    m_viewer->GetState().SetScaleBarShown(true);
    return true;
}

// An empty string means that a bar can be added. Otherwise the text is the reason itself, shown in
// the note and in AddBar's message. The viewer is tested first, since the later tests use it.
QString CDlgScalebar::WhyNoBarCanBeAdded() const {
    CModelImageViewer* viewer = Viewer();
    if (!viewer)
        return QStringLiteral("No image window is in front.");
    // A bar is laid out on the image's axes.
    if (!viewer->GetROIContext().IsValid())
        return QStringLiteral("The image window in front has no image yet.");
    // A bar added there would be drawn only once the window leaves the gallery.
    if (viewer->GetState().GetLayoutMode() == CMIVState::kLayoutGallery)
        return QStringLiteral("The gallery draws no scale bars: release Gall. to add and edit them.");
    return {};
}

// Disables the bar buttons when nothing can be edited but does not enable them again, because that
// also depends on a selected bar. ReadCurrentBar does that part and so runs before this method in
// OnMessage.
void CDlgScalebar::ShowWhetherItActs() {
    const QString why = WhyNoBarCanBeAdded();
    const bool acts = why.isEmpty();
    SetItemText(kItemNoWindow, why);
    Item(kItemNoWindow)->setVisible(!acts);
    Item(kItemEditingHint)->setVisible(acts);
    for (UINT id : {kItemNew, kItemColour, kItemFont})
        Item(id)->setEnabled(acts);
    if (!acts)
        EnableBarButtons(false);
    // The note that came in may take more lines than the one that went.
    GrowToItsItems();
}

void CDlgScalebar::ReadTimeAxis() {
    // Looks at the image anew each time, since the viewer may have received one with other axes.
    // EnableBarButtons later narrows the time row's Apply button further, to when a bar is
    // selected.
    m_timeAxis = AxesHaveDifferentUnits(Image());
    for (QWidget* control : m_timeControls)
        control->setEnabled(m_timeAxis);
}

void CDlgScalebar::ShowValues() {
    SetItemText(kItemLength, QString::fromStdWString(platform::Format(L"%.3f", m_length)));
    SetItemText(kItemTime, QString::fromStdWString(platform::Format(L"%g", m_time)));
    SetItemText(kItemLineWidth, QString::number(m_lineWidth));
    static_cast<QCheckBox*>(Item(kItemAutoRescale))->setChecked(m_autoRescale);
    static_cast<QCheckBox*>(Item(kItemEndMarkers))->setChecked(m_endMarkers);
    SetItemText(kItemFontText, QString::fromStdWString(FontText(m_font, ScreenPixelsPerInch()).Str()));
    ShowColour();
}

void CDlgScalebar::ShowColour() {
    QWidget* swatch = Item(kItemSwatch);
    QPalette palette = swatch->palette();
    palette.setColor(QPalette::Window, QColor(GetRValue(m_colour), GetGValue(m_colour), GetBValue(m_colour)));
    swatch->setPalette(palette);
}

// Takes the typed values over at once, so New uses them without an Apply. Text that cannot be
// read, such as an edit emptied halfway, leaves the last value standing. A line width must be
// whole: 3 is taken, 2.5 is ignored.
void CDlgScalebar::ReadEdits() {
    if (const auto length = ParsedNumber(Item(kItemLength))) {
        m_length = *length;
        m_lengthMetres = m_length * 1e-6;
    }
    if (const auto time = ParsedNumber(Item(kItemTime)))
        m_time = *time;
    if (const auto width = ParsedNumber(Item(kItemLineWidth)); width && *width == std::trunc(*width))
        m_lineWidth = int32_t(*width);
}

// Needs a current bar. A bar's length is that of its diagonal, so without a time axis the caller
// passes equal parts: 10 µm as 7.071 and 7.071. With one, the two axes cannot be combined in real
// units; the extent along the wanted axis is read back from GetSize, split into two equal parts
// and turned by 45 degrees onto that axis.
void CDlgScalebar::ApplyDiagonal(double x, double y, bool alongX, double rotation) {
    // The real-world size is switched on for the change only; the bar's own Auto-Rescale choice is
    // put back at the end.
    const bool autoRescale = m_currentBar->IsRealWorldSizeOn();
    m_currentBar->EnableRealWorldSize(true);
    m_currentBar->SetRealWorldSize(x, y);
    if (m_timeAxis) {
        CLVectorD size = m_currentBar->GetSize();
        // For an extent of 100, each part becomes 70.71 and the diagonal is 100 again, so the
        // turned bar spans exactly what was asked for.
        const double along = alongX ? size[0] : size[1];
        const double diagonal[2] = {along / kSqrt2, along / kSqrt2};
        m_currentBar->SetSize(diagonal);
        const double delta[2] = {rotation, 0.0};
        m_currentBar->Rotate(delta);
    }
    m_currentBar->EnableRealWorldSize(autoRescale);
    Redraw();
}

void CDlgScalebar::ApplyLength() {
    double length = 0;
    // A value that ExchangeDouble does not accept ends the method before any field or the bar is
    // changed, and m_lengthChanged stays set.
    if (!m_currentBar || !ExchangeDouble(kItemLength, 0, kMaxLengthMicrometres, length))
        return;
    m_length = length;
    m_lengthMetres = length * 1e-6;
    if (m_timeAxis)
        ApplyDiagonal(m_lengthMetres, 0.0, true, -kQuarterTurn);
    else
        ApplyDiagonal(m_lengthMetres / kSqrt2, m_lengthMetres / kSqrt2, true, 0.0);
    m_lengthChanged = false;
}

void CDlgScalebar::ApplyTime() {
    double time = 0;
    // A time has a meaning only if the axes differ in unit. The value then goes to the second
    // axis, and the turn has the opposite sign to the one for a length.
    if (!m_currentBar || !m_timeAxis || !ExchangeDouble(kItemTime, 0, kMaxTime, time))
        return;
    m_time = time;
    ApplyDiagonal(0.0, m_time, false, kQuarterTurn);
    m_timeChanged = false;
}

void CDlgScalebar::ApplyLineWidth() {
    long width = 0;
    if (!m_currentBar || !ExchangeInteger(kItemLineWidth, 0, kMaxLineWidth, width))
        return;
    m_lineWidth = int32_t(width);
    m_currentBar->m_lineWidth = m_lineWidth;
    m_lineWidthChanged = false;
    Redraw();
}

void CDlgScalebar::AddBar() {
    // The buttons may still be enabled from an earlier state, so the condition is tested again at
    // the press. Past this point Viewer() is not null, because its absence is one of the reasons.
    if (const QString why = WhyNoBarCanBeAdded(); !why.isEmpty()) {
        // The windows in front changed since the buttons were last set: they follow now, and the person
        // learns why the press made nothing.
        ShowWhetherItActs();
        platform::ShowMessageBox((why + QStringLiteral(" No scale bar was added.")).toStdWString(),
                                 platform::ApplicationName(), MB_OK | MB_ICONINFORMATION);
        return;
    }
    CModelImageViewer* viewer = Viewer();
    CROIContainer* bars = ScaleBars();
    if (!bars ||
        !viewer->CreateScaleBar(m_lengthMetres, m_lineWidth, m_colour, m_font, m_autoRescale, m_endMarkers))
        return;
    // The bars are shown again once the person adds one after deleting the last.
    viewer->GetState().SetScaleBarShown(true);
    CROIs added;
    // Relies on the viewer appending the new bar at the end of the list. Selecting it before
    // ReadCurrentBar makes it the one that the Apply buttons act on.
    added.AddTail(*std::prev(bars->GetROIs()->end()));
    bars->SelectROIs(added, false);
    Redraw();
    ReadCurrentBar();
}

void CDlgScalebar::DeleteBar() {
    // Through the viewer, whose automation model of the bar goes with it.
    if (CModelImageViewer* viewer = Viewer(); viewer && ScaleBars() && m_currentBar) {
        // Works on the selection, so with several bars selected they all go, not just
        // m_currentBar.
        viewer->DeleteSelectedROIsOfSet(e_ROISET_SCALEBAR);
        Redraw();
    }
    // The pointer must not outlive the deleted bar, and ReadCurrentBar would leave it unchanged if
    // there were no container. After this the buttons follow whatever is still selected.
    m_currentBar = nullptr;
    ReadCurrentBar();
}

void CDlgScalebar::ChooseColour() {
    COLORREF colour = m_colour;
    // Cancelling leaves everything as it was. Without a current bar the colour is still kept, for
    // the next one added.
    if (!platform::ChooseColour(colour))
        return;
    m_colour = colour;
    ShowColour();
    if (m_currentBar) {
        m_currentBar->SetColour(colour);
        Redraw();
    }
}

void CDlgScalebar::ChooseFont() {
    LOGFONTW font = m_font;
    // The font dialog gets a copy of the colour, and only the font is taken from its result.
    COLORREF colour = m_colour;
    if (!platform::ChooseFont(font, colour))
        return;
    m_font = font;
    SetItemText(kItemFontText, QString::fromStdWString(FontText(m_font, ScreenPixelsPerInch()).Str()));
    if (m_currentBar) {
        m_currentBar->SetFont(font);
        Redraw();
    }
}

// With an owner the window does not hide itself: it notifies the owner and leaves the closing to
// it. Only without one does it hide directly.
void CDlgScalebar::Close() {
    QWidget* owner = parentWidget() ? parentWidget() : GetMainWnd();
    if (owner)
        SendNotify(owner, this, kNotifyId, kClosedCode);
    else
        hide();
}

// Enter applies what has been typed, as the Apply buttons would; other keys go to the base class.
// Line width is independent of the size and is applied alongside it. Time and length both set the
// size of the same bar, so only one is applied, time first; if that succeeds, a second Enter
// applies a length still marked as changed.
void CDlgScalebar::keyPressEvent(QKeyEvent* event) {
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
        CDialogWindow::keyPressEvent(event);
        return;
    }
    Guarded([this] {
        if (m_lineWidthChanged && m_currentBar)
            ApplyLineWidth();
        if (m_timeChanged)
            ApplyTime();
        else if (m_lengthChanged)
            ApplyLength();
    });
    event->accept();
}

void CDlgScalebar::changeEvent(QEvent* event) {
    CDialogWindow::changeEvent(event);
    // Acts only when the visible window becomes the active one. The bars take the mouse again
    // then, in case the viewer's interaction mode was changed in the meantime.
    if (event->type() != QEvent::ActivationChange || !isActiveWindow() || !isVisible())
        return;
    if (CModelImageViewer* viewer = Viewer()) {
        viewer->SetInteractionMode(1);
        SelectFirstScaleBar();
    }
}

void CDlgScalebar::OnMessage(CLSubscriptive* message) {
    // Undoes a close made by OnMessage itself: once the viewer is back in front, its image has a
    // place for a bar and the panel is to be shown, the owner is asked to show the window again.
    // The flag is cleared before the notification, so a message arriving during it does not ask
    // twice.
    if (m_closedByPanelMode && Viewer() && !HasNoPlaceForScaleBar(Image()) &&
        CPanelModeSource::IsShown(kPanelKind)) {
        m_closedByPanelMode = false;
        if (QWidget* owner = parentWidget() ? parentWidget() : GetMainWnd())
            SendNotify(owner, this, kNotifyId, kShowAgainCode);
        return;
    }
    // The steps below notify the owner and change the viewer, which can bring further messages.
    // Those return here, so the method does not run inside itself.
    if (m_busy)
        return;
    m_busy = true;
    CModelApplication* application = CModelApplication::GetInstance();
    if (!application || !application->GetImageViewer()) {
        // Another kind of window in front, an annotation sheet, leaves the image window last in front the
        // one the window works on: it works on it again once that is back in front, as pressing its Snap
        // brings it for a moment, and forgets it once it is closed.
        const auto* last =
            application ? dynamic_cast<CModelImageViewer*>(application->GetLastImageViewer()) : nullptr;
        if (last != m_viewer)
            m_viewer = nullptr;
        m_currentBar = nullptr;
    }
    if (Viewer()) {
        ReadTimeAxis();
        if (isVisible() && HasNoPlaceForScaleBar(Image())) {
            Close();
            // Remembers that the person did not close the window, which allows the branch at the
            // top to bring it back.
            m_closedByPanelMode = true;
        }
    }
    // Comes after ReadTimeAxis, because selecting the new bar reads its values according to the
    // axes.
    if (isVisible() && MakeAWaitingFirstBar())
        SelectFirstScaleBar();
    ReadCurrentBar();
    // The panel mode and a change of viewer are checked only for this message; a changed ROI
    // selection just refreshes the values and buttons.
    if (dynamic_cast<TM_APPLOGIC_UpdateGUI*>(message)) {
        if (isVisible() && !CPanelModeSource::IsShown(kPanelKind)) {
            Close();
            m_closedByPanelMode = true;
        }
        const auto* active =
            application ? dynamic_cast<CModelImageViewer*>(application->GetImageViewer()) : nullptr;
        // A different image viewer in front ends the work on the old one. m_closedByPanelMode is
        // not set here, so this close alone does not make the window return. The current bar
        // belongs to the old viewer and is dropped.
        if (isVisible() && active && active != m_viewer) {
            Close();
            m_currentBar = nullptr;
        }
    }
    ShowWhetherItActs();
    // Runs after the bar has been read, since BarOnScreen needs m_currentBar and its font to find
    // the place to keep clear.
    PlaceClearOfTheBar();
    m_busy = false;
}
