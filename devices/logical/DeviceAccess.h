#pragma once
// The global accessors through which the program finds its logical devices without walking the tree:
// each answers one device (or null) and keeps the answer in the device cache, which every tree change
// empties. Numbered devices are searched among the direct children of the scan control unit only.

#include "devices/framework/DeviceContainer.h"
#include "platform/classlib/CString.h"

#include <algorithm>
#include <vector>

class CAotf;
class CAOTFCrystalArray;
class CDetectionUnit;
class CFCSDevice;
class CFilterWheel;
class CLaser;
class CMicroscopeStand;
class CPanelBox;
class CPanelBoxEx;
class CSpectrumAnalyzer;
class CStain;
class CObjective;
class CPinhole;
class CReferenceUnit;
class CRotator;
class CScanActuator;
class CScanCtrlUnit;
class CScanDataSource;
class CShutter;
class CSpectrophotometerUnit;

using CAotfArray = std::vector<CAotf*>;
using CDeviceArray = std::vector<CDevice*>;
using CFilterWheelArray = std::vector<CFilterWheel*>;
using CObjectiveArray = std::vector<CObjective*>;
using CShutterArray = std::vector<CShutter*>;
using CSpectrophotometerUnitArray = std::vector<CSpectrophotometerUnit*>;
using CStainArray = std::vector<CStain*>;
using CMicroscopeStandArray = std::vector<CMicroscopeStand*>;

// The direct children of the device in child order that are a T; the child count is asked anew after
// each child, so a visit may change the tree.
template <class T, class Visit> void ForEachChildOf(const CDevice& parent, Visit&& visit) {
    const CDeviceContainer* container = parent.GetContainer();
    if (!container)
        return;
    for (LONG index = 0; index < container->GetChildCount(&parent); ++index)
        if (T* child = dynamic_cast<T*>(container->GetChild(&parent, index)))
            visit(*child);
}

// Inserts the direct children of the device that are a T into the ordered members, each before the first
// member of a higher channel: ordered by channel, equal channels in child order.
template <class T, class Insert>
void InsertChildrenByChannel(const CDevice& parent, const std::vector<T*>& members, Insert&& insert) {
    ForEachChildOf<T>(parent, [&](T& child) {
        const auto greater = std::find_if(members.begin(), members.end(), [&](const T* member) {
            return member->GetChannel() > child.GetChannel();
        });
        insert(size_t(greater - members.begin()), &child);
    });
}

// The first activated device of exactly each class.
CScanDataSource* GetScanDataSource();
CScanCtrlUnit* GetScanCtrlUnit();
// The numbered lookups answer null for number 0, the number of a device whose driver is missing.
// With several actuators of one axis the last activated one wins, the first when none of the later is.
CScanActuator* GetScanActuator(LONG axis);
CDetectionUnit* GetDetectionUnit(LONG channel);
// The unit of the scan control unit's spectrophotometer that feeds the channel.
CSpectrophotometerUnit* GetSpectrophotometerUnit(LONG channel);
CShutter* GetShutter(LONG number);
// Matched by its reference channel.
CReferenceUnit* GetReferenceUnit(LONG number);
// Kinds: 10 visible, 20 UV, 40 both, 50 MP, 60 the beam splitter, 70 and 80 the chasers.
CAotf* GetAotf(LONG kind);
CAotf* GetWelvar();
LONG GetDetectionUnitCount();
CRotator* GetRotator();
CPinhole* GetPinhole();
// Matched by its kind code.
CFilterWheel* GetFilterWheel(LONG kind);
// The first activated laser, and only when it has that number.
CLaser* GetLaser(LONG number);
// The first activated device of exactly each class; read from the cache but not stored in it.
CSpectrumAnalyzer* GetSpectrumAnalyzer();
CPanelBox* GetPanelBox();
CPanelBoxEx* GetPanelBoxEx();
// The first one, activated or not; never cached.
CFCSDevice* GetFCSDevice();
// The first activated one; never cached.
CMicroscopeStand* GetMicroscopeStand();
// The serial of the hardware-tree root folder; "???.???" without one.
CString GetSystemSerial();

void GetShutters(CShutterArray& shutters);
void GetFilterWheels(CFilterWheelArray& wheels);
// Without the beam splitter.
void GetAotfs(CAotfArray& aotfs);
void GetObjectives(CObjectiveArray& objectives);
void GetStains(CStainArray& stains);
// A new stain below the first stains folder; 0x2000200C without one.
CStain* AddStain();
void GetMicroscopeStands(CMicroscopeStandArray& stands);
// Clears the mark of every stand and sets it on the one given, if any.
void SelectMicroscopeStand(CMicroscopeStand* stand);
void GetWelvarCrystals(CAOTFCrystalArray& crystals);
void GetChildDevices(const CDevice& device, CDeviceArray& children);
// Saves the tree to the file it was loaded from.
void SaveHardwareTree();
