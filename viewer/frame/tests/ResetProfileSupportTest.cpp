/*
 * Runs the profile reset against real files in a test environment, with a recorder that answers
 * the message boxes and keeps what they showed. The fixture builds both profile paths in the same
 * way as the code under test, and each test writes the files it needs, gives one answer and then
 * compares file contents and box texts.
 */
#include "viewer/frame/ResetProfileSupport.h"

#include "automation/core/AppEnvironment.h"
#include "automation/core/UserEnvironment.h"
#include "foundation/LMessageManager.h"
#include "platform/testing/HermeticTest.h"
#include "platform/testing/MessageBoxRecorder.h"
#include "workspace/core/MessageBox.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

class ResetProfileSupportTest : public platform::testing::HermeticTest {
protected:
    // The base set-up runs first, since the paths come from the environment objects. Only the
    // folders are created: a test that doesn't write a profile runs with that profile missing.
    void SetUp() override {
        HermeticTest::SetUp();
        CUserEnvironment::GetInstance().Initialize(true);
        const CAppEnvironment& app = CAppEnvironment::GetInstance();
        m_company =
            fs::path((app.GetUserSettingsPath() + L"CompanyProfile" + app.GetProfileExtension()).ToUtf8());
        m_personal = fs::path((CUserEnvironment::GetInstance().GetProfileFolder() + L"/PersonalProfile" +
                               app.GetProfileExtension())
                                  .ToUtf8());
        fs::create_directories(m_company.parent_path());
        fs::create_directories(m_personal.parent_path());
    }
    // The singletons are released before the base tears down, so that the next test starts with
    // new ones.
    void TearDown() override {
        CUserEnvironment::ReleaseInstance();
        CAppEnvironment::ReleaseInstance();
        CLMessageManager::DestroyInstance();
        HermeticTest::TearDown();
    }

    static void Write(const fs::path& path, const std::string& text) {
        // The temporary stream is closed at the end of the statement, so the text is on disk
        // before the reset reads it.
        std::ofstream(path, std::ios::binary) << text;
    }
    // A missing file reads as an empty string, so comparing with a text also proves that the file
    // exists.
    static std::string Read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }
    std::vector<std::wstring> Texts() const {
        std::vector<std::wstring> texts;
        for (const auto& box : m_boxes.Shown())
            texts.push_back(box.text);
        return texts;
    }
    // The question, answered by the test, and what followed it.
    void Reset(int answer) {
        // The answer must be set before the reset, which shows its box and waits for the reply
        // inside the call.
        m_boxes.Answer(answer);
        CResetProfileSupport support;
        support.ResetProfile();
    }

    const std::wstring m_question =
        L"Do you really want to reset your 'Personal profile' to the 'Company profile' ?";
    fs::path m_company;
    fs::path m_personal;
    platform::testing::MessageBoxRecorder m_boxes;
};

TEST_F(ResetProfileSupportTest, TheSecondAnswerLeavesBothProfilesUntouched) {
    Write(m_company, "company");
    Write(m_personal, "personal");
    Reset(kMessageBoxSecondButton);
    EXPECT_EQ(Read(m_company), "company");
    EXPECT_EQ(Read(m_personal), "personal");
    // The question alone means that no error box followed. The assertion also guards the index
    // into the shown boxes below.
    ASSERT_EQ(Texts(), std::vector<std::wstring>{m_question});
    EXPECT_EQ(m_boxes.Shown()[0].ownStyle, 2180u);
}

TEST_F(ResetProfileSupportTest, TheFirstAnswerReplacesAReadOnlyPersonalProfileByAWritableCopy) {
    Write(m_company, "company");
    // Longer than the new content, so that an overwrite in place without truncation would leave a
    // tail behind.
    Write(m_personal, "an older and longer personal profile");
    // Without write permission the personal profile can't simply be opened and rewritten; it has
    // to be replaced, and the copy must be writable again.
    fs::permissions(m_personal, fs::perms::owner_read);
    Reset(kMessageBoxFirstButton);
    EXPECT_EQ(Read(m_personal), "company");
    EXPECT_NE(fs::status(m_personal).permissions() & fs::perms::owner_write, fs::perms::none);
    EXPECT_EQ(Read(m_company), "company");
    EXPECT_EQ(Texts(), std::vector<std::wstring>{m_question});
}

TEST_F(ResetProfileSupportTest, AMissingPersonalProfileIsCreated) {
    Write(m_company, "company");
    Reset(kMessageBoxFirstButton);
    EXPECT_EQ(Read(m_personal), "company");
    EXPECT_EQ(Texts(), std::vector<std::wstring>{m_question});
}

TEST_F(ResetProfileSupportTest, AFailedCopyKeepsThePersonalProfileAndSaysSo) {
    // The company profile is left out on purpose, which makes the copy fail at its first step.
    Write(m_personal, "personal");
    Reset(kMessageBoxFirstButton);
    EXPECT_EQ(Read(m_personal), "personal");
    ASSERT_EQ(Texts(), (std::vector<std::wstring>{m_question, L"Can't reset profile."}));
    EXPECT_EQ(m_boxes.Shown()[1].ownStyle, 33u);
    // The error box is shown without a caption of its own, so it must have the default one for its
    // style's icon.
    EXPECT_EQ(m_boxes.Shown()[1].caption, DefaultMessageBoxCaption(SMessageBoxStyle(33).icon));
    // Nothing but the personal profile is left in its folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_personal.parent_path()), fs::directory_iterator()), 1);
}

} // namespace
