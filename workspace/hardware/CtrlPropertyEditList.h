#pragma once
// The property list of the hardware-tree window: one row per property of the selected device, with
// its name, value and unit. A value is edited in an edit box, or in a sorted drop-down for properties
// with choices; a taken value is announced with TM_UI_HWTreeUpdate (row 0, the name, also redraws the
// tree's item). A read-only property beeps.

#include "foundation/LPublisher.h"
#include "workspace/hardware/CtrlEditList.h"

#include <QComboBox>
#include <QLineEdit>

class CDevice;
class CCtrlPropertyEditList;

// Hands Enter and Escape to the list instead of handling them, and tells it when the focus leaves.
class CCtrlPropertyEdit : public QLineEdit {
public:
    CCtrlPropertyEdit(CCtrlEditList& list, QWidget* parent);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    CCtrlEditList& m_list;
};

// The edit part of the drop-down: Enter and Escape go on to the list.
class CCtrlPropertyComboBoxEdit : public QLineEdit {
public:
    CCtrlPropertyComboBoxEdit(CCtrlEditList& list, QWidget* parent);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    CCtrlEditList& m_list;
};

class CCtrlPropertyComboBox : public QComboBox {
public:
    // Room below the cell for the drop-down list, in pixels.
    static constexpr int kListRoom = 400;

    CCtrlPropertyComboBox(CCtrlEditList& list, QWidget* parent);

    CCtrlPropertyComboBoxEdit* GetEditPart() const { return m_editPart; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    CCtrlEditList& m_list;
    CCtrlPropertyComboBoxEdit* m_editPart;
};

class CCtrlPropertyEditList : public CCtrlEditList, public CLPublisher {
public:
    explicit CCtrlPropertyEditList(QWidget* parent = nullptr);

    static constexpr int kColumnWidths[] = {100, 150, 50};

    // "Property" 100, "Value" 150, "Unit" 50 pixels, all left-aligned; a device's texts widen them.
    virtual void InitColumns();
    // Shows the device's properties (none for null), keeping the selected row.
    virtual void SetDevice(CDevice* device, bool erase);

    // The device the row shows, or null when it is gone.
    CDevice* GetRowDevice(int row) const;

protected:
    bool StartEdit(int item, int subItem) override;
    bool CommitEdit(int item, int subItem) override;

private:
    // Each column as wide as its longest text, never narrower than its first width.
    void FitColumnsToTexts();
};
