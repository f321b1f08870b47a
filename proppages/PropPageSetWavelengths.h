#pragma once
// The first page of the spectral detector's calibration sheet: per detection unit and laser line,
// whether the calibration uses the line ("on"/"off", at most three per unit) and the detector voltage
// it uses with it ("%d V", or "auto" to let the calibration find one). The tables are written to the
// units on Apply, on leaving the page while changed, and by the sheet's "Save".

#include "platform/classlib/CString.h"
#include "platform/wintypes.h"

#include <QLineEdit>
#include <QTableWidget>
#include <QWidget>
#include <functional>
#include <vector>

class CMBDCalibration;
class CSpectrophotometer;
class CSpectrophotometerUnit;
class QGridLayout;
class QGroupBox;

// The group box in the grid's cells and, over it, the layout for the controls it frames: they stay
// direct children of the page, found there by their ids.
QGridLayout* AddGroupFrame(QGridLayout& grid, QGroupBox* box, int row, int column, int rowSpan, int columnSpan);

// The in-place editor of a CLListCtrl cell: wherever it is asked to go, it stays at the position it
// keeps, taking only the new size.
class CLVEdit : public QLineEdit {
public:
    explicit CLVEdit(QWidget* parent = nullptr) : QLineEdit(parent) {}
    void SetKeptPosition(int x, int y) {
        m_x = x;
        m_y = y;
    }
    QPoint GetKeptPosition() const { return {m_x, m_y}; }
    // The wanted rectangle's size at the kept position.
    void Place(const QRect& wanted) { setGeometry(m_x, m_y, wanted.width(), wanted.height()); }

private:
    int m_x = 0;
    int m_y = 0;
};

// A report list whose cells are edited in place with a CLVEdit and whose rows it paints itself: the
// selection shown even without focus and never while a cell is edited, cells inset by 6 pixels and
// texts too wide for their cell shortened with "...".
class CLListCtrl : public QTableWidget {
public:
    explicit CLListCtrl(QWidget* parent = nullptr);

    // The column under the point (in the list's coordinates) of the row; -1 when none.
    int ColumnAt(int row, const QPoint& point) const;
    // Begins editing the cell of the row under the point; false (nothing edited) when no cell is there.
    bool BeginEdit(int row, const QPoint& point);
    // Ends the edit: a text that is not empty becomes the cell's, and the handler hears of it.
    void EndEdit(const QString& text);
    int GetEditColumn() const { return m_editColumn; }
    int GetEditRow() const { return m_editRow; }
    CLVEdit* GetEditor() const { return m_editor; }
    void SetEditedHandler(std::function<void(int row, int column)> handler) { m_edited = std::move(handler); }

    // The text shortened from its end until the rest followed by "..." fits the width (one character
    // at least is kept); the text itself when it fits.
    static QString ShortenText(const QString& text, const QFontMetrics& metrics, int width);

private:
    int m_editColumn = -1;
    int m_editRow = -1;
    CLVEdit* m_editor = nullptr;
    std::function<void(int, int)> m_edited;
};

class CPropPageSetWavelengths : public QWidget {
public:
    static constexpr UINT kId = 634;
    static constexpr UINT kItemLines = 1337, kItemVoltages = 1338, kItemAllOff = 1339, kItemAllOn = 1014,
                          kItemAllAutomatic = 1340;
    static constexpr int kMaxActiveLines = 3;

    explicit CPropPageSetWavelengths(QWidget* parent = nullptr);

    void SetSpectrophotometer(CSpectrophotometer* spectrophotometer) { m_spectrophotometer = spectrophotometer; }
    // Kept for the sheet; the page does not use it.
    void SetCalibration(CMBDCalibration* calibration) { m_calibration = calibration; }
    // The sheet's modified mark (its Apply button).
    void SetModifiedHandler(std::function<void(bool)> handler) { m_setModified = std::move(handler); }

    bool OnInitDialog();
    bool OnApply();
    bool OnKillActive();
    bool IsModified() const { return m_modified; }

    QTableWidget& GetLineTable() const { return *m_lines; }
    CLListCtrl& GetVoltageTable() const { return *m_voltages; }
    // A click on a cell of the line table; the first column changes nothing.
    void OnLineClicked(int row, int column);
    void OnAllLinesOff();
    void OnAllLinesOn();
    void OnAllAutomatic();
    void WriteTablesToUnits();

private:
    std::vector<CSpectrophotometerUnit*> Units() const;
    std::vector<LONG> LaserLines() const;
    void FillTables(bool buildColumns);
    void ForEachUnitLine(const std::function<void(CSpectrophotometerUnit&, WORD)>& change);
    void MarkModified();

    CSpectrophotometer* m_spectrophotometer = nullptr;
    CMBDCalibration* m_calibration = nullptr;
    QTableWidget* m_lines = nullptr;
    CLListCtrl* m_voltages = nullptr;
    std::vector<LONG> m_laserLines;
    bool m_modified = false;
    std::function<void(bool)> m_setModified;
};
