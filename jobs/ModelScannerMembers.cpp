// The automation members of "Scanner" that set and read the scan parameters.

#include "automation/core/HardwareFace.h"
#include "automation/core/ModelImageViewerFace.h"
#include "foundation/LErrorCodes.h"
#include "foundation/LErrorPtr.h"
#include "foundation/LMessageManager.h"
#include "jobs/ModelScanner.h"
#include "platform/com/Bstr.h"

#include <cmath>
#include <stdexcept>

namespace {

// Only all 16 bits set count as true.
bool IsTrue(VARIANT_BOOL value) {
    // VARIANT_TRUE is -1, so the comparison treats 1 as false, although plain C++ would take 1 as
    // true.
    return value == VARIANT_TRUE;
}

// Yields exactly -1 or 0, so a value handed out by a getter is read back by IsTrue with the same
// meaning when it is passed to a setter.
VARIANT_BOOL ToVariantBool(bool value) {
    return value ? VARIANT_TRUE : VARIANT_FALSE;
}

// The converted record starts zeroed, so wDayOfWeek, which has no counterpart in QuorvelTime,
// stays 0. Microseconds have no place in SYSTEMTIME and are left out here.
SYSTEMTIME ToSystemTime(const QuorvelTime& time) {
    SYSTEMTIME converted{};
    converted.wYear = WORD(time.Years);
    converted.wMonth = WORD(time.Months);
    converted.wDay = WORD(time.Days);
    converted.wHour = WORD(time.Hours);
    converted.wMinute = WORD(time.Minutes);
    converted.wSecond = WORD(time.Seconds);
    converted.wMilliseconds = WORD(time.Milliseconds);
    return converted;
}

// Microseconds stay as the caller passed them.
void CopyInto(const SYSTEMTIME& time, QuorvelTime& target) {
    target.Years = SHORT(time.wYear);
    target.Months = SHORT(time.wMonth);
    target.Days = SHORT(time.wDay);
    target.Hours = SHORT(time.wHour);
    target.Minutes = SHORT(time.wMinute);
    target.Seconds = SHORT(time.wSecond);
    target.Milliseconds = SHORT(time.wMilliseconds);
}

// Limits a caller's choice to the declared range and turns anything outside it into 0.
// SetTimePeriod stores only the choices 1 to 3, so a 0 leaves the remembered calculation as it
// was.
LONG KnownCalculation(ETimeCalculation calculation) {
    return calculation >= ePeriodeCalculation && calculation <= eCompleteTimeCalculation ? calculation : 0;
}

// The engine's pan codes of the automation directions.
LONG PanFlags(EDirection direction) {
    // The enum value itself is the index, so the entries must stay in the numeric order of
    // EDirection and cover eTopLeft to eCenter. Adding or moving a direction means changing this
    // table with it. A value outside the range gives -1 instead of reading past the table.
    static constexpr LONG kFlags[] = {10, 8, 9, 1, 5, 4, 6, 2, 0};
    return direction >= eTopLeft && direction <= eCenter ? kFlags[direction] : -1;
}

template <class T> HRESULT CheckOut(T* pointer) {
    return pointer ? S_OK : E_POINTER;
}

} // namespace

// Common frame of the members below. It asks whether the parameter is available, then runs the
// body, both inside AutomationCall, so an exception from either one passes through the same place.
// S_FALSE is a COM success code: a client that tests only SUCCEEDED cannot tell a skipped call
// from one that was carried out, and has to compare with S_OK.
template <class Available, class Body> HRESULT CModelScanner::Member(Available available, Body body) {
    return AutomationCall([&]() -> HRESULT {
        if (!available())
            return S_FALSE;
        // A return value of the body is dropped. A body reports failure by throwing, and a plain
        // return inside it still ends in S_OK.
        body();
        return S_OK;
    });
}

// The model offers toggles, not setters, for these marks, so the wish is compared with the present
// state first. With the mark set, a wish of VARIANT_TRUE does nothing and VARIANT_FALSE toggles
// once. Repeating the same call therefore does not flip the mark back.
void CModelScanner::PutMark(VARIANT_BOOL wish, bool isSet, void (CModelScanner::*toggle)()) {
    if (IsTrue(wish) != isSet)
        (this->*toggle)();
}

HRESULT CModelScanner::get_Sections(LONG* value) {
    // The pointer is tested before Member, so a null pointer gives E_POINTER even when the
    // parameter is unavailable. When Member answers S_FALSE, *value is not written. The other
    // getters follow the same order.
    if (!value)
        return E_POINTER;
    return Member([&] { return CanChangeSections() && !IsSeriesRunning(); }, [&] { *value = GetSections(); });
}

HRESULT CModelScanner::put_Sections(LONG value) {
    // CanChangeSections does not ask about a running series itself, so the second test has to
    // stand here. Setting the sections also switches the step sizer off, inside SetSections.
    return Member([&] { return CanChangeSections() && !IsSeriesRunning(); }, [&] { SetSections(value); });
}

HRESULT CModelScanner::get_Average(LONG* value) {
    if (!value)
        return E_POINTER;
    // The condition is constantly true, so Member cannot answer S_FALSE for this parameter.
    return Member([] { return true; }, [&] { *value = GetFrameAverage(); });
}

HRESULT CModelScanner::put_Average(LONG value) {
    return Member([] { return true; }, [&] { SetFrameAverage(value); });
}

HRESULT CModelScanner::get_AverageLine(LONG* value) {
    if (!value)
        return E_POINTER;
    return Member([&] { return CanChangeLineAverage(); }, [&] { *value = GetLineAverage(); });
}

// Accepts only a value from the list the settings offer. The loop collects the entries it has
// passed, so that on a miss the full list is ready for the error text. With choices 1, 2 and 4, a
// value of 2 is set on the second pass, while 3 runs through the loop and throws with "1, 2, 4"
// appended.
HRESULT CModelScanner::put_AverageLine(LONG value) {
    return Member([&] { return CanChangeLineAverage(); },
                  [&] {
                      CString offered;
                      for (LONG choice : GetLineAverageChoices()) {
                          if (choice == value)
                              return SetLineAverage(value);
                          // The separator goes in front of an entry, and only once something is
                          // there, so the text neither starts nor ends with a comma.
                          if (!offered.IsEmpty())
                              offered += L", ";
                          offered += CString(std::to_wstring(choice).c_str());
                      }
                      // Reached only when no choice matched, since a match leaves the lambda from
                      // inside the loop.
                      throw CLErrorPtr(CLMessageManager::GetInstance()
                                           ->AddErrorGeneral(E_VAL_INVALIDCHOICE, L"ModelScanner", __LINE__)
                                           ->AppendText(offered)
                                           ->AppendText(L"(LineAverage)"));
                  });
}

// The string is allocated for the caller, who by the COM rule for returned BSTRs frees it with
// SysFreeString.
HRESULT CModelScanner::get_Scanmode(BSTR* value) {
    if (!value)
        return E_POINTER;
    return Member([&] { return CanChangeScanMode(); },
                  [&] { *value = platform::AllocBstr(GetScanMode().GetString()); });
}

// A name that is not among the offered modes makes SetScanMode throw, so the call does not pass as
// a success with the mode unchanged.
HRESULT CModelScanner::put_Scanmode(BSTR value) {
    return Member([&] { return CanChangeScanMode(); },
                  [&] { SetScanMode(CString(platform::BstrToWide(value).c_str())); });
}

HRESULT CModelScanner::SetScanSize(LONG sizeX, LONG sizeY) {
    return Member([&] { return CanChangeScanSize(); },
                  [&] {
                      SetScanFormat(sizeX, sizeY);
                      // On the instrument SetScanFormat has already refreshed through Write, but
                      // Write skips that for a virtual record. This call covers the virtual case.
                      UpdateGUI();
                  });
}

// The settings hold a speed while automation deals in codes, so the current speed is looked up in
// the list for the present scan settings and the entry's code is returned.
HRESULT CModelScanner::get_Scanspeed(EScanSpeed* value) {
    if (!value)
        return E_POINTER;
    return Member([] { return true; },
                  [&] {
                      CDiscreteSpeedArray speeds;
                      GetScanSpeeds(speeds);
                      const LONG index = FindSpeed(speeds, GetScanSpeed());
                      // The lookup result must be tested before it is cast to size_t, because a
                      // negative index would turn into a huge one.
                      if (index < 0)
                          throw std::invalid_argument("the current scan speed has no entry");
                      *value = EScanSpeed(speeds[size_t(index)].scanSpeedCode);
                  });
}

// Goes the opposite way to get_Scanspeed: the code is searched for, and the id of its entry is
// written. A code that is not in the list for the present settings leaves the speed as it is, and
// the body ends normally.
HRESULT CModelScanner::put_Scanspeed(EScanSpeed value) {
    return Member([] { return true; },
                  [&] {
                      CDiscreteSpeedArray speeds;
                      GetScanSpeeds(speeds);
                      const LONG index = FindScanSpeedCode(speeds, value);
                      if (index >= 0)
                          SetScanSpeed(speeds[size_t(index)].id);
                  });
}

HRESULT CModelScanner::get_Position(double* value) {
    if (!value)
        return E_POINTER;
    // The positioner reports whole device units; GetZPosition turns them into the double that
    // automation sees.
    return Member([&] { return CanChangeZPosition(); }, [&] { *value = GetZPosition(QueryZPositioner()); });
}

HRESULT CModelScanner::put_Position(double value) {
    // Despite its name, SetZPosition only converts the value to positioner units; SetPosition does
    // the move. The second argument is a bool, which selects the model's own overload and asks it
    // not to wait.
    return Member([&] { return CanChangeZPosition(); }, [&] { SetPosition(SetZPosition(value), false); });
}

HRESULT CModelScanner::get_ScanDirection(EScanDirection* value) {
    if (!value)
        return E_POINTER;
    // Reading has no condition, while writing depends on CanChangeScanDirection.
    return Member([] { return true; }, [&] { *value = EScanDirection(GetScanDirection()); });
}

HRESULT CModelScanner::put_ScanDirection(EScanDirection value) {
    // The value is not checked here: SetScanDirection throws for anything but 1 and 2 before it
    // writes.
    return Member([&] { return CanChangeScanDirection(); }, [&] { SetScanDirection(value); });
}

HRESULT CModelScanner::get_zoom(double* value) {
    if (!value)
        return E_POINTER;
    // GetZoom returns the internal whole number and GetZoomValue converts it. The minimum and
    // maximum members use the same conversion, so the three results can be compared directly.
    return Member([] { return true; }, [&] { *value = GetZoomValue(GetZoom()); });
}

HRESULT CModelScanner::put_zoom(double value) {
    // SetZoomFactor is a pure conversion from the factor to the internal number; SetZoom is the
    // call that changes the setting.
    return Member([] { return true; }, [&] { SetZoom(SetZoomFactor(value)); });
}

HRESULT CModelScanner::get_ZoomMin(double* value) {
    if (!value)
        return E_POINTER;
    return Member([] { return true; }, [&] { *value = GetZoomValue(GetZoomMin()); });
}

HRESULT CModelScanner::get_ZoomMax(double* value) {
    if (!value)
        return E_POINTER;
    return Member([] { return true; }, [&] { *value = GetZoomValue(GetZoomMax()); });
}

HRESULT CModelScanner::MoveInDirection(EDirection direction) {
    // The two arguments pick the model's overload. A direction that PanFlags does not know is
    // still passed on, as -1.
    return Member([] { return true; }, [&] { MoveInDirection(PanFlags(direction), -1.0); });
}

HRESULT CModelScanner::get_Begin(VARIANT_BOOL* value) {
    if (!value)
        return E_POINTER;
    // Reading the mark has the same condition as setting it: a z stack must be possible and the
    // positioner usable. Otherwise the caller gets S_FALSE and no value.
    return Member([&] { return CanSetBeginMark(); }, [&] { *value = ToVariantBool(IsBeginSet()); });
}

HRESULT CModelScanner::put_Begin(VARIANT_BOOL value) {
    return Member([&] { return CanSetBeginMark(); },
                  [&] { PutMark(value, IsBeginSet(), &CModelScanner::ToggleBeginMark); });
}

HRESULT CModelScanner::get_End(VARIANT_BOOL* value) {
    if (!value)
        return E_POINTER;
    return Member([&] { return CanSetBeginMark(); }, [&] { *value = ToVariantBool(IsEndSet()); });
}

HRESULT CModelScanner::put_End(VARIANT_BOOL value) {
    // The end mark has no condition of its own and shares that of the begin mark.
    return Member([&] { return CanSetBeginMark(); },
                  [&] { PutMark(value, IsEndSet(), &CModelScanner::ToggleEndMark); });
}

HRESULT CModelScanner::get_ScanBit(LONG* value) {
    if (!value)
        return E_POINTER;
    return Member([&] { return CanChangeScanBits(); }, [&] { *value = GetScanBits(); });
}

HRESULT CModelScanner::put_ScanBit(LONG value) {
    return Member([&] { return CanChangeScanBits(); }, [&] { SetScanBits(value); });
}

HRESULT CModelScanner::get_BeginPosition(double* value) {
    if (!value)
        return E_POINTER;
    // The condition is only a usable positioner, not a possible z stack. Whether a mark is set at
    // all is not asked here; get_Begin answers that.
    return Member([&] { return CanChangeZPosition(); }, [&] { *value = GetZPosition(GetBeginMark()); });
}

HRESULT CModelScanner::put_BeginPosition(double value) {
    // Sets the mark to a given position directly, where put_Begin can only toggle it. The value is
    // converted to positioner units first, because the marks are kept in those units.
    return Member([&] { return CanChangeZPosition(); }, [&] { SetBeginMark(SetZPosition(value)); });
}

HRESULT CModelScanner::get_EndPosition(double* value) {
    if (!value)
        return E_POINTER;
    return Member([&] { return CanChangeZPosition(); }, [&] { *value = GetZPosition(GetEndMark()); });
}

HRESULT CModelScanner::put_EndPosition(double value) {
    return Member([&] { return CanChangeZPosition(); }, [&] { SetEndMark(SetZPosition(value)); });
}

HRESULT CModelScanner::get_LambdaBegin(VARIANT_BOOL* value) {
    if (!value)
        return E_POINTER;
    return Member([&] { return CanSetLambdaBegin(); }, [&] { *value = ToVariantBool(IsLambdaBeginSet()); });
}

HRESULT CModelScanner::put_LambdaBegin(VARIANT_BOOL value) {
    return Member([&] { return CanSetLambdaBegin(); },
                  [&] { PutMark(value, IsLambdaBeginSet(), &CModelScanner::ToggleLambdaBegin); });
}

HRESULT CModelScanner::get_LambdaEnd(VARIANT_BOOL* value) {
    if (!value)
        return E_POINTER;
    // The condition for the lambda begin also serves the lambda end, for reading and for writing.
    return Member([&] { return CanSetLambdaBegin(); }, [&] { *value = ToVariantBool(IsLambdaEndSet()); });
}

HRESULT CModelScanner::put_LambdaEnd(VARIANT_BOOL value) {
    return Member([&] { return CanSetLambdaBegin(); },
                  [&] { PutMark(value, IsLambdaEndSet(), &CModelScanner::ToggleLambdaEnd); });
}

HRESULT CModelScanner::get_LambdaSections(LONG* value) {
    if (!value)
        return E_POINTER;
    return Member([&] { return CanChangeLambdaSections() && !IsSeriesRunning(); },
                  [&] { *value = GetLambdaSections(); });
}

HRESULT CModelScanner::put_LambdaSections(LONG value) {
    return Member([&] { return CanChangeLambdaSections() && !IsSeriesRunning(); },
                  [&] { SetLambdaSections(value); });
}

// The times and the count are both input and output: the settings take all three by reference and
// may change them to fit the calculation, and the caller gets back what was left in them.
HRESULT CModelScanner::SetTimePeriode(QuorvelTime* periode, LONG* replications, QuorvelTime* completeTime,
                                      ETimeCalculation calculation) {
    if (!periode || !replications || !completeTime)
        return E_POINTER;
    return Member([&] { return CanChangeTimePeriod(); },
                  [&] {
                      // The settings work on SYSTEMTIME copies, so if SetTimePeriod throws, the
                      // caller's two time records are untouched. The count is passed directly and
                      // has no such copy.
                      SYSTEMTIME period = ToSystemTime(*periode);
                      SYSTEMTIME complete = ToSystemTime(*completeTime);
                      SetTimePeriod(period, *replications, complete, KnownCalculation(calculation));
                      CopyInto(period, *periode);
                      CopyInto(complete, *completeTime);
                  });
}

HRESULT CModelScanner::GetTimePeriode(QuorvelTime* periode, LONG* replications, QuorvelTime* completeTime) {
    if (!periode || !replications || !completeTime)
        return E_POINTER;
    return Member([&] { return CanChangeTimePeriod(); },
                  [&] {
                      // Starts from zeroed records, so a field that the settings do not fill
                      // reaches the caller as 0.
                      SYSTEMTIME period{};
                      SYSTEMTIME complete{};
                      GetTimePeriod(period, *replications, complete);
                      CopyInto(period, *periode);
                      CopyInto(complete, *completeTime);
                  });
}

// The line counterpart of SetTimePeriode, with the same round trip. The three counts go in by
// reference and come back directly, the two times through copies.
HRESULT CModelScanner::SetTLinePeriode(QuorvelTime* linePeriode, LONG* lines, LONG* linesPerPage, LONG* pages,
                                       QuorvelTime* completeTime, ETimeCalculation calculation) {
    if (!linePeriode || !lines || !linesPerPage || !pages || !completeTime)
        return E_POINTER;
    return Member([&] { return CanChangeTimePeriod(); },
                  [&] {
                      SYSTEMTIME period = ToSystemTime(*linePeriode);
                      SYSTEMTIME complete = ToSystemTime(*completeTime);
                      SetLinePeriod(period, *lines, *linesPerPage, *pages, complete,
                                    KnownCalculation(calculation));
                      CopyInto(period, *linePeriode);
                      CopyInto(complete, *completeTime);
                  });
}

HRESULT CModelScanner::GetTLinePeriode(QuorvelTime* linePeriode, LONG* lines, LONG* linesPerPage, LONG* pages,
                                       QuorvelTime* completeTime) {
    if (!linePeriode || !lines || !linesPerPage || !pages || !completeTime)
        return E_POINTER;
    return Member([&] { return CanChangeTimePeriod(); },
                  [&] {
                      SYSTEMTIME period{};
                      SYSTEMTIME complete{};
                      GetLinePeriod(period, *lines, *linesPerPage, *pages, complete);
                      CopyInto(period, *linePeriode);
                      CopyInto(complete, *completeTime);
                  });
}

// The meaning of the results depends on the scan mode. dim0 is the x extent; for xy modes dim1 is
// y and dim2 is z, for xz modes dim1 is z and dim2 is y. In any other mode dim1 and dim2 stay 0.
HRESULT CModelScanner::GetImageSize(double* dim0, double* dim1, double* dim2) {
    if (!dim0 || !dim1 || !dim2)
        return E_POINTER;
    return Member([] { return true; },
                  [&] {
                      std::vector<double> extents;
                      SScanModes mode;
                      GetImageSize(extents, mode);
                      const auto extentOf = [&](uint32_t kind) {
                          // The position within the mode is used as index into the extents. A kind
                          // the mode lacks, or one beyond the end of the list, gives 0.0 rather
                          // than a read out of bounds.
                          const int32_t position = mode.FindDimension(kind);
                          return position >= 0 && size_t(position) < extents.size()
                                     ? extents[size_t(position)]
                                     : 0.0;
                      };
                      *dim0 = extentOf(NDKind::X);
                      *dim1 = *dim2 = 0.0;
                      // The third extent is returned without its sign: in an xy mode with a z
                      // extent of -20, dim2 becomes 20. The second extent keeps its sign.
                      if (mode.IsXY()) {
                          *dim1 = extentOf(NDKind::Y);
                          *dim2 = std::abs(extentOf(NDKind::Z));
                      } else if (mode.IsXZ()) {
                          *dim1 = extentOf(NDKind::Z);
                          *dim2 = std::abs(extentOf(NDKind::Y));
                      }
                  });
}

HRESULT CModelScanner::SetPosition(double position, VARIANT_BOOL wait) {
    return Member([&] { return CanChangeZPosition(); },
                  [&] { SetPosition(SetZPosition(position), wait != 0); });
}

HRESULT CModelScanner::EnableRoiScan(VARIANT_BOOL on) {
    return Member([] { return true; },
                  [&] {
                      // Leaving early when nothing changes matters, because switching on also
                      // clears the other scan field selections.
                      if (IsTrue(on) == IsRoiScanEnabled())
                          return;
                      // IsTrue yields a bool and so selects the model's overload; passing the
                      // VARIANT_BOOL on would call this member again without end.
                      EnableRoiScan(IsTrue(on));
                      UpdateGUI();
                  });
}

HRESULT CModelScanner::get_PanPercentage(LONG* value) {
    if (!value)
        return E_POINTER;
    return Member([] { return true; }, [&] { *value = GetPanPercentage(); });
}

HRESULT CModelScanner::put_PanPercentage(LONG value) {
    return Member([] { return true; }, [&] { SetPanPercentage(value); });
}

HRESULT CModelScanner::EnableSequentialScan(VARIANT_BOOL on) {
    return Member([] { return true; },
                  [&] {
                      EnableSequentialScan(IsTrue(on));
                      // Needed for the virtual record, for which the write itself does not
                      // refresh.
                      UpdateGUI();
                  });
}

// The three sequential-method members answer any failure with S_FALSE and no error record.
HRESULT CModelScanner::AddSequentialMethod(BSTR name) {
    try {
        // The name is converted inside the try, so a failing conversion also ends as S_FALSE. The
        // CString argument selects the model's overload, whose false result becomes S_FALSE too,
        // for example in virtual mode without a current record.
        return AddSequentialMethod(CString(platform::BstrToWide(name).c_str())) ? S_OK : S_FALSE;
    } catch (...) {
        return S_FALSE;
    }
}

HRESULT CModelScanner::RemoveSequentialMethod(BSTR name) {
    try {
        return RemoveSequentialMethod(CString(platform::BstrToWide(name).c_str())) ? S_OK : S_FALSE;
    } catch (...) {
        return S_FALSE;
    }
}

HRESULT CModelScanner::SetSequentialScanMode(ESequentialMode mode) {
    try {
        // The cast to LONG selects the model's overload. Without it the exact match would be this
        // member itself, and the call would not end.
        SetSequentialScanMode(LONG(mode));
        return S_OK;
    } catch (...) {
        return S_FALSE;
    }
}

HRESULT CModelScanner::get_YLineSelection(VARIANT_BOOL* value) {
    if (!value)
        return E_POINTER;
    return Member([] { return true; },
                  [&] {
                      // There may be no hardware object; the selection then reads as false and not
                      // as an error.
                      const CModelHardwareFace* hardware = CModelHardwareFace::Get();
                      *value =
                          ToVariantBool(CanSelectYLine() && hardware && hardware->IsYLineSelectionInForce());
                  });
}

HRESULT CModelScanner::put_YLineSelection(VARIANT_BOOL value) {
    // Switching off is allowed at any time, so a selection can still be ended after the image or
    // scan mode has changed. Only switching on needs a suitable image.
    return Member([&] { return !IsTrue(value) || CanSelectYLine(); },
                  [&] {
                      const bool on = IsTrue(value);
                      // Hardware and viewer are handled independently: if one is missing, the
                      // other is still set.
                      if (CModelHardwareFace* hardware = CModelHardwareFace::Get())
                          hardware->EnableYLineSelection(on);
                      if (CModelImageViewerFace* viewer = ActiveImageViewer())
                          viewer->SetInteractionMode(on ? 1 : 0);
                  });
}

HRESULT CModelScanner::EnableMaxXTLines(VARIANT_BOOL on) {
    return Member([] { return true; },
                  [&] {
                      EnableMaxXTLines(IsTrue(on));
                      // The model's own EnableMaxXTLines does not refresh, so this is the only
                      // refresh on this path.
                      UpdateGUI();
                  });
}
