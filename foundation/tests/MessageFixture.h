#pragma once
// A hermetic test with a fresh message manager, an empty text table, UTC as local time and boxes
// recorded instead of shown.

#include "foundation/LMessageManager.h"
#include "platform/testing/HermeticTest.h"
#include "platform/testing/MessageBoxRecorder.h"

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>

class MessageFixture : public platform::testing::HermeticTest {
protected:
    void SetUp() override {
        HermeticTest::SetUp();
        setenv("TZ", "UTC", 1);
        tzset();
    }
    void TearDown() override {
        CLMessageManager::DestroyInstance();
        CLMessageTable::Clear();
        CLMessageBase::SetQuiet(false);
        HermeticTest::TearDown();
    }

    CLMessageManager& Manager() { return *CLMessageManager::GetInstance(); }

    static std::string ReadFile(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }

    platform::testing::MessageBoxRecorder m_boxes;
};
