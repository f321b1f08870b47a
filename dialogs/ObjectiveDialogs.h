#pragma once
// The two forms of one objective's data that the objectives window opens: the add dialog, which
// collects a new objective (and can fill it from the stand's lens database by order number), and the
// edit dialog, which shows an objective's properties and edits them unless the stand keeps them. Both
// work on a copy of the fields that the opener takes back after OK; while the operator edits they derive
// the resolutions at 488 nm from the aperture and the immersion and propose the colour code of the
// magnification.

#include "devices/logical/DeviceAccess.h"
#include "dialogs/DialogWindow.h"

#include <functional>
#include <vector>

class CObjective;
class QComboBox;
class QLabel;

// The fields that travel between an objective and the two dialogs.
struct SObjectiveFields {
    CString type;
    double magnification = 10.0;
    double numericalAperture = 1.0;
    double freeWorkingDistance = 0.0;
    CString immersion = L"DRY";
    LONG orderNumber = 0;
    bool uv = false;
    COLORREF colour = 0;
    CString coverGlass = L"-";
    CString technique;
    double focusDepth = 0.0;
    double focusOffset = 0.0;
    CString phaseRing;
    CString icPrism;
    CString description;
    double resolutionXY = 0.0;
    double resolutionXZ = 0.0;
    // The chosen UV correction lens.
    CString uvLens;

    // The objective's own fields (the UV lens is the opener's to choose).
    static SObjectiveFields Of(const CObjective& objective);
    // Writes every field but the resolutions and the UV lens.
    void ApplyTo(CObjective& objective) const;
};

// Resolutions at 488 nm rounded to 0.1 and the immersion names, as the objective computes them.
namespace objective_optics {
constexpr LONG kWavelength = 488;
double Round(double value);
double LateralResolution(double aperture);
double AxialResolution(double aperture, const CString& immersion);
std::vector<CString> ImmersionNames();
} // namespace objective_optics

class CObjectiveFieldsDialog : public CDialogWindow {
public:
    static constexpr UINT kItemOrderNumber = 1090, kItemDescription = 1114, kItemType = 1109,
                          kItemMagnification = 1076, kItemAperture = 1077, kItemImmersion = 1981,
                          kItemCoverGlass = 1082, kItemFreeWorkingDistance = 1084, kItemFocusOffset = 1111,
                          kItemICPrism = 1113, kItemTechnique = 1270, kItemResolutionXY = 1091,
                          kItemResolutionXZ = 1092, kItemUV = 1272, kItemUVLens = 1980, kItemSwatch = 1096,
                          kItemChangeColour = 1093;

    SObjectiveFields& Fields() { return m_fields; }
    const SObjectiveFields& Fields() const { return m_fields; }
    // -1: the stand has no UV-lens field.
    void SetUVLensKind(LONG kind) { m_uvLensKind = kind; }
    void SetUVLensChoices(std::vector<CString> choices) { m_uvLensChoices = std::move(choices); }
    void SetCaption(const CString& caption) { m_caption = caption; }

protected:
    // The items that differ between the two dialogs.
    struct SLayout {
        UINT focusDepthItem;
        UINT phaseRingItem;
        UINT phaseRingLabel;
        UINT icPrismLabel;
        int coverGlassMaxChars;
    };
    CObjectiveFieldsDialog(UINT templateId, const SLayout& layout, QWidget* parent);

    void OnInitDialog() override;
    void OnOK() override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

    // Rows from `row` on; answers the next free row.
    int AddFieldRows(int row);
    void ShowFields();
    // Reads the items into the fields; with refuse, a value outside its range is refused with the
    // standard message and false is answered, otherwise such a value keeps the field as it was.
    bool ReadFields(bool refuse);
    void EnableUVItems(bool editable);
    void RedrawSwatch();
    QComboBox* Combo(UINT id) const;

    SObjectiveFields m_fields;
    LONG m_uvLensKind = -1;
    std::vector<CString> m_uvLensChoices;
    CString m_caption;

private:
    void OnApertureChanged();
    void OnMagnificationChanged();
    void OnImmersionChosen();
    void OnUVClicked();
    void ChangeColour();

    SLayout m_layout;
    bool m_showing = false;
};

class CDlgAddObjective : public CObjectiveFieldsDialog {
public:
    static constexpr UINT kId = 402;
    static constexpr UINT kItemNumber = 1106, kItemSearch = 1959;

    // Looks the order number up in the stand's data and fills the objective; false when not found.
    using DatabaseLookup = std::function<bool(CObjective&)>;

    explicit CDlgAddObjective(QWidget* parent = nullptr);

    void SetNumber(LONG number) { m_number = number; }
    // The existing objectives, whose order numbers the search compares; not owned.
    void SetTable(const CObjectiveArray* table) { m_table = table; }
    void SetDatabaseLookup(DatabaseLookup lookup) { m_lookup = std::move(lookup); }
    void SearchDatabase();

protected:
    void OnInitDialog() override;

private:
    void ResetFields();

    LONG m_number = 1;
    const CObjectiveArray* m_table = nullptr;
    DatabaseLookup m_lookup;
};

class CDlgEditObjective : public CObjectiveFieldsDialog {
public:
    static constexpr UINT kId = 401;
    static constexpr UINT kItemNumber = 1087, kItemName = 1088, kItemImmersionText = 1078, kItemPrism = 1275,
                          kItemPinholeOptic = 1277, kItemUVLensText = 1278;

    explicit CDlgEditObjective(QWidget* parent = nullptr);

    void SetEditable(bool editable) { m_editable = editable; }
    bool IsEditable() const { return m_editable; }
    void SetNumberText(const CString& text) { m_numberText = text; }
    void SetName(const CString& name) { m_name = name; }
    void SetPrismText(const CString& text) { m_prismText = text; }
    const CString& GetPrismText() const { return m_prismText; }
    void SetPinholeOpticText(const CString& text) { m_pinholeOpticText = text; }
    // The stand's own UV lens, shown read-only.
    void SetUVLensText(const CString& text) { m_uvLensText = text; }

protected:
    void OnInitDialog() override;
    void OnOK() override;

private:
    bool m_editable = true;
    CString m_numberText;
    CString m_name;
    CString m_prismText;
    CString m_pinholeOpticText;
    CString m_uvLensText;
    QLabel* m_numberLabel = nullptr;
    QLabel* m_nameLabel = nullptr;
};
