/*
 * Declares the abstract interface that the instrument's automation object implements, together
 * with what the dispatch code needs to serve it. Hardware fixes the C++ signatures,
 * CLComInterface<Hardware> ties them to the interface id and the dispatch table, and the
 * InterfaceInfo object carries the description for the type library. A signature changed here has
 * to be followed in both tables of the source file.
 */
#pragma once
// The dispatch interface "Hardware": the instrument's pinhole, phase, detectors, filter wheels and system
// type, shutters, z positions, scan-field rotation, laser-line intensities and LUTs, and the sub-models it
// hands out. Filter indices count from 1 here.

#include "automation/core/InstrumentInterfaces.h"
#include "automation/core/ScanEnumerations.h"
#include "automation/hardware/MicroscopeInterfaces.h"
#include "automation/hardware/WelvarInterface.h"

// Calls report success or failure through the HRESULT and hand results back through pointer
// arguments. The order of the virtual methods is the order of the vtable, which is separate from
// the dispatch ids: SetPhaseY stands before EnableDevicePolling here but has the higher id, 0xf7
// against 0xf6. Inserting or moving a method means rebuilding everything compiled against this
// struct.
struct Hardware : IDispatch {
    virtual HRESULT SetPinholeMicrons(double value) = 0;
    virtual HRESULT SetPhase(double value) = 0;
    virtual HRESULT SetDetectorGain(EChannel channel, double value) = 0;
    virtual HRESULT ActivateDetectionUnit(EChannel channel) = 0;
    virtual HRESULT DeactivateDetectionUnit(EChannel channel) = 0;
    // By the COM rule for returned interfaces, the caller receives a reference and releases it
    // when done. This goes for the other sub-model getters too.
    virtual HRESULT get_Microscope(Microscope** microscope) = 0;
    virtual HRESULT get_Spectrophotometer(Spectrophotometer** spectrophotometer) = 0;
    virtual HRESULT get_Laser(Laser** laser) = 0;
    virtual HRESULT get_Panelbox(Panelbox** panelbox) = 0;
    virtual HRESULT SetPinholeAiryDisc(double airyDisc) = 0;
    virtual HRESULT SetScanFieldRotation(double angle) = 0;
    virtual HRESULT get_ScanFieldRotationMin(double* angle) = 0;
    virtual HRESULT get_ScanFieldRotationMax(double* angle) = 0;
    virtual HRESULT GetDetectorGain(EChannel channel, double* value) = 0;
    virtual HRESULT GetPhase(double* value) = 0;
    virtual HRESULT GetPinholeMicrons(double* value) = 0;
    // A filter is chosen by wheel and index, or by wheel and name with SetFilterName. With indices
    // counted from 1, the first filter of a wheel is 1 and not 0.
    virtual HRESULT SetFilter(LONG filterWheel, LONG filterIndex) = 0;
    virtual HRESULT SetFilterName(LONG filterWheel, BSTR filterName) = 0;
    virtual HRESULT GetFilter(LONG filterWheel, LONG* filterIndex) = 0;
    // By the COM rule for returned strings, the caller frees the BSTR with SysFreeString.
    virtual HRESULT GetFilterName(LONG filterWheel, BSTR* filterName) = 0;
    virtual HRESULT get_ZPosZGalvo(double* position) = 0;
    virtual HRESULT put_ZPosZGalvo(double position) = 0;
    virtual HRESULT get_ZPosZDrive(double* position) = 0;
    virtual HRESULT put_ZPosZDrive(double position) = 0;
    virtual HRESULT get_VisibleShutter(BOOL* open) = 0;
    virtual HRESULT put_VisibleShutter(BOOL open) = 0;
    virtual HRESULT get_UVShutter(BOOL* open) = 0;
    virtual HRESULT put_UVShutter(BOOL open) = 0;
    virtual HRESULT get_MPShutter(BOOL* open) = 0;
    virtual HRESULT put_MPShutter(BOOL open) = 0;
    virtual HRESULT SetLaserLineIntensity(LONG qualifier, LONG laserLine, double intensity) = 0;
    virtual HRESULT GetLaserLineIntensity(LONG qualifier, LONG laserLine, double* intensity) = 0;
    virtual HRESULT SetLUT(EChannel channel, BSTR lutName) = 0;
    virtual HRESULT SetPinholeDev(LONG value) = 0;
    virtual HRESULT GetPinholeDev(LONG* value) = 0;
    virtual HRESULT SetDetectorOffset(EChannel channel, double value) = 0;
    virtual HRESULT GetDetectorOffset(EChannel channel, double* value) = 0;
    // The mode travels as a plain LONG, so the compiler does not check it against any enumeration.
    virtual HRESULT SetDetUnitPreampMode(EChannel channel, LONG preampMode) = 0;
    virtual HRESULT GetDetUnitPreampMode(EChannel channel, LONG* preampMode) = 0;
    virtual HRESULT AutoCalibrateDetectionUnit(EChannel channel) = 0;
    virtual HRESULT GetFilterSpectrum(LONG filterWheel, double* degrees) = 0;
    virtual HRESULT SetFilterSpectrum(LONG filterWheel, double degrees) = 0;
    virtual HRESULT GetFilterSpectrumMin(LONG filterWheel, double* degrees) = 0;
    virtual HRESULT GetFilterSpectrumMax(LONG filterWheel, double* degrees) = 0;
    virtual HRESULT SetRefCorrection(EChannel channel, BOOL on) = 0;
    virtual HRESULT GetRefCorrection(EChannel channel, BOOL* on) = 0;
    virtual HRESULT get_Welvar(Welvar** welvar) = 0;
    virtual HRESULT get_SystemType(ESystemType* systemType) = 0;
    virtual HRESULT EnableXBlanking(BOOL on) = 0;
    virtual HRESULT get_PFN(PFN** pfn) = 0;
    virtual HRESULT EnableBeamParking() = 0;
    virtual HRESULT SetPhaseY(double value) = 0;
    virtual HRESULT EnableDevicePolling(BOOL enable) = 0;
    virtual HRESULT GetPhaseY(double* value) = 0;

protected:
    // Protected and not virtual: deleting through a Hardware pointer does not compile, and
    // lifetime runs through AddRef and Release.
    ~Hardware() = default;
};

// Lets generic code find the id and table from the interface type alone. The specialization must
// be visible before such code is instantiated for Hardware, so include this header there.
template <> struct CLComInterface<Hardware> {
    static constexpr const IID& kIid = IID_Hardware;
    static std::span<const platform::com::DispatchEntry> Table();
};

// Its lines of the program's type library.
extern const platform::com::InterfaceInfo kHardwareInterface;
extern const platform::com::EnumInfo kAotfQualifierEnum;
extern const platform::com::EnumInfo kPreampModeEnum;
