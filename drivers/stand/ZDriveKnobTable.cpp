/*
 * Scales one base step count by powers of ten for the fixed entries and by a speed factor for the
 * automatic one. Both take their rounding from the same classes of step size. FillKnobTable
 * appends a provisional automatic entry, then finds and overwrites it through the same two
 * functions a caller can use when the speed changes.
 */
#include "drivers/stand/ZDriveKnobTable.h"

#include "drivers/stand/DrvSDKZDriveShared.h"

namespace zdrive {
namespace {

constexpr LONG kMinSteps = 1;
constexpr LONG kMaxSteps = 20000;
constexpr LONG kAutomaticSteps = 10;
constexpr LONG kDefaultAutomaticSpeed = 2;

// Decimal steps per turn: how many entries the table gets and the factor that rounds them.
struct Decades {
    // The table gets 5 - count fixed entries, so a coarser step, with its higher count, gets
    // fewer.
    int count;
    LONG multiplier;
};

Decades DecadesOf(double stepSize) {
    const LONG perMetre = Truncate(1.0 / stepSize);
    if (perMetre < 1000000)
        return {3, 1000};
    if (perMetre < 10000000)
        return {2, 100};
    if (perMetre < 100000000)
        return {1, 10};
    return {0, 1};
}

} // namespace

void FillKnobTable(CPanelBoxSelectivityArray& table, double stepSize) {
    const Decades decades = DecadesOf(stepSize);
    const double valuePerStep = stepSize * 1e7;
    table.RemoveAll();
    table.SetUnit(L"\u00B5m");
    table.SetValuePerStep(valuePerStep);
    table.SetMinSteps(kMinSteps);
    table.SetMaxSteps(kMaxSteps);
    const double base = decades.multiplier * 0.1 / valuePerStep;
    double factor = 1.0;
    // For a step of 2.5e-8 m the value per step is 0.25, the multiplier 10 and the base 4: four
    // entries of 4, 40, 400 and 4000 steps, labelled 1.0 to 1000.0.
    for (int i = 0; i < 5 - decades.count; ++i, factor *= 10.0) {
        const LONG steps = Truncate(factor * base + 0.5);
        CString text;
        text.Format(steps * valuePerStep < 0.09 ? L"%.2f\u00B5m per turn" : L"%.1f\u00B5m per turn",
                    steps * valuePerStep);
        table.AddSelectivity({text, steps});
    }
    const LONG others = Truncate(base * 10 + 0.5);
    CString text;
    text.Format(L"others (%.1f\u00B5m per turn)", others * valuePerStep);
    table.AddSelectivity({text, others});
    table.AddSelectivity({L"Automatic", kAutomaticSteps});
    table.SetAt(*AutomaticEntry(table), AutomaticSelectivity(stepSize, kDefaultAutomaticSpeed));
    table.SetDefaultSteps(others);
}

std::optional<LONG> AutomaticEntry(const CPanelBoxSelectivityArray& table) {
    std::optional<LONG> automatic;
    for (LONG i = 0; i < table.GetSize(); ++i)
        if (CPanelBoxSelectivityArray::IsAutomatic(table.GetAt(i).text))
            automatic = i;
    return automatic;
}

StructSelectivity AutomaticSelectivity(double stepSize, LONG speed) {
    CString text;
    if (speed == 4)
        text = L"Automatic (SC)";
    else
        text.Format(L"Automatic (S%d)", speed);
    const double factors[] = {5, 10, 70, 150};
    const double factor = speed >= 0 && speed <= 3 ? factors[speed] : 1500;
    const Decades decades = DecadesOf(stepSize);
    const LONG steps =
        Truncate(decades.multiplier * 0.1 / (stepSize * 1e7) * factor + 0.5) / decades.multiplier;
    // The integer division can reach 0: a step of 2e-7 m at speed 0 gives 25 / 100. A turn has to
    // move at least one step.
    return {text, steps == 0 ? 1 : steps};
}

} // namespace zdrive
