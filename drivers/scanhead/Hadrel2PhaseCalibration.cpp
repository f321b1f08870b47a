/*
 * Stores a phase table as one flat list of flash words and rebuilds it from there. Saving and
 * loading share the Fits test and must agree on the layout word for word. Loading checks the
 * counts, rebuilds every curve while collecting a command per point, and sends the commands once
 * the table is complete.
 */
#include "drivers/scanhead/Hadrel2PhaseCalibration.h"

#include "devices/logical/PhaseArray.h"
#include "platform/classlib/Format.h"

#include <algorithm>
#include <vector>

namespace hadrel2 {
namespace {

// Counts, the curves' keys and pairs, the flag.
bool Fits(LONG curves, LONG points) {
    // Eleven curves of eleven points need 2 + 11*23 + 1 = 256 words and just fit; a twelfth curve
    // does not. The 64-bit product keeps counts as large as 65535 read from the flash from
    // overflowing.
    return curves >= 0 && points >= 0 &&
           2 + int64_t(curves) * (1 + 2 * int64_t(points)) + 1 <= kPhaseBlockWords;
}

LONG Position(double knot) {
    // Rounds positions from 0 upwards to the nearest integer: 12.4 gives 12 and 12.5 gives 13.
    return LONG(knot + 0.5);
}

} // namespace

bool SavePhaseCalibration(const CHadrel2Flash& flash, const CPhaseArray& table) {
    LONG curves = 0, points = 0;
    table.GetSize(curves, points);
    curves = std::max<LONG>(curves, 0);
    points = std::max<LONG>(points, 0);
    if (!Fits(curves, points))
        return false;
    std::vector<CFlashEntry> entries = {curves, points};
    for (LONG index = 0; index < curves; ++index) {
        const CSpline& curve = *table.GetCurve(index);
        entries.emplace_back(curve.GetId());
        for (LONG knot = 0; knot < points; ++knot) {
            const double x = curve.GetKnotX(knot);
            entries.emplace_back(Position(x));
            // The value is taken at the exact knot; only the stored position is rounded.
            entries.emplace_back(curve.GetPointValue(x));
        }
    }
    entries.emplace_back(LONG(table.IsCalibrated() ? 1 : 0));
    // The block is declared with its full size whatever the table needs, so tables of different
    // sizes rewrite the same block.
    flash.WriteBlock(kPhaseBlock, kPhaseBlockWords, kBlockVersion, entries);
    return true;
}

bool LoadPhaseCalibration(const CHadrel2CommandChannel& channel, const CHadrel2Flash& flash,
                          CPhaseArray& table) {
    std::vector<CFlashEntry> words(size_t(kPhaseBlockWords), CFlashEntry(LONG(0)));
    if (!flash.ReadBlock(kPhaseBlock, kPhaseBlockWords, kBlockVersion, words))
        return false;
    const auto word = [&](size_t at) { return std::get<LONG>(words[at]); };
    const LONG curves = word(0), points = word(1);
    // Must precede Reset: it keeps the table untouched on bad counts and every index below inside
    // the 256 words.
    if (!Fits(curves, points))
        return false;
    table.Reset(curves, points);
    // With two curves of three points the keys lie at 2 and 9 and the flag at 16, where the index
    // stands after the loop.
    size_t at = 2;
    std::vector<CString> commands;
    for (LONG index = 0; index < curves; ++index) {
        const LONG key = word(at++);
        std::vector<double> knots;
        std::vector<LONG> values;
        for (LONG point = 0; point < points; ++point, at += 2) {
            knots.push_back(double(word(at)));
            values.push_back(word(at + 1));
            commands.emplace_back(platform::Format(L"SPhaseCP %d,%d,%d", key, word(at), word(at + 1)));
        }
        CSpline& curve = *table.GetCurve(index);
        // Init supplies the knots that the point values are then set on; the spline is set up once
        // all values are in.
        curve.Init(knots, key, 0.0);
        for (size_t point = 0; point < knots.size(); ++point)
            curve.SetPointValue(knots[point], values[point]);
        curve.SetupNaturalSpline();
    }
    table.SetCalibrated(word(at) == 1);
    // A send that throws here leaves the table already loaded but the controller with only part of
    // the points.
    for (const CString& command : commands)
        channel.Send(command);
    channel.Send(L"SPhaseCP 0,0,0");
    return true;
}

} // namespace hadrel2
