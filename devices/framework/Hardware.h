#pragma once
// The program's one tree container and the cache of devices that the global device accessors found
// last, keyed by class (and number), so that frequent callers need no tree search. The cache holds no
// reference: every change of the tree empties it. GUI, job, knob and driver threads use it at once: hits
// share one lock, insertions and the reset take it alone.

#include "platform/classlib/CString.h"

#include <cstdint>
#include <optional>

struct CRuntimeClass;

class CDevice;
class CDeviceTreeContainer;
class CFilterSetting;
class CInstrumentSettingsMask;

class CHardware {
public:
    CHardware() = delete;

    // "class CScanCtrlUnit", or for a numbered device "class CAotf 60".
    static CString MakeCacheKey(const CRuntimeClass* type, std::optional<int> number = std::nullopt);
    static CDevice* LookupDevice(const CString& key);
    // Counts the resets; a search begun before a reset must not store what it found after it.
    static uint64_t GetCacheGeneration();
    // Stores the device unless the cache was reset since the generation was read.
    static void CacheDevice(const CString& key, CDevice* device, uint64_t generation);
    static void ResetDeviceCache();

    // The shape of every cached accessor: a cached device of class T, else the search's result, which
    // is cached when found.
    template <class T, class Search> static T* GetCachedDevice(std::optional<int> number, Search&& search) {
        const CString key = MakeCacheKey(T::GetThisClass(), number);
        if (T* cached = dynamic_cast<T*>(LookupDevice(key)))
            return cached;
        const uint64_t generation = GetCacheGeneration();
        T* found = search();
        if (found)
            CacheDevice(key, found, generation);
        return found;
    }
};

// Created on first use; never null.
CDeviceTreeContainer* GetDeviceTreeContainer();
// The program's container's SaveFilterSetting and LoadFilterSetting; its errors pass on.
void SaveFilterSettingOfAllDevices(CFilterSetting& setting, const CInstrumentSettingsMask& mask);
void LoadFilterSettingOfAllDevices(CFilterSetting& setting, const CInstrumentSettingsMask& mask);
// At program exit: deletes the container with every device.
void DeleteHardwareObjects();
void ResetDeviceCache();
// Brings up every device of the program's container in tree order. A device that fails stays
// uninitialised, its error stays in the message list, and the next device is brought up all the same.
void InitializeAllDevices();
// The names of the devices that are not initialised, one a line. True when there is one, and when the
// container holds no device at all (the text then stays empty).
bool GetFailedDeviceNames(CString& names);
// The container holds a device and every one of them is initialised.
bool AreAllHardwareDevicesInitialized();
