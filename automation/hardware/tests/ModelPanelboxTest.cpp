/*
 * Checks CModelPanelbox between two replaced neighbours: an event manager that holds the knob
 * assignments and a display driver that stores each line written to it. Assignment calls mostly go
 * through the automation interface and are judged by the paths the manager receives, its balanced
 * pause and resume counts and the number of change messages. Display tests change a handler's
 * values, trigger a refresh by a call or a published message, and read the lines back. The manager
 * must be registered before the model is created and stay registered until the model is released.
 */
#include "automation/hardware/ModelPanelbox.h"

#include "automation/core/AppEnvironment.h"
#include "automation/core/EventManagerFace.h"
#include "automation/core/UserEnvironment.h"
#include "automation/hardware/HardwareModelMessages.h"
#include "automation/hardware/tests/InstrumentModelFixture.h"
#include "devices/logical/PanelBoxEx.h"
#include "devices/logical/Rotator.h"
#include "devices/logical/tests/TestDetectors.h"
#include "foundation/LErrorCodes.h"
#include "foundation/LMessageManager.h"
#include "foundation/Path.h"
#include "jobs/ModelScanner.h"
#include "platform/com/Bstr.h"
#include "platform/com/testing/Automation.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>

using platform::com::testing::CallByName;
using platform::com::testing::Outcome;

namespace {

// A knob handler with a fixed name and freely changeable data. Tests edit info between two
// refreshes to imitate a device whose value has moved.
class CTestKnobHandler : public CKnobHandlerFace {
public:
    explicit CTestKnobHandler(const wchar_t* name) : name(name) {}
    CString GetName() const override { return name; }
    void GetKnobInfo(SKnobInfo& out) override { out = info; }

    CString name;
    SKnobInfo info;
};

// The event manager's part the panel box uses: assignments by key, the handler map, pause and files.
class CTestEventManager : public CEventManagerFace {
public:
    bool IsInitialized() const override { return initialized; }
    bool IsBusy() const override { return busy; }
    CString GetAssignmentFile() const override { return file; }
    void PauseProcessing() override { ++pauses; }
    void ResumeProcessing() override { ++resumes; }
    void LoadAssignment(const CString& path) override {
        // Recorded before the failure is raised, so the list holds attempts, while file changes
        // after a successful load only.
        loaded.push_back(path.ToUtf8());
        if (failLoad) {
            CLMessageBase* error = CLMessageManager::GetInstance()->AddErrorGeneral(
                E_CANNOTLOADFILE, L"ModelEventManager", __LINE__);
            error->AppendText(path);
            throw CLErrorPtr(error);
        }
        file = path;
    }
    void SaveAssignment(const CString& path) override { saved.push_back(path.ToUtf8()); }
    LONG GetAssignmentCount() const override { return LONG(table.size()); }
    void SetAssignment(LONG position, const CString& key) override { table.at(size_t(position)) = key; }
    // Goes from the position to its key and from the key to the handler. The result is null for an
    // empty key and for a position past the table; a negative position becomes a huge size_t and
    // ends the same way.
    CKnobHandlerFace* GetHandler(LONG position) const override {
        if (size_t(position) >= table.size())
            return nullptr;
        for (const HandlerEntry& entry : handlers)
            if (entry.first == table[size_t(position)])
                return entry.second;
        return nullptr;
    }
    std::vector<HandlerEntry> GetHandlers() const override { return handlers; }

    bool initialized = true;
    bool busy = false;
    bool failLoad = false;
    CString file;
    int pauses = 0;
    int resumes = 0;
    std::vector<std::string> loaded;
    std::vector<std::string> saved;
    std::vector<CString> table;
    std::vector<HandlerEntry> handlers;
};

// Counts the messages that announce a changed assignment. Refused and failed calls must leave the
// count alone.
class ConfigurationChanges : public CLSubscriber {
public:
    ConfigurationChanges() { Subscribe(typeid(TM_APP_PanelBoxConfigurationChanged), kSubscribeDirect); }
    ~ConfigurationChanges() override { Unsubscribe(typeid(TM_APP_PanelBoxConfigurationChanged)); }
    void OnMessage(CLSubscriptive*) override { ++count; }
    int count = 0;
};

class ModelPanelboxTest : public InstrumentModelFixture {
protected:
    void SetUp() override {
        InstrumentModelFixture::SetUp();
        CUserEnvironment::GetInstance().Initialize(false);
        display = Add<CTestPanelBoxDisplayDriver>(root);
        panelBox = Add<CPanelBoxEx>(root);
        panelBox->SetPhysicalDevice(display);
        panelBox->Initialize();
        // The range runs from 0 to 200 and the value is 50, so the display shows 25.0 percent in
        // place of the handler's own text.
        gain.info = {0, 200, 50, L"unused", L"V", L"Gain", true, true};
        // Minimum and maximum are equal, so there is no percentage to compute and the handler's
        // text is shown.
        zoom.info = {1, 1, 1, L"1 x", L"", L"Zoom", true, true};
        manager.handlers = {{L"class CEvtH_Gain", &gain}, {L"class CEvtH_Zoom", &zoom}};
        // Three knobs: the first and third have a handler and the second is unassigned, so a
        // single refresh covers a percentage, a blank knob and a plain text.
        manager.table = {L"class CEvtH_Gain", L"", L"class CEvtH_Zoom"};
        CEventManagerFace::Set(&manager);
        model = new CModelPanelbox;
        changes.emplace();
    }
    // The listener ends before the model is released, and the manager is unregistered after that,
    // so the model can still reach it while it goes away.
    void TearDown() override {
        panelBox->DeInitialize();
        changes.reset();
        model->Release();
        CEventManagerFace::Set(nullptr);
        CUserEnvironment::ReleaseInstance();
        CAppEnvironment::ReleaseInstance();
        InstrumentModelFixture::TearDown();
    }

    Outcome Call(const char16_t* member, std::vector<COleVariant> arguments) {
        return CallByName(model->GetInterface(), member, DISPATCH_METHOD, arguments);
    }
    static COleVariant Text(const wchar_t* text) { return COleVariant(CString(text)); }
    std::string Line(LONG knob, LONG line) { return display->m_lines[{knob, line}]; }
    static std::string UserTemplate(const char* name) {
        return CUserEnvironment::GetInstance().GetPanelboxTemplatesFolder().ToUtf8() + "/" + name + ".PBO";
    }

    CTestPanelBoxDisplayDriver* display = nullptr;
    CPanelBoxEx* panelBox = nullptr;
    CTestKnobHandler gain{L"PMT 1 Gain"};
    CTestKnobHandler zoom{L"Zoom"};
    CTestEventManager manager;
    CModelPanelbox* model = nullptr;
    std::optional<ConfigurationChanges> changes;
};

// The group picks the folder and the model adds the .PBO ending. Each successful load pauses and
// resumes the knobs once and publishes one change.
TEST_F(ModelPanelboxTest, TemplatesLieInTheFolderOfTheirGroup) {
    EXPECT_EQ(Call(u"LoadAssignment", {Text(L"Mine"), COleVariant(LONG(eCurrentUser))}).hr, S_OK);
    EXPECT_EQ(Call(u"LoadAssignment", {Text(L"Shared"), COleVariant(LONG(eCompany))}).hr, S_OK);
    CString company = CAppEnvironment::GetInstance().GetPanelboxTemplatesPath();
    // The configured path may or may not end in a slash. It is added when missing, so that the
    // expected path has exactly one.
    if (company.Right(1) != L"/")
        company += L"/";
    const std::vector<std::string> expected = {UserTemplate("Mine"), company.ToUtf8() + "Shared.PBO"};
    EXPECT_EQ(manager.loaded, expected);
    EXPECT_EQ(changes->count, 2);
    EXPECT_EQ(manager.pauses, 2);
    EXPECT_EQ(manager.resumes, 2);

    // A group without a folder gives S_FALSE, not an error, and nothing is loaded or announced.
    EXPECT_EQ(Call(u"LoadAssignment", {Text(L"Other"), COleVariant(LONG(eUnknownUser))}).hr, S_FALSE);
    EXPECT_EQ(manager.loaded.size(), 2u);
    EXPECT_EQ(changes->count, 2);

    // Saving takes no group: the template goes to the current user's folder.
    EXPECT_EQ(Call(u"SaveAssignment", {Text(L"Mine")}).hr, S_OK);
    EXPECT_EQ(manager.saved, std::vector<std::string>{UserTemplate("Mine")});
}

TEST_F(ModelPanelboxTest, ANameThatLeavesTheTemplatesFolderIsRefused) {
    // A step up, a subfolder and the bare parent name. All are refused before the manager is
    // touched, which the pause count of 0 confirms.
    for (const wchar_t* name : {L"../Mine", L"sub/Mine", L".."}) {
        const Outcome load = Call(u"LoadAssignment", {Text(name), COleVariant(LONG(eCurrentUser))});
        EXPECT_EQ(load.hr, DISP_E_EXCEPTION);
        const Outcome save = Call(u"SaveAssignment", {Text(name)});
        EXPECT_EQ(save.hr, DISP_E_EXCEPTION);
    }
    EXPECT_TRUE(manager.loaded.empty());
    EXPECT_TRUE(manager.saved.empty());
    EXPECT_EQ(manager.pauses, 0);

    // The file variants take a complete path and hand it on unchanged, so the rule for template
    // names does not apply to them.
    EXPECT_EQ(Call(u"LoadAssignmentFromFile", {Text(L"/elsewhere/My.PBO")}).hr, S_OK);
    EXPECT_EQ(Call(u"SaveAssignmentAsFile", {Text(L"/elsewhere/Copy.PBO")}).hr, S_OK);
    EXPECT_EQ(manager.loaded, std::vector<std::string>{"/elsewhere/My.PBO"});
    EXPECT_EQ(manager.saved, std::vector<std::string>{"/elsewhere/Copy.PBO"});
}

// The knobs are paused before the load and must be resumed even when it throws, or they would stay
// dead after a bad file. The error text with the path reaches the caller, and no change is
// announced.
TEST_F(ModelPanelboxTest, AFailingLoadResumesTheKnobsAndPassesItsError) {
    manager.failLoad = true;
    const Outcome outcome = Call(u"LoadAssignmentFromFile", {Text(L"/missing.PBO")});
    EXPECT_EQ(outcome.hr, DISP_E_EXCEPTION);
    EXPECT_NE(outcome.description.find(L"/missing.PBO"), std::wstring::npos);
    EXPECT_EQ(manager.pauses, 1);
    EXPECT_EQ(manager.resumes, 1);
    EXPECT_EQ(changes->count, 0);
}

// Calls that would change or store the assignment return S_FALSE without reaching the manager.
// Asking for a knob's handler still works, because it needs just the table.
TEST_F(ModelPanelboxTest, WithoutAnInitialisedEventManagerOnlyTheKnobQueryAnswers) {
    manager.initialized = false;
    EXPECT_EQ(Call(u"LoadAssignmentFromFile", {Text(L"/x.PBO")}).hr, S_FALSE);
    EXPECT_EQ(Call(u"SaveAssignment", {Text(L"x")}).hr, S_FALSE);
    EXPECT_EQ(Call(u"SetPanelAssignment", {COleVariant(LONG(ePanel1)), Text(L"Zoom")}).hr, S_FALSE);
    BSTR name = nullptr;
    EXPECT_EQ(model->GetPanelAssignment(ePanel1, &name), S_OK);
    EXPECT_EQ(platform::BstrToWide(name), L"PMT 1 Gain");
    SysFreeString(name);
    EXPECT_TRUE(manager.loaded.empty());
}

// The group is worked out from the folder of the loaded file: the company's, the user's, or
// neither. The name is the file title in all three cases.
TEST_F(ModelPanelboxTest, TheActualAssignmentsGroupFollowsItsFolder) {
    CString company = CAppEnvironment::GetInstance().GetPanelboxTemplatesPath();
    if (company.Right(1) != L"/")
        company += L"/";
    const CString user = CUserEnvironment::GetInstance().GetPanelboxTemplatesFolder() + L"/";
    struct Case {
        CString file;
        EUserGroup group;
    };
    const Case cases[] = {{company + L"Shared.PBO", eCompany},
                          {user + L"Mine.PBO", eCurrentUser},
                          {L"/elsewhere/Other.PBO", eUnknownUser}};
    for (const Case& c : cases) {
        manager.file = c.file;
        BSTR name = nullptr;
        EUserGroup group = EUserGroup(-1);
        EXPECT_EQ(model->GetActualAssignmentName(&name, &group), S_OK);
        EXPECT_EQ(group, c.group) << c.file.ToUtf8();
        EXPECT_EQ(platform::BstrToWide(name), CLPath::GetFileTitle(c.file).GetString());
        SysFreeString(name);
    }
}

TEST_F(ModelPanelboxTest, AKnobTakesTheHandlerOfExactlyThatName) {
    // The values on either side of the accepted panels. A panel's number is one more than its
    // position in the table, so ePanel2 below changes table[1].
    for (LONG panel : {0, 8}) {
        const Outcome outcome = Call(u"SetPanelAssignment", {COleVariant(panel), Text(L"Zoom")});
        EXPECT_EQ(outcome.hr, DISP_E_EXCEPTION);
        EXPECT_EQ(outcome.description, L"Wrong parameter vor Panel");
    }
    // The name differs in case alone and is refused. The table stays as it was, and any pause has
    // been matched by a resume.
    const Outcome differing = Call(u"SetPanelAssignment", {COleVariant(LONG(ePanel2)), Text(L"zoom")});
    EXPECT_EQ(differing.hr, DISP_E_EXCEPTION);
    EXPECT_EQ(differing.description, L"Wrong parameter vor Assignment");
    EXPECT_EQ(manager.pauses, manager.resumes);
    EXPECT_EQ(manager.table[1], L"");
    EXPECT_EQ(changes->count, 0);

    EXPECT_EQ(Call(u"SetPanelAssignment", {COleVariant(LONG(ePanel2)), Text(L"Zoom")}).hr, S_OK);
    EXPECT_EQ(manager.table[1], L"class CEvtH_Zoom");
    EXPECT_EQ(manager.pauses, manager.resumes);
    EXPECT_EQ(changes->count, 1);
    BSTR name = nullptr;
    EXPECT_EQ(model->GetPanelAssignment(ePanel2, &name), S_OK);
    EXPECT_EQ(platform::BstrToWide(name), L"Zoom");
    SysFreeString(name);

    // With an empty table there is no position to assign, which gives S_FALSE instead of the
    // exception for a wrong panel.
    manager.table.clear();
    EXPECT_EQ(Call(u"SetPanelAssignment", {COleVariant(LONG(ePanel2)), Text(L"Zoom")}).hr, S_FALSE);
}

TEST_F(ModelPanelboxTest, TheFullRefreshShowsNamesAndPercentagesFromTheRangesMinimum) {
    model->UpdateDisplay();
    EXPECT_EQ(Line(0, 0), "Gain");
    EXPECT_EQ(Line(0, 1), "25.0  V");
    EXPECT_EQ(model->GetShownValue(0), 25.0);
    // A knob without a handler is overwritten with blanks so that no old text remains, and its
    // shown value is -1, which no percentage within a range can be.
    EXPECT_EQ(Line(1, 0), " ");
    EXPECT_EQ(Line(1, 1), " ");
    EXPECT_EQ(model->GetShownValue(1), -1.0);
    // An empty range keeps the handler's own text.
    EXPECT_EQ(Line(2, 1), "1 x ");
    // Knob 3 lies past the three entries of the table and is blanked as well.
    EXPECT_EQ(Line(3, 0), " ");

    // The percentage counts from the minimum: (150 - 100) / (300 - 100) gives 25.0 again. Dividing
    // by the maximum alone would give 50.
    gain.info.rangeMin = 100;
    gain.info.rangeMax = 300;
    gain.info.current = 150;
    model->UpdateDisplay();
    EXPECT_EQ(Line(0, 1), "25.0  V");
}

TEST_F(ModelPanelboxTest, AValueRefreshRewritesOnlyChangedValuesAndNeverTheNames) {
    model->UpdateDisplay();
    // Written straight into the driver's store. A refresh that wrote the names again would replace
    // this text.
    display->m_lines[{0, 0}] = "kept";
    display->m_lines[{2, 0}] = "kept";
    const int writes = display->m_writes;
    model->UpdateDisplayValues();
    EXPECT_EQ(Line(0, 0), "kept");
    EXPECT_EQ(Line(2, 0), "kept");
    gain.info.current = 100;
    // 100 out of 200 gives 50.0, so this value line is rewritten while the name beside it stays.
    model->UpdateDisplayValues();
    EXPECT_EQ(Line(0, 1), "50.0  V");
    EXPECT_EQ(Line(0, 0), "kept");
    EXPECT_GT(display->m_writes, writes);
}

// Tries the two conditions one after the other. The write count starts at 0 and has to remain
// there after both.
TEST_F(ModelPanelboxTest, NothingIsShownWhileTheEventManagerIsBusyOrHasNoAssignment) {
    manager.busy = true;
    model->UpdateDisplay();
    manager.busy = false;
    manager.table.clear();
    model->UpdateDisplay();
    EXPECT_EQ(display->m_writes, 0);
}

// The model listens from Initialize to DeInitialize. A device message refreshes the values alone,
// a change of the virtual or real access redraws the names too, and the configuration message
// causes no refresh.
TEST_F(ModelPanelboxTest, DeviceMessagesRefreshTheValuesOnceInitialised) {
    model->UpdateDisplay();
    // The value is now 200 of 200. The display still shows 25.0 until a device message arrives
    // while the model is listening, and then 100.0.
    gain.info.current = 200;
    CLPublisher::PublishNew(new TM_HW_Rotator);
    EXPECT_EQ(Line(0, 1), "25.0  V");
    model->Initialize();
    CLPublisher::PublishNew(new TM_APP_PanelBoxConfigurationChanged);
    EXPECT_EQ(Line(0, 1), "25.0  V");
    CLPublisher::PublishNew(new TM_HW_Rotator);
    EXPECT_EQ(Line(0, 1), "100.0  V");
    display->m_lines[{0, 0}] = "kept";
    CLPublisher::PublishNew(new TM_App_VirtualRealAccessChanged);
    EXPECT_EQ(Line(0, 0), "Gain");
    // After this the model no longer reacts, so the drop to 0 is not shown.
    model->DeInitialize();
    gain.info.current = 0;
    CLPublisher::PublishNew(new TM_HW_Rotator);
    EXPECT_EQ(Line(0, 1), "100.0  V");
}

TEST_F(ModelPanelboxTest, TheDisplaySettingsGoToTheControlPanelBox) {
    EXPECT_TRUE(model->HasPanelBox());
    EXPECT_TRUE(model->HasDisplayPanelBox());
    EXPECT_EQ(model->GetDisplaySetting1Max(), 100);
    EXPECT_EQ(model->SetDisplaySetting2(40), 40);
    EXPECT_EQ(model->GetDisplaySetting2(), 40);
    // Without an initialized panel box the getter answers 0 and not the 40 set before, so the
    // value is read from the device and not remembered by the model.
    panelBox->DeInitialize();
    EXPECT_EQ(model->GetDisplaySetting2(), 0);
}

} // namespace
