#pragma once
// What the motor calibration windows share: the round state lamp, the wait window that a long board
// operation shows, the calibration-point list and the slider that moves a motor once it is let go.

#include "platform/UiHooks.h"
#include "platform/classlib/CString.h"
#include "platform/wintypes.h"

#include <QColor>
#include <QSlider>
#include <QTreeWidget>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class CDLGInfoMessage;

// A filled ellipse in the lamp's colour.
class CStateLamp : public QWidget {
public:
    explicit CStateLamp(QWidget* parent);
    void SetColour(const QColor& colour);
    const QColor& GetColour() const { return m_colour; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_colour;
};

// The information window with the text, a modeless child of the parent, and the wait cursor, both for
// as long as the object lives.
class CBoardWait {
public:
    CBoardWait(QWidget& parent, const CString& text);
    ~CBoardWait();
    CBoardWait(const CBoardWait&) = delete;
    CBoardWait& operator=(const CBoardWait&) = delete;

private:
    std::unique_ptr<CDLGInfoMessage> m_window;
    // Comes once the window shows its text.
    std::optional<platform::WaitCursor> m_cursor;
};

// The list of calibration points: "CP index", "CP digital" and "CP world", whole rows selected.
class CCalibrationPointList : public QTreeWidget {
public:
    static constexpr int kDigitalColumn = 1, kWorldColumn = 2;

    explicit CCalibrationPointList(QWidget* parent);
    // Appends the row with its index text and empty cells.
    void AddRow();
    // The digital cell "%d" and the world cell "%g"; nothing for a row that does not exist.
    void SetRow(int row, LONG digital, double world);
    void SetCells(int row, const QString& digital, const QString& world);
    QString Cell(int row, int column) const;
    // The selected row, -1 for none.
    int SelectedRow() const;
};

// A horizontal slider that reports every position and asks for a move only where the scroll ends: a
// drag when the thumb is let go, a key or page step at once. Positions set by the program ask nothing.
class CMotorSlider : public QSlider {
public:
    CMotorSlider(QWidget* parent, std::function<void(int)> moved, std::function<void(int)> ended);
    // Range, position, ticks every tenth and pages of a hundredth of the range, line steps of the
    // increment.
    void Show(LONG minimum, LONG maximum, LONG position, int increment);

private:
    bool m_programmatic = false;
};

// "%d" and "%g" as the list shows them.
QString DigitalText(LONG digital);
QString WorldText(double world);
