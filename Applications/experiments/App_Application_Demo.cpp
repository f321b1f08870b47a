/*
 * Shows a camera preview beside a column of sliders, a check box and a table that repeats one
 * number. The parts are linked by parameters in the application's own subject: a slider sets the
 * number, the validator limits it, the generator observes it and rewrites the table parameter, and
 * the table view is mapped to that parameter. The camera control is built first, because the
 * camera sliders ask it for their ranges. GetInitialSize switches acquisition on, and ShutDown
 * switches it off and takes the observers from the change manager before it frees them.
 */
#include "Applications/experiments/App_Application_Demo.h"

#include "Applications/core/App_ApplicationManager.h"
#include "Applications/core/App_BaseTable.h"
#include "Applications/core/App_DescriptionMakers.h"
#include "Applications/core/App_ViewGridControl.h"
#include "Applications/core/ImageDescription.h"
#include "Applications/experiments/App_CameraControl.h"
#include "Applications/experiments/App_CameraPreview.h"
#include "Applications/framework/App_FormWidgets.h"
#include "automation/hardware/ModelCamera.h"
#include "automation/imagecore/ImageManager.h"
#include "foundation/LChangeManager.h"
#include "numerics/core/ScaleCurve.h"
#include "viewer/appviewer/App_ViewerWnd.h"

#include <QResizeEvent>

namespace {

constexpr int32_t kMargin = 10;
constexpr UINT kTableViewId = 5;
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kLightGrey = RGB(234, 232, 228);

const bool kRegistered = [] {
    // The maker passes on the tree id and ignores the second string.
    CApp_DescriptionMakers::Register(L"CApp_Application_Demo", [](const CString& treeId, const CString&) {
        return std::make_unique<CApp_Application_Demo::SAppDescription>(treeId);
    });
    return true;
}();

// The border takes the background colour, so a cell shows no frame unless the caller sets another
// one, as InitialTable does with black. The span counts columns: a heading of span 3 in column 1
// reaches up to column 3.
CGridEntry Cell(const CString& text, int fontSize, bool bold, int alignment, COLORREF background,
                int16_t span = 1) {
    CGridEntry cell;
    cell.m_text = text;
    cell.m_span = span;
    cell.m_fontSize = fontSize;
    cell.m_bold = bold;
    cell.m_alignment = alignment;
    cell.m_background = background;
    cell.m_borderColour = background;
    cell.m_textColour = kBlack;
    return cell;
}

CGridEntry ValueCell(const CString& text) {
    return Cell(text, 10, false, CGridEntry::kLeft, kLightGrey);
}

void SetCell(CLSubject& table, int row, int column, const CGridEntry& cell) {
    const CString name = CApp_BaseTable::CellName(row, column);
    // Setting is tried first and adding is the fallback, so the same call serves a new table,
    // where the name does not exist yet, and one read back from the subject.
    if (!table.SetValueByName(name, cell))
        table.AddParamTyped<CGridEntry>(name, cell);
}

// Places of the cells that hold the number. A channel block begins in column 1 or 4 and its value
// stands two columns further, hence 3 and 6. Generate works out the columns itself, so a change of
// layout has to be made in both places.
constexpr int kValueRows[] = {3, 4, 5};
constexpr int kValueColumns[] = {3, 6};

// The table the demonstration starts with: 2 x 2, the cell in row 1, column 2 left empty.
CLSubject InitialTable() {
    // This content lasts only until CreateApplicationForms calls Generate, which puts a table of 6
    // columns and 5 rows in its place.
    CLSubject table(true);
    table.AddParamTyped<int>(L"MaxColumns", 2);
    table.AddParamTyped<int>(L"MaxRows", 2);
    const CGridEntry prototype = [] {
        CGridEntry cell = Cell(L"", 12, true, CGridEntry::kLeft, RGB(255, 255, 255));
        cell.m_borderColour = kBlack;
        return cell;
    }();
    for (const auto& [name, text] :
         {std::pair{L"R1_C1", L"R1/C1"}, {L"R2_C2", L"R2/C2"}, {L"R2_C1", L"R2/C1"}}) {
        CGridEntry cell = prototype;
        cell.m_text = text;
        table.AddParamTyped<CGridEntry>(name, cell);
    }
    return table;
}

} // namespace

// Validator.

void CApp_Validator_Demo::SetIds(uint32_t valueId, uint32_t maxValueId, uint32_t enableId, uint32_t tableId) {
    m_valueId = valueId;
    m_maxValueId = maxValueId;
    m_enableId = enableId;
    m_tableId = tableId;
}

void CApp_Validator_Demo::Check() {
    CLSubject* subject = GetSubject();
    int value = 0;
    int maximum = 0;
    // If the number or its maximum cannot be read, the subject is left as it is.
    if (!subject || !subject->GetValue(m_valueId, value) || !subject->GetValue(m_maxValueId, maximum))
        return;
    // The upper limit comes first, so zero has the last word. With a maximum of 105, 120 becomes
    // 105 and -4 becomes 0; a maximum of -3 would turn 7 into -3 and then into 0.
    if (value > maximum)
        value = maximum;
    if (value < 0)
        value = 0;
    subject->SetValue(m_valueId, value);
}

// Table generator.

void CApp_TableGenerator::SetIds(uint32_t tableId, uint32_t valueId) {
    m_tableId = tableId;
    m_valueId = valueId;
    // Only the number is observed. Observing the table as well would make the generator answer its
    // own writes.
    AddObservedID(valueId);
}

CString CApp_TableGenerator::ValueText() const {
    CLChangeManager* manager = GetChangeManager();
    // Without a manager or a subject the text is "0".
    int value = 0;
    if (manager && manager->GetSubject())
        manager->GetSubject()->GetValue(m_valueId, value);
    CString text;
    text.Format(L"%d", value);
    return text;
}

void CApp_TableGenerator::Generate() {
    const CString value = ValueText();
    // The table is put together in a local subject and stored with one SetValue at the end, so the
    // parameter goes from the old table straight to the finished one.
    CLSubject table(true);
    table.AddParamTyped<int>(L"MaxColumns", 6);
    table.AddParamTyped<int>(L"MaxRows", 5);
    // One pass for each channel, starting in column 1 and in column 4. The two headings span the
    // whole block of three columns, and the rows below split it into label, equals sign and value.
    for (int first : {1, 4}) {
        SetCell(table, 1, first,
                Cell(first == 1 ? L"Channel 1" : L"Channel 2", 10, true, CGridEntry::kLeft,
                     RGB(200, 200, 200), 3));
        SetCell(table, 2, first, Cell(L"ROI 1:", 10, false, CGridEntry::kLeft, RGB(220, 220, 220), 3));
        // The index picks the row and numbers the label: 0 gives "Eintrag 1" in row 3, and 2 gives
        // "Eintrag 3" in row 5.
        for (int i = 0; i < 3; ++i) {
            CString entry;
            entry.Format(L"Eintrag %d", i + 1);
            SetCell(table, kValueRows[i], first, Cell(entry, 10, true, CGridEntry::kLeft, kLightGrey));
            SetCell(table, kValueRows[i], first + 1, Cell(L"=", 10, false, CGridEntry::kCentred, kLightGrey));
            SetCell(table, kValueRows[i], first + 2, ValueCell(value));
        }
    }
    // The subject pointer comes from this object, which is therefore kept in a variable while the
    // pointer is in use.
    CLSubjectFullAccess access = GetFullAccess();
    if (CLSubject* subject = access.GetSubject())
        subject->SetValue(m_tableId, table);
}

// The list of changed ids is ignored, since SetIds registers a single one. The current table is
// copied, its six value cells are replaced and the copy is stored, so headings and labels survive.
// If the table cannot be read, nothing is written.
void CApp_TableGenerator::OnUpdate(const std::vector<uint32_t>&) {
    CLSubjectFullAccess access = GetFullAccess();
    CLSubject* subject = access.GetSubject();
    CLSubject table(true);
    if (!subject || !subject->GetValue(m_tableId, table))
        return;
    const CString value = ValueText();
    for (int row : kValueRows)
        for (int column : kValueColumns)
            SetCell(table, row, column, ValueCell(value));
    subject->SetValue(m_tableId, table);
}

// Application.

CApp_Application* CApp_Application_Demo::SAppDescription::CreateApplication() const {
    return new CApp_Application_Demo(*this);
}

CApp_Application_Demo::CApp_Application_Demo(const SApplicationDescription& description)
    : CApp_ApplicationFrameWnd(description, false, false, true) {
    if (CApp_ImageManager* images = CApp_ImageManager::GetInstance())
        m_tempImageHandle = images->RegisterImage(L"DemoTemporaryImage");
    CLSubject& s = GetOwnSubject();
    m_ids.value = s.AddParamTyped(L"TheValue", 0);
    m_ids.maxValue = s.AddParamTyped(L"TheMaxValue", 105);
    m_ids.enable = s.AddParamTyped(L"TheEnable", true);
    m_ids.tempImageDescription = s.AddParamTyped(L"ViewerTempImageDescription", SImageDescription());
    m_ids.tempProgress = s.AddParamTyped(L"TempProgress", CLSubject());
    m_ids.previewDataStatus = s.AddParamTyped(L"PreViewDataStatus", uint32_t{0});
    m_ids.channels = s.AddParamTyped(L"ViewerChannels", CLSubject());
    m_ids.coorPosition = s.AddParamTyped(L"ViewerCoorPosition", CLSubject());
    m_ids.showTwoViews = s.AddParamTyped(L"ViewerShowTwoViews", true);
    m_ids.gamma = s.AddParamTyped(L"CameraGamma", 1.0);
    m_ids.exposureTime = s.AddParamTyped(L"CameraExposureTime", 1.0);
    m_ids.brightness = s.AddParamTyped(L"CameraBrightness", 1);
    m_ids.tableData = s.AddParamTyped(L"TableData", InitialTable());
    // The validator can get its ids only now that the parameters exist. The change manager
    // receives a plain pointer, which the destructor takes back.
    m_validator.SetIds(m_ids.value, m_ids.maxValue, m_ids.enable, m_ids.tableData);
    GetOwnChangeManager().SetValidator(&m_validator);
}

CApp_Application_Demo::~CApp_Application_Demo() {
    // Observers go first, then the preview that was built on the change manager, then the
    // validator's pointer, and the temporary image last, when the camera control that was given
    // its handle is gone.
    ShutDown();
    m_preview.reset();
    GetOwnChangeManager().SetValidator(nullptr);
    if (CApp_ImageManager* images = CApp_ImageManager::GetInstance())
        images->RemoveImage(m_tempImageHandle);
}

void CApp_Application_Demo::ShutDown() {
    if (m_shutDown)
        return;
    // Marked at the start, so that the destructor's call after Destroy finds nothing left to do.
    m_shutDown = true;
    // The control may be null if the forms were never created. Acquisition is stopped while the
    // control still exists, as the camera is reached through it.
    if (CModelCamera* camera = m_camera ? m_camera->GetCamera() : nullptr)
        camera->SetAcquisition(0);
    if (m_table) {
        // The manager was given a raw pointer, so each observer must be removed before reset frees
        // it; the other order would leave the manager with a dangling pointer.
        GetOwnChangeManager().RemoveObserver(m_table.get());
        m_table.reset();
    }
    if (m_generator) {
        GetOwnChangeManager().RemoveObserver(m_generator.get());
        m_generator.reset();
    }
    if (m_camera) {
        GetOwnChangeManager().RemoveObserver(m_camera.get());
        m_camera.reset();
    }
}

void CApp_Application_Demo::Destroy() {
    ShutDown();
    CApp_ApplicationFrameWnd::Destroy();
}

bool CApp_Application_Demo::OnApplicationHook() {
    if (!CApp_ApplicationFrameWnd::OnApplicationHook())
        return false;
    // The forms are stacked from here downwards, so this must happen before CreateApplicationForms
    // places the first one.
    m_stacker.Reset(kMargin, kHelpTipHeight + kMargin, 20, kMargin);
    return true;
}

// Registers and creates the form but neither places nor shows it. The caller does both, so the
// rectangle is only a first position.
template <class Form> void CApp_Application_Demo::AddForm(Form* form, const RECT& rect) {
    GetOwnChangeManager().AddObserver(form);
    form->Create(rect, this, m_nextFormId++);
}

void CApp_Application_Demo::AddCameraSlider(uint32_t id, double shownMin, double shownMax, double paramMin,
                                            double paramMax, const wchar_t* helpKey, const wchar_t* unit,
                                            int decimals, bool logarithmic) {
    auto* form = new CApp_FormViewSliderEdit(true, false, &GetHelpTipMap());
    CApp_FormViewSliderEdit::SInitInfo info{};
    // The edit field works in shown units and the slider in those of the parameter. For the
    // exposure time the two differ by a factor of 1000: 0.001 to 2 in the parameter reads 1 to
    // 2000 ms.
    info.editMin = shownMin;
    info.editMax = shownMax;
    info.sliderMin = paramMin;
    info.sliderMax = paramMax;
    info.decimals = decimals;
    info.step = 0.01;
    info.valueId = id;
    info.enableId = m_ids.enable;
    info.unitText = unit;
    info.helpKey = helpKey;
    CScaleCurve curve;
    // The curve is created as the last condition, so that happens only for a range with a positive
    // start and some width. If a test fails, the slider is set up without a curve.
    if (logarithmic && paramMin > 0 && paramMax > paramMin &&
        curve.CreateLogarithmic(paramMin, paramMax, false))
        form->SetInitInfo(info, curve);
    else
        form->SetInitInfo(info);
    // Taken before Create, so that the stacker is given the size the form had on its own.
    const QSize extent = form->size();
    AddForm(form, RECT{0, 0, extent.width(), extent.height()});
    m_stacker.Place(*form, extent);
    form->show();
}

bool CApp_Application_Demo::CreateApplicationForms() {
    m_camera = std::make_unique<CApp_CameraControl>(m_tempImageHandle);
    m_camera->SetParamIds(m_ids.tempImageDescription, m_ids.gamma, m_ids.exposureTime, m_ids.brightness);
    GetOwnChangeManager().AddObserver(m_camera.get());
    // Comes before the sliders are made, so the parameters they show already hold the control's
    // settings.
    m_camera->WriteSettingsToSubject();

    double minimum = 0, maximum = 0;
    m_camera->GetGammaRange(minimum, maximum);
    AddCameraSlider(m_ids.gamma, minimum, maximum, minimum, maximum, L"Gamma", L"", 2, true);
    m_camera->GetExposureTimeRange(minimum, maximum);
    AddCameraSlider(m_ids.exposureTime, minimum * 1000, maximum * 1000, minimum, maximum, L"ExposureTime",
                    L"ms", 2, true);
    // Brightness has whole-number limits, so its slider gets no decimals and no logarithmic curve.
    LONG lowest = 0, highest = 0;
    m_camera->GetBrightnessRange(lowest, highest);
    AddCameraSlider(m_ids.brightness, lowest, highest, lowest, highest, L"Brightness", L"", 0, false);

    auto* number = new CApp_FormViewSliderEdit(false, false, &GetHelpTipMap());
    CApp_FormViewSliderEdit::SInitInfo numberInfo{};
    // The form offers 1 and 2 only. The validator's wider range, 0 to 105 at the start, applies to
    // the parameter whoever sets it, for example to the 0 from OnReset.
    numberInfo.editMin = numberInfo.sliderMin = 1;
    numberInfo.editMax = numberInfo.sliderMax = 2;
    numberInfo.step = 1;
    numberInfo.valueId = m_ids.value;
    numberInfo.enableId = m_ids.enable;
    numberInfo.secondEnableId = m_ids.enable;
    numberInfo.unitText = L"Einheit";
    numberInfo.helpKey = L"Zahl";
    number->SetInitInfo(numberInfo);

    auto* check = new CApp_FormViewCheckBox(false, false, &GetHelpTipMap());
    CApp_FormViewCheckBox::SInitInfo checkInfo;
    // The same parameter is the enable id of the camera sliders and of the number, so this one box
    // governs them all.
    checkInfo.valueId = m_ids.enable;
    checkInfo.checkBoxHelpKey = L"Enable/Disable";
    check->SetInitInfo(checkInfo);

    m_table = std::make_unique<CApp_BaseTable>();
    m_generator = std::make_unique<CApp_TableGenerator>();
    // The view and the generator are tied to the same table parameter: one shows what the other
    // writes.
    m_table->MapParentID(m_ids.tableData);
    m_generator->SetIds(m_ids.tableData, m_ids.value);

    // Remembered before AddForm, which creates both forms with unrelated rectangles such as 0,
    // 200, 100, 300. The stacker below needs the earlier sizes.
    const QSize numberExtent = number->size();
    const QSize checkExtent = check->size();
    AddForm(number, RECT{0, 200, 100, 300});
    AddForm(check, RECT{0, 600, 500, 800});
    GetOwnChangeManager().AddObserver(m_table.get());
    GetOwnChangeManager().AddObserver(m_generator.get());
    // The table is already an observer at this point and its view does not exist yet, so the view
    // is created with the full table in place.
    m_generator->Generate();
    // The 10 by 10 rectangle is provisional; the stacker is given 300 by 300 below.
    m_table->CreateView(this, kTableViewId, RECT{0, 0, 10, 10});
    m_stacker.Place(*number, numberExtent);
    m_stacker.Place(*check, checkExtent);
    m_stacker.Place(*m_table->GetView(), QSize(300, 300));
    number->show();
    check->show();

    m_preview = std::make_unique<CApp_CameraPreview>(
        GetOwnChangeManager(),
        CApp_CameraPreview::SParamIds{m_ids.tempImageDescription, m_ids.previewDataStatus, m_ids.channels,
                                      m_ids.coorPosition},
        this, &GetHelpTipMap());
    return true;
}

bool CApp_Application_Demo::GetInitialSize(SIZE& size) {
    m_width = m_stacker.GetStackedWidth();
    size = SIZE{m_width + 20, m_stacker.GetBottom()};
    // More than a size query: the forms exist by now, so the camera starts delivering here.
    // ShutDown is the counterpart.
    if (CModelCamera* camera = m_camera ? m_camera->GetCamera() : nullptr)
        camera->SetAcquisition(1);
    return true;
}

void CApp_Application_Demo::resizeEvent(QResizeEvent* event) {
    CApp_ApplicationFrameWnd::resizeEvent(event);
    // Resizing may happen before the preview exists. Once it does, it fills the space right of the
    // column and below the help tip strip; a window narrower than the column gives a width of 0
    // instead of a negative one.
    if (m_preview) {
        const int left = m_stacker.GetLeft() + m_stacker.GetStackedWidth();
        m_preview->GetWindow()->setGeometry(left, kHelpTipHeight, std::max(width() - left, 0),
                                            std::max(height() - kHelpTipHeight, 0));
    }
    update();
}

void CApp_Application_Demo::PublishStatus(CLSubject& target) {
    // Called first, so that the entries below replace what the base class may have written under
    // the same ids.
    CApp_ApplicationFrameWnd::PublishStatus(target);
    CApp_ApplicationManager* manager = GetManager();
    if (!manager)
        return;
    const CApp_ApplicationManager::SParamIds& ids = manager->GetParamIds();
    target.SetValue(ids.needResetButton, true);
    target.SetValue(ids.doProcessing, 0);
    for (uint32_t id : {ids.activeViewer, ids.viewerMode, ids.hardwareControl})
        target.SetValue(id, uint32_t(5));
    target.SetValue(ids.hardwareStatus, uint32_t(0));
}

void CApp_Application_Demo::OnReset() {
    // The generator observes this parameter, so resetting the number also leads to new value cells
    // in the table.
    GetOwnSubject().SetValue(m_ids.value, 0);
    GetOwnChangeManager().Update();
}
