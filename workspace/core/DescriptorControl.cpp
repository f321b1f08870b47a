/*
 * Keeps the settings of one bar button in plain fields and builds a window from them on demand.
 * Setters, ApplyPoolEntry or Serialize fill the fields first; CreateButton or
 * CreateButtonAtPosition then makes the window and renders its bitmaps, and UpdateButton hands the
 * look over. After that UpdateState asks a registered callback for the command's state and touches
 * the window only on a difference. That callback and the one for greyed tips are shared by all
 * descriptors. The window is held through QPointer, so it may also be destroyed by its Qt parent.
 */
#include "workspace/core/DescriptorControl.h"

#include "controls/Button.h"
#include "controls/PaneCtrl.h"
#include "controls/PressBtnCtrl.h"
#include "workspace/core/ButtonPool.h"
#include "workspace/core/ButtonStrings.h"
#include "workspace/core/ColorFactory.h"
#include "workspace/core/LayoutRecords.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPicture>
#include <algorithm>

namespace {

// A child window drawn by itself; the bar buttons also clip their siblings, the pane its children.
constexpr DWORD kButtonStyle = 0x5200000B;
constexpr DWORD kPaneStyle = 0x5000000B;

// A static inside a function is constructed on first call, so a source can be registered during
// static initialisation in any order. While it holds no function, UpdateState does nothing.
CDescriptorControl::StateSource& StateSourceSlot() {
    static CDescriptorControl::StateSource source;
    return source;
}

CDescriptorControl::GreyedReasonSource& GreyedReasonSlot() {
    static CDescriptorControl::GreyedReasonSource source;
    return source;
}

// The registered source is asked first because it can look at the program's state and the window.
// With no source, or an empty answer, the fixed text of the button strings is used.
CString GreyedReason(UINT id, QWidget* button) {
    const CString reason = GreyedReasonSlot() ? GreyedReasonSlot()(id, button) : CString();
    return reason.IsEmpty() ? UsableWhen(id) : reason;
}

// The program's own picture of a button: a tile in a colour of its own with a light mark, so that the
// pool's buttons can be told apart at a glance.
QImage ButtonPicture(UINT id, const RECT& cell) {
    // An unset cell rectangle gives a 1 by 1 picture. A QImage of size zero would be null and
    // could not be painted on.
    const QSize size(std::max<LONG>(cell.right - cell.left, 1), std::max<LONG>(cell.bottom - cell.top, 1));
    // A bitmap resource with this id wins over the drawn tile and is stretched to the cell without
    // keeping its proportions.
    if (const QImage bitmap = LoadBitmapResource(WORD(id)); !bitmap.isNull())
        return bitmap.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
            .convertToFormat(QImage::Format_RGB32);
    QImage picture(size, QImage::Format_RGB32);
    // The remainder keeps the hue within 0 to 359. Id 100 gives 3700 % 360 = 100.
    picture.fill(QColor::fromHsv(int(id * 37 % 360), 110, 200));
    QPainter painter(&picture);
    painter.setPen(QPen(Qt::white, 2));
    // The step is 2 to 4, so one to three vertical lines are drawn. Id 100 gives step 3, and a
    // tile 30 wide gets lines at x = 10 and x = 20.
    const int step = int(id % 3) + 2;
    for (int i = 1; i < step; ++i)
        painter.drawLine(i * size.width() / step, 3, i * size.width() / step, size.height() - 4);
    painter.setPen(QColor(60, 60, 60));
    // The outline of drawRect reaches one pixel past the width and height it is given, hence the
    // minus one to keep the right and bottom edges inside the picture.
    painter.drawRect(0, 0, size.width() - 1, size.height() - 1);
    return picture;
}

std::unique_ptr<CEnhMetaFile> PictureMetafile(UINT id, const RECT& cell) {
    QPicture picture;
    QPainter painter(&picture);
    painter.drawImage(0, 0, ButtonPicture(id, cell));
    // The painter must finish before the picture is moved away, since recording into a QPicture is
    // completed by end().
    painter.end();
    return std::make_unique<CEnhMetaFile>(std::move(picture));
}

LOGFONTW ToRecord(const LogFont& font) {
    // Fields with no counterpart assigned below, such as the width and character set, stay 0.
    LOGFONTW record{};
    record.lfHeight = font.height;
    record.lfWeight = font.weight;
    record.lfEscapement = font.escapement;
    record.lfItalic = font.italic;
    record.lfUnderline = font.underline;
    record.lfStrikeOut = font.strikeOut;
    // One element is left for the terminator, which the zeroed record already holds; a longer face
    // name is cut.
    const size_t length = std::min(font.face.size(), size_t(LF_FACESIZE - 1));
    std::copy_n(font.face.begin(), length, record.lfFaceName);
    return record;
}

// The search ends at the first null or at the end of the array, so a face name that fills the
// whole array is not read past its end.
CString FaceName(const LOGFONTW& font) {
    return CString(
        std::wstring(font.lfFaceName, std::find(font.lfFaceName, font.lfFaceName + LF_FACESIZE, L'\0'))
            .c_str());
}

std::wstring Wide(const CString& text) {
    return text.GetString();
}

// The button face of the application's palette; the light grey of a plain face where no GUI runs (profiles
// are written without one).
COLORREF DefaultBorderColor() {
    if (!qGuiApp)
        return RGB(240, 240, 240);
    CColorFactory colors;
    colors.Initialize();
    return colors.GetButtonFaceColor();
}

} // namespace

CDescriptorControl::CDescriptorControl() : m_borderColor(DefaultBorderColor()) {}

CDescriptorControl::~CDescriptorControl() {
    // If the Qt parent has already destroyed the window, the QPointer reads null and the delete
    // does nothing.
    DeleteWindow();
}

void CDescriptorControl::SetStateSource(StateSource source) {
    StateSourceSlot() = std::move(source);
}

void CDescriptorControl::SetGreyedReasonSource(GreyedReasonSource source) {
    GreyedReasonSlot() = std::move(source);
}

// Without a window only the field changes. UpdateState later compares the window's own state as
// well, and so brings the two together.
void CDescriptorControl::SetState(int state) {
    m_state = state;
    if (m_button)
        m_button->SetState(state, true);
}

void CDescriptorControl::TakeShownState() {
    if (m_button)
        m_state = m_button->GetState();
}

// This setter, SetBitmap and SetSecondBitmap share one cell rectangle, so the last call decides
// the size and place of every picture.
void CDescriptorControl::SetBitmapKind1(UINT id, const RECT& cell) {
    m_bitmapKind1 = id;
    m_cellRect = cell;
}

// The picture for this id is rendered in CreateWindow. A new id set while the window exists shows
// only after the window is made again, whereas the kind 1 picture is rendered at each
// UpdateButton.
void CDescriptorControl::SetBitmap(UINT id, const RECT& cell) {
    m_firstBitmapId = id;
    m_cellRect = cell;
}

void CDescriptorControl::SetSecondBitmap(UINT id, const RECT& cell) {
    m_secondBitmapId = id;
    m_cellRect = cell;
}

void CDescriptorControl::SetFont(const CFont* font) {
    // A null font leaves the present one in place.
    if (font != nullptr)
        SetFont(ToRecord(font->GetLogFont()));
}

void CDescriptorControl::SetFont(const LOGFONTW& font) {
    m_font = font;
    // Dropping the cached font makes GetFont build a new one from the new record; otherwise the
    // old font would stay in use.
    m_ownFont.DeleteObject();
}

// With an empty face name no font is made and the returned object has no handle, so callers must
// test HasHandle, as UpdateButton does. The pointer refers to a member and lasts no longer than
// the descriptor.
const CFont* CDescriptorControl::GetFont() const {
    if (!m_ownFont.HasHandle() && m_font.lfFaceName[0] != 0)
        m_ownFont.CreateFontIndirect(m_font);
    return &m_ownFont;
}

// Gaps are filled with 0: setting index 3 to 9 in a list holding just 5 gives 5, 0, 0, 9.
void CDescriptorControl::SetExtraIdAt(size_t index, DWORD id) {
    if (index >= m_extraIds.size())
        m_extraIds.resize(index + 1, 0);
    m_extraIds[index] = id;
}

DWORD CDescriptorControl::GetExtraIdAt(size_t index) const {
    return index < m_extraIds.size() ? m_extraIds[index] : 0;
}

bool CDescriptorControl::IsSameButton(const CDescriptorControl& other) const {
    // The lists are compared in order, so cells 1, 2 and cells 2, 1 count as different.
    return m_commandId == other.m_commandId && m_extraIds == other.m_extraIds;
}

bool CDescriptorControl::CreateButtonAtPosition(QWidget* parent) {
    CreateWindow(parent, m_rect, true);
    return GetWindow() != nullptr;
}

bool CDescriptorControl::CreateButton(QWidget* parent, const RECT& rect) {
    // The given rectangle is used for this window only; m_rect keeps its value.
    CreateWindow(parent, rect, false);
    return GetWindow() != nullptr;
}

// Replaces an earlier window of the same sort. The old one is deleted first, which clears its
// QPointer, and the new one is stored only once its creation succeeded, so a failure leaves that
// pointer null.
void CDescriptorControl::CreateWindow(QWidget* parent, const RECT& rect, bool atPosition) {
    if (m_imageKind == kImagePane) {
        delete m_pane.data();
        auto* pane = new CLPaneCtrl;
        if (!pane->CreatePane(kPaneStyle, rect.left, rect.top, parent, m_commandId)) {
            delete pane;
            return;
        }
        pane->SetBorderColor(m_borderColor);
        m_pane = pane;
        return;
    }
    delete m_button.data();
    m_firstBitmap = QImage();
    m_secondBitmap = QImage();
    auto* button = new CLButton;
    const bool created = atPosition ? button->CreateAtPoint(kButtonStyle, m_sizeClass, rect.left, rect.top,
                                                            m_type, m_imageKind, parent, m_commandId)
                                    : button->CreateInRect(kButtonStyle, m_sizeClass, rect, m_type,
                                                           m_imageKind, parent, m_commandId);
    if (!created) {
        // The button is not yet stored in m_button, so nothing else would free it.
        delete button;
        return;
    }
    button->SetBorderColor(m_borderColor);
    // Named after its command, so that the button a person sees can be found by what it does.
    button->setObjectName(QStringLiteral("command%1").arg(m_commandId));
    // Qt keeps a child widget hidden when it is created after its parent was shown, until show()
    // is called.
    button->show();
    m_button = button;
    // Image ids and cell rectangle must be set by now, because UpdateButton passes on these stored
    // pictures without rendering them again.
    if (m_imageKind == kImageBitmap || m_imageKind == kImageBitmapPair) {
        if (m_firstBitmapId != 0)
            m_firstBitmap = ButtonPicture(m_firstBitmapId, m_cellRect);
        if (m_imageKind == kImageBitmapPair && m_secondBitmapId != 0)
            m_secondBitmap = ButtonPicture(m_secondBitmapId, m_cellRect);
    }
}

// Passes on everything but m_state, which reaches the window through SetState and UpdateState.
// Without a window it does nothing.
void CDescriptorControl::UpdateButton() {
    const RECT& cell = m_cellRect;
    if (CLButton* button = m_button.data()) {
        if (m_imageKind == kImageKind1)
            button->SetBitmapKind1(PictureMetafile(m_bitmapKind1, cell), cell.left, cell.top, cell.right,
                                   cell.bottom);
        else if (m_imageKind == kImageBitmap)
            button->SetBitmap(m_firstBitmap, cell.left, cell.top, cell.right, cell.bottom);
        else if (m_imageKind == kImageBitmapPair)
            button->SetBitmapKind5(m_firstBitmap, m_secondBitmap, cell.left, cell.top, cell.right,
                                   cell.bottom);
        button->SetAutoToggle(m_bAutoToggle);
        if (CLButtonDrawStrategy* painter = button->Painter())
            painter->SetCheckedFaceOfStyle(m_bCheckedFaceOfStyle);
        button->SetText(Wide(m_text));
        button->SetSubText(Wide(m_subText));
        button->SetTextFormat(m_textFormat);
        button->SetTextColor(m_textColor);
        button->SetSubTextColor(m_subTextColor);
        // The call to GetFont also builds m_ownFont if needed, so it has to come before the line
        // that reads that font. Without a handle the button keeps the font it has.
        if (GetFont()->HasHandle())
            button->SetFont(&m_ownFont.GetLogFont(), 1);
        button->SetEnabled(m_bEnabled);
        // While the bar is customised, a press on a button takes hold of it instead of running it.
        button->setAttribute(Qt::WA_TransparentForMouseEvents, m_bEditMode);
        button->SetHelpText(Wide(m_helpText));
        ShowTip(*button);
        button->SetBorderColor(m_borderColor);
        button->update();
    } else if (CLPaneCtrl* pane = m_pane.data()) {
        pane->SetEnabled(m_bEnabled);
        pane->setAttribute(Qt::WA_TransparentForMouseEvents, m_bEditMode);
        pane->SetBorderColor(m_borderColor);
        pane->update();
    }
}

void CDescriptorControl::UpdateState(bool redraw, const NMHDR* context) {
    if (GetWindow() == nullptr || !StateSourceSlot())
        return;
    bool checked = false, enabled = false;
    // A false answer means the results are not to be used, so the descriptor and its window stay
    // as they are.
    if (!StateSourceSlot()(m_commandId, context, &checked, &enabled))
        return;
    const int state = checked ? kStateChecked : kStateNormal;
    if (CLButton* button = m_button.data()) {
        // The button's own look counts too: a click latches it without asking the command layer.
        if (m_bEnabled == enabled && m_state == state && button->GetState() == state) {
            // What keeps it greyed may change while it stays greyed.
            if (!enabled)
                ShowTip(*button);
            return;
        }
        // The fields are set before ShowTip runs, since it reads m_bEnabled to choose between the
        // reason and the name.
        m_bEnabled = enabled;
        m_state = state;
        button->SetState(state, redraw);
        button->SetEnabled(enabled);
        ShowTip(*button);
        button->update();
    } else if (m_bEnabled != enabled) {
        // A window that is not a button must be the pane, so m_pane is set here. It has no checked
        // look, and m_state is left alone.
        m_bEnabled = enabled;
        m_pane->SetEnabled(enabled);
        m_pane->update();
    }
}

void CDescriptorControl::ShowTip(CLButton& button) const {
    // The reason is looked up only while the button is greyed; it then takes precedence over both
    // names.
    const CString why = m_bEnabled ? CString() : GreyedReason(m_commandId, &button);
    const CString& name = m_tip.IsEmpty() ? m_helpText : m_tip;
    const QString tip = QString::fromStdWString(Wide(why.IsEmpty() ? name : why));
    // UpdateState can come here repeatedly for a greyed button, and setToolTip sends a change
    // event, so an equal text is not set again.
    if (button.toolTip() != tip)
        button.setToolTip(tip);
}

QWidget* CDescriptorControl::GetWindow() const {
    if (m_button)
        return m_button.data();
    return m_pane.data();
}

CLButton* CDescriptorControl::GetButtonWindow() const {
    return m_button.data();
}

POINT CDescriptorControl::GetScreenPosition() const {
    const QWidget* window = GetWindow();
    if (window == nullptr)
        return {0, 0};
    const QPoint corner = window->mapToGlobal(QPoint(0, 0));
    return {corner.x(), corner.y()};
}

// Only the window goes. The ids, texts and state stay, so CreateButton can build it anew from the
// same descriptor.
void CDescriptorControl::DeleteWindow() {
    if (m_button) {
        m_firstBitmap = QImage();
        delete m_button.data();
    } else {
        delete m_pane.data();
    }
}

// Looks the entry up by m_commandId, which must be set before. The cells and m_state are not part
// of what is taken over and keep their values.
void CDescriptorControl::ApplyPoolEntry() {
    const auto record = CButtonPool::Get().GetRecordById(m_commandId);
    if (!record)
        return;
    m_commandId = record->commandId;
    m_type = record->type;
    m_sizeClass = record->sizeClass;
    m_imageKind = record->imageKind;
    m_rect = record->rect;
    m_text = record->text;
    m_subText = record->subText;
    SetBitmapKind1(record->kind1BitmapId, record->cellRect);
    m_textFormat = record->textFormat;
    m_textColor = record->textColor;
    m_subTextColor = record->subTextColor;
    m_bEnabled = record->enabled;
    m_bAutoToggle = record->autoToggle;
    SetFont(record->font);
    SetBitmap(record->firstBitmapId, record->cellRect);
    // For other image kinds the second bitmap id keeps its earlier value.
    if (m_imageKind == kImageBitmapPair)
        SetSecondBitmap(record->secondBitmapId, record->cellRect);
    m_helpText = record->helpText;
}

SButtonRecord CDescriptorControl::MakePoolEntry() const {
    SButtonRecord record;
    record.commandId = m_commandId;
    record.type = m_type;
    record.sizeClass = m_sizeClass;
    record.imageKind = m_imageKind;
    record.rect = m_rect;
    record.text = m_text;
    record.subText = m_subText;
    record.kind1BitmapId = m_bitmapKind1;
    record.cellRect = m_cellRect;
    record.textFormat = m_textFormat;
    record.textColor = m_textColor;
    record.subTextColor = m_subTextColor;
    record.enabled = m_bEnabled;
    record.autoToggle = m_bAutoToggle;
    // The entry receives only the number of cells, not which ones they are.
    record.cellCount = GetExtraIdCount();
    record.font = m_font;
    record.dropSide = m_dropSide;
    record.firstBitmapId = m_firstBitmapId;
    record.secondBitmapId = m_secondBitmapId;
    record.helpText = m_helpText;
    record.buttonFlag = m_buttonFlag;
    record.group = m_group;
    record.commandCode = m_commandCode;
    return record;
}

bool CDescriptorControl::IsKnownToButtonPool() const {
    return CButtonPool::Get().FindButton(m_commandId) != nullptr;
}

// The copy starts without a window; its caller has to create one. The font is copied as a record,
// and the copy makes its own font object when first needed.
std::unique_ptr<CDescriptorControl> CDescriptorControl::CopyFor(bool editMode, int dropSide) const {
    auto copy = std::make_unique<CDescriptorControl>();
    copy->m_commandId = m_commandId;
    copy->m_sizeClass = m_sizeClass;
    copy->m_type = m_type;
    copy->m_imageKind = m_imageKind;
    copy->m_rect = m_rect;
    copy->m_text = m_text;
    copy->m_subText = m_subText;
    copy->SetBitmapKind1(m_bitmapKind1, m_cellRect);
    copy->SetBitmap(m_firstBitmapId, m_cellRect);
    copy->m_textFormat = m_textFormat;
    copy->m_textColor = m_textColor;
    copy->m_subTextColor = m_subTextColor;
    copy->m_bAutoToggle = m_bAutoToggle;
    copy->m_bCheckedFaceOfStyle = m_bCheckedFaceOfStyle;
    copy->m_extraIds = m_extraIds;
    copy->SetFont(m_font);
    copy->m_helpText = m_helpText;
    copy->m_tip = m_tip;
    copy->m_buttonFlag = m_buttonFlag;
    copy->m_state = m_state;
    copy->m_bEnabled = m_bEnabled;
    copy->m_commandCode = m_commandCode;
    copy->m_bEditMode = editMode;
    copy->m_dropSide = dropSide;
    return copy;
}

void CDescriptorControl::ReadExtraIds(CArchive& archive) {
    DWORD count = 0;
    archive >> count;
    m_extraIds.clear();
    for (DWORD i = 0; i < count; ++i) {
        DWORD cell = 0;
        archive >> cell;
        m_extraIds.push_back(cell);
    }
}

void CDescriptorControl::Serialize(CArchive& archive) {
    if (archive.IsStoring()) {
        // The casts fix the width of each stored value. Cells 5 and 6 are written as the version,
        // the command id, the count 2, then 5 and 6.
        archive << kVersion << DWORD(m_commandId) << DWORD(m_extraIds.size());
        for (DWORD cell : m_extraIds)
            archive << cell;
        return;
    }
    WORD version = 0;
    archive >> version;
    // These versions carry the look in the record itself, so they return before the pool is
    // consulted.
    if (version == 1 || version == 2)
        return ReadOldRecord(archive, version);
    if (version != 3 && version != kVersion)
        ThrowLayoutFormatError(L"Ui\\DescriptorControl", 639);
    DWORD commandId = 0;
    archive >> commandId;
    m_commandId = commandId;
    // Version 3 stores no cells, so the list the descriptor already has stays.
    if (version == kVersion)
        ReadExtraIds(archive);
    // This must follow the reading of the command id, by which the pool entry is found.
    ApplyPoolEntry();
}

// The full form of the first two versions. Version 1 holds three words where version 2 has the first
// bitmap id.
void CDescriptorControl::ReadOldRecord(CArchive& archive, WORD version) {
    // Values are read into DWORDs and then converted, so that four bytes are taken for each
    // whatever the type of the member.
    DWORD commandId = 0, state = 0, type = 0, sizeClass = 0, imageKind = 0;
    archive >> commandId >> state >> type >> sizeClass >> imageKind;
    m_commandId = commandId;
    m_state = int(state);
    m_type = int(type);
    m_sizeClass = int(sizeClass);
    m_imageKind = int(imageKind);
    m_rect = ReadRect(archive);
    archive >> m_text >> m_subText;
    m_cellRect = ReadRect(archive);
    DWORD format = 0, textColor = 0, subTextColor = 0, enabled = 0;
    archive >> format >> textColor >> subTextColor >> enabled;
    m_textFormat = int(format);
    m_textColor = textColor;
    m_subTextColor = subTextColor;
    m_bEnabled = enabled != 0;
    if (version == 1) {
        // Three words of four bytes each are passed over to reach the edit mode; m_firstBitmapId
        // is not changed.
        SkipBytes(archive, 12);
    } else {
        DWORD bitmap = 0;
        archive >> bitmap;
        m_firstBitmapId = bitmap;
    }
    DWORD editMode = 0, buttonFlag = 0;
    archive >> editMode >> m_helpText >> buttonFlag;
    m_bEditMode = editMode != 0;
    m_buttonFlag = int(buttonFlag);
    SerializeFont(archive);
    // These four bytes are not used, but must be consumed so that the cell count is read from the
    // right place.
    SkipBytes(archive, 4);
    ReadExtraIds(archive);
}

// Both directions list the fields in the same order, and any change has to be made in both. The
// face name goes last, as a string rather than a fixed array.
void CDescriptorControl::SerializeFont(CArchive& archive) {
    if (archive.IsStoring()) {
        const LOGFONTW& f = m_font;
        archive << f.lfHeight << f.lfWidth << f.lfEscapement << f.lfOrientation << f.lfWeight << f.lfItalic
                << f.lfUnderline << f.lfStrikeOut << f.lfCharSet << f.lfOutPrecision << f.lfClipPrecision
                << f.lfQuality << f.lfPitchAndFamily << FaceName(f);
        return;
    }
    LOGFONTW f{};
    CString face;
    archive >> f.lfHeight >> f.lfWidth >> f.lfEscapement >> f.lfOrientation >> f.lfWeight >> f.lfItalic >>
        f.lfUnderline >> f.lfStrikeOut >> f.lfCharSet >> f.lfOutPrecision >> f.lfClipPrecision >>
        f.lfQuality >> f.lfPitchAndFamily >> face;
    const std::wstring name = face.GetString();
    // A stored name that is too long is cut; the zeroed record supplies the terminator.
    std::copy_n(name.begin(), std::min(name.size(), size_t(LF_FACESIZE - 1)), f.lfFaceName);
    // Going through SetFont also discards a font made from the previous record.
    SetFont(f);
}
