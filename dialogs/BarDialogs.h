#pragma once
// Asking before a button bar is removed, and choosing the class of a new device of the hardware tree.

#include "dialogs/DialogWindow.h"

class CRuntimeClasses;
struct CRuntimeClass;
class QListWidget;
class QRadioButton;

// "Yes" (OK) removes the named bar.
class CDlgDeleteButtonBar : public CDialogWindow {
public:
    static constexpr UINT kId = 387, kItemBarName = 1048;
    static constexpr int kMaxChars = 64;

    explicit CDlgDeleteButtonBar(QWidget* parent = nullptr);
    void SetBarName(const CString& name) { m_barName = name; }
    const CString& GetBarName() const { return m_barName; }

protected:
    void OnInitDialog() override;
    void OnOK() override;
    void paintEvent(QPaintEvent* event) override;

private:
    CString m_barName;
};

// The creatable device classes of one layer (logical or physical), listed by their display names in
// alphabetical order; OK needs a chosen class.
class CDlgDeviceSelection : public CDialogWindow {
public:
    static constexpr UINT kId = 140, kItemList = 1000, kItemPhysical = 1001, kItemLogical = 1002;
    static constexpr int kLayerNone = -1, kLayerLogical = 0, kLayerPhysical = 1;

    // The classes come from the registry (the program's one when none is given).
    explicit CDlgDeviceSelection(QWidget* parent = nullptr, const CRuntimeClasses* registry = nullptr);

    void SetLayer(int layer) { m_layer = layer; }
    int GetLayer() const { return m_layer; }
    // The chosen class's name, after IDOK; empty before.
    CString GetSelectedClassName() const;

protected:
    void OnInitDialog() override;
    void OnOK() override;

private:
    void FillDeviceList();
    void ChooseLayer(int layer);

    QListWidget* m_list;
    QRadioButton* m_logical;
    QRadioButton* m_physical;
    const CRuntimeClasses& m_registry;
    int m_layer = kLayerNone;
    const CRuntimeClass* m_selectedClass = nullptr;
};
