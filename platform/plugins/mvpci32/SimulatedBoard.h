#pragma once
// The simulated frame-grabber board behind a device record: its identity and frame memory from the
// "Board" section of the INI file it is opened with, a control block, an acquisition state, and a log of
// every entry-point call. Its frame memory holds at least the 4,194,304 bytes of the boards; the
// acquisition writes frames into it and answers the busy and current-line queries.
//
// [Board] keys: BoardId (64), ControlBlock (0), Serial, Revision, Pitch (4096 bytes), Lines (1024),
// OpenStatus and OpenMessage (the status the open reports), CameraFile (run through the interpreter at
// the open; a relative path is taken from the INI file's folder), MemoryBase (the frame memory's bus
// address), and the grabber settings: FieldStart0/1, LineLength0/1 (the pitch), FieldWidth0/1 (768),
// FieldHeight0/1 (288), BytesPerPixel (1).

#include "platform/plugins/BoardLibraryInterface.h"
#include "platform/plugins/mvpci32/SimulatedAcquisition.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

class SimulatedBoard {
public:
    explicit SimulatedBoard(const std::filesystem::path& iniFile);
    SimulatedBoard(const SimulatedBoard&) = delete;
    SimulatedBoard& operator=(const SimulatedBoard&) = delete;

    MvDevice& Device() { return m_device; }
    const std::string& IniFile() const { return m_iniFile; }
    // The camera file the INI names, empty when none.
    const std::filesystem::path& CameraFile() const { return m_cameraFile; }
    // Fills the record's entry points: what the board's initialisation does.
    void InstallEntryPoints();

    const std::string& Log() const { return m_log; }
    void ClearLog() { m_log.clear(); }
    void SetEntryStatus(const std::string& entry, uint16_t status);
    // From now on the query of that selector answers the value.
    void SetQueryResult(int32_t selector, int32_t value) { m_queryResults[selector] = value; }
    MvGrabberSettings& GrabberSettings() { return m_settings; }
    SimulatedAcquisition& Acquisition() { return *m_acquisition; }

    // The board behind the device record, null for any other record.
    static SimulatedBoard* Of(MvDevice* device);
    static SimulatedBoard*& Current();

private:
    // Logs the call and sets the status that the test gave the entry point.
    void Record(const std::string& entry, const std::string& arguments = {});

    static int32_t GetInfo(MvDevice* device, MvDeviceInfo* info);
    static int32_t GetMemory(MvDevice* device, MvMemoryDescriptor* memory);
    static int32_t Query(MvDevice* device, int32_t selector, int32_t argument1, int32_t argument2);
    static void WriteRegister(MvDevice* device, int32_t bank, int32_t reg, uint32_t value);
    static void StartAcquisition(MvDevice* device);
    static void StopAcquisition(MvDevice* device);
    static void SetVideoMode(MvDevice* device, uint32_t mode);
    static uint32_t ReadControl(MvDevice* device);
    static void WriteControl(MvDevice* device, uint32_t control);
    static void SetWindow(MvDevice* device, int32_t counter, uint32_t start, uint32_t count, uint32_t step,
                          uint32_t mask);
    static void Commit(MvDevice* device);
    static void SetChrominance(MvDevice* device, uint32_t filter);
    static void SetGain(MvDevice* device, int32_t channel, uint32_t gain);
    static void SetOffset(MvDevice* device, int32_t channel, uint32_t value);
    static void SetClockSource(MvDevice* device, uint32_t source);
    static void SetClockFrequency(MvDevice* device, double megahertz);
    static void SetHorizontalFrequency(MvDevice* device, uint32_t hertz);
    static int32_t InitGrabber(MvDevice* device, const char* configuration, int32_t argument1,
                               int32_t argument2, MvGrabberInit init);
    static int32_t ReadGrabberSettings(MvDevice* device, MvGrabberSettings* settings);
    static int32_t WriteGrabberSettings(MvDevice* device, const MvGrabberSettings* settings);
    static void SetTimingWindow(MvDevice* device, int32_t axis, uint32_t start, uint32_t end, uint32_t step,
                                uint32_t kind, int32_t enable);
    static uint32_t ReadDigitalIO(MvDevice* device);
    static int32_t WriteDigitalIO(MvDevice* device, uint32_t word);
    static int32_t SetDigitalDirection(MvDevice* device, uint32_t direction);

    MvDevice m_device{};
    char m_message[kMvMessageBytes] = {};
    std::string m_iniFile;
    std::filesystem::path m_cameraFile;
    MvDeviceInfo m_info{};
    std::vector<uint8_t> m_memory;
    uint32_t m_pitch;
    uint32_t m_control;
    bool m_acquiring = false;
    MvGrabberSettings m_settings{};
    uint32_t m_digitalIO = 0;
    std::map<int32_t, int32_t> m_queryResults;
    std::string m_log;
    std::map<std::string, uint16_t> m_entryStatus;
    // Ends before the memory it writes goes.
    std::unique_ptr<SimulatedAcquisition> m_acquisition;
};
