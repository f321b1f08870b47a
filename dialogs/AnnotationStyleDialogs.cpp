/*
 * Implements the dialogs for line and rectangle styles, together with a combo box that shows arrow
 * pictures and a set of radio buttons for pen styles. The constructors place the controls,
 * OnInitDialog copies the style members into them, and OnOK is the one place here that copies them
 * back. A caller therefore sets the members before opening a dialog and reads them after IDOK. The
 * pen samples next to the radio buttons are not controls: paintEvent draws them on the dialog at
 * the buttons' positions.
 */
#include "dialogs/AnnotationStyleDialogs.h"

#include "foundation/gui/ControlId.h"
#include "foundation/gui/ItemPlacement.h"
#include "platform/dc/DC.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStylePainter>
#include <QStyledItemDelegate>

namespace {

using item_placement::Place;

void DrawPicture(QPainter& painter, const QRect& rect, UINT id, bool inverted) {
    QImage picture = CComboBoxArrow::Picture(id);
    // An id without a picture yields a null image; the area then keeps its background.
    if (picture.isNull())
        return;
    // The pictures are black on white, so inverting gives white on the black fill of a highlighted
    // entry.
    if (inverted)
        picture.invertPixels();
    const QPoint corner =
        rect.center() - QPoint(CComboBoxArrow::kPictureWidth / 2, CComboBoxArrow::kPictureHeight / 2);
    painter.drawImage(corner, picture);
}

// The open list's entries: the picture, inverted while highlighted.
class CArrowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const bool highlighted = (option.state & (QStyle::State_Selected | QStyle::State_HasFocus)) != 0;
        painter->fillRect(option.rect, highlighted ? Qt::black : Qt::white);
        // The picture id travels in the entry's user data. Its text is not painted.
        DrawPicture(*painter, option.rect, index.data(Qt::UserRole).toUInt(), highlighted);
    }
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return {48, 16}; }
};

// The sample lines of the six pen styles, one at the middle of each radio button's row. The last style
// draws no line at all, so its row names it instead.
void DrawPenSamples(QWidget& dialog, int from, int to, int width) {
    // Qt allows painting on a widget only during its paint event, so this may be called from
    // paintEvent alone.
    CDC dc(static_cast<QPaintDevice&>(dialog));
    for (size_t i = 0; i < CPenStyleRadios::kIds.size(); ++i) {
        const QWidget* radio = GetDlgItem(dialog, CPenStyleRadios::kIds[i]);
        if (!radio)
            continue;
        const int y = radio->geometry().center().y();
        if (i == CPenStyleRadios::kNoLine) {
            dc.Painter().setPen(Qt::black);
            dc.Painter().drawText(QRect(from, radio->geometry().top(), to - from, radio->height()),
                                  Qt::AlignCenter, QStringLiteral("None"));
            continue;
        }
        // The loop index serves as the pen style number, so the order of kIds must match the
        // numbering of the styles.
        const LogPen old = dc.SelectPen({int(i), width, RGB(0, 0, 0)});
        dc.MoveTo(from, y);
        dc.LineTo(to, y);
        dc.SelectPen(old);
    }
}

} // namespace

CComboBoxArrow::CComboBoxArrow(QWidget* parent) : QComboBox(parent) {
    // The combo box is the delegate's parent and deletes it along with itself.
    setItemDelegate(new CArrowDelegate(this));
}

// Draws the picture for an id from 551 to 553 and returns a null image for any other, including
// the 0 that missing entry data converts to. 552 matches neither branch below and stays a plain
// line.
QImage CComboBoxArrow::Picture(UINT id) {
    if (id < 551 || id > 553)
        return {};
    QImage picture(kPictureWidth, kPictureHeight, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setPen(QPen(Qt::black, 1));
    const int middle = kPictureHeight / 2;
    painter.drawLine(2, middle, kPictureWidth - 3, middle);
    // The tip has to be the first point, because the open head is drawn as two lines that start
    // from it.
    const QPolygon head{
        {kPictureWidth - 3, middle}, {kPictureWidth - 11, 1}, {kPictureWidth - 11, kPictureHeight - 2}};
    if (id == 551) { // an open head
        painter.drawLine(head[0], head[1]);
        painter.drawLine(head[0], head[2]);
    } else if (id == 553) { // a filled head
        painter.setBrush(Qt::black);
        painter.drawPolygon(head);
    }
    return picture;
}

void CComboBoxArrow::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // The text is just the entry's number. With it cleared, the style draws the frame and the
    // drop-down button, and the picture goes into the edit field instead.
    option.currentText.clear();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    // With nothing selected the index is -1 and the field stays empty.
    if (currentIndex() >= 0)
        DrawPicture(painter,
                    style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this),
                    currentData(Qt::UserRole).toUInt(), false);
}

// Each button's group id is its position in kIds, and SetIndex and Index work with that number.
// The buttons stand below one another: with a first top of 66 and a spacing of 24, the third is at
// 66 + 2 * 24 = 114.
CPenStyleRadios::CPenStyleRadios(QWidget& dialog, QRect firstButton, int spacing, bool labelled)
    : m_group(new QButtonGroup(&dialog)) {
    for (size_t i = 0; i < kIds.size(); ++i) {
        auto* radio = Place<QRadioButton>(dialog, kIds[i], firstButton.translated(0, int(i) * spacing));
        if (labelled)
            radio->setText(QString::number(i));
        m_group->addButton(radio, int(i));
    }
}

void CPenStyleRadios::SetIndex(int32_t index) {
    // An exclusive group does not let its checked button be unchecked, so exclusivity is lifted
    // for the loop. An index that matches no button, such as -1, can then clear the whole set.
    m_group->setExclusive(false);
    for (QAbstractButton* button : m_group->buttons())
        button->setChecked(m_group->id(button) == index);
    m_group->setExclusive(true);
}

int32_t CPenStyleRadios::Index() const {
    // Gives -1 while no button is checked, which SetIndex accepts in turn.
    return m_group->checkedId();
}

// ---- Line styles ----------------------------------------------------------------------------------

CDlgLineStyles::CDlgLineStyles(QWidget* parent)
    : CDialogWindow(kId, parent), m_patterns(*this, {24, 66, 20, 20}, 24, false) {
    setWindowTitle(QStringLiteral("Styles"));
    setFixedSize(380, 290);
    Place<QLabel>(*this, 0, {14, 14, 60, 20}, QStringLiteral("Weight"));
    Place<QComboBox>(*this, kWeight, {80, 12, 90, 24});
    Place<QGroupBox>(*this, kStyleGroup, {12, 44, 170, 176}, QStringLiteral("Line Style"));
    // The radio buttons were created in the initialiser list, before the group box. Later siblings
    // lie on top in Qt, so without raising them the box would cover the buttons and take their
    // clicks.
    for (UINT id : CPenStyleRadios::kIds)
        GetDlgItem(*this, id)->raise();
    Place<QCheckBox>(*this, kRound, {14, 226, 160, 20}, QStringLiteral("Round style"));
    Place<QGroupBox>(*this, 0, {192, 44, 176, 176}, QStringLiteral("Arrow Style"));
    const std::pair<const char*, UINT> rows[] = {
        {"Line start", kStart}, {"Line end", kEnd}, {"Length", kLength}, {"Width", kWidth}};
    for (int row = 0; row < 4; ++row) {
        Place<QLabel>(*this, 0, {202, 66 + row * 36, 70, 20}, QString::fromLatin1(rows[row].first));
        const QRect box{274, 64 + row * 36, 86, 24};
        if (row < 2)
            Place<CComboBoxArrow>(*this, rows[row].second, box);
        else
            Place<QComboBox>(*this, rows[row].second, box);
    }
    connect(Place<QPushButton>(*this, IDOK, {190, 254, 84, 26}, QStringLiteral("OK")), &QPushButton::clicked,
            this, [this] { accept(); });
    connect(Place<QPushButton>(*this, IDCANCEL, {284, 254, 84, 26}, QStringLiteral("Cancel")),
            &QPushButton::clicked, this, [this] { reject(); });
}

// Picks the first entry at least as heavy as the given weight, which relies on kWeights being in
// ascending order. A weight between two entries goes to the heavier one, and one above the last
// entry gives 0.
int CDlgLineStyles::WeightEntry(int32_t weight) {
    for (size_t i = 0; i < kWeights.size(); ++i)
        if (weight <= kWeights[i])
            return int(i);
    return 0;
}

void CDlgLineStyles::OnInitDialog() {
    auto* weights = qobject_cast<QComboBox*>(Item(kWeight));
    // Emptied first, so that initialising the dialog again does not double the entries.
    weights->clear();
    // A weight counts twelfths of a millimetre and is shown with a decimal comma: 6 / 12.0 appears
    // as 0,50mm.
    for (int i = 0; i < int(kWeights.size()); ++i)
        weights->addItem(QString::number(kWeights[size_t(i)] / 12.0, 'f', 2).replace('.', ',') + "mm", i + 1);
    weights->setCurrentIndex(WeightEntry(m_weight));
    // The values are counted from 1 and the list from 0, so 3 selects the third entry, "normal". A
    // value of 0 selects nothing, and OnOK reads 0 back from the missing entry data.
    const auto fill = [this](UINT id, const char* const* names, int32_t selected) {
        auto* list = qobject_cast<QComboBox*>(Item(id));
        list->clear();
        for (int i = 0; i < 5; ++i)
            list->addItem(QString::fromLatin1(names[i]), i + 1);
        list->setCurrentIndex(selected - 1);
    };
    static const char* const lengths[] = {"very short", "short", "normal", "large", "very large"};
    static const char* const widths[] = {"fine", "narrow", "normal", "broad", "very broad"};
    fill(kLength, lengths, m_arrowLength);
    fill(kWidth, widths, m_arrowWidth);
    for (const auto& [id, selected] : {std::pair{kStart, m_lineStart}, std::pair{kEnd, m_lineEnd}}) {
        auto* list = qobject_cast<QComboBox*>(Item(id));
        list->clear();
        for (int i = 0; i < int(kPictures.size()); ++i)
            list->addItem(QString::number(i + 1), QVariant::fromValue(uint(kPictures[size_t(i)])));
        // Line start and line end are stored as the list index itself, counted from 0, unlike
        // length and width.
        list->setCurrentIndex(selected);
    }
    m_patterns.SetIndex(m_linePattern);
    qobject_cast<QCheckBox*>(Item(kRound))->setChecked(m_round != 0);
}

void CDlgLineStyles::OnOK() {
    m_linePattern = m_patterns.Index();
    m_round = qobject_cast<QCheckBox*>(Item(kRound))->isChecked() ? 1 : 0;
    m_lineStart = qobject_cast<QComboBox*>(Item(kStart))->currentIndex();
    m_lineEnd = qobject_cast<QComboBox*>(Item(kEnd))->currentIndex();
    m_arrowLength = qobject_cast<QComboBox*>(Item(kLength))->currentData().toInt();
    m_arrowWidth = qobject_cast<QComboBox*>(Item(kWidth))->currentData().toInt();
    const int entry = qobject_cast<QComboBox*>(Item(kWeight))->currentIndex();
    // Without a selected entry the previous weight is kept. Otherwise the table's value is stored,
    // so a weight that lay between two entries is rounded by pressing OK.
    if (entry >= 0)
        m_weight = kWeights[size_t(entry)];
    done(IDOK);
}

void CDlgLineStyles::paintEvent(QPaintEvent* event) {
    CDialogWindow::paintEvent(event);
    const QRect group = Item(kStyleGroup)->geometry();
    // The samples run from just right of the buttons to the edge of the group box, so they follow
    // the controls if these are moved.
    DrawPenSamples(*this, Item(CPenStyleRadios::kIds[0])->geometry().right() + 10, group.right(), 3);
}

// ---- Rectangle styles -----------------------------------------------------------------------------

CDlgRectStyles::CDlgRectStyles(QWidget* parent)
    : CDialogWindow(kId, parent), m_styles(*this, {130, 64, 20, 20}, 24, false),
      m_types(new QButtonGroup(this)) {
    setWindowTitle(QStringLiteral("Styles"));
    setFixedSize(340, 270);
    Place<QLabel>(*this, 0, {14, 14, 60, 20}, QStringLiteral("Weight"));
    auto* weight = Place<QComboBox>(*this, kWeight, {80, 12, 80, 24});
    weight->setEditable(true);
    // A typed weight arrives through editingFinished and one picked from the list through
    // activated. Both must lead to the same check, or the available pen styles would not match the
    // weight.
    connect(weight->lineEdit(), &QLineEdit::editingFinished, this, [this] { OnWeightLeft(); });
    connect(weight, &QComboBox::activated, this, [this] { OnWeightLeft(); });
    Place<QGroupBox>(*this, 0, {12, 44, 160, 170}, QStringLiteral("Line Style"));
    for (UINT id : CPenStyleRadios::kIds)
        GetDlgItem(*this, id)->raise();
    Place<QGroupBox>(*this, 0, {184, 44, 144, 84}, QStringLiteral("Rectangle Type"));
    // The group ids 0 and 1 are the values kept in m_rectType.
    m_types->addButton(Place<QRadioButton>(*this, kNormal, {196, 66, 120, 20}, QStringLiteral("Normal")), 0);
    m_types->addButton(Place<QRadioButton>(*this, kRounded, {196, 94, 120, 20}, QStringLiteral("Rounded")),
                       1);
    Place<QCheckBox>(*this, kFilled, {196, 140, 120, 20}, QStringLiteral("Filled"));
    connect(Place<QPushButton>(*this, IDOK, {150, 230, 84, 26}, QStringLiteral("OK")), &QPushButton::clicked,
            this, [this] { accept(); });
    connect(Place<QPushButton>(*this, IDCANCEL, {244, 230, 84, 26}, QStringLiteral("Cancel")),
            &QPushButton::clicked, this, [this] { reject(); });
}

void CDlgRectStyles::OnInitDialog() {
    auto* weight = qobject_cast<QComboBox*>(Item(kWeight));
    weight->clear();
    weight->addItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
    // The shape's own weight, so that OK without a change keeps it.
    weight->setEditText(m_weight >= 0 ? QString::number(m_weight) : QString());
    m_styles.SetIndex(m_lineStyle);
    // Lifted for the same reason as in CPenStyleRadios::SetIndex: a type that matches neither
    // button has to leave both unchecked.
    m_types->setExclusive(false);
    for (QAbstractButton* button : m_types->buttons())
        button->setChecked(m_types->id(button) == m_rectType);
    m_types->setExclusive(true);
    qobject_cast<QCheckBox*>(Item(kFilled))->setChecked(m_filled != 0);
}

void CDlgRectStyles::OnWeightLeft() {
    const QString text = qobject_cast<QComboBox*>(Item(kWeight))->currentText().trimmed();
    // toInt gives 0 for an empty field or for text that is no number, so these count as not thin,
    // just like 2 or 3.
    const bool thin = text.toInt() == 1;
    // Starts at 1 because style 0, the solid line, is available at any width. With a weight of 2
    // the other five are disabled and the choice goes back to solid.
    for (size_t i = 1; i < CPenStyleRadios::kIds.size(); ++i)
        Item(CPenStyleRadios::kIds[i])->setEnabled(thin);
    // A wide pen draws solid lines only; a thin one keeps the chosen style.
    if (!thin)
        m_styles.SetIndex(0);
}

void CDlgRectStyles::OnOK() {
    m_lineStyle = m_styles.Index();
    m_rectType = m_types->checkedId();
    m_filled = qobject_cast<QCheckBox*>(Item(kFilled))->isChecked() ? 1 : 0;
    const QString text = qobject_cast<QComboBox*>(Item(kWeight))->currentText().trimmed();
    // Emptiness is tested separately, since toInt alone would turn an empty field into 0 and lose
    // the meaning of no weight.
    m_weight = text.isEmpty() ? -1 : text.toInt();
    done(IDOK);
}

void CDlgRectStyles::paintEvent(QPaintEvent* event) {
    CDialogWindow::paintEvent(event);
    // The samples stand to the left of the buttons here: with the buttons at x = 130 they run from
    // 22 to 120. They are one pixel wide, as the other styles are offered for thin lines alone.
    DrawPenSamples(*this, 22, Item(CPenStyleRadios::kIds[0])->geometry().left() - 10, 1);
}
