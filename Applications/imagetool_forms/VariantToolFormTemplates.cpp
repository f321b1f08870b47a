#include "Applications/imagetool_forms/VariantToolFormTemplates.h"

#include "Applications/framework/App_FormTemplates.h"
#include "foundation/gui/ControlId.h"

#include <QGroupBox>
#include <QRadioButton>

namespace VariantToolFormTemplates {

namespace {

constexpr int32_t kWidth = 188;

template <class Item>
void Add(QWidget& form, UINT id, int32_t x, int32_t y, int32_t width, int32_t height, const wchar_t* text) {
    auto* item = new Item(&form);
    SetDlgCtrlID(*item, id);
    const RECT place = AppFormTemplates::FromDialogUnits(x, y, width, height);
    item->setGeometry(place.left, place.top, place.right - place.left, place.bottom - place.top);
    AppFormTemplates::SetItemText(form, id, text);
}

} // namespace

bool Build(UINT templateId, QWidget& form, SIZE& size) {
    if (templateId != kMorphMask)
        return false;
    const int32_t height = 28;
    Add<QGroupBox>(form, kMaskGroup, 2, 2, kWidth - 4, height - 4, L"Mask");
    Add<QRadioButton>(form, kMaskCube, 10, 13, 50, 10, L"Cube");
    Add<QRadioButton>(form, kMaskCross, 70, 13, 50, 10, L"Cross");
    Add<QRadioButton>(form, kMaskSphere, 130, 13, 50, 10, L"Sphere");
    const RECT whole = AppFormTemplates::FromDialogUnits(0, 0, kWidth, height);
    size = SIZE{whole.right, whole.bottom};
    return true;
}

} // namespace VariantToolFormTemplates
