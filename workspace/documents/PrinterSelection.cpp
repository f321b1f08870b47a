/*
 * Runs the print set-up as a modal dialog: it builds its items in code, reads the printer's
 * printable area and lets the user size and place the picture on a preview of the page. Lengths
 * are whole tenths of a millimetre, while the boxes show millimetres. A change goes from a box or
 * button to the print object, is shown again from the object's own values and is then repainted in
 * the preview. ReadPrinterMetrics must run before CalcPreviewRect, and that before
 * ApplyPageLayout, since each uses what the one before it stored.
 */
#include "workspace/documents/PrinterSelection.h"

#include "automation/ModelApplication.h"
#include "automation/windows/ModelImageViewer.h"
#include "foundation/gui/ControlId.h"
#include "foundation/gui/DialogRun.h"
#include "platform/DialogHook.h"
#include "platform/dc/DC.h"
#include "platform/dc/WindowHandles.h"
#include "platform/print/Printers.h"
#include "render3d/core/PrintItem.h"

#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace {

// Dialog units of the dialog's font (8-point MS Sans Serif: 6 x 13 pixels a character) in pixels.
QRect FromDialogUnits(int x, int y, int width, int height) {
    // Integer division drops the fraction of each value separately: {178, 7, 56, 14} becomes x
    // 267, y 11, width 84 and height 22.
    return QRect(x * 3 / 2, y * 13 / 8, width * 3 / 2, height * 13 / 8);
}

// In dialog units; the window becomes 361 by 570 pixels.
constexpr QSize kDialogSize(241, 351);
// Key of the entry in the printer settings whose text ShowPrinter puts below the device name.
constexpr wchar_t kFormKey[] = L"PageSize";

// The boxes the user can type into. EnableImageBoxes disables them while a button decides their
// values; the page boxes are read-only and stay out of the list.
constexpr UINT kImageBoxes[] = {CPrinterSelection::kItemImageWidth, CPrinterSelection::kItemImageHeight,
                                CPrinterSelection::kItemOffsetX, CPrinterSelection::kItemOffsetY};

} // namespace

CPrinterSelection::CPrinterSelection(QWidget* parent) : CLDialogEx(kId, parent) {
    setWindowTitle(QStringLiteral("Printer Selection"));
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSize(8);
    setFont(font);
    BuildItems();
}

// Positions are written in dialog units and converted by the local helper place. The ids given
// here are what GetDlgItem looks up later, so an item that a handler uses must keep its id and its
// widget type: several lookups cast without a check.
void CPrinterSelection::BuildItems() {
    setFixedSize(FromDialogUnits(0, 0, kDialogSize.width(), kDialogSize.height()).size());
    const auto place = [this](QWidget* item, UINT id, QRect units) {
        // Id 0 marks an item that no handler looks up, such as a caption or a group frame.
        if (id)
            SetDlgCtrlID(*item, id);
        item->setGeometry(FromDialogUnits(units.x(), units.y(), units.width(), units.height()));
        return item;
    };
    const auto label = [this, &place](const char* text, QRect units) {
        place(new QLabel(QString::fromLatin1(text), this), 0, units);
    };
    const auto button = [this, &place](const char* text, UINT id, QRect units,
                                       void (CPrinterSelection::*handler)(), bool checkable = false) {
        auto* item = new QPushButton(QString::fromLatin1(text), this);
        item->setCheckable(checkable);
        // A push button in a dialog is auto-default unless told otherwise and could then take the
        // Enter key; here that key is left to OK, made the default below.
        item->setAutoDefault(false);
        place(item, id, units);
        // The signal comes after a checkable button has changed its state, so a handler can ask
        // IsChecked for the new one.
        connect(item, &QPushButton::clicked, this, handler);
        return item;
    };
    const auto edit = [this, &place](UINT id, QRect units, bool readOnly) {
        auto* item = new QLineEdit(this);
        item->setReadOnly(readOnly);
        item->setAlignment(Qt::AlignRight);
        place(item, id, units);
        // Lets eventFilter see the box lose the focus. The read-only page boxes get the filter
        // too, but match none of the ids tested there.
        item->installEventFilter(this);
    };

    m_previewFrame = new QGroupBox(QStringLiteral("Print Preview"), this);
    place(m_previewFrame, kItemPreviewFrame, {7, 7, 164, 164});
    // Drawn on the dialog beneath the frame, which shows only its title and border.
    m_previewFrame->setAttribute(Qt::WA_TransparentForMouseEvents);
    button("OK", IDOK, {178, 7, 56, 14}, &CPrinterSelection::accept)->setDefault(true);
    button("Cancel", IDCANCEL, {178, 25, 56, 14}, &CPrinterSelection::reject);
    button("Print", kItemPrint, {178, 43, 56, 14}, &CPrinterSelection::OnPrint);
    button("Printer setup", kItemPrinterSetup, {178, 61, 56, 14}, &CPrinterSelection::OnPrinterSetup);
    button("Background color", kItemBackgroundColor, {178, 79, 56, 14},
           &CPrinterSelection::OnBackgroundColor);
    place(new QLabel(this), kItemDevice, {7, 176, 227, 9});
    place(new QLabel(this), kItemForm, {7, 187, 227, 9});

    place(new QGroupBox(QStringLiteral("Page"), this), 0, {7, 199, 227, 32});
    label("Size X", {14, 213, 30, 9});
    edit(kItemPageWidth, {46, 211, 60, 12}, true);
    label("Size Y", {120, 213, 30, 9});
    edit(kItemPageHeight, {152, 211, 60, 12}, true);

    button("Center on page", kItemCenter, {7, 237, 72, 14}, &CPrinterSelection::OnCenterOnPage, true);
    button("Fit to page", kItemFitToPage, {84, 237, 72, 14}, &CPrinterSelection::OnFitToPage, true);
    button("Aspect ratio", kItemAspectRatio, {162, 237, 72, 14}, &CPrinterSelection::OnAspectRatio, true);

    place(new QGroupBox(QStringLiteral("Image"), this), 0, {7, 257, 227, 50});
    label("Size  X", {14, 271, 30, 9});
    edit(kItemImageWidth, {46, 269, 60, 12}, false);
    label("Size Y", {120, 271, 30, 9});
    edit(kItemImageHeight, {152, 269, 60, 12}, false);
    label("Offset X", {14, 289, 30, 9});
    edit(kItemOffsetX, {46, 287, 60, 12}, false);
    label("Offset Y", {120, 289, 30, 9});
    edit(kItemOffsetY, {152, 287, 60, 12}, false);
}

int CPrinterSelection::DoModal() {
    return RunDialog(*this, kId);
}

// Reads the printer first, because the preview, the limits on the picture and the page boxes
// depend on the page size. The items exist since the constructor, so this step fills them and
// resets the modes.
bool CPrinterSelection::OnInitDialog() {
    CLDialogEx::OnInitDialog();
    ReadPrinterMetrics();
    CalcPreviewRect();
    ApplyPageLayout();
    ShowMillimetres(kItemPageWidth, m_pageWidth);
    ShowMillimetres(kItemPageHeight, m_pageHeight);
    if (m_printObject) {
        // Each side is cut to the page on its own, so a picture too large in one direction changes
        // its proportions here.
        if (m_printObject->GetPrintWidth() > m_pageWidth)
            m_printObject->SetPrintWidth(m_pageWidth);
        if (m_printObject->GetPrintHeight() > m_pageHeight)
            m_printObject->SetPrintHeight(m_pageHeight);
    }
    ShowImageSize();
    ShowImageOffset();
    ShowPrinter();
    CModelApplication* application = CModelApplication::GetInstance();
    // The cast gives null when the active view is no image viewer; the colour button is then
    // disabled, as there is no view state to change.
    m_imageViewer = application ? dynamic_cast<CModelImageViewer*>(application->GetActiveView()) : nullptr;
    GetDlgItem(*this, kItemBackgroundColor)->setEnabled(m_imageViewer != nullptr);
    // The buttons and the three flags are reset together, so that what is shown as pressed agrees
    // with what the handlers test.
    for (const UINT id : {kItemCenter, kItemFitToPage, kItemAspectRatio})
        static_cast<QPushButton*>(GetDlgItem(*this, id))->setChecked(false);
    m_keepAspect = m_fitToPage = m_center = false;
    PlaceWindow(this);
    return true;
}

void CPrinterSelection::ReadPrinterMetrics() {
    std::unique_ptr<platform::PrinterContext> printer;
    // Names and settings count only as a pair. If one is missing, the default printer replaces
    // both, and the caller then reads that printer back.
    if (m_deviceMode && m_deviceNames) {
        printer = platform::CreatePrinterContext(*m_deviceNames, m_deviceMode.get());
    } else {
        platform::PrinterNames names;
        platform::PrinterSettings settings;
        if (platform::GetDefaultPrinter(names, settings)) {
            m_deviceNames = std::make_shared<const platform::PrinterNames>(names);
            m_deviceMode = std::make_shared<const platform::PrinterSettings>(settings);
            printer = platform::CreatePrinterContext(names, &settings);
        }
    }
    if (!printer)
        return;
    // Read into locals first: the members change together or not at all, so a refused reading
    // cannot mix new values with those of the previous page.
    const int32_t widthPixels = printer->GetDeviceCaps(platform::HORZRES);
    const int32_t heightPixels = printer->GetDeviceCaps(platform::VERTRES);
    const int32_t dpiX = printer->GetDeviceCaps(platform::LOGPIXELSX);
    const int32_t dpiY = printer->GetDeviceCaps(platform::LOGPIXELSY);
    // HORZSIZE and VERTSIZE come in whole millimetres, so a printable width of 210 becomes 2100
    // tenths.
    const int32_t width = printer->GetDeviceCaps(platform::HORZSIZE) * 10;
    const int32_t height = printer->GetDeviceCaps(platform::VERTSIZE) * 10;
    // Every later step divides by the page: a page of no size keeps the metrics it had.
    if (widthPixels <= 0 || heightPixels <= 0 || dpiX <= 0 || dpiY <= 0 || width <= 0 || height <= 0)
        return;
    m_pageWidthPixels = widthPixels;
    m_pageHeightPixels = heightPixels;
    m_dpiX = dpiX;
    m_dpiY = dpiY;
    m_pageWidth = width;
    m_pageHeight = height;
}

// Fits the page, with its proportions kept, into the frame less a margin, and centres it. The
// frame is 246 by 266 pixels, which leaves 216 by 226. A page of 2100 by 2970 is limited by its
// height and becomes 159 by 226, so the result is the rectangle 53, 31, 212, 257.
void CPrinterSelection::CalcPreviewRect() {
    const QRect frame = m_previewFrame->geometry();
    const QRect inset = QRect(QPoint(0, 0), frame.size()).adjusted(15, 20, -15, -20);
    const int32_t w = inset.width();
    const int32_t h = inset.height();
    if (m_pageWidth <= 0 || m_pageHeight <= 0 || w <= 0 || h <= 0) {
        // An empty rectangle stands for having no page to show; paintEvent tests for it and draws
        // neither paper nor picture.
        m_previewRect = RECT{0, 0, 0, 0};
        return;
    }
    QSize size;
    // The smaller of the two scales decides, as the other would push the page beyond the margin.
    // The products are formed in 64 bits before the division.
    if (double(h) / m_pageHeight < double(w) / m_pageWidth)
        size = QSize(int(int64_t(m_pageWidth) * h / m_pageHeight), h);
    else
        size = QSize(w, int(int64_t(m_pageHeight) * w / m_pageWidth));
    QRect preview(QPoint(0, 0), size);
    preview.moveCenter(QRect(QPoint(0, 0), frame.size()).center());
    // Up to here the rectangle is relative to the frame. The preview is painted on the dialog, so
    // the frame's position is added.
    preview.translate(frame.topLeft());
    // The right and bottom of a RECT lie one past the last pixel, whereas QRect::right() names the
    // last pixel itself; hence left plus width.
    m_previewRect = RECT{preview.left(), preview.top(), preview.left() + preview.width(),
                         preview.top() + preview.height()};
}

// Hands the preview rectangle and the page size to the print object. It has to follow a new
// CalcPreviewRect, or the object would go on working with the previous page.
void CPrinterSelection::ApplyPageLayout() {
    if (m_printObject)
        m_printObject->Layout(m_previewRect.left, m_previewRect.top, m_previewRect.right,
                              m_previewRect.bottom, m_pageWidth, m_pageHeight);
}

// Null when the id belongs to no line edit; both callers test for it.
QLineEdit* CPrinterSelection::Edit(UINT id) const {
    return qobject_cast<QLineEdit*>(GetDlgItem(*this, id));
}

// Writes 2100 as "210.0 mm". ReadTenths takes this unit off again, so a box that was not edited
// can be read back.
void CPrinterSelection::ShowMillimetres(UINT id, int32_t tenths) {
    if (QLineEdit* edit = Edit(id))
        edit->setText(QString::number(tenths * 0.1, 'f', 1) + QStringLiteral(" mm"));
}

void CPrinterSelection::ShowImageSize() {
    if (!m_printObject)
        return;
    ShowMillimetres(kItemImageWidth, m_printObject->GetPrintWidth());
    ShowMillimetres(kItemImageHeight, m_printObject->GetPrintHeight());
}

void CPrinterSelection::ShowImageOffset() {
    if (!m_printObject)
        return;
    ShowMillimetres(kItemOffsetX, m_printObject->GetOffsetX());
    ShowMillimetres(kItemOffsetY, m_printObject->GetOffsetY());
}

// Both labels are set on each call, with an empty text where there is no printer or no form entry,
// so nothing of an earlier printer stays visible.
void CPrinterSelection::ShowPrinter() {
    const auto setText = [this](UINT id, const std::wstring& text) {
        static_cast<QLabel*>(GetDlgItem(*this, id))->setText(QString::fromStdWString(text));
    };
    setText(kItemDevice, m_deviceNames ? m_deviceNames->device : std::wstring());
    const auto form =
        m_deviceMode ? m_deviceMode->find(kFormKey) : platform::PrinterSettings::const_iterator();
    // The settings are tested before the iterator is compared: without settings it is a
    // default-made one, which must not be compared with the end of a map.
    setText(kItemForm, m_deviceMode && form != m_deviceMode->end() ? form->second : std::wstring());
}

int32_t CPrinterSelection::ReadTenths(UINT id) const {
    const QLineEdit* edit = Edit(id);
    QString text = edit ? edit->text().trimmed() : QString();
    if (text.endsWith(QStringLiteral("mm")))
        text.chop(2);
    bool number = false;
    const double millimetres = text.trimmed().toDouble(&number);
    return number ? int32_t(millimetres * 10) : 0;
}

// Takes an entry when its box loses the focus, but not while the dialog is hidden. The event is
// passed on in either case, since the line edit itself must also learn that the focus is gone.
bool CPrinterSelection::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut && isVisible()) {
        const UINT id = GetDlgCtrlID(*static_cast<QWidget*>(watched));
        if (id == kItemImageWidth)
            OnKillFocusSizeX();
        else if (id == kItemImageHeight)
            OnKillFocusSizeY();
        else if (id == kItemOffsetX)
            OnKillFocusOffsetX();
        else if (id == kItemOffsetY)
            OnKillFocusOffsetY();
    }
    return CLDialogEx::eventFilter(watched, event);
}

void CPrinterSelection::OnKillFocusSizeX() {
    TakeImageLength(true);
}

void CPrinterSelection::OnKillFocusSizeY() {
    TakeImageLength(false);
}

// Both axes share this code; the flag selects the box, the side of the page and the setter. What
// the object holds afterwards is shown again, so a limited entry is replaced by the value in use.
void CPrinterSelection::TakeImageLength(bool horizontal) {
    if (!m_printObject)
        return;
    CMirellPrintObject& object = *m_printObject;
    const UINT id = horizontal ? kItemImageWidth : kItemImageHeight;
    int32_t value = ReadTenths(id);
    // Leaving a box without a change ends here, so tabbing through the dialog neither recalculates
    // the picture nor repaints it.
    if (value == (horizontal ? object.GetPrintWidth() : object.GetPrintHeight()))
        return;
    // A printed length of nothing has no resolution, and without a page nothing bounds it: the entry
    // is refused and the length shown again.
    if (value <= 0 || m_pageWidth <= 0 || m_pageHeight <= 0) {
        ShowImageSize();
        return;
    }
    const int32_t page = horizontal ? m_pageWidth : m_pageHeight;
    const int32_t otherPage = horizontal ? m_pageHeight : m_pageWidth;
    value = std::min(value, page);
    if (horizontal)
        object.SetPrintWidth(value);
    else
        object.SetPrintHeight(value);
    if (m_keepAspect) {
        // Read after the new length was set, so it is the resolution that belongs to that length.
        const int32_t dpi = horizontal ? object.GetResolutionX() : object.GetResolutionY();
        const int32_t otherPixels = horizontal ? object.GetImageHeight() : object.GetImageWidth();
        // An inch has 254 tenths of a millimetre, so length is pixels * 254 / dpi. With 2000
        // pixels on the other side and 100 dpi that is 5080; on a page side of 2540 this is too
        // long, and the resolution becomes 2000 * 254 / 2540 = 200 instead. On a longer page side,
        // 100 would stay.
        const int64_t otherLength = int64_t(otherPixels) * 254 / dpi;
        object.SetResolution(otherLength > otherPage ? int32_t(int64_t(otherPixels) * 254 / otherPage) : dpi);
    }
    ShowImageSize();
    // The offsets depend on the size, so a centred picture has to be placed again after the size
    // has changed.
    CenterIfChosen();
    RepaintPreview();
}

void CPrinterSelection::OnKillFocusOffsetX() {
    TakeOffset(true);
}

void CPrinterSelection::OnKillFocusOffsetY() {
    TakeOffset(false);
}

// Unlike a length, an offset of 0 is a valid entry, so text that is no number moves the picture to
// 0.
void CPrinterSelection::TakeOffset(bool horizontal) {
    if (!m_printObject)
        return;
    CMirellPrintObject& object = *m_printObject;
    int32_t value = ReadTenths(horizontal ? kItemOffsetX : kItemOffsetY);
    if (value == (horizontal ? object.GetOffsetX() : object.GetOffsetY()))
        return;
    const int32_t length = horizontal ? object.GetPrintWidth() : object.GetPrintHeight();
    const int32_t page = horizontal ? m_pageWidth : m_pageHeight;
    // Keeps the far edge on the page: with a page of 2100 and a picture of 1500, an entry of 700
    // becomes 600.
    if (length + value > page)
        value = page - length;
    if (horizontal)
        object.SetOffsetX(value);
    else
        object.SetOffsetY(value);
    ShowImageOffset();
    RepaintPreview();
}

// Does nothing unless centring is switched on, so the other handlers can call it after a change of
// size without a test. Repainting is left to them.
void CPrinterSelection::CenterIfChosen() {
    if (!m_center || !m_printObject)
        return;
    m_printObject->CenterOnPage(m_pageWidth, m_pageHeight);
    ShowImageOffset();
}

// Makes the picture cover the page exactly, whatever its proportions. A caller that keeps the
// aspect ratio has to equalize the resolution afterwards.
void CPrinterSelection::StretchToPage() {
    if (!m_printObject)
        return;
    m_printObject->SetPrintSize(m_pageWidth, m_pageHeight);
    m_printObject->SetOffsetX(0);
    m_printObject->SetOffsetY(0);
}

bool CPrinterSelection::IsChecked(UINT id) const {
    return static_cast<const QPushButton*>(GetDlgItem(*this, id))->isChecked();
}

// Fit to page fixes size and offset and disables the four boxes; centring fixes the offsets alone
// and leaves the size boxes open.
void CPrinterSelection::EnableImageBoxes() {
    for (const UINT id : kImageBoxes) {
        const bool offset = id == kItemOffsetX || id == kItemOffsetY;
        GetDlgItem(*this, id)->setEnabled(!m_fitToPage && !(offset && m_center));
    }
}

// Switching the mode off leaves size and position as they are and merely opens the boxes again.
void CPrinterSelection::OnFitToPage() {
    m_fitToPage = IsChecked(kItemFitToPage);
    if (m_fitToPage && m_printObject) {
        // The order matters: the picture takes the page's size, the resolution is evened out if
        // the ratio is kept, and centring comes last because it needs the final size.
        StretchToPage();
        if (m_keepAspect)
            m_printObject->EqualizeResolution();
        CenterIfChosen();
        ShowImageOffset();
        ShowImageSize();
        RepaintPreview();
    }
    EnableImageBoxes();
}

// When the button is released the picture stays where it was centred, so nothing is repainted; the
// offsets can then be typed again.
void CPrinterSelection::OnCenterOnPage() {
    m_center = IsChecked(kItemCenter);
    EnableImageBoxes();
    CenterIfChosen();
    if (m_center)
        RepaintPreview();
}

void CPrinterSelection::OnAspectRatio() {
    m_keepAspect = IsChecked(kItemAspectRatio);
    if (!m_printObject)
        return;
    if (m_keepAspect) {
        m_printObject->EqualizeResolution();
        CenterIfChosen();
    } else if (m_fitToPage) {
        StretchToPage();
    }
    ShowImageSize();
    ShowImageOffset();
    RepaintPreview();
}

// Lets the user choose another printer or paper, starting from the present one. The steps after an
// accepted dialog repeat those of OnInitDialog, with the pressed buttons applied to the new page.
void CPrinterSelection::OnPrinterSetup() {
    platform::PrintDialogRequest request;
    request.flags = platform::PD_PRINTSETUP;
    request.owner = platform::HandleOf(this);
    request.settings = m_deviceMode;
    request.names = m_deviceNames;
    const platform::PrintDialogAnswer answer = platform::DoPrintDialog(request);
    // A cancelled set-up hands back what it was given: the printer stays.
    if (answer.settings)
        m_deviceMode = answer.settings;
    if (answer.names)
        m_deviceNames = answer.names;
    // The page is measured again only after OK; otherwise the picture and the preview keep their
    // state.
    if (answer.result != IDOK)
        return;
    ReadPrinterMetrics();
    CalcPreviewRect();
    if (m_printObject) {
        if (m_fitToPage)
            m_printObject->SetPrintSize(m_pageWidth, m_pageHeight);
        if (m_keepAspect)
            m_printObject->EqualizeResolution();
        // Offsets made for the old page may not suit the new one, so the picture returns to the
        // corner unless centring places it.
        m_printObject->SetOffsetX(0);
        m_printObject->SetOffsetY(0);
        CenterIfChosen();
    }
    ShowImageOffset();
    ShowImageSize();
    ApplyPageLayout();
    ShowPrinter();
    ShowMillimetres(kItemPageWidth, m_pageWidth);
    ShowMillimetres(kItemPageHeight, m_pageHeight);
    // The whole dialog is repainted, not just the preview: the new page may be smaller, and the
    // old one would stay visible around it.
    update();
}

// Starts the colour choice with the viewer's foreground colour and writes the same variable back
// to the viewer's state, from where later drawing can take it.
void CPrinterSelection::OnBackgroundColor() {
    if (!m_imageViewer)
        return;
    COLORREF colour = m_imageViewer->GetState().GetForegroundColor();
    platform::ChooseColour(colour, platform::HandleOf(this));
    m_imageViewer->GetState().SetForegroundColor(colour);
    RepaintPreview();
}

// Converts the exclusive edges to a width and height and limits the repaint to the page, which
// spares the items around it.
void CPrinterSelection::RepaintPreview() {
    update(QRect(m_previewRect.left, m_previewRect.top, m_previewRect.right - m_previewRect.left,
                 m_previewRect.bottom - m_previewRect.top));
}

void CPrinterSelection::paintEvent(QPaintEvent* event) {
    CLDialogEx::paintEvent(event);
    if (IsRectEmpty(m_previewRect))
        return;
    CDC dc(*this);
    // The paper: white under the picture, and visible wherever the picture does not cover the
    // page.
    dc.FillSolidRect(m_previewRect, 0xFFFFFF);
    if (!m_printObject)
        return;
    // The output rectangle counts from the corner of the preview, so the preview's position is
    // added: with the preview at 53, 31 an output corner of 10, 20 is drawn at 63, 51.
    const RECT output = m_printObject->GetOutputRect();
    const RECT image{output.left + m_previewRect.left, output.top + m_previewRect.top,
                     output.right + m_previewRect.left, output.bottom + m_previewRect.top};
    if (!IsRectEmpty(image))
        m_printObject->Print(dc, image, m_printObject->GetSourceRect());
}
