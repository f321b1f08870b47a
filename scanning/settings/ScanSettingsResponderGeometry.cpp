// The scan field of the responder: zoom and pan through the first two actuators' gains and offsets,
// the phase that follows speed and zoom, and the real-world extent of each dimension.

#include "devices/logical/ScanActuator.h"
#include "devices/logical/ScanCtrlUnit.h"
#include "foundation/QuantityRange.h"
#include "imagemodel/NDDegreeOfFreedom.h"
#include "platform/UiHooks.h"
#include "roi/core/ROIContext.h"
#include "scanning/configurators/ConfiguratorInterfaces.h"
#include "scanning/engine/ScanND.h"
#include "scanning/lowlevel/PositionInterface.h"
#include "scanning/lowlevel/ScanLowLevel.h"
#include "scanning/settings/ScanProperties.h"
#include "scanning/settings/ScanSettingsMessages.h"
#include "scanning/settings/ScanSettingsResponder.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

// The flags are bits, so one call can pan both axes, such as 1 | 8. The order differs per axis:
// the lower bit of the first pair means up, the lower bit of the second pair means down.
constexpr LONG kFlagFirstUp = 1;
constexpr LONG kFlagFirstDown = 2;
constexpr LONG kFlagSecondDown = 4;
constexpr LONG kFlagSecondUp = 8;
constexpr double kMetresPerNanometre = 1e-9;
constexpr double kStageTileRange = 100.0;
const wchar_t* const kBorderSound = L"ding.wav";

// A range whose lower end lies above its upper end clamps nothing.
LONG Clamp(LONG value, LONG low, LONG high) {
    // The test comes first because std::clamp has undefined behaviour when its lower bound exceeds
    // the upper one.
    return low <= high ? std::clamp(value, low, high) : value;
}

// One axis of a pan: its gain, offset, offset range and the bounds the field's centre may reach.
struct SPanAxis {
    LONG step = 0;
    LONG offset = 0;
    LONG low = 0;
    LONG high = 0;
};

SPanAxis MakePanAxis(const CScanActuator& actuator, LONG gain, LONG offset, double amount) {
    SPanAxis axis;
    // Example with gain 1000, largest gain 4000, offsets 0 to 4000 and amount 10: the step is 0.25
    // * 4000 * 10 * 0.01 = 100, so the amount is a percentage of the visible field. Half the field
    // is 500, which gives the bounds 501 and 3500.
    const LONG gainMax = actuator.GetGainDevMax();
    const LONG minimum = actuator.GetOffsetDevMin();
    const LONG maximum = actuator.GetOffsetDevMax();
    axis.step = gainMax != 0 ? LONG(double(gain) / gainMax * (maximum - minimum) * amount * 0.01) : 0;
    const LONG half = gain / 2;
    axis.low = std::max(minimum, half + 1);
    axis.high = std::min(maximum, gainMax - half);
    axis.offset = offset;
    return axis;
}

} // namespace

// Months and years of the period record are not part of a duration.
double CScanSettingsResponder::GetPeriodSeconds() const {
    // A day counts as 24 hours: one day, two hours and 30 seconds give 26 * 3600 + 30 = 93630 s.
    return (m_timePeriod.wDay * 24.0 + m_timePeriod.wHour) * 3600.0 + m_timePeriod.wMinute * 60.0 +
           m_timePeriod.wSecond + m_timePeriod.wMilliseconds * 0.001;
}

bool CScanSettingsResponder::IsMagnifiedDimension(uint32_t kind) {
    // SetZoomGain compares the answer for the first two dimensions. When it differs, as for X with
    // Z, the two axes cannot share one gain and their field sizes are matched instead.
    return kind == NDKind::X || kind == NDKind::Y || kind == NDKind::T;
}

CScanActuator* CScanSettingsResponder::GetActuator(uint32_t kind) const {
    CDevicePtr<CScanActuator> link;
    // Null means that no actuator serves the dimension; callers must test for it before use.
    return m_lowLevel->GetActuatorForDimension(kind, link) ? link.Get() : nullptr;
}

CScanSettingsResponder::SFieldActuators CScanSettingsResponder::GetFieldActuators() const {
    // Throws for a mode with fewer than two dimensions, but either returned pointer may still be
    // null.
    if (m_currentMode.GetDimensionCount() < 2)
        throw std::invalid_argument("the scan mode has fewer than two dimensions");
    return {GetActuator(m_currentMode.KindAt(0)), GetActuator(m_currentMode.KindAt(1))};
}

LONG CScanSettingsResponder::GetMaxGainAt(CScanActuator* actuator, LONG speed) const {
    // The actuator must not be null. Its own limit applies alone when there is no control unit;
    // otherwise the smaller of that limit and the one for the given speed counts.
    LONG limit = actuator->GetGainDevMax();
    CDevicePtr<CScanCtrlUnit> ctrl;
    if (m_lowLevel->GetScanCtrlUnit(ctrl))
        limit = std::min(limit, ctrl->GetMaxActuatorGain(actuator, speed));
    return limit;
}

LONG CScanSettingsResponder::GetZoom() const {
    CheckInitialized();
    return m_zoomGain;
}

LONG CScanSettingsResponder::GetZoomMin() const {
    CheckInitialized();
    const CScanActuator* actuator = GetActuator(m_currentMode.KindAt(0));
    // The smallest zoom belongs to the largest gain, since a larger gain means a larger scan
    // field. GetZoomMax mirrors this with the smallest gain.
    return actuator ? actuator->GetGainDevMax() : 0;
}

LONG CScanSettingsResponder::GetZoomMax() const {
    CheckInitialized();
    const CScanActuator* actuator = GetActuator(m_currentMode.KindAt(0));
    return actuator ? actuator->GetGainDevMin() : 0;
}

LONG CScanSettingsResponder::GetMaxGain(LONG speed) const {
    CScanActuator* a = GetActuator(m_currentMode.KindAt(0));
    if (!a)
        return 0;
    CScanActuator* b = GetActuator(m_currentMode.KindAt(1));
    // Both axes have to manage the speed, so the weaker one decides: limits of 3000 and 2500 give
    // 2500.
    const LONG limitA = GetMaxGainAt(a, speed);
    return b ? std::min(limitA, GetMaxGainAt(b, speed)) : limitA;
}

std::vector<LONG> CScanSettingsResponder::GetGainList(std::optional<LONG> speed) const {
    CheckInitialized();
    std::vector<LONG> gains;
    CScanActuator* a = GetActuator(m_currentMode.KindAt(0));
    if (!a)
        return gains;
    const CScanActuator* b = GetActuator(m_currentMode.KindAt(1));
    LONG limit = b ? std::min(a->GetGainDevMax(), b->GetGainDevMax()) : a->GetGainDevMax();
    CDevicePtr<CScanCtrlUnit> ctrl;
    // Without a given speed, the control unit's present speed sets the limit.
    if (m_lowLevel->GetScanCtrlUnit(ctrl) && ctrl != nullptr)
        limit = std::min(limit, ctrl->GetMaxActuatorGain(a, speed ? *speed : ctrl->GetSpeed()));
    // The choices come from the first actuator, and those above the common limit are removed. With
    // a limit of 2500, the choices 1000, 2000 and 4000 shrink to 1000 and 2000.
    a->GetGainChoicesDev(gains);
    std::erase_if(gains, [limit](LONG gain) { return gain > limit; });
    return gains;
}

bool CScanSettingsResponder::CanChangeLineCount() const {
    CDevicePtr<CScanCtrlUnit> ctrl;
    return m_initialized && m_lowLevel->GetScanCtrlUnit(ctrl) && ctrl != nullptr &&
           ctrl->IsLineCountEditable();
}

void CScanSettingsResponder::PublishZoomDev() {
    // The message needs the X actuator to turn the gain into a physical zoom and is left out
    // without one. The ROIs are told in either case. m_zoomGain must already hold the new value.
    if (CScanActuator* x = GetActuator(NDKind::X))
        PublishNew(new TM_SCN_ZoomDev(m_zoomGain, x->DevToPhysicalGain(m_zoomGain)));
    m_roiInterface->OnRoisChanged();
}

void CScanSettingsResponder::SetZoomGain(LONG gain, bool deferred) {
    // In deferred mode the zoom is worked out but not applied: the results go to the m_virtual
    // members, and neither the devices nor m_zoomGain change. GetZoomInDimensionRange uses this to
    // preview a zoom.
    CheckInitialized();
    const auto [a, b] = GetFieldActuators();
    if (!a)
        return;
    CDevicePtr<CScanCtrlUnit> ctrl;
    const LONG speed = m_lowLevel->GetScanCtrlUnit(ctrl) ? ctrl->GetSpeed() : 0;
    const LONG maxA = GetMaxGainAt(a, speed);
    const LONG maxB = b ? GetMaxGainAt(b, speed) : 0;
    // A mode without a second actuator counts as the same kind, which keeps the branch below from
    // dereferencing b.
    const bool sameKind =
        !b || IsMagnifiedDimension(m_currentMode.KindAt(0)) == IsMagnifiedDimension(m_currentMode.KindAt(1));

    LONG gainA = gain;
    LONG gainB = b ? gain : 0;
    if (!sameKind) {
        const double magnification = GetTotalMagnification();
        // Scan field sizes of the first axis are lengths before the magnification is taken off,
        // while the second axis works in specimen lengths. Both are therefore compared as specimen
        // lengths, and xLength is converted back before its gain is looked up.
        double xLength = a->GetScanFieldSize(gain);
        double xField = xLength / magnification;
        double zField = 0.0;
        const CScanProperties* properties = m_engine ? m_engine->GetScanProperties() : nullptr;
        if (properties && properties->bCareAspect) {
            // The x field is cut to the travel of the second axis and then raised to the smallest
            // field that axis can scan. The lower limit is applied last and wins if the two
            // conflict.
            xField =
                std::max(std::min(xField, b->GetPositionRange()), b->GetScanFieldSize(b->GetGainDevMin()));
            xLength = xField * magnification;
            zField = xField / properties->GetAspectRatio();
        } else {
            // Without a fixed aspect, x keeps the size that was asked for and just the second axis
            // is cut to its travel.
            zField = std::min(b->GetPositionRange(), xField);
        }
        // A format taller than wide has no ratio: the z field then stays as it is.
        if (const double ratio = GetFormatRatio(); ratio > 0.0)
            zField /= ratio;
        gainA = a->GetGainForScanFieldSize(xLength);
        gainB = b->GetGainForScanFieldSize(zField);
    }
    gainA = Clamp(gainA, a->GetGainDevMin(), maxA);
    if (b) {
        gainB = Clamp(gainB, b->GetGainDevMin(), maxB);
        if (sameKind) {
            // Axes of the same kind are held to the gain range they share, so that both end on the
            // same gain. With ranges 100 to 3000 and 200 to 2500, a request for 2800 gives 2500 on
            // both.
            const LONG low = std::max(a->GetGainDevMin(), b->GetGainDevMin());
            const LONG high = std::min(maxA, maxB);
            gainA = Clamp(gainA, low, high);
            gainB = Clamp(gainB, low, high);
        }
    }

    // Keep half the field inside the position range.
    const auto keepInside = [&](CScanActuator* actuator, LONG axisGain, LONG& virtualOffset, bool& valid) {
        // Example: with offsets and positions from 0 to 4000 and zoom 2, half the field is 4000 /
        // (2 * 2) = 1000. The position may lie from 1000 to 3000, so 3500 is pulled back to 3000.
        const LONG half = LONG((actuator->GetOffsetDevMax() - actuator->GetOffsetDevMin()) /
                               (2.0 * actuator->DevToPhysicalGain(axisGain)));
        const LONG low = actuator->GetPositionDevMin() + half;
        const LONG high = actuator->GetPositionDevMax() - half;
        const LONG offset = actuator->GetPosition();
        // A field too large to fit leaves no legal position, and the actuator then stays where it
        // is.
        if (low > high || (offset >= low && offset <= high))
            return;
        const LONG moved = offset < low ? low : high;
        // The valid flag tells a later virtual MoveInDirection to start from the corrected offset
        // instead of the actuator's real position.
        if (deferred) {
            virtualOffset = moved;
            valid = true;
        } else {
            actuator->SetPosition(moved, true);
        }
    };
    keepInside(a, gainA, m_virtualOffsetA, m_virtualOffsetAValid);
    if (b)
        keepInside(b, gainB, m_virtualOffsetB, m_virtualOffsetBValid);

    // The deferred path must return here, because everything below writes to the devices or sends
    // messages.
    if (deferred) {
        m_virtualGainA = gainA;
        m_virtualGainB = gainB;
        return;
    }
    bool changed = false;
    if (gainA != a->GetGain()) {
        a->SetGain(gainA);
        changed = true;
    }
    if (b && gainB != b->GetGain()) {
        b->SetGain(gainB);
        changed = true;
    }
    // Set before the calls below, since UpdatePhase and PublishZoomDev both read m_zoomGain. It
    // takes the clamped gain, which may differ from the one requested.
    m_zoomGain = gainA;
    if (changed) {
        UpdatePhase();
        PublishZoomDev();
        PublishImageSize();
    }
}

void CScanSettingsResponder::SetScanSpeed(LONG speed) {
    CheckInitialized();
    const auto [a, b] = GetFieldActuators();
    CDevicePtr<CScanCtrlUnit> ctrl;
    if (a && m_lowLevel->GetScanCtrlUnit(ctrl)) {
        LONG gainA = a->GetGain();
        LONG gainB = b ? b->GetGain() : 0;
        const LONG maxA = GetMaxGainAt(a, speed);
        const LONG maxB = b ? GetMaxGainAt(b, speed) : 0;
        bool lowered = false;
        // A speed can allow less gain than is set. Both gains are divided by the same ratio to
        // keep the shape of the field: with gains 800 and 600 and a limit of 400 for the first,
        // they become 400 and 300. A limit of zero is ignored, which also avoids dividing by it.
        if (maxA > 0 && gainA > maxA) {
            gainB = LONG(gainB / (double(gainA) / maxA));
            gainA = maxA;
            a->SetGain(gainA);
            if (b)
                b->SetGain(gainB);
            lowered = true;
        }
        // This test uses the gain as already lowered above, so a second reduction happens only if
        // the first was not enough for the second axis.
        if (b && maxB > 0 && gainB > maxB) {
            gainA = LONG(gainA / (double(gainB) / maxB));
            gainB = maxB;
            a->SetGain(gainA);
            b->SetGain(gainB);
            lowered = true;
        }
        if (lowered) {
            m_zoomGain = gainA;
            PublishZoomDev();
            PublishImageSize();
        }
        // Gains that are too large are lowered before the speed changes. Afterwards both gains are
        // written again, even if neither was lowered.
        ctrl->SetSpeed(speed, true);
        a->SetGain(gainA);
        if (b)
            b->SetGain(gainB);
    }
    // The phase is corrected last because it is computed from the control unit's current speed and
    // from m_zoomGain.
    UpdatePhase();
}

void CScanSettingsResponder::MoveInDirection(LONG flags, double amount, bool isVirtual) {
    CheckInitialized();
    const auto [a, b] = GetFieldActuators();
    if (!a)
        return;
    // No direction means a return to the centre, physical position 0, on both axes. The amount
    // plays no part in it.
    if (flags == 0) {
        const LONG centreA = a->PhysicalToDevPosition(0.0);
        const LONG centreB = b ? b->PhysicalToDevPosition(0.0) : 0;
        // A virtual move stores its target for GetDimensionRange and leaves the actuators alone.
        if (isVirtual) {
            m_virtualResultOffsetA = centreA;
            m_virtualResultOffsetB = centreB;
        } else {
            a->SetPosition(centreA, true);
            if (b)
                b->SetPosition(centreB, true);
        }
        return;
    }
    // The amount -1 asks for the pan percentage of the scan properties, or 10 percent when there
    // are none.
    if (amount == -1.0)
        amount =
            m_engine && m_engine->GetScanProperties() ? m_engine->GetScanProperties()->nPanePercentage : 10;
    const auto axisOf = [&](CScanActuator* actuator, LONG virtualGain, bool offsetValid, LONG virtualOffset) {
        // A virtual pan starts from the gain of the last deferred SetZoomGain, so that call has to
        // come first. Its offset replaces the real position only if the zoom had to shift the
        // field.
        const LONG gain = isVirtual ? virtualGain : actuator->GetGain();
        const LONG offset = isVirtual && offsetValid ? virtualOffset : actuator->GetPosition();
        return MakePanAxis(*actuator, gain, offset, amount);
    };
    bool border = false;
    const auto move = [&border](const SPanAxis& axis, bool up) {
        // The target is checked only against the bound it moves towards. With bounds 501 and 3500,
        // an offset of 3450 and a step of 100, moving up stops at 3500 and reports the border.
        LONG moved = up ? axis.offset + axis.step : axis.offset - axis.step;
        if (!up && moved < axis.low) {
            moved = axis.low;
            border = true;
        } else if (up && moved > axis.high) {
            moved = axis.high;
            border = true;
        }
        return moved;
    };

    const SPanAxis axisA = axisOf(a, m_virtualGainA, m_virtualOffsetAValid, m_virtualOffsetA);
    if (flags & (kFlagFirstUp | kFlagFirstDown)) {
        // If both bits of the first pair are set, down wins; for the second pair below, up wins.
        const LONG moved = move(axisA, !(flags & kFlagFirstDown));
        if (isVirtual)
            m_virtualResultOffsetA = moved;
        else
            a->SetPosition(moved, true);
    }
    if (b && (flags & (kFlagSecondUp | kFlagSecondDown))) {
        const SPanAxis axisB = axisOf(b, m_virtualGainB, m_virtualOffsetBValid, m_virtualOffsetB);
        const LONG moved = move(axisB, (flags & kFlagSecondUp) != 0);
        if (isVirtual)
            m_virtualResultOffsetB = moved;
        else
            b->SetPosition(moved, true);
    }
    // A virtual move ends before the border signal and the ROI notice, as the real field has not
    // moved.
    if (isVirtual)
        return;
    if (border) {
        platform::PlaySoundFile(kBorderSound, true);
        platform::MessageBeep(MB_OK);
    }
    m_roiInterface->OnRoisChanged();
}

void CScanSettingsResponder::MoveFieldToBegins(double beginX, double beginY) {
    CheckInitialized();
    const double magnification = GetTotalMagnification();
    for (const auto& [kind, begin] : {std::pair{NDKind::X, beginX}, std::pair{NDKind::Y, beginY}}) {
        CScanActuator* actuator = GetActuator(kind);
        if (!actuator)
            continue;
        // The begins come from an image, perhaps a file's: only a finite one within the range is taken.
        const double physical = begin * magnification;
        if (!std::isfinite(physical))
            continue;
        // The physical ends are ordered again before clamping, because an actuator whose direction
        // is inverted would deliver them swapped.
        const double low = actuator->DevToPhysicalPosition(actuator->GetPositionDevMin());
        const double high = actuator->DevToPhysicalPosition(actuator->GetPositionDevMax());
        const LONG position =
            actuator->PhysicalToDevPosition(std::clamp(physical, std::min(low, high), std::max(low, high)));
        // An unchanged position is not sent again.
        if (position != actuator->GetPosition())
            actuator->SetPosition(position, true);
    }
}

bool CScanSettingsResponder::CanMoveInDirection(LONG flags) const {
    if (!m_initialized)
        return false;
    // An axis is asked only if the flags name it. Without any flag an initialized responder
    // answers true, which matches the move to the centre.
    const auto canPan = [this](uint32_t kind) {
        const CScanActuator* actuator = GetActuator(kind);
        return actuator && actuator->IsOffsetAdjustable();
    };
    if ((flags & (kFlagFirstUp | kFlagFirstDown)) && !canPan(m_currentMode.KindAt(0)))
        return false;
    return !(flags & (kFlagSecondUp | kFlagSecondDown)) || canPan(m_currentMode.KindAt(1));
}

bool CScanSettingsResponder::CanMoveInDirectionAtZoom(LONG flags, double amount, double zoom) const {
    if (zoom < 1.0)
        return false;
    CheckInitialized();
    const auto [a, b] = GetFieldActuators();
    if (!a)
        return false;
    if (flags == 0)
        return true;
    if (amount == -1.0)
        amount =
            m_engine && m_engine->GetScanProperties() ? m_engine->GetScanProperties()->nPanePercentage : 10;
    // The gain is that of the proposed zoom, but the offset is the actuator's present one. Unlike
    // MoveInDirection, which stops at the bound, a step that would cross it counts here as not
    // possible: offset 3450, step 100 and bound 3500 give false.
    const SPanAxis axisA = MakePanAxis(*a, a->PhysicalToDevGain(zoom), a->GetPosition(), amount);
    if ((flags & kFlagFirstDown) ? axisA.offset - axisA.step < axisA.low
                                 : (flags & kFlagFirstUp) && axisA.offset + axisA.step > axisA.high)
        return false;
    if (!b)
        return true;
    const SPanAxis axisB = MakePanAxis(*b, b->PhysicalToDevGain(zoom), b->GetPosition(), amount);
    return !((flags & kFlagSecondUp) ? axisB.offset + axisB.step > axisB.high
                                     : (flags & kFlagSecondDown) && axisB.offset - axisB.step < axisB.low);
}

LONG CScanSettingsResponder::GetOffsetDevMin(uint32_t kind) const {
    const CScanActuator* actuator = GetActuator(kind);
    return actuator ? actuator->GetOffsetDevMin() : 0;
}

LONG CScanSettingsResponder::GetOffsetDevMax(uint32_t kind) const {
    const CScanActuator* actuator = GetActuator(kind);
    return actuator ? actuator->GetOffsetDevMax() : 0;
}

LONG CScanSettingsResponder::GetActuatorPosition(uint32_t kind) const {
    const CScanActuator* actuator = GetActuator(kind);
    return actuator ? actuator->GetPosition() : 0;
}

void CScanSettingsResponder::UpdatePhase() {
    // During a mode switch the phase is not recalculated; the y phase is sent again instead, if
    // the control unit uses one.
    if (m_modeSwitchInProgress) {
        NudgePhaseY();
        return;
    }
    // Other system types keep their phase unchanged.
    constexpr LONG kPhasedSystems[] = {1, 3, 4, 5, 100};
    if (std::find(std::begin(kPhasedSystems), std::end(kPhasedSystems), m_systemType) ==
        std::end(kPhasedSystems))
        return;
    CDevicePtr<CScanCtrlUnit> ctrl;
    const CScanActuator* x = GetActuator(NDKind::X);
    if (!m_lowLevel->GetScanCtrlUnit(ctrl) || !x)
        return;
    ctrl->SetPhase(ctrl->GetCorrectedPhase(ctrl->GetSpeed(), x->DevToPhysicalGain(m_zoomGain)), true);
}

void CScanSettingsResponder::NudgePhaseY() {
    CDevicePtr<CScanCtrlUnit> ctrl;
    if (m_modeSwitchInProgress && m_lowLevel->GetScanCtrlUnit(ctrl) && ctrl->UsesPhaseY())
        ResendPhaseY(*ctrl);
}

bool CScanSettingsResponder::CheckXZScanField(bool throwOnError) const {
    CScanActuator* x = GetActuator(NDKind::X);
    if (m_currentMode.GetDimensionCount() < 2 || !x)
        return false;
    try {
        // This repeats the field calculation of SetZoomGain for the present x gain without setting
        // anything. The outcome is whether a call throws; the computed gains themselves are
        // dropped.
        CScanActuator* z = GetActuator(NDKind::Z);
        const double magnification = GetTotalMagnification();
        double xLength = x->GetScanFieldSize(x->GetGain());
        double xField = xLength / magnification;
        const double zRange = z ? z->GetPositionRange() : 0.0;
        const double zMinimum = z ? z->GetScanFieldSize(z->GetGainDevMin()) : 0.0;
        double zField = 0.0;
        const CScanProperties* properties = m_engine ? m_engine->GetScanProperties() : nullptr;
        if (properties && properties->bCareAspect) {
            xField = std::max(std::min(xField, zRange), zMinimum);
            xLength = xField * magnification;
            zField = xField / properties->GetAspectRatio();
        } else {
            zField = std::min(xField, zRange);
        }
        if (const double ratio = GetFormatRatio(); ratio > 0.0)
            zField /= ratio;
        x->CheckGain(x->DevToPhysicalGain(x->GetGainForScanFieldSize(xLength)));
        if (z)
            z->GetGainForScanFieldSize(zField);
    } catch (...) {
        // The caller chooses between the original exception, with its details, and a plain false.
        if (throwOnError)
            throw;
        return false;
    }
    return true;
}

bool CScanSettingsResponder::GetFieldRange(CScanActuator* actuator, LONG offset, LONG gain, bool magnified,
                                           CQuantityRange& range) const {
    // A missing actuator is not an error: the dimension gets an empty range in metres.
    if (!actuator) {
        range.Set(0.0, 0.0, L"m");
        return true;
    }
    // Magnified axes are reported in specimen lengths. With magnification 10, an origin of 1 mm
    // and a length of 2 mm give 0.1 to 0.3 mm.
    const double divisor = magnified ? GetTotalMagnification() : 1.0;
    const double origin = actuator->DevToPhysicalPosition(offset);
    const double length = actuator->GetScanFieldSize(gain);
    range.Set(origin / divisor, (origin + length) / divisor, L"m");
    return true;
}

bool CScanSettingsResponder::GetDimensionRange(LONG position, uint32_t kind, LONG& count,
                                               CQuantityRange& range) {
    if (!GetDimensionCount(position, kind, count))
        return false;
    const auto actuatorRange = [&](uint32_t axis, bool magnified) {
        CScanActuator* actuator = GetActuator(axis);
        // The first two dimensions take the previewed offset and gain while the flag is raised.
        // Higher dimensions read the actuator itself even then.
        if (m_rangesOfVirtualField && position < 2)
            return GetFieldRange(actuator, position == 0 ? m_virtualResultOffsetA : m_virtualResultOffsetB,
                                 position == 0 ? m_virtualGainA : m_virtualGainB, magnified, range);
        return GetFieldRange(actuator, actuator ? actuator->GetPosition() : 0,
                             actuator ? actuator->GetGain() : 0, magnified, range);
    };
    // The range between the marks needs both of them; with one missing it is 0 to 0 without a
    // unit.
    const auto marksRange = [&](double divisor) {
        if (m_beginValid && m_endValid)
            range.Set(GetZPosition(m_begin, false) / divisor, GetZPosition(m_end, false) / divisor, L"m");
        else
            range.Set(0.0, 0.0, L"");
    };
    switch (kind) {
    case NDKind::X:
        return actuatorRange(NDKind::X, true);
    case NDKind::Y:
        if (position < 2)
            return actuatorRange(NDKind::Y, true);
        // The z position of a y galvo already takes the magnification off.
        marksRange(1.0);
        return true;
    case NDKind::Z:
        if (position < 2)
            return actuatorRange(NDKind::Z, false);
        marksRange(1.0);
        return true;
    case NDKind::Channel:
        range.Set(0.0, 0.0, L"");
        return true;
    case NDKind::T:
        // Line and frame times come with the scan timing; a time series spans its periods.
        range.Set(0.0, position >= 2 ? GetPeriodSeconds() * std::max<LONG>(m_repeatActions - 1, 0) : 0.0,
                  L"s");
        return true;
    case NDKind::LogicalT:
        range.Set(0.0, position == 1 ? 0.0 : double(m_pages), L"");
        return true;
    case NDKind::LogicalT2:
        range.Set(0.0, m_timeOnlyFactors[1], L"");
        return true;
    case NDKind::Lambda:
        // The range runs from the centre of the first band at the begin mark to the centre of the
        // last band at the end mark. With 500-510 and 590-600 nm it is 505 to 595 nm. The lists
        // are tested as well as the flags, because front and back of an empty vector are
        // undefined.
        if (m_lambdaBeginValid && m_lambdaEndValid && !m_lambdaBeginLeft.empty() &&
            !m_lambdaEndLeft.empty() && !m_lambdaBeginRight.empty() && !m_lambdaEndRight.empty()) {
            const auto centre = [](double left, double right) { return left + (right - left) * 0.5; };
            range.Set(centre(m_lambdaBeginLeft.front(), m_lambdaBeginRight.front()) * kMetresPerNanometre,
                      centre(m_lambdaEndLeft.back(), m_lambdaEndRight.back()) * kMetresPerNanometre, L"m");
        } else {
            range.Set(0.0, 0.0, L"m");
        }
        return true;
    default:
        range.Set(0.0, kStageTileRange, L"m");
        return true;
    }
}

bool CScanSettingsResponder::GetZoomInDimensionRange(LONG position, uint32_t kind, LONG& count,
                                                     CQuantityRange& range, double panX, double panY,
                                                     double zoom) {
    // Offsets left by an earlier preview must not leak into this one. SetZoomGain raises the flags
    // again only if the new zoom has to shift the field.
    m_virtualOffsetAValid = m_virtualOffsetBValid = false;
    SetZoomGain(ZoomToGain(zoom), true);
    // The zoom comes before the pans, which read its virtual gains and offsets. A negative pan
    // turns into a direction bit and a positive amount, so a pan of -1 is one percent and not the
    // default request. A pan of 0 still stores a result offset, which the range needs.
    MoveInDirection(panX >= 0.0 ? 1 : 2, std::fabs(panX), true);
    MoveInDirection(panY >= 0.0 ? 4 : 8, std::fabs(panY), true);
    m_rangesOfVirtualField = true;
    bool known = false;
    // The flag has to be lowered on every way out. Left raised after an exception, it would make
    // later queries of the real field return the previewed one.
    try {
        known = GetDimensionRange(position, kind, count, range);
    } catch (...) {
        m_rangesOfVirtualField = false;
        throw;
    }
    m_rangesOfVirtualField = false;
    return known;
}

void CScanSettingsResponder::GetScanFieldContext(CROIContext& context) {
    CheckInitialized();
    context = CROIContext();
    if (m_currentMode.GetDimensionCount() < 2)
        return;
    LONG width = 0;
    LONG height = 0;
    CQuantityRange first;
    CQuantityRange second;
    GetDimensionRange(0, m_currentMode.KindAt(0), width, first);
    GetDimensionRange(1, m_currentMode.KindAt(1), height, second);
    MakeScanFieldContext(context, first, second, width, height);
}

void CScanSettingsResponder::MakeZoomInContext(CROIContext& context, double panX, double panY, LONG width,
                                               LONG height, double zoom) {
    CheckInitialized();
    context = CROIContext();
    if (m_currentMode.GetDimensionCount() < 2)
        return;
    LONG count = 0;
    CQuantityRange first;
    CQuantityRange second;
    // Each call works out the whole preview anew. The counts it delivers are dropped, since the
    // image size comes from the caller.
    GetZoomInDimensionRange(0, m_currentMode.KindAt(0), count, first, panX, panY, zoom);
    GetZoomInDimensionRange(1, m_currentMode.KindAt(1), count, second, panX, panY, zoom);
    MakeScanFieldContext(context, first, second, width, height);
}

void CScanSettingsResponder::MakeScanFieldContext(CROIContext& context, const CQuantityRange& first,
                                                  const CQuantityRange& second, LONG width, LONG height) {
    context = CROIContext();
    context.xRange = first;
    context.yRange = second;
    // A negative size becomes 0, because converting it to an unsigned type would yield a huge
    // number.
    context.width = uint32_t(std::max<LONG>(width, 0));
    context.height = uint32_t(std::max<LONG>(height, 0));
    context.imageRect = {0.0, 0.0, double(width - 1), double(height - 1)};
    // The bounds extend half an image beyond each edge. For a width of 512 the image runs from 0
    // to 511 and the bounds from -255.5 to 766.5.
    const double halfWidth = (width - 1) * 0.5;
    const double halfHeight = (height - 1) * 0.5;
    context.boundsRect = {-halfWidth, -halfHeight, width - 1 + halfWidth, height - 1 + halfHeight};
}
