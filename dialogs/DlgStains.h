#pragma once
// The stain editor: the user stains of the hardware tree by name, each with its emission spectrum drawn
// and listed point by point. A cell is edited in place, a spectrum is pasted as text of wavelength and
// value lines, and stains are added and deleted. Every change acts on the stain at once; the editor
// announces it with TM_App_StainsChanged, and its opener saves the tree after OK.

#include "dialogs/DialogWindow.h"
#include "foundation/LPublisher.h"

#include <string>
#include <vector>

class CCtrlGridEdit;
class CFlexGridTable;
class CStain;
struct CSpectrumBasePoint;
class QComboBox;

// Replaces the stain's emission spectrum by the lines of the text: "wavelength<tab>value" lines matched
// to the stain's grid (a wavelength below 1e-6 also read as metres), or lines of values only, taken in
// order (lineKind 1) or lines of wavelengths only (lineKind 0). Values are scaled into 0 to 1; lines
// near one grid point are averaged into it. Lines end with a carriage return, a line feed or both.
void ApplyStainSpectrumText(CStain& stain, const std::wstring& text, int lineKind);

class CDlgAddStain : public CDialogWindow {
public:
    static constexpr UINT kId = 978;
    static constexpr UINT kItemName = 1290;

    explicit CDlgAddStain(QWidget* parent = nullptr);
    const CString& GetName() const { return m_name; }

private:
    void OnInitDialog() override;
    void OnOK() override;

    CString m_name;
};

class CDlgStains : public CDialogWindow, public CLPublisher {
public:
    static constexpr UINT kId = 164;
    static constexpr UINT kItemStains = 1132, kItemGrid = 1133, kItemSpectrum = 1134, kItemCellEdit = 1135,
                          kItemAdd = 3, kItemDelete = 4;

    explicit CDlgStains(QWidget* parent = nullptr);

    // The stain chosen in the list; null when the list is empty.
    CStain* GetSelectedStain() const;
    void SelectStain(const CString& name);
    CFlexGridTable& GetGrid() const { return *m_grid; }
    CCtrlGridEdit& GetCellEdit() const { return *m_cellEdit; }
    bool IsEditing() const { return m_editing; }

    // "Add...": true when a stain was created, with its name.
    bool AddStain(CString& name);
    // "Add..." for a measured spectrum: the new stain gets the points (wavelength in nm, value) as a
    // pasted table would give them. True when a stain was created, with its name.
    bool AddStainWithSpectrum(const std::vector<CSpectrumBasePoint>& points, CString& name);
    void OnDelete();
    // The clipboard's text applied to the selected stain.
    void PasteSpectrum();
    void ApplySpectrumText(const std::wstring& text);
    // The editor over the grid's current cell: with the cell's text for a space, else with the character.
    void BeginCellEdit(wchar_t character);
    // The editor's number into the cell and the stain's point.
    void CommitCellEdit();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void FillStainList();
    void SetupGrid();
    // Spectrum and grid of the selected stain shown again.
    void Refresh();
    void FillGrid(const CStain& stain);
    void PublishChange();

    QComboBox* m_stains = nullptr;
    CFlexGridTable* m_grid = nullptr;
    QWidget* m_spectrum = nullptr;
    CCtrlGridEdit* m_cellEdit = nullptr;
    bool m_editing = false;
    int m_editRow = -1;
    int m_editColumn = -1;
};
