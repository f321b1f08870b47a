/*
 * Shows one selectable thumbnail: a picture or icon, a label below it and, if wanted, a small
 * gallery button. Painting goes through an off-screen buffer that is redrawn when the picture,
 * selection or hover state changes. Making the preview is put off: the first paint shows a
 * placeholder and starts a timer, and the paint after the timer generates the picture. Clicks and
 * hovering are reported to the parent preview window. Create must come before use, as clicks and
 * updates are ignored until then.
 */
#include "workspace/documents/ThumbnailWnd.h"

#include "automation/core/ModelViewsFace.h"
#include "automation/documents/ModelExperiment.h"
#include "automation/documents/SpezExperimentsAnalyser.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagetools/processing/PreviewImageCreating.h"
#include "platform/dc/DC.h"
#include "platform/texts/PaintedTexts.h"
#include "viewer/display/FastImageDisplay.h"
#include "workspace/core/ColorFactory.h"
#include "workspace/documents/DocumentIcons.h"
#include "workspace/documents/DocumentTreeCtrl.h"
#include "workspace/documents/ImagePreView.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>

namespace {

// Margin of the picture at the left, top and right, and of the label where there is no gallery
// button.
constexpr int kPictureInset = 5;
// Room kept for the gallery button in the lower right corner, and the label's margin when that
// button exists.
constexpr int kGallerySize = 20;
// The window shows one label at a time, whatever it reads: a new one replaces the record of the last.
constexpr int kLabelSlot = 0, kNoticeSlot = 1;
constexpr const wchar_t* kNoPreview = L"No preview possible";

// Shrinks a length but does not enlarge it, and keeps at least one pixel, so that a very narrow
// image does not vanish.
int ScaledLength(int length, double factor) {
    return factor < 1.0 ? std::max(1, int(std::lround(length * factor))) : length;
}

QString Text(const CString& text) {
    return QString::fromStdWString(text.Str());
}

} // namespace

CThumbnailWnd::CThumbnailWnd(SInitInfo info)
    : m_imageList(info.imageList), m_selectInExperiment(info.selectInExperiment),
      m_source(std::move(info.previewSource)), m_galleryWanted(info.galleryButton), m_iconId(info.iconId),
      m_helpId(info.helpId), m_galleryKind(info.galleryKind) {
    m_timer.setInterval(kTimerMilliseconds);
    // The timer repeats by itself, so OnTimer has to stop it.
    m_timer.setSingleShot(false);
    QObject::connect(&m_timer, &QTimer::timeout, this, [this] { OnTimer(); });
    // Without tracking, Qt sends move events only while a button is held, and hovering would go
    // unnoticed.
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
}

CThumbnailWnd::~CThumbnailWnd() {
    Destroy();
    // The button is a child widget but belongs to m_gallery. It is deleted here, before the
    // QWidget base destructor deletes the children that remain.
    m_gallery.reset();
    // Ends the observation that SetParamIds began, so that no update is sent to a destroyed
    // window.
    if (CLChangeManager* manager = GetChangeManager())
        manager->RemoveObserver(this);
}

// Starts with an empty rectangle; the size given later brings a resize event, which creates the
// buffer. Until then paintEvent has nothing to draw.
void CThumbnailWnd::Create(QWidget* parent, int id) {
    m_pending = true;
    m_id = id;
    setParent(parent);
    setGeometry(QRect());
    m_created = true;
    SetActive(true);
    ReadTexts();
    // Kind 0 means no button, even when one was asked for.
    if (m_galleryWanted && m_galleryKind != 0) {
        m_gallery = std::make_unique<CGalleryWnd>(m_galleryKind);
        m_gallery->Create(this);
    }
    show();
}

// Leaves the widget itself alive but without picture, source and buffer. The cleared m_created
// makes later clicks and updates return at once.
void CThumbnailWnd::Destroy() {
    m_preview.reset();
    m_source.reset();
    m_timer.stop();
    m_buffer = QImage();
    m_created = false;
}

// Both ids are observed, so a change of either the image path or the label leads to OnUpdate.
void CThumbnailWnd::SetParamIds(uint32_t sourceId, uint32_t labelId) {
    m_sourceId = sourceId;
    m_labelId = labelId;
    AddObservedID(sourceId);
    AddObservedID(labelId);
}

// The flag makes the next paint redraw the buffer; repaint then draws at once instead of waiting
// for the event loop. The preview is kept and not generated again.
void CThumbnailWnd::SetSelected(bool selected) {
    if (selected == m_selected)
        return;
    m_selected = selected;
    m_selectionChanged = true;
    repaint();
}

void CThumbnailWnd::SetHovered(bool hovered) {
    if (hovered == m_hovered)
        return;
    m_hovered = hovered;
    m_hoverChanged = true;
    repaint();
}

QRect CThumbnailWnd::GetPictureRect() const {
    return rect().adjusted(kPictureInset, kPictureInset, -kPictureInset, -kLabelStripHeight);
}

QRect CThumbnailWnd::GetGalleryButtonRect() const {
    // The corners of a QRect are inclusive: in a window 120 wide the button runs from 100 to 118,
    // which is 19 pixels and leaves the last column to the frame.
    return QRect(QPoint(width() - kGallerySize, height() - kGallerySize), QPoint(width() - 2, height() - 2));
}

// The longer side of the source fills the room in its direction and the other side is scaled by
// the ratio. A source of 400 by 200 in a room of 100 by 80 at 5, 5 gives 100 by 40 at 5, 25. A
// source without size gives an empty rectangle, which counts as no preview.
QRect CThumbnailWnd::ComputeDrawnRect(const QRect& picture, int sourceWidth, int sourceHeight) {
    const int larger = std::max(sourceWidth, sourceHeight);
    if (larger <= 0)
        return QRect();
    const int width = ScaledLength(picture.width(), double(sourceWidth) / larger);
    const int height = ScaledLength(picture.height(), double(sourceHeight) / larger);
    const QPoint centre(picture.left() + picture.width() / 2, picture.top() + picture.height() / 2);
    return QRect(centre.x() - width / 2, centre.y() - height / 2, width, height);
}

void CThumbnailWnd::SelectFromGallery() {
    Click(true);
}

// The old preview is out of date, so the three flags restart the whole course: placeholder, timer,
// loading and drawing.
void CThumbnailWnd::OnUpdate(const std::vector<uint32_t>&) {
    if (!m_created)
        return;
    ReadTexts();
    m_pending = true;
    m_regenerate = true;
    m_reload = true;
    repaint();
}

// Labels with a slash are shown on two lines and get the smaller, lighter face. The sizes are a
// starting point, as DrawLabel may reduce them.
QFont CThumbnailWnd::LabelFont(bool withSlash, bool withIcon, bool emphasised) {
    QFont font(QStringLiteral("Arial"));
    if (withSlash) {
        font.setPixelSize(11);
        font.setWeight(QFont::Weight(emphasised ? 400 : 100));
    } else {
        font.setPixelSize(withIcon ? 16 : 13);
        font.setWeight(QFont::Weight(600));
    }
    font.setUnderline(emphasised);
    return font;
}

// Null when the parent is another kind of window; the callers then skip their report.
CWnd_ImagePreView* CThumbnailWnd::PreviewWindow() const {
    return dynamic_cast<CWnd_ImagePreView*>(parentWidget());
}

// Without a change manager or subject the last texts stay in place.
void CThumbnailWnd::ReadTexts() {
    CLChangeManager* manager = GetChangeManager();
    CLSubject* subject = manager ? manager->GetSubject() : nullptr;
    if (!subject)
        return;
    subject->GetValue(m_sourceId, m_sourceText);
    subject->GetValue(m_labelId, m_labelText);
}

// A selected thumbnail ignores further clicks. The image is shown in its experiment before the
// preview window is told of the selection.
void CThumbnailWnd::Click(bool fromGallery) {
    if (!m_created || m_selected)
        return;
    if (m_selectInExperiment)
        ShowInExperiment();
    if (CWnd_ImagePreView* preview = PreviewWindow()) {
        if (fromGallery)
            preview->SelectThumbnailFromGallery(m_labelId);
        else
            preview->SelectThumbnail(m_labelId);
    }
}

// The search also hands back the experiment that holds the image; both are needed, and a path that
// is not found changes nothing.
void CThumbnailWnd::ShowInExperiment() const {
    CModelExperiment* experiment = nullptr;
    CNDAImage* image = CSpezExperimentsAnalyser().FindImageByPath(m_sourceText, experiment);
    if (!image || !experiment)
        return;
    if (auto* windows = dynamic_cast<CModelViewsFace*>(experiment->GetWindows()))
        windows->ShowImage(image);
}

void CThumbnailWnd::OnTimer() {
    m_timer.stop();
    // With the flag cleared, the paint requested below may load the picture. m_regenerate is still
    // set from before, so that paint does redraw the buffer.
    m_pending = false;
    update();
}

void CThumbnailWnd::GeneratePreview() {
    if (!m_source)
        return;
    // Loading and placing are separate: a resize sets only m_regenerate, so an image already
    // loaded is placed anew without another search.
    if (m_reload) {
        m_preview.reset();
        CSpezExperimentsAnalyser analyser;
        if (CNDAImage* found = analyser.FindInExperiments(m_sourceText))
            m_overlayIcon = CDocumentTreeCtrl::GetImageIconKind(found);
        m_source->SetText(m_sourceText);
        m_preview = m_source->Update(&analyser);
        if (m_preview) {
            m_regenerate = true;
            // Cleared only on success; after a failure the next redraw tries to load again.
            m_reload = false;
        }
    }
    if (!CLValidObject<0>::IsValid(m_preview.get()))
        return;
    m_drawnRect = ComputeDrawnRect(GetPictureRect(), m_source->GetFirstSize(), m_source->GetSecondSize());
    // As long as no usable rectangle results, the flag stays set and the buffer is redrawn with
    // the next paint.
    if (!m_drawnRect.isEmpty())
        m_regenerate = false;
}

void CThumbnailWnd::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The new buffer has undefined contents, so m_regenerate must be set for paintEvent to fill it
    // before showing it.
    m_buffer = QImage(size(), QImage::Format_RGB32);
    m_regenerate = true;
}

void CThumbnailWnd::paintEvent(QPaintEvent*) {
    if (m_buffer.isNull())
        return;
    ReadTexts();
    // If nothing has changed, the finished buffer is copied as it is, which keeps ordinary
    // repaints cheap.
    if (m_regenerate || m_selectionChanged || m_hoverChanged)
        RedrawBuffer();
    QPainter(this).drawImage(0, 0, m_buffer);
    // Started after the buffer is on the screen, so the placeholder shows first, and a thumbnail
    // that is not painted loads nothing.
    if (m_pending && !m_timer.isActive())
        m_timer.start();
}

void CThumbnailWnd::RedrawBuffer() {
    // Hovering goes before selection: a selected thumbnail under the mouse has the hover colours,
    // but still gets the extra frame below.
    const int state = m_hovered ? 2 : m_selected ? 1 : 0;
    const QColor face = ToQColor(CColorFactory::GetStateColor(0, state, true));
    const QColor text = ToQColor(CColorFactory::GetStateColor(1, state, true));
    const QColor frame = ToQColor(CColorFactory::GetStateColor(2, state, true));
    CDC dc(m_buffer);
    QPainter& painter = dc.Painter();
    // The notice that no preview could be made goes once the preview is there.
    platform::ForgetPaintedTexts(*this);
    const bool slash = m_labelText.Find(L'/') >= 0;
    painter.setFont(LabelFont(slash, m_iconId != 0, m_hovered || m_selected));
    painter.fillRect(rect(), face);
    painter.setPen(QPen(frame, 1));
    painter.setBrush(face);
    // The half pixel puts the one-pixel pen on pixel centres and keeps the outline inside the
    // buffer.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 1.5, 1.5);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(text);
    painter.fillRect(GetPictureRect(), face);
    platform::RecordPaintedPictures(*this, {DrawPicture(painter, face)});
    painter.setPen(text);
    DrawLabel(painter);
    if (m_gallery)
        m_gallery->setGeometry(GetGalleryButtonRect());
    if (m_selected) {
        painter.setPen(QPen(frame, 1));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    m_selectionChanged = false;
    m_hoverChanged = false;
}

// Tries the cases in a fixed order: no source, fixed icon, placeholder while pending, preview, and
// last the notice. Returns the area covered by the picture, or an empty rectangle where there is
// none.
QRect CThumbnailWnd::DrawPicture(QPainter& painter, const QColor& face) {
    if (!m_source) {
        if (m_iconId == 0)
            m_iconId = document_icons::kPlaceholderBitmap;
        return DrawBitmapCentred(painter, m_iconId);
    }
    // Must come before the cases below, which test the preview and rectangle it sets.
    if (m_regenerate && !m_pending)
        GeneratePreview();
    if (m_iconId != 0)
        return DrawBitmapCentred(painter, m_iconId);
    if (m_pending)
        return DrawBitmapCentred(painter, document_icons::kPlaceholderBitmap);
    if (CLValidObject<0>::IsValid(m_preview.get()) && !m_drawnRect.isEmpty()) {
        QImage picture(m_drawnRect.size(), QImage::Format_RGB32);
        picture.fill(face);
        {
            // The inner block ends the painting on the picture before the picture itself is drawn
            // into the buffer.
            CDC pictureDc(picture);
            const RECT whole{0, 0, picture.width(), picture.height()};
            DrawImageFast(pictureDc, m_preview.get(), nullptr, whole, whole);
        }
        painter.drawImage(m_drawnRect.topLeft(), picture);
        // Index 0 counts as no icon, and an index beyond the list is skipped.
        if (m_imageList && m_overlayIcon > 0 && size_t(m_overlayIcon) < m_imageList->size())
            painter.drawPixmap(kPictureInset, kPictureInset, (*m_imageList)[size_t(m_overlayIcon)]);
        return m_drawnRect;
    }
    // The notice alone, in the middle of the picture's room: over the placeholder's drawing it is hard
    // to read.
    constexpr int kNoticeFlags = Qt::AlignCenter | Qt::TextWordWrap;
    const QRect room = GetPictureRect();
    painter.drawText(room, kNoticeFlags, Text(kNoPreview));
    platform::RecordPaintedText(*this, Text(kNoPreview),
                                painter.boundingRect(room, kNoticeFlags, Text(kNoPreview)), kNoticeSlot);
    return QRect();
}

QRect CThumbnailWnd::DrawBitmapCentred(QPainter& painter, int id) const {
    const QPixmap bitmap = document_icons::FindBitmap(id);
    if (bitmap.isNull())
        return QRect();
    const QRect picture = GetPictureRect();
    QRect target(QPoint(), bitmap.size());
    target.moveCenter(picture.center());
    painter.drawPixmap(target.topLeft(), bitmap);
    return target;
}

// Makes the label fit in three steps: a slash becomes a line break, a long single line is broken
// at a space, and then the font shrinks.
void CThumbnailWnd::DrawLabel(QPainter& painter) {
    QString label = Text(m_labelText);
    label.replace(QLatin1Char('/'), QLatin1Char('\n'));
    // Centred between margins as wide as the gallery button, which stands at the strip's right end.
    const int margin = m_gallery ? kGallerySize : kPictureInset;
    // In a window 120 wide the strip is 80 pixels with the gallery button and 110 without it.
    const QRect strip(margin, height() - kLabelStripHeight, std::max(0, width() - 2 * margin),
                      kLabelStripHeight);
    const auto fits = [&] {
        const QRect needed = painter.boundingRect(strip, Qt::AlignCenter, label);
        return needed.width() <= strip.width() && needed.height() <= strip.height();
    };
    if (!fits() && !label.contains(QLatin1Char('\n'))) {
        // Broken at the space nearest its middle, in the name's own weight: the thin face of names that
        // come in two parts would make it look out of use.
        qsizetype best = -1;
        // Distance is measured from half the length. "Maximum intensity projection" has 28
        // characters and spaces at 7 and 17; 17 is nearer to 14 and becomes the break. On a tie
        // the earlier space stays.
        for (qsizetype at = label.indexOf(QLatin1Char(' ')); at >= 0;
             at = label.indexOf(QLatin1Char(' '), at + 1))
            if (best < 0 || std::abs(at - label.size() / 2) < std::abs(best - label.size() / 2))
                best = at;
        if (best >= 0)
            label[best] = QLatin1Char('\n');
    }
    constexpr int kSmallestPixels = 7;
    // fits measures with the painter's font, so the smaller font is set in each round. At 7 pixels
    // the loop ends and the label is drawn even if it is still too large.
    for (QFont font = painter.font(); !fits() && font.pixelSize() > kSmallestPixels;) {
        font.setPixelSize(font.pixelSize() - 1);
        painter.setFont(font);
    }
    painter.drawText(strip, Qt::AlignCenter, label);
    platform::RecordPaintedText(*this, label, painter.boundingRect(strip, Qt::AlignCenter, label),
                                kLabelSlot);
}

void CThumbnailWnd::mouseMoveEvent(QMouseEvent* event) {
    // The hover state is not changed here but reported to the preview window; SetHovered sets it.
    // Once it is set, further moves report nothing.
    if (!m_hovered && rect().contains(event->position().toPoint()))
        if (CWnd_ImagePreView* preview = PreviewWindow())
            preview->SetHoveredThumbnail(m_labelId, m_sourceId, true);
    QWidget::mouseMoveEvent(event);
}

void CThumbnailWnd::leaveEvent(QEvent* event) {
    if (CWnd_ImagePreView* preview = PreviewWindow())
        preview->SetHoveredThumbnail(m_labelId, m_sourceId, false);
    QWidget::leaveEvent(event);
}

void CThumbnailWnd::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        Click(false);
    QWidget::mousePressEvent(event);
}

// Qt delivers the second press of a double click as this event, not as a press. If the first press
// has selected the thumbnail, Click returns at once.
void CThumbnailWnd::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        Click(false);
    QWidget::mouseDoubleClickEvent(event);
}

// Starts with an empty rectangle; the thumbnail places the button whenever it redraws its buffer.
void CGalleryWnd::Create(CThumbnailWnd* parent) {
    m_text = m_kind == 1 ? L"Show Gallery" : m_kind == 2 ? L"More Tools" : L"";
    setParent(parent);
    setToolTip(Text(m_text));
    setGeometry(QRect());
    show();
}

// A kind other than 1 or 2 gives -1, for which paintEvent draws nothing.
int CGalleryWnd::GetIconIndex() const {
    return m_kind == 1 ? document_icons::kShowGalleryIcon : m_kind == 2 ? document_icons::kMoreToolsIcon : -1;
}

void CGalleryWnd::paintEvent(QPaintEvent*) {
    const int index = GetIconIndex();
    if (index >= 0)
        QPainter(this).drawPixmap(0, 0, document_icons::IconList()[size_t(index)]);
}

// Passes a left click to the thumbnail, which reports it as coming from the gallery, so the
// preview window can tell it from a click on the picture.
void CGalleryWnd::mousePressEvent(QMouseEvent* event) {
    if (auto* thumbnail = dynamic_cast<CThumbnailWnd*>(parentWidget());
        thumbnail && event->button() == Qt::LeftButton)
        thumbnail->SelectFromGallery();
    QWidget::mousePressEvent(event);
}
