/*
 * Builds and runs the laser controls of the panel: a page per light path, with a slider per laser
 * line or a filter field, plus shutter boxes and the background switch. CreateControls probes the
 * hardware once and fixes pages, sliders and the required width; everything later works on those
 * lists. A slider move or typed value is turned into a device value and leaves as a command, while
 * hardware messages come back through OnMessage and set sliders and boxes. The background box and
 * the sequential set index decide together which stored intensity is read and written, so reading
 * and writing go through the same pair of helpers.
 */
#include "panels/ips/IPSLaserControlView.h"

#include "panels/ips/FilterMenuItems.h"

#include "Applications/core/IgnoreAotfUpdate.h"
#include "automation/ModelApplication.h"
#include "automation/core/ModelMessages.h"
#include "automation/hardware/ModelAotf.h"
#include "automation/hardware/ModelHardware.h"
#include "automation/hardware/ModelSettings.h"
#include "commands/cmd/ModelAccess.h"
#include "commands/cmd/OpticsCommands.h"
#include "commands/core/ErrorBox.h"
#include "controls/ScrollSlider.h"
#include "controls/exchange/ExchangeNotifications.h"
#include "devices/logical/LightPathMessages.h"
#include "dialogs/ValueDialogs.h"
#include "foundation/gui/ControlId.h"
#include "foundation/gui/WinMgr.h"
#include "foundation/gui/WindowMessage.h"
#include "jobs/ModelScanner.h"
#include "panels/ips/WndAOTFFilterSettings.h"
#include "platform/UiHooks.h"
#include "platform/classlib/RuntimeClass.h"
#include "scanning/core/ScanMessages.h"
#include "scanning/engine/ScanEngineMessages.h"
#include "shell/views/GuardedHandler.h"
#include "workspace/core/ColorFactory.h"
#include "workspace/core/DescriptorSurface.h"
#include "workspace/core/LaserControlDialog.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QStyleOptionTab>
#include <QStylePainter>
#include <QTabBar>
#include <algorithm>

IMPLEMENT_DYNCREATE(CIPSLaserControlView, CObject)

namespace {

const std::type_info* const kMessages[] = {&typeid(TM_HW_Aotf),
                                           &typeid(TM_SCN_VisibleShutter),
                                           &typeid(TM_SCN_UVShutter),
                                           &typeid(TM_SCN_MPShutter),
                                           &typeid(TM_SCN_ChaserVisShutter),
                                           &typeid(TM_SCN_ChaserUVShutter),
                                           &typeid(TM_SCN_SequentialModeOff),
                                           &typeid(TM_UI_IGNORE_TM_HW_AotfUpdate),
                                           &typeid(TM_APPLOGIC_UpdateGUI),
                                           &typeid(TM_App_VirtualRealAccessChanged)};

// Indexed by EPath, as are the captions below, so the rows must stay in the order of the
// enumeration.
constexpr CIPSLaserControlView::SPathIds kPathIds[] = {
    {10, 20, 1674, 1040, 35450, 35218},
    {20, 10, 1675, 1039, 35480, 35217},
    {50, 25, 1676, 1041, 35550, 35254},
    {0, 0, 1677, 0, 35555, 1678},
};
constexpr const wchar_t* kPathCaptions[] = {L"Visible", L"UV", L"MP", L"Chaser"};
// The paths that share one area behind tabs, in the order of their tabs from left to right. The
// visible path is not among them: it has a group of its own beside them.
constexpr CIPSLaserControlView::EPath kTabPaths[] = {CIPSLaserControlView::kUV, CIPSLaserControlView::kMP,
                                                     CIPSLaserControlView::kChaser};
// The chaser is served by two AOTFs. This order fixes both the columns of its sliders and which
// AOTF is searched first for a wavelength.
constexpr LONG kChaserKinds[] = {CIPSLaserControlView::kChaserVisibleKind,
                                 CIPSLaserControlView::kChaserUVKind};
constexpr int kColumnWidth = 33, kUnitLabelExtra = 25;

CModelHardware* Hardware() {
    const CModelApplication* app = CModelApplication::GetInstance();
    return app != nullptr ? app->GetHardware() : nullptr;
}

bool HasLaserModel() {
    CModelHardware* hardware = Hardware();
    return hardware != nullptr && hardware->GetLaser() != nullptr;
}

CModelSettings* Settings() {
    CModelHardware* hardware = Hardware();
    return hardware != nullptr ? hardware->GetSettings() : nullptr;
}

CModelAotf* AotfModel(LONG kind) {
    CModelHardware* hardware = Hardware();
    // Kind 0 gives null without asking the hardware, and so does a model that is not an AOTF.
    return hardware != nullptr && kind != 0 ? dynamic_cast<CModelAotf*>(hardware->FindAotfModel(kind))
                                            : nullptr;
}

LONG LineCount(CModelAotf* model) {
    return model != nullptr ? model->GetLaserLineCount() : 0;
}

// A path's tab, drawn as a tab of a tab bar: the checked one, whose page is shown, is the raised,
// selected tab; a plain checkable button would draw it pressed in and the hidden ones raised.
class CPathTab : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent*) override {
        QStylePainter painter(this);
        QStyleOptionTab option;
        option.initFrom(this);
        option.text = text();
        option.shape = QTabBar::RoundedNorth;
        // Each button is drawn as a tab bar of its own, so the style does not join it to
        // neighbours.
        option.position = QStyleOptionTab::OnlyOneTab;
        if (isChecked())
            option.state |= QStyle::State_Selected;
        painter.drawControl(QStyle::CE_TabBarTab, option);
    }
};

bool IsTabPage(UINT id) {
    // Tells the tab pages from the visible group's page, which sits in the same list but must not
    // be switched or measured with them.
    return std::any_of(std::begin(kTabPaths), std::end(kTabPaths),
                       [id](CIPSLaserControlView::EPath path) { return kPathIds[path].pageId == id; });
}

CString Wavelength(CModelAotf& model, LONG line) {
    CString text;
    text.Format(L"%i", int(model.GetLaserLineWavelength(line)));
    return text;
}

QLabel* SmallLabel(const CString& text, const RECT& rect, QWidget& parent) {
    auto* label = new QLabel(QString::fromStdWString(text.Str()), &parent);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setFont(ToQFont(CIPSBase::SmallBoldFont()));
    label->setGeometry(ToQRect(rect));
    // A child added to a parent that is already visible stays hidden until it is shown.
    label->show();
    return label;
}

} // namespace

const CIPSLaserControlView::SPathIds& CIPSLaserControlView::IdsOf(EPath path) {
    return kPathIds[path];
}

CIPSLaserControlView::CIPSLaserControlView() : m_backgroundColor(CColorFactory::kLightBackground) {
    // Messages can therefore arrive before OnCreate has made any control; the handlers cope with
    // empty slider lists and null boxes.
    SubscribeDecoupled(*this, kMessages);
}

CIPSLaserControlView::~CIPSLaserControlView() {
    UnsubscribeAll(*this, kMessages);
}

int CIPSLaserControlView::OnCreate() {
    CBaseDlgControl::OnCreate();
    m_backgroundColor = CColorFactory::kLightBackground;
    SetOwnerWindow(this);
    CreateControls();
    return 0;
}

void CIPSLaserControlView::SetBackgroundColor(COLORREF colour) {
    m_backgroundColor = colour;
    update();
}

void CIPSLaserControlView::ShowBackgroundButton(bool show) {
    if (m_backgroundButton != nullptr)
        m_backgroundButton->setVisible(show);
}

int CIPSLaserControlView::GetIntensitySetIndex() {
    const CModelScanner* scanner = command_models::FindScanner();
    // Outside a sequential scan the index falls to -1. Inside one it is kept, or starts at 0:
    // index 2 stays 2, but after sequential mode was left and entered again it is 0.
    if (scanner == nullptr || !scanner->IsSequentialScan() || !m_sequentialMode)
        m_sequentialIndex = -1;
    else
        m_sequentialIndex = std::max(m_sequentialIndex, 0);
    return m_sequentialIndex;
}

bool CIPSLaserControlView::IsChecked(const QCheckBox* box) {
    return box != nullptr && box->isChecked();
}

bool CIPSLaserControlView::IsBackgroundMode() const {
    // Without the button this is false, so the normal intensities apply.
    return IsChecked(m_backgroundButton);
}

CWndAOTFFilterSettings* CIPSLaserControlView::GetPage(EPath path) const {
    // Searches pages only. Tabs carry the same control ids as their pages, so a search over all
    // child windows could find the tab instead.
    for (CWndAOTFFilterSettings* page : m_pages)
        if (GetDlgCtrlID(*page) == kPathIds[path].pageId)
            return page;
    return nullptr;
}

void CIPSLaserControlView::CreateControls() {
    const CModelSettings* settings = Settings();
    // Without settings the view stays empty, and the null button and empty lists show that later.
    if (settings == nullptr)
        return;
    // Zeroed first: if probing throws, the paths not reached count as absent and the rest is still
    // built.
    std::array<CModelAotf*, kPathCount> aotfs{};
    std::array<int, kPathCount> lines{};
    Guarded([&] {
        for (EPath path : {kVisible, kUV, kMP}) {
            aotfs[path] = AotfModel(kPathIds[path].aotfKind);
            lines[path] = LineCount(aotfs[path]);
        }
        // The chaser's lines are counted only without an MP AOTF. Both chaser AOTFs share one
        // page, so their counts are added: 3 and 2 lines give 5 columns.
        if (aotfs[kMP] == nullptr)
            for (LONG kind : kChaserKinds)
                lines[kChaser] += LineCount(AotfModel(kind));
    });
    std::array<bool, kPathCount> wheels{};
    std::array<CString, kPathCount> captions;
    Guarded([&] {
        for (EPath path : {kVisible, kUV, kMP}) {
            // A filter wheel counts only where the path has no AOTF, so a path is shown with
            // sliders or with a filter field, not both.
            wheels[path] = aotfs[path] == nullptr && settings->HasFilterWheel(kPathIds[path].wheelKind);
            if (lines[path] > 0)
                captions[path] = aotfs[path]->GetLaserNames();
            // Lasers without names of their own: the tab names its path.
            if (lines[path] > 0 && captions[path].IsEmpty())
                captions[path] = kPathCaptions[path];
            else if (wheels[path])
                captions[path] = settings->GetFilterWheelName(kPathIds[path].wheelKind);
        }
    });
    if (lines[kChaser] > 0)
        captions[kChaser] = L"Chaser";

    // Lower bound for the tab pages; the loop only raises it.
    m_requiredWidth = wheels[kUV] || wheels[kMP] ? 150 : 130;
    int tabs = 0, tabPageWidth = 0;
    for (EPath path : kTabPaths) {
        if (lines[path] == 0 && !wheels[path])
            continue;
        // Four lines give 33 * 4 + 45 = 177, so the page spans x = 1 to 171. The width grows from
        // tab to tab and does not shrink, hence a later page is at least as wide as the ones
        // before it.
        m_requiredWidth = std::max(m_requiredWidth, kColumnWidth * lines[path] + 45);
        CWndAOTFFilterSettings* page =
            CreateExcitationPage(kPathIds[path].pageId, RECT{1, 40, m_requiredWidth - 6, 178});
        if (wheels[path]) {
            PutInFilterMode(*page, path);
        } else if (path == kChaser) {
            // The lines of the second chaser AOTF in the columns after the first one's.
            int column = 0;
            for (LONG kind : kChaserKinds)
                if (CModelAotf* model = AotfModel(kind)) {
                    CreateSliders(path, *model, *page, column, kind == kChaserUVKind);
                    column += int(LineCount(model));
                }
        } else {
            CreateSliders(path, *aotfs[path], *page, 0, true);
        }
        // Tabs are 50 pixels wide with a gap of 1: the first spans 2 to 52, the second 53 to 103.
        QPushButton* tab = CreateTab(path, captions[path], RECT{51 * tabs + 2, 7, 51 * tabs + 52, 30});
        CreateShutterControls(path, *page, lines[path]);
        if (path == kMP && HasLaserModel())
            CreateLaserControlButton(*page, lines[path]);
        // The last page built sets the space the tab group takes, which places the visible group
        // beside it.
        tabPageWidth = page->width();
        if (path == kUV)
            tab->setChecked(true);
        m_hasTabs = true;
        ++tabs;
    }

    // Must follow the tab pages, since its position depends on their width; without tabs
    // tabPageWidth is 0 and the group starts at the left.
    if (lines[kVisible] > 0 || wheels[kVisible]) {
        const int pageWidth = wheels[kVisible] ? 140 : kColumnWidth * lines[kVisible] + 50;
        // Set anew, not raised, because the visible group now ends the view. With a tab page of
        // 170 and 3 lines: 170 + 60 + 99 = 329, while the page itself runs from 180 to 319.
        m_requiredWidth =
            wheels[kVisible] ? tabPageWidth + 150 : tabPageWidth + 60 + kColumnWidth * lines[kVisible];
        auto* page = new CWndAOTFFilterSettings;
        page->setParent(this);
        SetDlgCtrlID(*page, kPathIds[kVisible].pageId);
        page->setGeometry(ToQRect(RECT{tabPageWidth + 10, 40, tabPageWidth + pageWidth, 177}));
        page->show();
        // At the front, and only now: CreateExcitationPage shows the front page, so an earlier
        // insertion would have left every tab page hidden.
        m_pages.push_front(page);
        if (wheels[kVisible])
            PutInFilterMode(*page, kVisible);
        else
            CreateSliders(kVisible, *aotfs[kVisible], *page, 0, true);
        // The one-pixel image only provides a device context for measuring text in the caption's
        // font.
        QImage measure(1, 1, QImage::Format_RGB32);
        CDC dc(measure);
        dc.SelectFont(SmallBoldFont());
        const int textWidth = dc.GetTextExtent(captions[kVisible].Str()).cx;
        // At least 90 wide, at most the page less 10. On a page of 149, a text of 50 gives 90, one
        // of 100 gives 120 and one of 200 is cut to 139.
        const int captionWidth = std::min(std::max(textWidth + 20, 90), pageWidth - 10);
        QPushButton* caption = CreateTab(kVisible, captions[kVisible],
                                         RECT{tabPageWidth + 10, 7, tabPageWidth + captionWidth, 30});
        // The caption only names the page.
        caption->setAttribute(Qt::WA_TransparentForMouseEvents);
        caption->setChecked(true);
        CreateShutterControls(kVisible, *page, lines[kVisible]);
        m_hasVisibleGroup = true;
    }
    CreateBackgroundButton();
    // Last, when the boxes exist: they start out unchecked and take the real shutter state here.
    UpdateShutterButtons();
}

CWndAOTFFilterSettings* CIPSLaserControlView::CreateExcitationPage(UINT id, const RECT& rect) {
    auto* page = new CWndAOTFFilterSettings;
    page->setParent(this);
    SetDlgCtrlID(*page, id);
    page->setGeometry(ToQRect(rect));
    // Hidden first, then the front page is shown again, so of several pages only the first stays
    // visible.
    page->hide();
    m_pages.push_back(page);
    // The first tab page built is the one shown.
    m_pages.front()->show();
    return page;
}

void CIPSLaserControlView::PutInFilterMode(CWndAOTFFilterSettings& page, EPath path) {
    // The wheel kind and control id are given before the name is updated, as the name belongs to
    // that wheel.
    page.SetFilterMode(true);
    page.SetFilterControlId(kPathIds[path].filterControlId);
    page.SetFilterWheelKind(kPathIds[path].wheelKind);
    page.UpdateFilterName();
}

QPushButton* CIPSLaserControlView::CreateTab(EPath path, const CString& caption, const RECT& rect) {
    auto* tab = new CPathTab(QString::fromStdWString(caption.Str()), this);
    SetDlgCtrlID(*tab, kPathIds[path].pageId);
    tab->setCheckable(true);
    tab->setFont(ToQFont(SmallBoldFont()));
    tab->setGeometry(ToQRect(rect));
    // The visible group has nothing to switch to, so its caption gets no handler.
    if (path != kVisible)
        connect(tab, &QPushButton::clicked, this, [this, path] { OnTab(path); });
    tab->show();
    m_tabs[path] = tab;
    return tab;
}

void CIPSLaserControlView::CreateShutterControls(EPath path, CWndAOTFFilterSettings& page, int lineCount) {
    const CModelSettings* settings = Settings();
    // A chaser page gets its box unconditionally; the other paths need a shutter reported by the
    // settings.
    const bool present = path == kChaser || (path == kVisible && settings->HasVisibleShutter()) ||
                         (path == kUV && settings->HasUVShutter()) ||
                         (path == kMP && settings->HasMPShutter());
    if (!present)
        return;
    RECT rect;
    if (lineCount > 0) {
        // Right of the last slider: with 3 lines the columns end at 104, so the box runs from 117
        // to 137. The view must then be at least 147 wide here, and 152 after the last step below.
        const int right = kColumnWidth * lineCount + 38;
        rect = RECT{right - 20, 20, right, 40};
        m_requiredWidth = std::max(m_requiredWidth, kColumnWidth * lineCount + 48);
    } else {
        // A filter page has no columns, so the box is placed from the page's right edge.
        const int c = page.width();
        rect = path == kVisible ? RECT{c - 25, 35, c - 5, 55} : RECT{c - 30, 35, c - 10, 55};
    }
    SShutterControls& controls = m_shutters[path];
    controls.box = new QCheckBox(&page);
    SetDlgCtrlID(*controls.box, kPathIds[path].shutterId);
    controls.box->setGeometry(ToQRect(rect));
    connect(controls.box, &QCheckBox::clicked, this, [this, path] { OnShutter(path); });
    controls.box->show();
    controls.active =
        // Below its box, ending at the box's right edge: the page ends a few pixels further.
        SmallLabel(L"active", RECT{rect.left - 18, rect.bottom, rect.right, rect.bottom + 20}, page);
    m_requiredWidth = std::max(m_requiredWidth, int(rect.right) + 15);
}

void CIPSLaserControlView::CreateLaserControlButton(CWndAOTFFilterSettings& page, int lineCount) {
    const int right = kColumnWidth * lineCount + 38, c = page.width();
    // Below the shutter box of the same page, whose caption ends at 60 when there are lines. Two
    // lines give right = 104 and a button from 74 to 114.
    const RECT rect = lineCount > 0 ? RECT{right - 30, 60, right + 10, 90} : RECT{c - 40, 55, c, 85};
    m_laserControlButton = new QPushButton(QStringLiteral("Ctrl"), &page);
    SetDlgCtrlID(*m_laserControlButton, kLaserControlButtonId);
    m_laserControlButton->setFont(ToQFont(SmallBoldFont()));
    m_laserControlButton->setGeometry(ToQRect(rect));
    connect(m_laserControlButton, &QPushButton::clicked, this, [this] { OpenLaserControlDialog(); });
    m_laserControlButton->show();
}

void CIPSLaserControlView::OpenLaserControlDialog() {
    // Only one dialog at a time: an open one is closed before its pointers are overwritten.
    if (m_laserFrame)
        CloseLaserControlDialog();
    const SLaserControlDialog dialog = CLaserControlDialog::Open(this);
    m_laserFrame = dialog.frame;
    m_laserPanel = dialog.panel;
    // The new window is brought up to date right away instead of waiting for the next update.
    if (CDescriptorSurface* surface = CDescriptorSurface::Get())
        surface->UpdateDescriptorWindows();
}

void CIPSLaserControlView::CloseLaserControlDialog() {
    // Later: the dialog's own notice may be what closes it.
    for (QWidget* window : {m_laserPanel.data(), m_laserFrame.data()})
        if (window != nullptr) {
            window->hide();
            window->deleteLater();
        }
    // Cleared at once although the windows are deleted later, so the dialog can be opened again
    // before the old one is gone.
    m_laserPanel = nullptr;
    m_laserFrame = nullptr;
}

BOOL CIPSLaserControlView::OnNotify(WPARAM, const NMHDR* header) {
    // The code alone decides; the sender is not looked at. Other notices are answered with TRUE as
    // well and go no further.
    if (header != nullptr && header->code == kLaserDialogClosedCode)
        CloseLaserControlDialog();
    return TRUE;
}

void CIPSLaserControlView::CreateBackgroundButton() {
    m_backgroundButton = new QCheckBox(QStringLiteral("Set laser settings for background"), this);
    SetDlgCtrlID(*m_backgroundButton, kBackgroundButtonId);
    m_backgroundButton->setFont(ToQFont(SmallBoldFont()));
    connect(m_backgroundButton, &QCheckBox::clicked, this, [this] { OnBackgroundButton(); });
    const CModelScanner* scanner = command_models::FindScanner();
    // The background intensities can be edited only while ROI scanning is enabled;
    // EnableBackgroundButton repeats this test on later changes.
    m_backgroundButton->setEnabled(scanner != nullptr && scanner->IsRoiScanEnabled());
    m_backgroundButton->show();
}

RECT CIPSLaserControlView::GetColumnRect(int column) {
    // Asking for a column also reserves room for it in the view. Column 2 lies at 71 to 104 and
    // needs a width of at least 114.
    m_requiredWidth = std::max(m_requiredWidth, kColumnWidth * column + 48);
    return RECT{kColumnWidth * column + 5, 15, kColumnWidth * column + 38, 125};
}

void CIPSLaserControlView::CreateSliders(EPath path, CModelAotf& model, CWndAOTFFilterSettings& page,
                                         int firstColumn, bool unitOnLastLine) {
    // CreateSlider handles its own device errors, so one failing line does not stop the next. What
    // reaches this guard, such as a failing line count, ends the loop.
    Guarded([&] {
        const LONG count = model.GetLaserLineCount();
        for (LONG line = 0; line < count; ++line)
            CreateSlider(path, model, line, firstColumn + int(line), page,
                         unitOnLastLine && line == count - 1);
    });
}

void CIPSLaserControlView::CreateSlider(EPath path, CModelAotf& model, LONG line, int column,
                                        CWndAOTFFilterSettings& page, bool lastWithUnit) {
    // The id is built from the column, which is unique within the path; OnVScroll finds the slider
    // by it. For the chaser the stored line is the column too, not a line of either AOTF, so the
    // real line has to come from ChaserLineOf.
    auto slider = std::make_unique<CAOTFSlider>(int(kPathIds[path].sliderBaseId) + column,
                                                path == kChaser ? column : int(line));
    const RECT r = GetColumnRect(column);
    auto* trackbar = new CScrollSlider(Qt::Vertical, &page);
    slider->m_trackbar = trackbar;
    SetDlgCtrlID(*trackbar, UINT(slider->m_id));
    trackbar->setTickPosition(QSlider::TicksLeft);
    trackbar->setGeometry(ToQRect(r));
    try {
        const LONG devMin = model.GetIntensityDevMin(), devMax = model.GetIntensityDevMax();
        // The range comes before the value, because a Qt slider clamps a value to the range it has
        // at that moment.
        trackbar->SetTrackbarRange(int(devMin), int(devMax), CScrollSlider::TenthOf(devMin, devMax));
        // Sliders start on intensity set 0.
        const LONG value = model.GetLaserLineIntensity(line, 0);
        trackbar->setValue(CAOTFSlider::PositionOf(model, value));
        // Kept in page coordinates, since HitTestValueLabel tests clicks against it. For column 0
        // it is 7 to 40 across and 0 to 13 down.
        slider->m_valueRect = RECT{r.left + 2, r.top - 15, r.right + 2, r.top - 2};
        slider->m_valueLabel = SmallLabel(CAOTFSlider::PercentText(model, value), slider->m_valueRect, page);

        RECT lineRect{r.left + 4, r.bottom, r.right, r.bottom + 15};
        CString text;
        if (path == kMP) {
            // On the MP path the wavelength field tells what the line controls: 0 for the offset,
            // 1 for the gain. Any other number leaves the name empty.
            const LONG channel = model.GetLaserLineWavelength(line);
            if (channel == 0) {
                text = L"Offset";
                lineRect.left -= 5;
                lineRect.right += 2;
            } else if (channel == 1) {
                text = L"Gain";
            }
            if (lastWithUnit)
                text.AppendFormat(L"  [%s]", model.GetWavelengthUnit().Str().c_str());
        } else {
            // For the chaser this text is more than a caption: ChaserLineOf and OnAotfChanged
            // recognise the line by the wavelength in it. Changing the format here breaks that
            // search.
            text = Wavelength(model, line);
            if (lastWithUnit)
                text.AppendFormat(L"  [%s]", model.GetWavelengthUnit().Str().c_str());
        }
        if (lastWithUnit)
            lineRect.right += kUnitLabelExtra;
        slider->m_lineLabel = SmallLabel(text, lineRect, page);
    } catch (const CLErrorPtr& error) {
        // The trackbar stays, empty; no update reaches it.
        trackbar->SetTrackbarRange(0, 0, 0);
        trackbar->setValue(0);
        trackbar->show();
        // The record is dropped on return without entering the list, while the trackbar itself
        // lives on as a child of the page.
        slider->m_trackbar = nullptr;
        ShowErrorBox(error);
        return;
    }
    // A hidden UV slider still joins the list, so its value goes on being updated.
    const bool hidden = path == kUV && !model.HasIntensityRange();
    for (QWidget* widget :
         {static_cast<QWidget*>(trackbar), static_cast<QWidget*>(slider->m_valueLabel.data()),
          static_cast<QWidget*>(slider->m_lineLabel.data())})
        widget->setVisible(!hidden);
    // Connected last, so setting the first value above cannot come back as a scroll and change the
    // laser.
    trackbar->SetScrollHandler(
        [this, trackbar](UINT code, int position) { OnVScroll(code, position, trackbar); });
    // Only complete sliders get here, so code that walks the lists meets entries with a trackbar
    // and labels.
    m_sliders[path].push_back(std::move(slider));
}

CIPSLaserControlView::SLineOf CIPSLaserControlView::ChaserLineOf(const CAOTFSlider& slider) const {
    if (!slider.m_lineLabel)
        return {};
    // Searches the label for each wavelength instead of comparing, because the last label also
    // carries the unit: "405  [...]" still contains "405". The first match wins, with the visible
    // AOTF searched before the UV one.
    const std::wstring label = slider.m_lineLabel->text().toStdWString();
    for (LONG kind : kChaserKinds)
        if (CModelAotf* model = AotfModel(kind))
            for (LONG line = 0, count = model->GetLaserLineCount(); line < count; ++line)
                if (label.find(Wavelength(*model, line).Str()) != std::wstring::npos)
                    return SLineOf{model, line};
    return {};
}

CIPSLaserControlView::SLineOf CIPSLaserControlView::LineOf(EPath path, const CAOTFSlider& slider) const {
    // The result may have a null model, when the hardware is gone or no wavelength fits; callers
    // must test it.
    if (path == kChaser)
        return ChaserLineOf(slider);
    return SLineOf{AotfModel(kPathIds[path].aotfKind), LONG(slider.m_line)};
}

LONG CIPSLaserControlView::CurrentValue(CModelAotf& model, LONG line, int setIndex) const {
    // The low intensity exists once per line, so the set index matters only outside background
    // mode. An index of -1, meaning no sequential set, reads set 0.
    return IsBackgroundMode() ? model.GetLaserLineLowIntensity(line)
                              : model.GetLaserLineIntensity(line, std::max(setIndex, 0));
}

CCommand* CIPSLaserControlView::MakeAotfCommand(CModelAotf& model, LONG line, LONG value, double percent,
                                                int setIndex) const {
    // Mirrors CurrentValue: what is written here must be what is read there, or OnVScroll would
    // compare a new value with the wrong stored one.
    if (IsBackgroundMode())
        return new CCmdSetLowAOTFValue(model.GetAotfType(), line, value, percent);
    return new CCmdSetAOTFValue(model.GetAotfType(), line, value, percent, std::max(setIndex, 0));
}

void CIPSLaserControlView::OnVScroll(UINT code, int position, CScrollSlider* trackbar) {
    if (trackbar == nullptr)
        return;
    const int id = int(GetDlgCtrlID(*trackbar));
    // Read once, so comparison and command within this step use the same set.
    const int setIndex = GetIntensitySetIndex();
    for (EPath path : {kVisible, kUV, kMP, kChaser})
        for (const std::unique_ptr<CAOTFSlider>& slider : m_sliders[path]) {
            if (slider->m_id != id)
                continue;
            try {
                const SLineOf target = LineOf(path, *slider);
                if (target.model == nullptr)
                    continue;
                CModelAotf& model = *target.model;
                LONG value = CAOTFSlider::ValueAt(model, position);
                // Paging does not take the trackbar's own jump. The jump gives only the direction,
                // PagedValue works out the step from the stored value, and the trackbar is moved
                // to where that ends.
                if (code == SB_PAGEUP || code == SB_PAGEDOWN) {
                    const LONG before = CurrentValue(model, target.line, setIndex);
                    if (value != before) {
                        value = CAOTFSlider::PagedValue(model, before, value > before);
                        trackbar->setValue(CAOTFSlider::PositionOf(model, value));
                    }
                }
                const double percent = model.DevToPhysicalIntensity(value);
                // The stored value, not the trackbar, decides whether anything changed. During a
                // drag the steps have already set it, so the final SB_ENDSCROLL usually arrives
                // here and issues one recorded command; other codes without a change do nothing.
                if (value == CurrentValue(model, target.line, setIndex)) {
                    // The end of a move records the value reached.
                    if (code == SB_ENDSCROLL)
                        ExecuteCommand(
                            MakeAotfCommand(model, target.line, value, percent, GetIntensitySetIndex()));
                    continue;
                }
                // The text is set at once, before the hardware's own message confirms the value.
                if (slider->m_valueLabel)
                    slider->m_valueLabel->setText(
                        QString::fromStdWString(CAOTFSlider::PercentText(model, value).Str()));
                CCommand* command = MakeAotfCommand(model, target.line, value, percent, setIndex);
                // Every step of a move is applied at once, recorded only at its end.
                if (code != SB_ENDSCROLL && code != SB_THUMBPOSITION)
                    command->SetRecordMacro(false);
                ExecuteCommand(command);
                return;
            } catch (const CLErrorPtr& error) {
                ShowErrorBox(error);
            }
        }
}

bool CIPSLaserControlView::HitTestValueLabel(int x, int y, bool open, const QWidget* page) {
    bool hit = false;
    Guarded([&] {
        for (EPath path : {kVisible, kUV, kMP, kChaser})
            for (const std::unique_ptr<CAOTFSlider>& slider : m_sliders[path]) {
                const RECT& rect = slider->m_valueRect;
                // The page has to match because columns repeat: column 0 has the same rectangle on
                // every page. Left and top edges belong to the label, right and bottom do not.
                if (!slider->m_trackbar || slider->m_trackbar->parentWidget() != page || x < rect.left ||
                    x >= rect.right || y < rect.top || y >= rect.bottom)
                    continue;
                const SLineOf target = LineOf(path, *slider);
                if (target.model == nullptr)
                    continue;
                // Only a label with a reachable line counts as hit. With open false nothing is
                // changed, so the test can be used merely to ask.
                hit = true;
                if (open)
                    EditAotfValue(*slider, *target.model, target.line);
                return;
            }
    });
    return hit;
}

void CIPSLaserControlView::EditAotfValue(CAOTFSlider& slider, CModelAotf& model, LONG line) {
    Guarded([&] {
        const int setIndex = GetIntensitySetIndex();
        CDlgEditValues dialog;
        dialog.SetCentreWindow(slider.m_valueLabel);
        dialog.SetCaption(L"Set AOTF Value");
        dialog.SetLabel(L"Value");
        dialog.SetUnit(L"%");
        dialog.SetDecimals(2);
        // The dialog works in percent, so the current value and both device limits are converted
        // before it is shown.
        dialog.SetValue(model.DevToPhysicalIntensity(CurrentValue(model, line, setIndex)));
        const LONG devMin = model.GetIntensityDevMin(), devMax = model.GetIntensityDevMax();
        dialog.SetRange(model.DevToPhysicalIntensity(devMin), model.DevToPhysicalIntensity(devMax));
        if (dialog.DoModal() != IDOK)
            return;
        const double typed = dialog.GetResult();
        const LONG value = model.PhysicalToDevIntensity(typed);
        // Checked again in device units, since converting the typed number may land on the value
        // already set or just outside the limits.
        if (value == CurrentValue(model, line, setIndex) || value > devMax || value < devMin)
            return;
        // Taken anew: the scan mode may have changed while the dialog was open.
        const int newSetIndex = GetIntensitySetIndex();
        ExecuteCommand(MakeAotfCommand(model, line, value, typed, newSetIndex));
        if (slider.m_valueLabel)
            slider.m_valueLabel->setText(
                QString::fromStdWString(CAOTFSlider::PercentText(model, value).Str()));
        // The position comes from the value read back after the command, so the trackbar shows
        // what the model holds, not what was typed.
        if (slider.m_trackbar)
            slider.m_trackbar->setValue(
                CAOTFSlider::PositionOf(model, CurrentValue(model, line, newSetIndex)));
    });
}

void CIPSLaserControlView::OnAotfChanged(LONG kind, LONG line) {
    // Errors stop here: they must not reach the thread that published the change.
    Guarded([&] {
        CModelAotf* model = AotfModel(kind);
        if (model == nullptr)
            return;
        const int setIndex = GetIntensitySetIndex();
        // For a chaser the pair of AOTF and line does not match the slider's stored column, so the
        // slider is found by the wavelength in its label.
        if (kind == kChaserVisibleKind || kind == kChaserUVKind) {
            const std::wstring wavelength = Wavelength(*model, line).Str();
            for (const std::unique_ptr<CAOTFSlider>& slider : m_sliders[kChaser])
                if (slider->m_lineLabel &&
                    slider->m_lineLabel->text().toStdWString().find(wavelength) != std::wstring::npos) {
                    // The value is read from the model, so a change of the normal intensity
                    // arriving in background mode leaves the low intensity on show.
                    slider->ShowValue(*model, CurrentValue(*model, line, setIndex));
                    return;
                }
            return;
        }
        for (EPath path : {kUV, kVisible, kMP})
            if (kPathIds[path].aotfKind == kind)
                for (const std::unique_ptr<CAOTFSlider>& slider : m_sliders[path])
                    if (slider->m_line == line) {
                        slider->ShowValue(*model, CurrentValue(*model, line, setIndex));
                        return;
                    }
    });
}

void CIPSLaserControlView::RefreshAotfSliders(int index) {
    Guarded([&] {
        const auto valueOf = [&](CModelAotf& model, LONG line) {
            // An index of 0 or more shows that set even in background mode; -1 shows what the
            // background box selects.
            return index >= 0 ? model.GetLaserLineIntensity(line, index) : CurrentValue(model, line, 0);
        };
        for (EPath path : {kUV, kVisible, kMP})
            if (CModelAotf* model = AotfModel(kPathIds[path].aotfKind))
                for (const std::unique_ptr<CAOTFSlider>& slider : m_sliders[path])
                    slider->ShowValue(*model, valueOf(*model, slider->m_line));
        // Each chaser slider is resolved to its AOTF and line, then refreshed in the pass for that
        // AOTF. A slider whose label fits no line keeps its old value.
        for (LONG kind : kChaserKinds)
            if (CModelAotf* model = AotfModel(kind))
                for (const std::unique_ptr<CAOTFSlider>& slider : m_sliders[kChaser]) {
                    const SLineOf target = ChaserLineOf(*slider);
                    if (target.model == model)
                        slider->ShowValue(*model, valueOf(*model, target.line));
                }
    });
}

void CIPSLaserControlView::OnTab(EPath path) {
    QPushButton* clicked = m_tabs[path];
    // The button toggled itself: checked now means it was not before.
    if (clicked == nullptr || !clicked->isChecked())
        return;
    // The visible group's page is left out, so it stays on show whichever tab is chosen.
    for (CWndAOTFFilterSettings* page : m_pages)
        if (IsTabPage(GetDlgCtrlID(*page)))
            page->setVisible(GetDlgCtrlID(*page) == kPathIds[path].pageId);
    // The buttons are not an exclusive group, so the others are released by hand; setChecked emits
    // no clicked and does not call OnTab again.
    for (EPath other : kTabPaths)
        if (other != path && m_tabs[other] != nullptr)
            m_tabs[other]->setChecked(false);
}

void CIPSLaserControlView::OnShutter(EPath path) {
    const QCheckBox* box = m_shutters[path].box;
    if (box == nullptr)
        return;
    // The box toggled itself to the new state.
    const bool open = box->isChecked();
    Guarded([&] {
        switch (path) {
        case kVisible:
            ExecuteCommand(new CCmdVisShutter(open));
            break;
        case kUV:
            ExecuteCommand(new CCmdUVShutter(open));
            // Only the UV shutter asks for a general update of the user interface after its
            // command.
            if (CModelApplication* app = CModelApplication::GetInstance())
                app->UpdateGUI();
            break;
        case kMP:
            ExecuteCommand(new CCmdMPShutter(open));
            break;
        case kChaser: {
            // One box drives both chaser shutters to the same state. If only one was open, the box
            // is checked, and a click closes both.
            auto* visible = new CCmdChaserVisShutter(open);
            auto* uv = new CCmdChaserUVShutter(open);
            ExecuteCommand(visible);
            ExecuteCommand(uv);
            break;
        }
        case kPathCount:
            break;
        }
    });
}

void CIPSLaserControlView::OnBackgroundButton() {
    // The box has already switched, so -1 makes the sliders show the low intensities when it is
    // now checked, the normal ones otherwise.
    RefreshAotfSliders(-1);
}

void CIPSLaserControlView::UpdateShutterButton(EPath path) {
    QCheckBox* box = m_shutters[path].box;
    const CModelSettings* settings = Settings();
    if (box == nullptr || settings == nullptr)
        return;
    // setChecked does not emit clicked, so following the hardware here does not send a shutter
    // command back to it.
    Guarded([&] {
        switch (path) {
        case kVisible:
            box->setChecked(settings->GetVisibleShutter());
            break;
        case kUV:
            box->setChecked(settings->GetUVShutter());
            break;
        case kMP:
            box->setChecked(settings->GetMPShutter());
            break;
        case kChaser:
            // Checked when either shutter is open, so light in one of the two is not hidden by the
            // other being closed.
            box->setChecked(settings->GetChaserVisibleShutter() || settings->GetChaserUVShutter());
            break;
        case kPathCount:
            break;
        }
    });
}

void CIPSLaserControlView::UpdateShutterButtons() {
    for (EPath path : {kVisible, kUV, kMP, kChaser})
        UpdateShutterButton(path);
}

void CIPSLaserControlView::EnableBackgroundButton() {
    if (m_backgroundButton == nullptr)
        return;
    const CModelScanner* scanner = command_models::FindScanner();
    const bool usable = scanner != nullptr && scanner->IsRoiScanEnabled();
    m_backgroundButton->setEnabled(usable);
    // Background mode must not survive the end of ROI scanning: a disabled but checked box would
    // go on steering reads and writes to the low intensities. The sliders are refreshed here
    // because setChecked does not call OnBackgroundButton.
    if (!usable && m_backgroundButton->isChecked()) {
        m_backgroundButton->setChecked(false);
        RefreshAotfSliders(-1);
    }
}

void CIPSLaserControlView::SubscribeAotf(bool subscribe) {
    if (subscribe)
        Subscribe(typeid(TM_HW_Aotf), kSubscribeDecoupled);
    else
        Unsubscribe(typeid(TM_HW_Aotf));
}

void CIPSLaserControlView::OnMessage(CLSubscriptive* message) {
    if (const auto* change = dynamic_cast<TM_HW_Aotf*>(message)) {
        OnAotfChanged(change->GetKind(), change->GetLaserLine());
    } else if (dynamic_cast<TM_SCN_VisibleShutter*>(message) != nullptr) {
        UpdateShutterButton(kVisible);
    } else if (dynamic_cast<TM_SCN_UVShutter*>(message) != nullptr) {
        UpdateShutterButton(kUV);
    } else if (dynamic_cast<TM_SCN_MPShutter*>(message) != nullptr) {
        UpdateShutterButton(kMP);
    } else if (dynamic_cast<TM_SCN_ChaserVisShutter*>(message) != nullptr ||
               dynamic_cast<TM_SCN_ChaserUVShutter*>(message) != nullptr) {
        UpdateShutterButton(kChaser);
    } else if (const auto* off = dynamic_cast<TM_SCN_SequentialModeOff*>(message)) {
        // Modes other than 0 leave the sliders as they are.
        if (off->GetMode() == 0)
            RefreshAotfSliders(-1);
    } else if (const auto* ignore = dynamic_cast<TM_UI_IGNORE_TM_HW_AotfUpdate*>(message)) {
        // Acts only on a real change, so repeated messages do not subscribe or unsubscribe twice.
        if (ignore->IsIgnore() != m_ignoreAotfUpdates) {
            SubscribeAotf(!ignore->IsIgnore());
            m_ignoreAotfUpdates = ignore->IsIgnore();
        }
    } else if (dynamic_cast<TM_APPLOGIC_UpdateGUI*>(message) != nullptr) {
        EnableBackgroundButton();
    } else if (dynamic_cast<TM_App_VirtualRealAccessChanged*>(message) != nullptr) {
        // Comes before the refresh, because it may end background mode and so change which
        // intensities are shown.
        EnableBackgroundButton();
        RefreshAotfSliders(-1);
        UpdateShutterButtons();
    }
}

void CIPSLaserControlView::ShowExcitationFilterMenu(int x, int y, UINT controlId) {
    // Ids that belong to no filter field are ignored. The chaser is left out, as it is not given a
    // filter wheel.
    for (EPath path : {kVisible, kUV, kMP})
        if (kPathIds[path].filterControlId == controlId)
            ShowFilterMenu(POINT{x, y}, controlId);
}

void CIPSLaserControlView::OnFilterCommand(UINT id) {
    ApplyFilterItem(*this, id);
}

bool CIPSLaserControlView::event(QEvent* event) {
    // Comes first: a chosen filter item is consumed here and does not reach the base class.
    if (const std::optional<UINT> item = TakeFilterItem(event)) {
        OnFilterCommand(*item);
        return true;
    }
    if (AnswerSizeQuery(event, [this](SIZEINFO& size) {
            // Minimum and desired size are the same, both from the width that CreateControls
            // worked out.
            size.szDesired = size.szMin = SIZE{m_requiredWidth, kHeight};
        })) {
        return true;
    } else if (event->type() == QEvent::Resize && m_backgroundButton != nullptr) {
        // Below the frames, at the left of the rightmost one.
        int tabWidth = 0;
        // The last tab page in the list counts, the same one that DrawBackground measures, so
        // button and frames stay aligned.
        for (CWndAOTFFilterSettings* page : m_pages)
            if (IsTabPage(GetDlgCtrlID(*page)))
                tabWidth = page->width();
        // With a tab page of 170 and a visible group the button starts at 179, the left edge of
        // that group's shadow. With tabs alone it starts at 4.
        const int anchor = m_hasVisibleGroup ? tabWidth + 9 : m_hasTabs ? 4 : 0;
        // Never narrower than its text in the font it is shown in.
        const int width = std::max(200, m_backgroundButton->sizeHint().width());
        m_backgroundButton->setGeometry(ToQRect(RECT{anchor, height() - 16, anchor + width, height() - 1}));
    }
    // A resize still goes to the base class after the button has been placed.
    return CPanelView::event(event);
}

void CIPSLaserControlView::DrawBackground(CDC& dc) {
    const RECT client = ClientRect();
    dc.SelectPen(LogPen{PS_SOLID, 1, m_backgroundColor});
    dc.SelectBrush(LogBrush{false, m_backgroundColor});
    dc.Rectangle(client);
    // Each group a light frame with a black border and a 2-pixel shadow along its right and bottom.
    const COLORREF light = CColorFactory::kLightBackground;
    const auto frame = [&](const RECT& shadow, const RECT& body) {
        // The black rectangle goes first and the light one covers most of it, leaving the shadow.
        // The pen stays black for both, which gives the light one its border.
        dc.SelectPen(LogPen{PS_SOLID, 1, RGB(0, 0, 0)});
        dc.SelectBrush(LogBrush{false, RGB(0, 0, 0)});
        dc.Rectangle(shadow);
        dc.SelectBrush(LogBrush{false, light});
        dc.Rectangle(body);
    };
    const int32_t l = client.left, t = client.top, b = client.bottom;
    int32_t w = 0;
    if (m_hasTabs) {
        for (CWndAOTFFilterSettings* page : m_pages)
            if (IsTabPage(GetDlgCtrlID(*page)))
                w = page->width();
        // With a page of 170 the shadow runs from 4 to 174 and the body from 0 to 172.
        frame(RECT{l + 4, t + 9, l + w + 4, b - 18}, RECT{l, t + 5, l + w + 2, b - 20});
    }
    // The right edge comes from the required width, not from the client area, so the frame keeps
    // its size in a wider view. Without tabs w is 0 and the group moves to the left.
    if (m_hasVisibleGroup)
        frame(RECT{w + l + 9, t + 9, m_requiredWidth - 3, b - 17},
              RECT{w + l + 5, t + 5, m_requiredWidth - 5, b - 19});
}
