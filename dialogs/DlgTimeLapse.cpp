/*
 * Shows a column of controls per lapse and keeps it in step with the time-lapse jobs that do the
 * work. A lapse's index leads through m_jobIds to its job number, and SyncWithJobs carries the
 * settings in either direction. OnInitDialog creates the jobs and fills the combo boxes, so
 * messages are ignored until it has run. Button handlers run inside Guard, which turns a thrown
 * error into a message box. Progress comes back as subscribed messages through HandleMessage,
 * which also completes the auto-save disk check begun when a job was prepared.
 */
#include "dialogs/DlgTimeLapse.h"

#include "automation/ModelApplication.h"
#include "automation/core/UserEnvironment.h"
#include "automation/documents/ModelExperiment.h"
#include "automation/hardware/ModelHardware.h"
#include "commands/cmd/BleachAndLapseCommands.h"
#include "commands/cmd/FileCommands.h"
#include "commands/cmd/ScanCommands.h"
#include "commands/core/CommandDispatcher.h"
#include "commands/core/CommandLogic.h"
#include "commands/core/MainWindow.h"
#include "commands/core/ProgressView.h"
#include "foundation/LErrorPtr.h"
#include "foundation/StopWatch.h"
#include "foundation/gui/ControlId.h"
#include "foundation/gui/WindowMessage.h"
#include "jobs/Bleacher.h"
#include "jobs/JobMessages.h"
#include "jobs/MirellJobTimeLapseScan.h"
#include "jobs/ModelJobs.h"
#include "jobs/ModelScanner.h"
#include "jobs/TimeLapseSettingsFile.h"
#include "platform/DialogHook.h"
#include "platform/classlib/Format.h"
#include "platform/dc/DC.h"
#include "platform/texts/UnbrokenText.h"
#include "store/base/VeskException.h"
#include "store/client/VeskImageDescription.h"
#include "store/client/VeskMemoryAccess.h"
#include "store/client/VeskObject_Image.h"
#include "workspace/core/MessageBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sys/statvfs.h>

namespace {

namespace fs = std::filesystem;

constexpr const wchar_t* kFilter = L"XML-File (*.xml) | *.xml||";
constexpr UINT kHighlighted = 0x800;
constexpr double kMaxPause = 1000.0;
constexpr double kMegabyte = 1048576.0;
// Trigger watching's period, as the job list switches it.
constexpr LONG kTriggerPeriod = 100;

bool StatFreeSpace(const std::wstring& folder, uint64_t& bytes) {
    struct statvfs info {};
    if (statvfs(fs::path(folder).string().c_str(), &info) != 0)
        return false;
    // Counts the blocks open to ordinary users, not those reserved for the system. Both factors
    // are widened first, so 2,000,000 blocks of 4096 bytes give 8,192,000,000 without overflow.
    bytes = uint64_t(info.f_bavail) * uint64_t(info.f_frsize);
    return true;
}

// Holds the one query shared by all dialogs. It is a local static, so it exists before its first
// use, and SetFreeSpaceQuery replaces it.
CDlgTimeLapse::FreeSpaceQuery& FreeSpace() {
    static CDlgTimeLapse::FreeSpaceQuery query = StatFreeSpace;
    return query;
}

void ShowText(const std::wstring& text) {
    ShowMessageBox(text, nullptr, kHighlighted);
}

// The bytes in megabytes with their unit, as the format gives them, on one line of a message.
std::wstring Megabytes(const wchar_t* format, double bytes) {
    return platform::KeptOnOneLine(platform::Format(std::wstring_view(format), bytes / kMegabyte));
}

std::wstring Filled(const wchar_t* format, const std::wstring& path) {
    return platform::Format(std::wstring_view(format), path.c_str());
}

QString LapseName(int lapse) {
    return QStringLiteral("Lapse %1").arg(lapse + 1);
}

// The output ids 4 to 7 are shown as 1 to 4 and -1 as no output. Any other id still gets a visible
// text, "X".
std::wstring OutputText(LONG output) {
    switch (output) {
    case -1:
        return L"Output: -";
    case 4:
        return L"Output: 1";
    case 5:
        return L"Output: 2";
    case 6:
        return L"Output: 3";
    case 7:
        return L"Output: 4";
    default:
        return L"Output: X";
    }
}

std::wstring InputText(LONG input) {
    // Input ids count from 0 and the texts from 1, so id 2 reads "Input: 3". Ids outside 0 to 3
    // read as no input.
    return input >= 0 && input <= 3 ? L"Input: " + std::to_wstring(input + 1) : L"Input: -";
}

} // namespace

void CDlgTimeLapse::SetFreeSpaceQuery(FreeSpaceQuery query) {
    // An empty query puts the real file system query back.
    FreeSpace() = query ? std::move(query) : StatFreeSpace;
}

// Takes three quarters of the measured bytes per second, at least 1024, and lowers results above
// 26214400 by a further 15 percent. 20,000,000 bytes per second give 15,000,000, while 40,000,000
// give 30,000,000 and then 25,500,000. An elapsed time of 0 counts as no measurement and gives
// 1024.
double CDlgTimeLapse::DataRateFromTiming(double elapsedSeconds) {
    const double rate = elapsedSeconds > 0.0 ? std::trunc(kTestImageBytes / elapsedSeconds) : 0.0;
    double dataRate = rate * 0.75;
    if (dataRate < 1024.0)
        dataRate = 1024.0;
    if (dataRate > 26214400.0)
        dataRate *= 0.85;
    return dataRate;
}

// The items are built before the subscriptions start, so a message cannot meet a dialog without
// controls. The destructor ends the same four subscriptions.
CDlgTimeLapse::CDlgTimeLapse(QWidget* parent) : CBaseDialog(kId, parent) {
    setWindowTitle(QStringLiteral("Advanced Time-Lapse"));
    m_loadedContinue.fill(-1);
    BuildItems();
    Subscribe(typeid(TM_JobTimeLapseWorking), kSubscribeDecoupled);
    Subscribe(typeid(TM_JobsFinished), kSubscribeDecoupled);
    Subscribe(typeid(TM_TIMELAPSE_Modified), kSubscribeDecoupled);
    Subscribe(typeid(TM_JobPrepareReady), kSubscribeDecoupled);
}

CDlgTimeLapse::~CDlgTimeLapse() {
    Unsubscribe(typeid(TM_JobTimeLapseWorking));
    Unsubscribe(typeid(TM_JobsFinished));
    Unsubscribe(typeid(TM_TIMELAPSE_Modified));
    Unsubscribe(typeid(TM_JobPrepareReady));
}

// Lays out one grid column per lapse beside a column of commands for the whole set. Bleach boxes
// and output triggers have no handler of their own; their state reaches the jobs with
// SyncWithJobs(true).
void CDlgTimeLapse::BuildItems() {
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(18, 18, 18, 18);
    const auto add = [&](QWidget* item, UINT id, int row, int column, const QString& tip = {}) {
        if (id != 0)
            SetDlgCtrlID(*item, id);
        if (!tip.isEmpty())
            item->setToolTip(tip);
        grid->addWidget(item, row, column);
        return item;
    };
    const auto button = [&](UINT id, const QString& text, int row, int column, const QString& tip,
                            bool checkable = false) {
        auto* item = new QPushButton(text, this);
        item->setCheckable(checkable);
        // Return in a pause field must not press a button, which an auto-default button in a
        // dialog would allow.
        item->setAutoDefault(false);
        add(item, id, row, column, tip);
        return item;
    };
    for (int lapse = 0; lapse < kLapses; ++lapse) {
        const int column = lapse + 1;
        const QString n = QString::number(lapse + 1);
        auto* frame = new QLabel(QStringLiteral("<b>%1</b>").arg(LapseName(lapse)), this);
        add(frame, 0, 0, column);
        auto* start = button(kStart[lapse], QStringLiteral("Start"), 1, column, "Start lapse " + n);
        connect(start, &QPushButton::clicked, this, [this, lapse] { Guard([&] { OnStart(lapse); }); });
        auto* recall = button(kRecall[lapse], QStringLiteral("Recall"), 2, column,
                              "Apply settings from lapse " + n + " to hardware");
        connect(recall, &QPushButton::clicked, this, [this, lapse] { Guard([&] { OnRecall(lapse); }); });
        auto* define = button(kDefine[lapse], QStringLiteral("Define"), 3, column,
                              "Store current hardware-settings to use with lapse " + n, true);
        connect(define, &QPushButton::clicked, this, [this, lapse] { Guard([&] { OnDefine(lapse); }); });
        add(new QCheckBox(QStringLiteral("Bleach"), this), kBleach[lapse], 4, column,
            "Bleach before lapse " + n);
        add(new QCheckBox(QStringLiteral("Bleach-Dialog"), this), kBleachDialog[lapse], 5, column,
            "Open the pre-bleach dialog before lapse " + n);
        auto* pause = new QLineEdit(QStringLiteral("0"), this);
        pause->setAlignment(Qt::AlignRight);
        add(pause, kPause[lapse], 6, column,
            "Pause from the end of lapse " + n + " to the beginning of the lapse to continue");
        connect(pause, &QLineEdit::editingFinished, this, [this, lapse] {
            // When the focus moves to the unit box of the same lapse, the number waits until a
            // unit is chosen, so the two are applied together. A number still waiting is read by
            // the next SyncWithJobs(true).
            if (!Combo(kUnit[size_t(lapse)])->hasFocus())
                Guard([&] { ApplyPause(lapse); });
        });
        auto* unit = static_cast<QComboBox*>(add(new QComboBox(this), kUnit[lapse], 7, column,
                                                 QStringLiteral("Unit of lapse pause (ms/s/min/h)")));
        // The combo boxes are connected to activated, which reports choices of the user.
        // Selections made by the code while it loads settings therefore do not write back to the
        // jobs.
        connect(unit, &QComboBox::activated, this, [this, lapse] { Guard([&] { ApplyPause(lapse); }); });
        auto* next =
            static_cast<QComboBox*>(add(new QComboBox(this), kContinue[lapse], 8, column,
                                        QStringLiteral("Lapse to continue the execution or end experiment")));
        connect(next, &QComboBox::activated, this,
                [this, lapse] { Guard([&] { OnContinueChosen(lapse); }); });
        add(new QComboBox(this), kOutput[lapse], 10, column,
            "Output trigger, will be fired when lapse " + n + " starts");
        auto* input = static_cast<QComboBox*>(
            add(new QComboBox(this), kInput[lapse], 11, column,
                "Input trigger for lapse " + n + ", when this trigger is fired this lapse will be started"));
        connect(input, &QComboBox::activated, this, [this] { Guard([&] { OnInputChosen(); }); });
    }
    add(new QLabel(QStringLiteral("Continue :"), this), 0, 8, 0);
    add(new QLabel(QStringLiteral("Trigger:"), this), 0, 10, 0);
    connect(button(kItemLoadSet, QStringLiteral("Load Set"), 1, 0, QStringLiteral("Load a time-lapse set")),
            &QPushButton::clicked, this, [this] { Guard([&] { OnLoadSet(); }); });
    connect(button(kItemSaveSet, QStringLiteral("Save Set"), 2, 0, QStringLiteral("Save the time-lapse set")),
            &QPushButton::clicked, this, [this] { Guard([&] { OnSaveSet(); }); });
    connect(
        button(kItemStop, QStringLiteral("STOP"), 3, 0, QStringLiteral("Stop the execution of time-lapse")),
        &QPushButton::clicked, this, [this] { Guard([&] { OnStop(); }); });
    connect(button(kItemReset, QStringLiteral("Reset"), 4, 0,
                   QStringLiteral("Reset all time-lapse settings to zero")),
            &QPushButton::clicked, this, [this] { Guard([&] { OnReset(); }); });
    connect(button(kItemAutoSave, QStringLiteral("Auto Save"), 5, 0, QStringLiteral("Prepare Auto Save..."),
                   true),
            &QPushButton::clicked, this, [this] { Guard([&] { OnAutoSave(); }); });
    connect(button(kItemTrigger, QStringLiteral("Trigger"), 9, 0,
                   QStringLiteral("View the trigger-configuration for the lapses")),
            &QPushButton::clicked, this, [this] { Guard([&] { ShowTriggerArea(!m_triggerAreaShown); }); });
    connect(button(kItemActivate, QStringLiteral("Activate"), 12, 0,
                   QStringLiteral(
                       "When pressed, any input trigger will start the corresponding lapse immediately"),
                   true),
            &QPushButton::clicked, this, [this] { Guard([&] { OnActivate(); }); });
    add(new QLabel(QStringLiteral("Status :"), this), 0, 13, 0);
    auto* status = new QLabel(QStringLiteral("Ready"), this);
    add(status, kItemStatus, 13, 1, QStringLiteral("Progress indicator, which lapse is running"));
}

// Gives null when the control has another type than the one asked for, so id and type have to
// agree at each call.
template <class Item> Item* CDlgTimeLapse::ItemAt(UINT id) const {
    return qobject_cast<Item*>(GetDlgItem(*this, id));
}

QComboBox* CDlgTimeLapse::Combo(UINT id) const {
    return ItemAt<QComboBox>(id);
}

CModelJobs* CDlgTimeLapse::Jobs() const {
    return CModelApplication::GetInstance()->GetJobs();
}

CModelHardware* CDlgTimeLapse::Hardware() const {
    return CModelApplication::GetInstance()->GetHardware();
}

// Runs the handler and shows the text of a CLErrorPtr thrown in it. The result tells the caller
// whether the handler got to its end; exceptions of other types pass through.
bool CDlgTimeLapse::Guard(const std::function<void()>& handler) {
    try {
        handler();
        return true;
    } catch (const CLErrorPtr& error) {
        ShowText(error.GetMessage() ? std::wstring(error.GetMessage()->GetText().Str()) : std::wstring());
        return false;
    }
}

bool CDlgTimeLapse::OnInitDialog() {
    CBaseDialog::OnInitDialog();
    // Runs once per dialog object. A second run would create the jobs again and add the combo
    // entries twice.
    if (m_initialised)
        return true;
    m_initialised = true;
    EnableBleachControls();
    ShowTriggerArea(false);
    CModelJobs* jobs = Jobs();
    CModelHardware* hardware = Hardware();
    for (int lapse = 0; lapse < kLapses; ++lapse) {
        // "Finished" goes in first, so index 0 of a continue box means -1, as SelectByData
        // expects.
        Combo(kContinue[lapse])->addItem(QStringLiteral("Finished"), qlonglong(-1));
        m_loadedContinue[size_t(lapse)] = -1;
    }
    RefillInputTriggers();
    std::vector<LONG> outputs;
    if (hardware)
        hardware->GetTriggerOutputs(outputs);
    for (int lapse = 0; lapse < kLapses; ++lapse) {
        QComboBox* output = Combo(kOutput[lapse]);
        for (LONG id : outputs)
            output->addItem(QString::fromStdWString(OutputText(id)), qlonglong(id));
        QComboBox* unit = Combo(kUnit[lapse]);
        for (const auto& [text, value] : {std::pair{"ms", 0}, {"s", 1}, {"min", 2}, {"h", 3}})
            unit->addItem(QString::fromLatin1(text), qlonglong(value));
        const LONG id =
            jobs ? jobs->CreateJob(L"JOB_TIMELAPSE", CString(LapseName(lapse).toStdWString().c_str())) : -1;
        // The new job becomes a continue target in every lapse's box, so after the loop each box
        // lists "Finished" and then the lapses in order.
        m_jobIds[size_t(lapse)] = id;
        for (int other = 0; other < kLapses; ++other)
            Combo(kContinue[other])->addItem(LapseName(lapse), qlonglong(id));
        // By now the boxes of this lapse have entries. Later rounds append further continue
        // targets and leave the selection at index 0.
        for (UINT combo : {kOutput[lapse], kContinue[lapse], kUnit[lapse], kInput[lapse]})
            Combo(combo)->setCurrentIndex(0);
        GetDlgItem(*this, kRecall[lapse])->setEnabled(false);
    }
    GetDlgItem(*this, kItemStop)->setEnabled(false);
    RefreshButtons();
    // The measured rate is handed to the jobs once, at the end of the setup.
    MeasureDataRate();
    if (jobs)
        jobs->SetThroughput(m_dataRate);
    return true;
}

void CDlgTimeLapse::EnableBleachControls() {
    const bool available = CBleacher::CanBleach();
    for (int lapse = 0; lapse < kLapses; ++lapse) {
        GetDlgItem(*this, kBleach[lapse])->setEnabled(available);
        GetDlgItem(*this, kBleachDialog[lapse])->setEnabled(available);
    }
}

void CDlgTimeLapse::ShowTriggerArea(bool show) {
    m_triggerAreaShown = show;
    for (int lapse = 0; lapse < kLapses; ++lapse)
        for (UINT id : {kOutput[lapse], kInput[lapse]})
            GetDlgItem(*this, id)->setVisible(show);
    GetDlgItem(*this, kItemActivate)->setVisible(show);
    adjustSize();
    update();
}

// Estimates the storage speed with a temporary image of one 8-bit channel and one dimension of
// kTestImageBytes elements. The image is deleted and released again, also after a CVeskException,
// which sets the rate to 0.
void CDlgTimeLapse::MeasureDataRate() {
    using namespace KetraVessamo;
    if (GetMainWnd())
        ShowProgressView(kProgressLoading);
    CVeskImageDescription description;
    CVeskChannelDescription channel;
    channel.DataType = 0;
    channel.Resolution = 8;
    channel.Min = 0.0;
    channel.Max = 255.0;
    description.AddChannelDescription(channel, false);
    CVeskDimensionDescription dimension;
    dimension.NumberOfElements = ULONG(kTestImageBytes);
    dimension.Increment = CVeskMemoryIncrement(1);
    description.AddDimDescription(dimension, false);
    CVeskObject_Image* image = nullptr;
    try {
        image = CVeskObject_Image::CreateNewImage(CVeskString(u"Dummy"), CVeskString(), description,
                                                  ULONG(kTestImageBytes), 0);
        CVeskMemoryAccess* access = image ? image->GetMemory(VeskFlushSync) : nullptr;
        if (access) {
            BYTE* bytes = access->GetMemoryPtr();
            for (ULONG index = 0; index < access->GetSize(); ++index)
                bytes[index] = BYTE(index % 256);
            // The clock starts after the memory has been filled, so the time covers the Release
            // and not the loop above.
            const CStopWatch watch;
            access->Release();
            m_dataRate = DataRateFromTiming(watch.GetElapsedSeconds());
        }
    } catch (const CVeskException&) {
        m_dataRate = 0.0;
    }
    if (image) {
        // Delete comes before Release, since the pointer must not be used once the reference is
        // given up.
        image->Delete();
        image->Release();
    }
    if (GetMainWnd())
        EndProgressView();
}

void CDlgTimeLapse::SelectByData(QComboBox& combo, LONG value) {
    // The value -1 stands for the first entry. For other values an entry that is not in the list
    // leaves the selection unchanged.
    if (value == -1)
        combo.setCurrentIndex(0);
    const int index = combo.findData(qlonglong(value));
    if (index >= 0)
        combo.setCurrentIndex(index);
}

LONG CDlgTimeLapse::SelectedData(const QComboBox& combo) {
    // An empty selection gives -1, the same value as "Finished" or no trigger, so callers need no
    // separate case.
    return combo.currentIndex() < 0 ? -1 : LONG(combo.currentData().toLongLong());
}

// Turns a job number back into the column index, or -1 for a job that is not one of these lapses.
int CDlgTimeLapse::LapseOfJob(LONG jobId) const {
    const auto found = std::find(m_jobIds.begin(), m_jobIds.end(), jobId);
    return found == m_jobIds.end() ? -1 : int(found - m_jobIds.begin());
}

// Takes the pause field of a lapse into m_pause. 0 and 1000 are accepted, while 1000.5, a negative
// number or text is refused with a message. m_pause changes on success, and a refusal gives the
// field the focus.
bool CDlgTimeLapse::ReadPause(int lapse) {
    bool ok = false;
    const double value = ItemAt<QLineEdit>(kPause[size_t(lapse)])->text().toDouble(&ok);
    if (!ok || value < 0.0 || value > kMaxPause) {
        platform::ShowMessageBox(L"Please enter a number between 0 and 1000.", platform::ApplicationName(),
                                 MB_OK | MB_ICONEXCLAMATION);
        // The field and its unit show the pause in force again, so that nothing refused stays on view.
        ReloadPause(lapse);
        GetDlgItem(*this, kPause[size_t(lapse)])->setFocus();
        return false;
    }
    m_pause[size_t(lapse)] = value;
    return true;
}

// Copies the settings of all lapses from the controls to the jobs or back. The result is false
// without jobs, or when a pause was refused on the way to them; OnStart then does not start.
bool CDlgTimeLapse::SyncWithJobs(bool toJobs) {
    CModelJobs* jobs = Jobs();
    if (!jobs)
        return false;
    if (toJobs) {
        bool valid = true;
        // Stops at the first refused pause, so one message box appears and not one per bad field.
        // The lapses behind it keep the pause they had in m_pause.
        for (int lapse = 0; lapse < kLapses && valid; ++lapse)
            valid = ReadPause(lapse);
        UpdateTriggerUsage();
        for (int lapse = 0; lapse < kLapses; ++lapse) {
            const LONG job = m_jobIds[size_t(lapse)];
            jobs->SetInputTrigger(job, SelectedData(*Combo(kInput[lapse])));
            jobs->SetOutputTrigger(job, SelectedData(*Combo(kOutput[lapse])));
            jobs->SetPreBleachDialog(job, ItemAt<QCheckBox>(kBleachDialog[lapse])->isChecked());
            jobs->SetBleach(job, ItemAt<QCheckBox>(kBleach[lapse])->isChecked());
            // If the job refuses the pause, field and unit go back to what the job holds.
            if (!jobs->SetPause(job, m_pause[size_t(lapse)], ETUnit(SelectedData(*Combo(kUnit[lapse])))))
                ReloadPause(lapse);
            jobs->SetContinue(job, SelectedData(*Combo(kContinue[lapse])));
        }
        // The settings have been written even when a pause was refused; the job then got the last
        // accepted pause.
        return valid;
    }
    for (int lapse = 0; lapse < kLapses; ++lapse) {
        const LONG job = m_jobIds[size_t(lapse)];
        SelectByData(*Combo(kInput[lapse]), jobs->GetInputTrigger(job));
        SelectByData(*Combo(kOutput[lapse]), jobs->GetOutputTrigger(job));
        double pause = 0.0;
        ETUnit unit = eMillisecond;
        jobs->GetPause(job, pause, unit);
        // The unit box stores the ETUnit value as its data, so the unit can be looked up as it is.
        SelectByData(*Combo(kUnit[lapse]), unit);
        SelectByData(*Combo(kContinue[lapse]), jobs->GetContinue(job));
        ItemAt<QCheckBox>(kBleach[lapse])->setChecked(jobs->GetBleach(job));
        ItemAt<QCheckBox>(kBleachDialog[lapse])->setChecked(jobs->GetPreBleachDialog(job));
        m_pause[size_t(lapse)] = pause;
        ItemAt<QLineEdit>(kPause[lapse])->setText(QString::number(pause));
    }
    UpdateTriggerUsage();
    if (CModelHardware* hardware = Hardware())
        SetTriggersActive(hardware->AreTriggersActive(), true);
    return true;
}

// Offers each lapse the inputs that no other lapse has chosen. If lapse 1 holds input id 0, the
// other boxes list "Input: -" and ids 1 to 3, while lapse 1 keeps its own entry.
void CDlgTimeLapse::RefillInputTriggers() {
    CModelHardware* hardware = Hardware();
    std::vector<LONG> inputs;
    LONG count = 0;
    if (hardware) {
        count = std::min<LONG>(hardware->GetTriggerInputCount(), 5);
        hardware->GetTriggerInputs(inputs);
    }
    // The list is cut to the reported count, at most five entries; it is not lengthened when the
    // hardware gives fewer.
    inputs.resize(std::min(inputs.size(), size_t(count)));
    std::vector<LONG> taken;
    // The choices are collected before the first box is cleared, as clearing loses the selection
    // that the other boxes are filtered by.
    for (int lapse = 0; lapse < kLapses; ++lapse) {
        const QComboBox* combo = Combo(kInput[lapse]);
        if (combo->currentIndex() >= 0 && SelectedData(*combo) != -1)
            taken.push_back(SelectedData(*combo));
    }
    for (int lapse = 0; lapse < kLapses; ++lapse) {
        QComboBox* combo = Combo(kInput[lapse]);
        const LONG own = combo->currentIndex() >= 0 ? SelectedData(*combo) : -1;
        const QString text = combo->count() == 0 ? QStringLiteral("Input: -") : combo->currentText();
        combo->clear();
        for (LONG input : inputs)
            if (input == -1 || input == own || std::find(taken.begin(), taken.end(), input) == taken.end())
                combo->addItem(QString::fromStdWString(InputText(input)), qlonglong(input));
        // Positions shift when entries drop out, so the old choice is found by its text. If it is
        // gone the first entry is selected.
        combo->setCurrentIndex(std::max(combo->findText(text), 0));
    }
}

// Tells the hardware for inputs 0 to 3 whether some lapse starts on them. A lapse without input
// holds -1 and matches none.
void CDlgTimeLapse::UpdateTriggerUsage() {
    CModelHardware* hardware = Hardware();
    if (!hardware)
        return;
    for (LONG input = 0; input < 4; ++input) {
        bool used = false;
        for (int lapse = 0; lapse < kLapses; ++lapse)
            used = used || (Combo(kInput[lapse])->currentIndex() >= 0 &&
                            SelectedData(*Combo(kInput[lapse])) == input);
        hardware->SetTriggerInputUsed(input, used);
    }
}

// Sets button and flag together and returns the previous state. The caption names what the next
// click does, so active triggers show "Deactivate". With quiet set the hardware is left alone.
bool CDlgTimeLapse::SetTriggersActive(bool active, bool quiet) {
    auto* button = ItemAt<QPushButton>(kItemActivate);
    button->setText(active ? QStringLiteral("Deactivate") : QStringLiteral("Activate"));
    button->setChecked(active);
    const bool previous = m_triggersActive;
    m_triggersActive = active;
    if (!quiet)
        if (CModelHardware* hardware = Hardware())
            hardware->SetTriggersActive(active, kTriggerPeriod);
    return previous;
}

void CDlgTimeLapse::RefreshButtons() {
    CModelJobs* jobs = Jobs();
    const bool running = RunningTimeLapse() != nullptr;
    for (int lapse = 0; lapse < kLapses; ++lapse) {
        const bool defined = jobs && jobs->IsDefined(m_jobIds[size_t(lapse)]);
        auto* define = ItemAt<QPushButton>(kDefine[lapse]);
        // A click has already toggled the checkable button, so its mark is compared with the job's
        // real state and put right.
        if (define->isChecked() != defined) {
            define->setText(QStringLiteral("Define"));
            define->setChecked(defined);
        }
        // A lapse is not defined anew while a time-lapse runs, as it is not recalled or started.
        define->setEnabled(!running);
        GetDlgItem(*this, kRecall[lapse])->setEnabled(defined && !running);
        GetDlgItem(*this, kStart[lapse])->setEnabled(defined && !running);
    }
    for (UINT id : {kItemLoadSet, kItemSaveSet, kItemReset})
        GetDlgItem(*this, id)->setEnabled(!running);
    GetDlgItem(*this, kItemStop)->setEnabled(running);
}

// Sends number and unit to the job together. If the job refuses them, the pause it holds is shown
// again.
void CDlgTimeLapse::ApplyPause(int lapse) {
    CModelJobs* jobs = Jobs();
    if (!jobs || !ReadPause(lapse))
        return;
    if (!jobs->SetPause(m_jobIds[size_t(lapse)], m_pause[size_t(lapse)],
                        ETUnit(SelectedData(*Combo(kUnit[lapse])))))
        ReloadPause(lapse);
}

void CDlgTimeLapse::ReloadPause(int lapse) {
    CModelJobs* jobs = Jobs();
    // A negative lapse is allowed, since callers pass on the result of LapseOfJob, which is -1 for
    // a foreign job.
    if (!jobs || lapse < 0)
        return;
    double pause = 0.0;
    ETUnit unit = eMillisecond;
    jobs->GetPause(m_jobIds[size_t(lapse)], pause, unit);
    m_pause[size_t(lapse)] = pause;
    SelectByData(*Combo(kUnit[lapse]), unit);
    ItemAt<QLineEdit>(kPause[lapse])->setText(QString::number(pause));
}

void CDlgTimeLapse::OnStart(int lapse) {
    // The settings go to the jobs first, and a refused pause ends the start before an experiment
    // is looked for.
    if (!SyncWithJobs(true))
        return;
    Guard([&] {
        // The check comes before EnsureExperiment, so a start that is not allowed does not create
        // a new document.
        if (!MayStartTimeLapse())
            return;
        EnsureExperiment();
        const LONG job = m_jobIds[size_t(lapse)];
        // The first lapse is started by a command through the command logic, the others directly
        // by their job number.
        if (lapse == 0) {
            if (CCommandLogic* logic = GetCommandLogic())
                logic->ExecuteAndRelease(new CCmdStartLapse(job));
        } else if (CModelJobs* jobs = Jobs()) {
            jobs->StartJobByNumber(job);
        }
    });
}

void CDlgTimeLapse::OnDefine(int lapse) {
    CModelJobs* jobs = Jobs();
    if (!jobs)
        return;
    const bool done = Guard([&] {
        const LONG job = m_jobIds[size_t(lapse)];
        jobs->ToggleDefinition(job);
        ReloadPause(lapse);
        // Besides this lapse's pause, that of the lapse GetContinuedFrom names is read from the
        // jobs again. If there is none, ReloadPause does nothing.
        ReloadPause(LapseOfJob(jobs->GetContinuedFrom(job)));
    });
    if (done)
        RefreshButtons();
}

void CDlgTimeLapse::OnRecall(int lapse) {
    if (CModelJobs* jobs = Jobs())
        Guard([&] { jobs->ApplyJob(m_jobIds[size_t(lapse)]); });
}

void CDlgTimeLapse::OnContinueChosen(int lapse) {
    CModelJobs* jobs = Jobs();
    if (!jobs)
        return;
    const LONG target = SelectedData(*Combo(kContinue[lapse]));
    jobs->SetContinue(m_jobIds[size_t(lapse)], target);
    // With a real target the pauses of both lapses are shown again as the jobs hold them.
    // "Finished" has no second lapse.
    if (target != -1) {
        ReloadPause(lapse);
        ReloadPause(LapseOfJob(target));
    }
}

void CDlgTimeLapse::OnInputChosen() {
    // The lists are filled again first, so the input just chosen disappears from the other lapses.
    // The triggers are then switched off, and OnActivate hands the new assignment to the jobs when
    // they are switched on again.
    RefillInputTriggers();
    SetTriggersActive(false, false);
}

void CDlgTimeLapse::OnActivate() {
    // The flag is turned over before the test below, so the settings are sent when the triggers
    // have just been switched on.
    SetTriggersActive(!m_triggersActive, false);
    if (m_triggersActive)
        SyncWithJobs(true);
}

void CDlgTimeLapse::OnStop() {
    if (CModelJobs* jobs = Jobs())
        jobs->StopCurrentJob();
    ShowStatus(QStringLiteral("Stopped"));
}

void CDlgTimeLapse::ShowStatus(const QString& text, int lapse) {
    ItemAt<QLabel>(kItemStatus)->setText(text);
    // Remembered so that repeated progress messages of the same lapse do not write the label
    // again.
    m_lastShownLapse = lapse;
}

void CDlgTimeLapse::OnReset() {
    CModelJobs* jobs = Jobs();
    if (!jobs)
        return;
    for (int lapse = 0; lapse < kLapses; ++lapse) {
        const LONG job = m_jobIds[size_t(lapse)];
        // ToggleDefinition works both ways, so it is called for defined lapses alone; calling it
        // for the others would define them.
        if (jobs->IsDefined(job))
            jobs->ToggleDefinition(job);
        jobs->SetInputTrigger(job, -1);
        jobs->SetOutputTrigger(job, -1);
        jobs->SetPreBleachDialog(job, false);
        jobs->SetBleach(job, false);
        jobs->SetPause(job, 0.0, eMillisecond);
        jobs->SetContinue(job, 0);
        m_pause[size_t(lapse)] = 0.0;
        ItemAt<QCheckBox>(kBleach[lapse])->setChecked(false);
        ItemAt<QCheckBox>(kBleachDialog[lapse])->setChecked(false);
    }
    // The controls are then read back from the jobs, so the dialog shows what the jobs took.
    SyncWithJobs(false);
    RefreshButtons();
    DisableAutoSave();
    m_autoSaveOff = true;
}

// Gives the active document if it is an experiment, otherwise runs the file-new command and looks
// again. The result can still be null, for instance without command logic.
CModelExperiment* CDlgTimeLapse::TakeExperiment() {
    auto* experiment = dynamic_cast<CModelExperiment*>(CModelApplication::GetInstance()->GetActiveDocument());
    if (!experiment) {
        if (CCommandLogic* logic = GetCommandLogic())
            logic->ExecuteAndRelease(new CCmdFileNew());
        experiment = dynamic_cast<CModelExperiment*>(CModelApplication::GetInstance()->GetActiveDocument());
    }
    return experiment;
}

// Names the experiment the jobs write to first, then gives every lapse the same file name and the
// description of the selected format.
void CDlgTimeLapse::GiveLapsesAutoSave(const CString& name) {
    CModelJobs* jobs = Jobs();
    if (!jobs)
        return;
    jobs->SetTargetExperiment(m_experiment);
    for (LONG job : m_jobIds)
        jobs->SetAutoSave(job, name, GetSelectedFormat().description);
}

// Compares the active experiment with the remembered one. Auto save is set up again just when they
// differ and auto save is on, so repeated starts in one experiment change nothing.
void CDlgTimeLapse::EnsureExperiment() {
    CModelExperiment* experiment = TakeExperiment();
    if (experiment != m_experiment) {
        m_experiment = experiment;
        if (!m_autoSaveOff)
            GiveLapsesAutoSave(m_autoSaveFile);
    }
}

void CDlgTimeLapse::EnableAutoSave() {
    CModelExperiment* experiment = TakeExperiment();
    if (!experiment)
        return;
    m_experiment = experiment;
    auto* button = ItemAt<QPushButton>(kItemAutoSave);
    button->setText(QStringLiteral("Auto Save On"));
    button->setChecked(true);
    m_autoSaveOff = false;
    // The button already shows "Auto Save On" while the name is asked for, so a cancelled question
    // has to undo it and set the flag back.
    if (!AskSaveFileName()) {
        DisableAutoSave();
        m_autoSaveOff = true;
        return;
    }
    m_autoSaveFile = GetFileName();
    GiveLapsesAutoSave(m_autoSaveFile);
    // Checked last, because the measurement needs the experiment and falls back on the file name
    // set just above.
    if (!CheckDiskSpaceForAutoSave()) {
        DisableAutoSave();
        m_autoSaveOff = true;
    }
}

// Resets the button and clears the file name of every lapse's job. It does not touch
// m_autoSaveOff; that is left to the caller, and after a failed check during a run it waits for
// TM_JobsFinished.
void CDlgTimeLapse::DisableAutoSave() {
    auto* button = ItemAt<QPushButton>(kItemAutoSave);
    button->setText(QStringLiteral("Auto Save"));
    button->setChecked(false);
    if (CModelJobs* jobs = Jobs())
        for (LONG job : m_jobIds)
            jobs->SetAutoSave(job, CString(), CString());
}

void CDlgTimeLapse::OnAutoSave() {
    if (!m_autoSaveOff) {
        DisableAutoSave();
        m_autoSaveOff = true;
    } else {
        EnableAutoSave();
    }
}

// Compares the size of the experiment's data with the free space at its place. False means that
// nothing could be measured, as with no experiment, no data or a failed query, and both callers
// then let auto save go on.
bool CDlgTimeLapse::MeasureSpace(double& required, uint64_t& available) const {
    if (!m_experiment)
        return false;
    const DWORD size = m_experiment->GetModifiedDataSize();
    if (size == 0)
        return false;
    // The experiment's file, else the auto-save file; their folder may not exist yet.
    const std::wstring file = m_experiment->GetPathName().Str();
    fs::path folder = fs::path(file.empty() ? m_autoSaveFile.Str() : file).parent_path();
    std::error_code error;
    // Climbs to the nearest folder that exists, because the query fails for a missing one: for
    // /data/new/run with only /data present it asks for /data. The comparison with the parent ends
    // the climb at the root.
    while (!folder.empty() && !fs::exists(folder, error) && folder.has_parent_path() &&
           folder != folder.parent_path())
        folder = folder.parent_path();
    if (folder.empty() || !FreeSpace()(folder.wstring(), available))
        return false;
    // Adds 14 percent to the data size: 100,000,000 bytes need 114,000,000.
    required = double(size) + std::trunc(double(size) * 0.14);
    return true;
}

bool CDlgTimeLapse::CheckDiskSpaceForAutoSave() {
    double required = 0;
    uint64_t available = 0;
    if (!MeasureSpace(required, available) || double(available) >= required)
        return true;
    ShowText(platform::Format(L"Not enough (%s) drive space free.\n\nAuto Save is disabled!\nYou may try "
                              L"another drive or clean up the disc.",
                              Megabytes(L"%.2f MB", required).c_str()));
    return false;
}

bool CDlgTimeLapse::CheckDiskSpaceForRun() {
    double required = 0;
    uint64_t available = 0;
    if (!MeasureSpace(required, available) || double(available) >= required)
        return true;
    DisableAutoSave();
    // The text is kept here and shown by HandleMessage when the jobs have finished, so no message
    // box opens in the middle of a run. Switching m_autoSaveOff is left to that moment too.
    m_pendingMessage = platform::Format(L"Not enough disc space free (%s)\n Required space more than "
                                        L"%s.\n\nAuto Save has been disabled!",
                                        Megabytes(L"%.2f MB", double(available)).c_str(),
                                        Megabytes(L"%.0f MB", required).c_str());
    return false;
}

void CDlgTimeLapse::OnSaveSet() {
    // Brings the latest state of the controls into the jobs, since SaveSetFile writes what the
    // jobs hold.
    SyncWithJobs(true);
    platform::FileDialogOptions options;
    options.open = false;
    options.filter = kFilter;
    options.defaultExtension = L"XML";
    options.title = L"Save As";
    options.overwritePrompt = true;
    options.pathMustExist = true;
    options.folder = CUserEnvironment::GetInstance().GetUserFolder().Str();
    std::wstring chosen;
    if (platform::DoFileDialog(options, chosen) != IDOK || chosen.empty())
        return;
    fs::path file(chosen);
    // The extension is added before the test for existence, so "run1" is looked for as run1.XML.
    // An existing file is written over where it is.
    if (!file.has_extension())
        file += L".XML";
    const std::wstring title = file.stem().wstring();
    const std::wstring extension = file.extension().wstring();
    // A new set gets a folder of its own, named after the file: D/run1.xml is written as D/run1/run1.xml.
    if (!fs::exists(file)) {
        const fs::path folder = file.parent_path() / title;
        std::error_code error;
        // An error here is not reported at once; if the folder is missing, saving into it is what
        // fails.
        fs::create_directories(folder, error);
        file = folder / file.filename();
    }
    // For run1.xml the bleach points go to run1_Bleacher.xml and the lapses' own files get the
    // prefix "run1_".
    SaveSetFile(file.wstring(), title + L"_Bleacher" + extension, title + L"_");
}

void CDlgTimeLapse::SaveSetFile(const std::wstring& path, const std::wstring& bleachPointsFile,
                                const std::wstring& prefix) {
    CModelJobs* jobs = Jobs();
    if (!jobs)
        return;
    const fs::path file(path);
    const CString folder(file.parent_path().wstring().c_str());
    Guard([&] {
        CTimeLapseSettingsFile settings;
        for (int lapse = 0; lapse < kLapses; ++lapse) {
            // An element is appended for each lapse even if its job cannot be written, so the
            // position in the file stays equal to the lapse index that LoadSetFile reads by.
            KetraVessamo::CXML_DOMNode element = settings.AppendLapse();
            CMirellJobTimeLapseScan* job = jobs->GetTimeLapseJob(m_jobIds[size_t(lapse)]);
            if (!job || !job->WriteSettings(element, folder, CString(prefix.c_str())))
                ShowText(Filled(L"Can't save TimeLapse file %s completely!", path));
        }
        CBleacher::GetInstance()->SaveBleachFile(
            CString((file.parent_path() / bleachPointsFile).wstring().c_str()));
        // The bleach file is entered by name without its folder, and loading looks it up beside
        // the set, so the set's folder can be moved as a whole.
        settings.WriteList(CString(bleachPointsFile.c_str()), kLapses);
        if (!settings.Save(CString(path.c_str())))
            ShowText(Filled(L"Can't save TimeLapse file %s completely!", path));
    });
}

void CDlgTimeLapse::OnLoadSet() {
    platform::FileDialogOptions options;
    options.open = true;
    options.filter = kFilter;
    options.title = L"Open";
    options.folder = CUserEnvironment::GetInstance().GetUserFolder().Str();
    std::wstring chosen;
    if (platform::DoFileDialog(options, chosen) == IDOK && !chosen.empty())
        Guard([&] { LoadSetFile(chosen); });
    SyncWithJobs(false);
    RefreshButtons();
    for (int lapse = 0; lapse < kLapses; ++lapse)
        SelectByData(*Combo(kContinue[lapse]), m_loadedContinue[size_t(lapse)]);
}

bool CDlgTimeLapse::LoadSetFile(const std::wstring& path) {
    CModelJobs* jobs = Jobs();
    CTimeLapseSettingsFile settings;
    // A file that is not a set changes nothing.
    if (!jobs || !settings.Load(CString(path.c_str()))) {
        ShowText(Filled(kLoadFailedText, path));
        return false;
    }
    const CString folder(fs::path(path).parent_path().wstring().c_str());
    CString bleachFile;
    if (settings.GetBleachPointsFile(folder, bleachFile)) {
        // The bleach points are loaded with the scanner's current format, or with 0 by 0 when
        // there is no scanner.
        LONG x = 0, y = 0;
        if (CModelScanner* scanner = CModelApplication::GetInstance()->GetScanner())
            scanner->GetScanFormat(x, y);
        CBleacher::GetInstance()->LoadBleachFile(bleachFile, x, y);
    }
    jobs->DeleteTimeLapseJobs();
    // The lapses of the file, at most six; the others come back empty.
    const int32_t entries = std::clamp<int32_t>(settings.GetEntries(), 0, kLapses);
    bool missing = false;
    for (int lapse = 0; lapse < kLapses; ++lapse) {
        const LONG kept = m_jobIds[size_t(lapse)];
        const LONG created =
            jobs->CreateJob(L"JOB_TIMELAPSE", CString(LapseName(lapse).toStdWString().c_str()));
        CMirellJobTimeLapseScan* job = jobs->GetTimeLapseJob(created);
        if (!job)
            continue;
        // The new job takes over the number of the old one. m_jobIds and the continue boxes, which
        // store these numbers, therefore stay valid after the old jobs are deleted.
        job->SetNumber(kept);
        m_loadedContinue[size_t(lapse)] = -1;
        // Past the file's entries, or after a missing element, the job has been created but keeps
        // its initial settings. Hence the test stands behind the creation.
        if (lapse >= entries || missing)
            continue;
        const KetraVessamo::CXML_DOMNode element = settings.GetLapse(lapse);
        if (!element.HasValidNode()) {
            ShowText(Filled(kLoadFailedText, path));
            missing = true;
            continue;
        }
        LONG next = -1;
        if (!job->ReadSettings(element, folder, next, kept))
            ShowText(Filled(L"Can't load TimeLapse file %s completely!", path));
        m_loadedContinue[size_t(lapse)] = next;
    }
    // The continue targets are set once all jobs exist, because a lapse may continue with one that
    // comes later in the file.
    for (int lapse = 0; lapse < kLapses; ++lapse)
        jobs->SetContinue(m_jobIds[size_t(lapse)], m_loadedContinue[size_t(lapse)]);
    return !missing;
}

void CDlgTimeLapse::OnMessage(CLSubscriptive* message) {
    // Subscriptions begin in the constructor, before the jobs and combo entries exist, so earlier
    // messages are dropped.
    if (m_initialised)
        Guard([&] { HandleMessage(message); });
}

void CDlgTimeLapse::HandleMessage(CLSubscriptive* message) {
    if (auto* working = dynamic_cast<TM_JobTimeLapseWorking*>(message)) {
        RefreshButtons();
        const int lapse = LapseOfJob(working->GetState());
        if (lapse >= 0 && lapse != m_lastShownLapse)
            ShowStatus(QStringLiteral("Lapse: %1").arg(lapse + 1), lapse);
    } else if (auto* finished = dynamic_cast<TM_JobsFinished*>(message)) {
        // Just the final message ends the run for the dialog; others leave status and buttons as
        // they are.
        if (!finished->IsFinal())
            return;
        ShowStatus(QStringLiteral("Ready"));
        RefreshButtons();
        if (!m_pendingMessage.empty()) {
            const std::wstring text = std::move(m_pendingMessage);
            // Cleared before the box opens, so a message handled while it is open does not show
            // the text twice.
            m_pendingMessage.clear();
            ShowText(text);
        }
        // The disk check of this run failed and already took the file names from the jobs; now the
        // flag follows, and the next click on the button switches auto save on again.
        if (!m_lastDiskCheck)
            m_autoSaveOff = true;
    } else if (dynamic_cast<TM_TIMELAPSE_Modified*>(message)) {
        SyncWithJobs(false);
        RefreshButtons();
    } else if (dynamic_cast<TM_JobPrepareReady*>(message)) {
        // With auto save off no space is needed, so the check is left out.
        if (!m_autoSaveOff)
            m_lastDiskCheck = CheckDiskSpaceForRun();
    }
}

void CDlgTimeLapse::NotifyClosed() {
    // The parent is told if there is one, else the main window. Without either the notification
    // goes straight to the registered dispatcher, with a header that lives just for that call.
    QWidget* owner = parentWidget() ? parentWidget() : GetMainWnd();
    if (owner) {
        SendNotify(owner, this, kNotifyId, kClosedCode);
    } else if (CCommandDispatcher* dispatcher = CCommandDispatcher::GetRegistered()) {
        const NMHDR header{this, kNotifyId, kClosedCode};
        dispatcher->Execute(kNotifyId, &header);
    }
}

// Closing hides the dialog and keeps its jobs and settings for the next showing. The settings are
// passed on first, and the dialog closes even if a pause is refused.
void CDlgTimeLapse::reject() {
    SyncWithJobs(true);
    NotifyClosed();
    hide();
}

void CDlgTimeLapse::paintEvent(QPaintEvent*) {
    CDC dc(*this);
    const RECT client = ClientRect();
    // With the trigger rows shown the frame ends 10 pixels above the lower edge; without them it
    // runs to the edge. For a height of 300 that is 290 or 300.
    const RECT frame{10, 10, client.right - 10, m_triggerAreaShown ? client.bottom - 10 : client.bottom};
    DrawBackgroundFrame(dc, client, frame);
}
