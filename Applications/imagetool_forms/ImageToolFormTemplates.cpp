/*
 * Turns a template id into the items of an image-tool form and the form's size. Build makes a few
 * templates here and passes any other id along a chain of template sets, the framework's last. The
 * templates made here share one width and set only a height, converted at the end; a set in the
 * chain fills in the size itself.
 */
#include "Applications/imagetool_forms/ImageToolFormTemplates.h"

#include "Applications/framework/App_FormTemplates.h"
#include "Applications/imagetool_forms/CorrectionToolFormTemplates.h"
#include "Applications/imagetool_forms/FreeProjectionFormTemplates.h"
#include "Applications/imagetool_forms/LinearFilterFormTemplates.h"
#include "Applications/imagetool_forms/PointOperationFormTemplates.h"
#include "Applications/imagetool_forms/VariantToolFormTemplates.h"
#include "foundation/gui/ControlId.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace ImageToolFormTemplates {

namespace {

using AppFormTemplates::Add;

constexpr int32_t kWidth = 188;

int32_t BuildOperations(QWidget& form, bool logical) {
    // The order is bound to the ids: entry 0 belongs to kFirstOperation, 1456, and XOR to
    // kLastOperation, 1465. A new operation needs its caption and its id at the same place.
    static const wchar_t* const kCaptions[] = {L"Addition", L"Subtraction", L"Multiplication", L"Division",
                                               L"Max",      L"Min",         L"Average",        L"AND",
                                               L"OR",       L"XOR"};
    const UINT first = logical ? kFirstLogicalOperation : kFirstOperation;
    // Both forms draw on one run of ids: 1456 to 1462 are arithmetic, 1463 to 1465 logical.
    const UINT last = logical ? kLastOperation : kFirstLogicalOperation - 1;
    // In two columns, the first the longer, which keeps the form short enough for the tool's Apply to
    // stay in sight below it.
    const int32_t rows = (int32_t(last - first) + 2) / 2;
    // Seven arithmetic choices give (6 + 2) / 2 = 4 rows and a height of 66; three logical ones
    // give 2 rows and 42.
    const int32_t height = 18 + 12 * rows;
    const int32_t columnWidth = (kWidth - 20) / 2;
    Add<QGroupBox>(form, kOperationGroup, 2, 2, kWidth - 4, height - 4, L"Operation");
    for (UINT id = first; id <= last; ++id) {
        // Max, index 4 with 4 rows, opens the second column at x 94, y 13. The caption counts from
        // kFirstOperation, not from first, so the logical form starts with AND.
        const int32_t index = int32_t(id - first);
        Add<QRadioButton>(form, id, 10 + columnWidth * (index / rows), 13 + 12 * (index % rows), columnWidth,
                          10, kCaptions[id - kFirstOperation]);
    }
    return height;
}

} // namespace

bool Build(UINT templateId, QWidget& form, SIZE& size) {
    int32_t height = 0;
    switch (templateId) {
    case kResetApply:
        height = 30;
        Add<QPushButton>(form, kResetButton, 4, 4, kWidth / 2 - 6, 22, L"Reset");
        Add<QPushButton>(form, kApplyButton, kWidth / 2 + 2, 4, kWidth / 2 - 6, 22, L"Apply");
        break;
    case kArithmeticOperations:
    case kLogicalOperations:
        height = BuildOperations(form, templateId == kLogicalOperations);
        break;
    case kRawOptions:
        height = 44;
        Add<QGroupBox>(form, kRawGroup, 2, 2, kWidth - 4, height - 4, L"Gray Value Options");
        Add<QCheckBox>(form, kRescale, 10, 14, kWidth - 20, 10, L"Rescale");
        Add<QCheckBox>(form, kAbsoluteValue, 10, 26, kWidth - 20, 10, L"Absolute Value");
        break;
    case kBitConverter:
        height = 84;
        Add<QGroupBox>(form, kResolutionGroup, 2, 2, kWidth - 4, 50, L"New Resolution");
        Add<QRadioButton>(form, kEightBit, 10, 13, 80, 10, L"8-Bit");
        Add<QRadioButton>(form, kTwelveBit, 10, 25, 80, 10, L"12-Bit");
        Add<QRadioButton>(form, kSixteenBit, 10, 37, 80, 10, L"16-Bit");
        Add<QGroupBox>(form, kSourceGroup, 2, 54, kWidth - 4, 28, L"Source");
        Add<QLabel>(form, kResolutionLabel, 10, 66, 60, 10, L"Resolution:");
        Add<QLabel>(form, kResolutionValue, 72, 66, 60, 10, L"");
        break;
    default:
        // The first set that knows the id wins and the rest are not asked. This relies on a set
        // that returns false having added nothing to the form.
        return PointOperationFormTemplates::Build(templateId, form, size) ||
               LinearFilterFormTemplates::Build(templateId, form, size) ||
               VariantToolFormTemplates::Build(templateId, form, size) ||
               FreeProjectionFormTemplates::Build(templateId, form, size) ||
               CorrectionToolFormTemplates::Build(templateId, form, size) ||
               AppFormTemplates::Build(templateId, form, size);
    }
    const RECT whole = AppFormTemplates::FromDialogUnits(0, 0, kWidth, height);
    size = SIZE{whole.right, whole.bottom};
    return true;
}

} // namespace ImageToolFormTemplates
