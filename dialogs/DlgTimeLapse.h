#pragma once
// The time-lapse dialog: six lapses, each a time-lapse job of the job list with its stored instrument
// setting, pause and unit, the lapse it continues with, its input and output triggers and its bleach
// flags. It defines, recalls, starts and stops the lapses, arms the triggers, switches auto save of the
// target experiment, and saves and loads the set as a set file with its bleach points and one setting
// file per lapse, all in the set's folder (the current folder is never changed). Modeless: it tells its
// owner when it closes (35114, code 35323) and only hides.

#include "commands/cmd/GuiActionSupport.h"
#include "foundation/LSubscriber.h"
#include "workspace/core/BaseDialog.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

class CModelExperiment;
class CModelHardware;
class CModelJobs;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

class CDlgTimeLapse : public CBaseDialog, public CLSubscriber, public CGUIActionSupport {
public:
    static constexpr UINT kId = 888;
    static constexpr int kLapses = 6;
    static constexpr UINT kNotifyId = 35114, kClosedCode = 35323;
    static constexpr UINT kItemLoadSet = 1721, kItemSaveSet = 1720, kItemStop = 1735, kItemReset = 1736,
                          kItemTrigger = 1690, kItemActivate = 1121, kItemAutoSave = 2058, kItemStatus = 1730;
    static constexpr std::array<UINT, kLapses> kStart{1942, 1014, 1015, 1016, 1017, 1018},
        kRecall{1675, 1677, 1679, 1681, 1683, 1685}, kDefine{1892, 1893, 1894, 1895, 1896, 1897},
        kBleach{1717, 1211, 1212, 1213, 1214, 1215}, kBleachDialog{1718, 1288, 1289, 1290, 1291, 1292},
        kPause{1301, 1312, 1313, 1315, 1316, 1317}, kUnit{1702, 1709, 1710, 1711, 1712, 1713},
        kContinue{1692, 1693, 1694, 1695, 1696, 1697}, kOutput{1716, 1383, 1384, 1385, 1386, 1387},
        kInput{1729, 1728, 1727, 1726, 1725, 1724};
    static constexpr const wchar_t* kLoadFailedText = L"Can't load TimeLapse file %s.";

    // The free bytes of the file system that holds the folder; false when they cannot be read.
    using FreeSpaceQuery = std::function<bool(const std::wstring& folder, uint64_t& bytes)>;
    static void SetFreeSpaceQuery(FreeSpaceQuery query);
    // The storing rate the lapses estimate with, from the timed hand-over of the 22,020,096-byte test
    // image: three quarters of the timed rate, at least 1024, and above 26,214,400 a further 0.85.
    static double DataRateFromTiming(double elapsedSeconds);
    static constexpr double kTestImageBytes = 22020096.0;

    explicit CDlgTimeLapse(QWidget* parent = nullptr);
    ~CDlgTimeLapse() override;

    void OnMessage(CLSubscriptive* message) override;

    LONG GetJobId(int lapse) const { return m_jobIds[size_t(lapse)]; }
    double GetDataRate() const { return m_dataRate; }
    bool IsAutoSaveOn() const { return !m_autoSaveOff; }
    // The set file's lapses into the dialog's jobs; false, with the message and nothing changed, for a
    // file that cannot be read or is no set file.
    bool LoadSetFile(const std::wstring& path);
    void SaveSetFile(const std::wstring& path, const std::wstring& bleachPointsFile,
                     const std::wstring& prefix);
    // Cancel, Escape and the close button: the controls go to the jobs, the owner is told, the dialog
    // hides.
    void reject() override;

protected:
    bool OnInitDialog() override;
    void paintEvent(QPaintEvent* event) override;

private:
    void BuildItems();
    template <class Item> Item* ItemAt(UINT id) const;
    QComboBox* Combo(UINT id) const;
    CModelJobs* Jobs() const;
    CModelHardware* Hardware() const;

    void EnableBleachControls();
    void ShowTriggerArea(bool show);
    void MeasureDataRate();
    // Controls to jobs (true: validating the pauses first; false when one is refused) or back.
    bool SyncWithJobs(bool toJobs);
    void RefillInputTriggers();
    void UpdateTriggerUsage();
    bool SetTriggersActive(bool active, bool quiet);
    void RefreshButtons();
    // The pause field from its edit; false, with the standard message and the pause in force shown
    // again, when it is not 0 to 1000.
    bool ReadPause(int lapse);
    void ApplyPause(int lapse);
    void ReloadPause(int lapse);
    static void SelectByData(QComboBox& combo, LONG value);
    static LONG SelectedData(const QComboBox& combo);
    int LapseOfJob(LONG jobId) const;

    void OnStart(int lapse);
    void OnDefine(int lapse);
    void OnRecall(int lapse);
    void OnContinueChosen(int lapse);
    void OnInputChosen();
    void OnActivate();
    void OnStop();
    // The status text; the lapse it names, or -1 for a text that names none, so that the next run's
    // first lapse is shown again.
    void ShowStatus(const QString& text, int lapse = -1);
    void OnReset();
    void OnAutoSave();
    void OnLoadSet();
    void OnSaveSet();

    // The active experiment, made when there is none.
    CModelExperiment* TakeExperiment();
    void EnsureExperiment();
    void GiveLapsesAutoSave(const CString& name);
    void EnableAutoSave();
    void DisableAutoSave();
    // The required and free space for the remembered experiment; false when nothing is to be tested.
    bool MeasureSpace(double& required, uint64_t& available) const;
    bool CheckDiskSpaceForAutoSave();
    bool CheckDiskSpaceForRun();
    void HandleMessage(CLSubscriptive* message);
    void NotifyClosed();
    // Runs a button's handling; an error is shown and ends it.
    static bool Guard(const std::function<void()>& handler);

    bool m_initialised = false;
    std::array<LONG, kLapses> m_jobIds{};
    std::array<LONG, kLapses> m_loadedContinue{};
    std::array<double, kLapses> m_pause{};
    // The lapse that Status names, -1 while it names none.
    int m_lastShownLapse = -1;
    bool m_autoSaveOff = true;
    bool m_lastDiskCheck = true;
    bool m_triggersActive = false;
    bool m_triggerAreaShown = false;
    std::wstring m_pendingMessage;
    CString m_autoSaveFile;
    CModelExperiment* m_experiment = nullptr;
    double m_dataRate = 0.0;
};
