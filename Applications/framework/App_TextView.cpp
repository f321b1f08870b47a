/*
 * Paints a wizard page: a header with the step number and description, hint bubbles to the right
 * of the forms, and the ground for a preview window. Refresh copies the subject's values into
 * members, and layout and painting work from these. HintPlaces computes the bubbles afresh for
 * painting and for the comparisons that decide whether a layout request is due. paintEvent also
 * settles where the preview belongs, but moves it through a posted command that comes back to
 * event and LayoutPreview. Create has to run before the preview can be placed.
 */
#include "Applications/framework/App_TextView.h"

#include "Applications/core/App_PreViewManager.h"
#include "Applications/core/FontFactory.h"
#include "controls/PressBtnCtrl.h"
#include "foundation/LChangeManager.h"
#include "foundation/gui/ControlId.h"
#include "foundation/gui/DrawHelpers.h"
#include "foundation/gui/WindowMessage.h"
#include "platform/dc/DC.h"
#include "platform/texts/PaintedTexts.h"
#include "workspace/core/BaseDlgControl.h"
#include "workspace/core/ColorFactory.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPainterPath>
#include <QTabBar>

#include <algorithm>
#include <utility>

namespace {

QColor Color(COLORREF color) {
    return ToQColor(color);
}

// The bitmap with its white parts left out.
void DrawTransparentBitmap(QPainter& painter, UINT id, QPoint at) {
    QImage bitmap = LoadBitmapResource(WORD(id));
    if (bitmap.isNull())
        return;
    // The masking below needs four bytes a pixel with an alpha channel. Setting a pixel to 0
    // clears its alpha as well, so drawImage leaves the ground visible there.
    bitmap = bitmap.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < bitmap.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(bitmap.scanLine(y));
        for (int x = 0; x < bitmap.width(); ++x)
            if ((line[x] & 0xFFFFFF) == 0xFFFFFF)
                line[x] = 0;
    }
    painter.drawImage(at, bitmap);
}

// Light edges at the top and left and dark ones at the bottom and right make the area look raised.
// The black lines come last and take the two corners they share with the white ones.
void DrawFrame(QPainter& painter, const QRect& rect) {
    painter.setPen(Qt::white);
    painter.drawLine(rect.topLeft(), rect.topRight());
    painter.drawLine(rect.topLeft(), rect.bottomLeft());
    painter.setPen(Qt::black);
    painter.drawLine(rect.bottomLeft(), rect.bottomRight());
    painter.drawLine(rect.topRight(), rect.bottomRight());
}

} // namespace

CApp_TextView::CApp_TextView(int32_t headerMode)
    : m_headerMode(headerMode), m_layout(std::make_unique<CApp_PageLayout>(1, 1, 1, 1)),
      m_previewManager(std::make_unique<CApp_PreViewManager>()) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

CApp_TextView::~CApp_TextView() = default;

void CApp_TextView::SetParameterIds(uint32_t currentPage, uint32_t descriptions, uint32_t numberedStep,
                                    uint32_t steps) {
    m_currentPageId = currentPage;
    m_descriptionsId = descriptions;
    m_numberedStepId = numberedStep;
    m_stepsId = steps;
    AddObservedIDs({currentPage, descriptions, numberedStep, steps});
}

bool CApp_TextView::Create(QWidget* parent, const RECT& rect, UINT id) {
    setParent(parent);
    setObjectName(QStringLiteral("WizardPage"));
    SetDlgCtrlID(*this, id);
    setGeometry(ToQRect(rect));
    // An empty list stands for a change of everything, so the descriptions are read too.
    Refresh({});
    // The layout from the constructor is replaced here, so forms are to be placed after Create.
    // With a header they start at 80 instead of 5.
    m_layout = std::make_unique<CApp_PageLayout>(kLayoutMargin, m_headerMode < 1 ? 5 : 80, kLayoutMargin,
                                                 kLayoutMargin);
    if (!m_previewManager->Create(this, RECT{0, 0, 0, 0}))
        return false;
    SetDlgCtrlID(*m_previewManager, kPreviewWindowId);
    LayoutPreview();
    show();
    return true;
}

void CApp_TextView::OnUpdate(const std::vector<uint32_t>& changedIds) {
    const std::vector<QRect> hintsBefore = HintBubbles();
    Refresh(changedIds);
    // A window shaped to the page's hints, such as the page brought in front of the document windows,
    // takes the hints of a new step: a layout request tells it, which no painting brings.
    if (HintBubbles() != hintsBefore)
        QCoreApplication::postEvent(this, new QEvent(QEvent::LayoutRequest));
    repaint();
}

void CApp_TextView::Refresh(const std::vector<uint32_t>& changedIds) {
    const CLChangeManager* manager = GetChangeManager();
    const CLSubject* subject = manager ? manager->GetSubject() : nullptr;
    m_previewShown = false;
    if (subject) {
        const auto changed = [&](uint32_t id) {
            return changedIds.empty() ||
                   std::find(changedIds.begin(), changedIds.end(), id) != changedIds.end();
        };
        if (changed(m_descriptionsId))
            subject->GetValue(m_descriptionsId, m_descriptions);
        subject->GetValue(m_currentPageId, m_currentPage);
        // A page without a description keeps the one shown before, its hints and preview flag
        // included.
        if (const auto* description = m_descriptions.Find(m_currentPage)) {
            m_description = *description;
            // Qt keeps one entry per filter object, so installing it again at every refresh brings
            // no second call. The filter lets the bubbles follow when a window moves or hides.
            for (const CApp_Wiz_UI_DescriptionMap::SHint& hint : m_description.hints)
                if (hint.window)
                    hint.window->installEventFilter(this);
        }
        subject->GetValue(m_numberedStepId, m_numberedStep);
        subject->GetValue(m_stepsId, m_steps);
        m_previewShown = m_description.preview;
        // Steps 10, 20 and 30 with 20 as the current one give number 2; a step outside the list
        // leaves the former number.
        const auto found = std::find(m_steps.begin(), m_steps.end(), m_numberedStep);
        if (found != m_steps.end())
            m_stepNumber = int32_t(found - m_steps.begin()) + 1;
    }
    FitFormsBelowHeader();
    LayoutPreview();
}

void CApp_TextView::SetPreviewBottom(int32_t bottom) {
    if (bottom == m_previewBottom)
        return;
    m_previewBottom = bottom;
    LayoutPreview();
}

void CApp_TextView::LayoutPreview() {
    if (!m_previewManager || !m_previewManager->parentWidget())
        return;
    // The lower edge is m_previewBottom, limited to the page and never above the preview's top. In
    // a page 400 high with the top at 90, a bottom of 500 becomes 399 and one of 50 becomes 90.
    // m_previewX and m_previewY are those of the last painting.
    const int bottom = std::max(m_previewY, std::min(height() - 1, m_previewBottom));
    m_previewManager->setGeometry(QRect(QPoint(m_previewX, m_previewY), QPoint(width() - 1, bottom)));
    m_previewManager->setVisible(m_previewShown);
}

bool CApp_TextView::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::Move:
    case QEvent::Resize:
        FollowHintWindows();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void CApp_TextView::FollowHintWindows() {
    // The comparison is with what paintEvent drew last, so an event that leaves the bubbles where
    // they are costs no repaint.
    if (HintBubbles() == m_drawnHints)
        return;
    update();
    QCoreApplication::postEvent(this, new QEvent(QEvent::LayoutRequest));
}

bool CApp_TextView::event(QEvent* event) {
    if (event->type() == CWindowMessageEvent::EventType()) {
        auto& message = static_cast<CWindowMessageEvent&>(*event);
        if (message.Message() == WM_COMMAND && LOWORD(message.WParam()) == kLayoutPreviewCommand) {
            LayoutPreview();
            message.SetResult(0);
            return true;
        }
    }
    return QWidget::event(event);
}

void CApp_TextView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    LayoutPreview();
    update();
}

// Measuring and painting both take their fonts from here and from HintFont; with differing fonts
// the wrapped lines would not fit their places.
QFont CApp_TextView::HeaderFont() {
    return CBaseDlgControl::GetMainOrSharedFontFactory().GetFontTahoma18Bold()->GetQFont();
}

QFont CApp_TextView::HintFont() {
    return CBaseDlgControl::GetMainOrSharedFontFactory().GetFontArial12Bold()->GetQFont();
}

int32_t CApp_TextView::PreviewX() const {
    return m_layout->GetSize().cx + 10;
}

std::vector<CApp_TextView::SHintPlace> CApp_TextView::HintPlaces() const {
    const QFontMetrics metrics(HintFont());
    const int right = rect().right() - 5;
    // Hints in the same rows, such as those of two groups of one row of buttons, share one room: their
    // texts one after the other, so that the row's hint tells all it does.
    std::vector<std::pair<QRect, QString>> rooms;
    for (const CApp_Wiz_UI_DescriptionMap::SHint& hint : m_description.hints) {
        if (!hint.window || !hint.window->isVisible())
            continue;
        const int top = hint.window->mapTo(this, QPoint(0, 0)).y();
        // A window at row 100 with offset 4 and height 40 gives a room from row 104 to 140, both
        // included.
        const QRect room(QPoint(PreviewX(), top + hint.offset), QPoint(right, top + hint.height));
        // The preview, where the step shows one, lies over the hints beside it.
        if (m_previewShown && m_previewManager->geometry().intersects(room))
            continue;
        const QString words = QString::fromStdWString(hint.text.GetString());
        const auto shared = std::find_if(rooms.begin(), rooms.end(), [&](const auto& taken) {
            // Rooms are shared when more than half of the new one's rows overlap. Of 40 rows, 30
            // in common join the texts (60 > 40), while 15 open a room of their own (30 < 40).
            return (taken.first & room).height() * 2 > room.height();
        });
        if (shared == rooms.end())
            rooms.emplace_back(room, words);
        else if (!words.isEmpty())
            shared->second += (shared->second.isEmpty() ? QString() : QStringLiteral(" ")) + words;
    }
    std::vector<SHintPlace> places;
    for (const auto& [room, words] : rooms) {
        const QRect text(QPoint(room.left() + 45, room.top() + 2),
                         QPoint(room.right() - 5, room.bottom() - 4));
        const QRect needed =
            metrics.boundingRect(text, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, words);
        // The bubble shrinks to its text and does not leave the room. Words ending at 250 in a
        // room that reaches to 400 give a right edge of 255; kHintLeast sets the least height as
        // far as the room allows it.
        const QRect bubble(
            room.topLeft(),
            QPoint(std::min(room.right(), needed.right() + 5),
                   std::min(room.bottom(), std::max(needed.bottom() + 4, room.top() + kHintLeast))));
        places.push_back({bubble, text, words});
    }
    return places;
}

std::vector<QRect> CApp_TextView::HintBubbles() const {
    std::vector<QRect> bubbles;
    for (const SHintPlace& hint : HintPlaces())
        bubbles.push_back(hint.bubble);
    return bubbles;
}

// True once the column of the forms reaches past the left edge of the header's texts. Before that
// the column would leave the texts no width, so TextsRight uses the whole page.
bool CApp_TextView::FormsLaidOut() const {
    return m_layout->GetSize().cx - kLayoutMargin > kTextsLeft;
}

int CApp_TextView::TextsRight() const {
    // The header's texts stay in the column of the forms.
    return FormsLaidOut() ? m_layout->GetSize().cx - kLayoutMargin : width();
}

QList<QPair<QString, QRect>> CApp_TextView::HeaderTexts(const QFontMetrics& metrics) const {
    if (m_headerMode <= 0)
        return {};
    QList<QPair<QString, QRect>> texts;
    QPoint corner(kTextsLeft, kTextsTop);
    // Each line a pixel below the one above, so that the two do not read as one.
    const auto add = [&](const QString& text) {
        texts.append({text, QRect(corner, QSize(metrics.horizontalAdvance(text), metrics.height()))});
        corner.ry() += metrics.height() + 1;
    };
    if (m_headerMode == eStepAndDescription) {
        add(QStringLiteral("Step %1 of %2").arg(m_stepNumber).arg(m_steps.size()));
        corner.ry() += kTextsTop - 1;
    }
    // The description word by word in lines as wide as the column leaves; a word wider than that alone.
    const int widest = TextsRight() - kTextsLeft;
    QString line;
    for (const QString& word :
         QString::fromStdWString(m_description.text.GetString()).split(u' ', Qt::SkipEmptyParts)) {
        const QString longer = line.isEmpty() ? word : line + u' ' + word;
        // The test for an empty line lets a word wider than the column through; without it an
        // empty line would be added first.
        if (!line.isEmpty() && metrics.horizontalAdvance(longer) > widest) {
            add(line);
            line = word;
        } else {
            line = longer;
        }
    }
    // Added even when the description is empty, so the list has an entry whenever there is a
    // header and HeaderHeight can use back().
    add(line);
    return texts;
}

int CApp_TextView::HeaderHeight(const QFontMetrics& metrics) const {
    if (m_headerMode <= 0)
        return 0;
    const QList<QPair<QString, QRect>> texts = HeaderTexts(metrics);
    // bottom() is the last row inside the rectangle, hence the 1. The header never gets lower than
    // its unwrapped height, which is 60 for a font 20 high.
    return std::max(UnwrappedHeaderHeight(metrics), texts.back().second.bottom() + 1 + kTextsTop * 2);
}

int CApp_TextView::UnwrappedHeaderHeight(const QFontMetrics& metrics) {
    return 2 * (metrics.height() + 10);
}

void CApp_TextView::FitFormsBelowHeader() {
    if (m_headerMode <= 0 || !FormsLaidOut())
        return;
    const QFontMetrics metrics(HeaderFont());
    // extra is the header's growth over its unwrapped height, and only the difference from the
    // growth applied last moves the forms. From 0 to 22 they go down by 22, and back at 0 they go
    // up by 22, so repeated refreshes do not add up.
    const int extra = HeaderHeight(metrics) - UnwrappedHeaderHeight(metrics);
    const int shift = extra - std::exchange(m_headerExtra, extra);
    if (shift == 0)
        return;
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child != m_previewManager.get())
            child->move(child->x(), child->y() + shift);
}

void CApp_TextView::paintEvent(QPaintEvent*) {
    CColorFactory colors;
    colors.Initialize();
    QImage buffer(size(), QImage::Format_RGB32);
    QPainter painter(&buffer);
    painter.setFont(HeaderFont());
    const QFontMetrics metrics = painter.fontMetrics();
    const QRect client = rect();
    const int headerHeight = HeaderHeight(metrics);
    const QRect header(client.left(), client.top(), client.width(), headerHeight);
    m_drawnHeader = m_headerMode > 0 ? header : QRect();
    if (m_headerMode > 0) {
        painter.fillRect(header, Color(colors.GetLightBackgroundColor()));
        DrawFrame(painter, header);
        DrawTransparentBitmap(painter, kHeaderBitmap, QPoint(header.left() + 10, header.top() + 15));
    }
    const QRect body(client.left(), m_headerMode > 0 ? header.bottom() + 1 + 5 : client.top(), client.width(),
                     client.height() - (m_headerMode > 0 ? headerHeight + 5 : 0));
    const int32_t previewY = body.top() + 3;
    const int32_t previewX = PreviewX();
    // Compared before the members are overwritten; the result decides at the end whether the
    // preview has to be moved.
    const bool moved = previewX != m_previewX || previewY != m_previewY;
    m_previewX = previewX;
    m_previewY = previewY;

    painter.fillRect(body, Color(colors.GetButtonFaceColor()));
    DrawFrame(painter, body);
    painter.setPen(Color(kTextColor));
    QList<QPair<QString, QRect>> painted = HeaderTexts(metrics);
    for (const auto& [text, place] : painted)
        painter.drawText(place, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);

    painter.setFont(HintFont());
    // What is recorded here is the state FollowHintWindows compares with, so it has to match the
    // bubbles painted.
    m_drawnHints.clear();
    for (const SHintPlace& hint : HintPlaces()) {
        m_drawnHints.push_back(hint.bubble);
        QPainterPath path;
        path.addRoundedRect(hint.bubble, 5, 5);
        painter.fillPath(path, Color(colors.GetLightBackgroundColor()));
        DrawTransparentBitmap(painter, kHintBitmap, hint.bubble.topLeft() + QPoint(5, 5));
        painter.drawText(hint.text, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, hint.words);
        painted.append(
            {hint.words,
             painter.boundingRect(hint.text, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, hint.words)});
    }
    platform::RecordPaintedTexts(*this, client, painted);
    painter.end();
    QPainter(this).drawImage(0, 0, buffer);
    // Posted, not called: changing a child's geometry in the middle of painting would start new
    // layout and paint work from inside it. event picks the command up later.
    if (moved)
        PostMessage(this, WM_COMMAND, kLayoutPreviewCommand, 0);
}
