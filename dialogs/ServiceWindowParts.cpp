/*
 * Implements the parts the calibration windows share. The lamp and the list only show what they
 * are given, the wait object ties a window and a cursor to its own lifetime, and the slider passes
 * the operator's input to two callbacks.
 */
#include "dialogs/ServiceWindowParts.h"

#include "dialogs/ValueDialogs.h"

#include <QHeaderView>
#include <QPainter>

CStateLamp::CStateLamp(QWidget* parent) : QWidget(parent) {
    setFixedSize(16, 16);
}

void CStateLamp::SetColour(const QColor& colour) {
    m_colour = colour;
    // Only schedules the repaint; the colour appears when the event loop delivers it.
    update();
}

void CStateLamp::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_colour);
    painter.drawEllipse(rect());
}

CBoardWait::CBoardWait(QWidget& parent, const CString& text)
    : m_window(std::make_unique<CDLGInfoMessage>(&parent)) {
    m_window->show();
    m_window->SetText(text);
    m_cursor.emplace();
}

// Defined here because the header only declares the window's class, which must be complete to be
// deleted. The cursor, declared last, goes first.
CBoardWait::~CBoardWait() = default;

CCalibrationPointList::CCalibrationPointList(QWidget* parent) : QTreeWidget(parent) {
    setRootIsDecorated(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHeaderLabels({QStringLiteral("CP index"), QStringLiteral("CP digital"), QStringLiteral("CP world")});
    header()->resizeSection(0, 55);
    header()->resizeSection(kDigitalColumn, 80);
    header()->resizeSection(kWorldColumn, 80);
    headerItem()->setTextAlignment(0, Qt::AlignRight);
    headerItem()->setTextAlignment(kDigitalColumn, Qt::AlignCenter);
    headerItem()->setTextAlignment(kWorldColumn, Qt::AlignCenter);
}

void CCalibrationPointList::AddRow() {
    auto* item = new QTreeWidgetItem(this);
    // Constructing the item with the list as parent has already appended it, hence the minus one:
    // the first row reads 0.
    item->setText(0, QString::number(topLevelItemCount() - 1));
    item->setTextAlignment(0, Qt::AlignRight);
    item->setTextAlignment(kDigitalColumn, Qt::AlignCenter);
    item->setTextAlignment(kWorldColumn, Qt::AlignCenter);
}

void CCalibrationPointList::SetRow(int row, LONG digital, double world) {
    SetCells(row, DigitalText(digital), WorldText(world));
}

void CCalibrationPointList::SetCells(int row, const QString& digital, const QString& world) {
    if (QTreeWidgetItem* item = topLevelItem(row)) {
        item->setText(kDigitalColumn, digital);
        item->setText(kWorldColumn, world);
    }
}

QString CCalibrationPointList::Cell(int row, int column) const {
    const QTreeWidgetItem* item = topLevelItem(row);
    // An absent row and an empty cell both answer an empty string.
    return item != nullptr ? item->text(column) : QString();
}

int CCalibrationPointList::SelectedRow() const {
    const QList<QTreeWidgetItem*> selected = selectedItems();
    return selected.isEmpty() ? -1 : indexOfTopLevelItem(selected.front());
}

CMotorSlider::CMotorSlider(QWidget* parent, std::function<void(int)> moved, std::function<void(int)> ended)
    : QSlider(Qt::Horizontal, parent) {
    setTickPosition(QSlider::TicksBelow);
    // A drag from 0 to 300 calls moved along the way and ended(300) once on release; a key press
    // calls both at once, moved first. Both callbacks must be set, since calling an empty
    // std::function throws.
    connect(this, &QSlider::valueChanged, this, [this, moved, ended](int position) {
        if (m_programmatic)
            return;
        moved(position);
        if (!isSliderDown())
            ended(position);
    });
    connect(this, &QSlider::sliderReleased, this, [this, ended] { ended(value()); });
}

void CMotorSlider::Show(LONG minimum, LONG maximum, LONG position, int increment) {
    // Raised before the range is set, since a narrower range can shift the value and signal it. A
    // range of 0 to 5000 gives ticks every 500 and pages of 50.
    m_programmatic = true;
    setRange(int(minimum), int(maximum));
    setValue(int(position));
    setTickInterval(int((maximum - minimum) / 10));
    setPageStep(int((maximum - minimum) / 100));
    setSingleStep(increment);
    m_programmatic = false;
}

QString DigitalText(LONG digital) {
    return QString::number(digital);
}

QString WorldText(double world) {
    // Six significant digits: 1234.5678 shows as 1234.57.
    return QString::fromStdWString(platform::Format(L"%g", world));
}
