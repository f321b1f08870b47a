/*
 * Checks that CScanProperties survives a trip through an archive and that its setters refuse or
 * announce changes as expected. Store serialises an object into a byte vector, the tests cut or
 * patch that vector as 32-bit words, and Load reads it into another object. Word 0 holds the
 * archive version, which decides how many of the later words are read. ChangeAll and ExpectChanged
 * form a pair: the second expects the values the first sets, or the defaults for fields an older
 * version lacks.
 */
#include "scanning/settings/ScanProperties.h"

#include "platform/classlib/Archive.h"
#include "scanning/configurators/ConfiguratorInterfaces.h"
#include "scanning/settings/ScanSettingsMessages.h"
#include "scanning/settings/tests/SettingsTestSupport.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {

using CUpdateCounter = settings_testing::CMessageCounter<TM_SCN_UpdateProperties>;

class ScanPropertiesTest : public settings_testing::CSettingsTest {
protected:
    std::vector<BYTE> Store(CScanProperties& properties) {
        platform::MemoryArchiveStream stream;
        CArchive archive(stream, CArchive::store);
        properties.Serialize(archive);
        // The bytes are taken while the archive is still open, so whatever it buffers has to reach
        // the stream first.
        archive.Flush();
        return stream.Bytes();
    }
    void Load(CScanProperties& properties, const std::vector<BYTE>& bytes) {
        platform::MemoryArchiveStream stream(bytes);
        CArchive archive(stream, CArchive::load);
        properties.Serialize(archive);
    }
    // Copies the four bytes with memcpy, since a BYTE buffer may not be read through a LONG
    // pointer. The index counts words: index 3 is bytes 12 to 15.
    static LONG Word(const std::vector<BYTE>& bytes, size_t index) {
        LONG value = 0;
        std::memcpy(&value, bytes.data() + 4 * index, 4);
        return value;
    }
    static void SetWord(std::vector<BYTE>& bytes, size_t index, LONG value) {
        std::memcpy(bytes.data() + 4 * index, &value, 4);
    }
    // Every field away from its default.
    static void ChangeAll(CScanProperties& properties) {
        properties.nPanePercentage = 25;
        properties.bCareAspect = false;
        properties.SetAspectRatio(3);
        properties.bZoom0_7 = true;
        properties.bStayAtLastSection = true;
        properties.bFastExecution = true;
        properties.bTimingError = false;
        properties.bLineAverageCont = true;
        properties.SetOversamplingStepSizer(3.5f);
        properties.bChangeFormatZoomIn = true;
        properties.bAutoUVScanFieldRotation = false;
    }
    // Each flag tells whether the loaded archive was new enough to hold a group of fields. With
    // the flag false the group must show its defaults, so the two fields of these groups that
    // ChangeAll turns off, bTimingError and bAutoUVScanFieldRotation, are expected as the negated
    // flag.
    static void ExpectChanged(const CScanProperties& p, bool fromVersion1001, bool fromVersion1006) {
        EXPECT_EQ(p.nPanePercentage, 25);
        EXPECT_FALSE(p.bCareAspect);
        EXPECT_EQ(p.GetAspectRatio(), 3);
        EXPECT_TRUE(p.bZoom0_7);
        EXPECT_EQ(p.bStayAtLastSection, fromVersion1001);
        EXPECT_EQ(p.bFastExecution, fromVersion1001);
        EXPECT_EQ(p.bTimingError, !fromVersion1001);
        EXPECT_EQ(p.bLineAverageCont, fromVersion1001);
        EXPECT_FLOAT_EQ(p.GetOversamplingStepSizer(), fromVersion1006 ? 3.5f : 2.0f);
        EXPECT_EQ(p.bChangeFormatZoomIn, fromVersion1006);
        EXPECT_EQ(p.bAutoUVScanFieldRotation, !fromVersion1006);
    }

    CBurstConfigurator m_burstConfigurator;
    // Members are built in the order of declaration and destroyed in reverse, so the configurator
    // has to stand above the interface that points to it.
    CBurstInterface m_burst{&m_burstConfigurator};
};

TEST_F(ScanPropertiesTest, StoresEveryFieldInItsPlaceAndLoadsItBack) {
    CScanProperties properties(&m_burst);
    ChangeAll(properties);
    const std::vector<BYTE> bytes = Store(properties);
    ASSERT_EQ(bytes.size(), 15u * 4);
    EXPECT_EQ(Word(bytes, 0), 1008);
    EXPECT_EQ(Word(bytes, 4), 1);    // bZoom0_7
    EXPECT_EQ(Word(bytes, 5), 0);    // reserved
    EXPECT_EQ(Word(bytes, 6), 1);    // bStayAtLastSection
    EXPECT_EQ(Word(bytes, 7), 1000); // the burst block: version, then the ratio without a data source
    EXPECT_EQ(Word(bytes, 8), 10);
    EXPECT_EQ(Word(bytes, 9), 1); // bFastExecution

    CScanProperties loaded(&m_burst);
    Load(loaded, bytes);
    ExpectChanged(loaded, true, true);
}

TEST_F(ScanPropertiesTest, AnOlderArchiveKeepsTheFieldsItDoesNotHold) {
    CScanProperties source(&m_burst);
    ChangeAll(source);
    std::vector<BYTE> bytes = Store(source);

    // Version 1000 ends after word 5, so the bytes are cut there too; reading one field too many
    // would run past the end.
    std::vector<BYTE> version1000(bytes.begin(), bytes.begin() + 6 * 4);
    SetWord(version1000, 0, 1000);
    CScanProperties fresh(&m_burst);
    Load(fresh, version1000);
    ExpectChanged(fresh, false, false);

    // Version 1005 reaches to word 11, just before the oversampling step in word 12.
    std::vector<BYTE> version1005(bytes.begin(), bytes.begin() + 12 * 4);
    SetWord(version1005, 0, 1005);
    CScanProperties later(&m_burst);
    Load(later, version1005);
    ExpectChanged(later, true, false);

    SetWord(bytes, 0, 1010); // read as 1008
    CScanProperties newer(&m_burst);
    Load(newer, bytes);
    ExpectChanged(newer, true, true);
}

TEST_F(ScanPropertiesTest, AspectChangesPublishOnlyWhenTheValueChanges) {
    CScanProperties properties(&m_burst);
    CUpdateCounter updates;
    // These three values are the defaults already, so nothing may be published.
    properties.SetAspectRatio(1);
    properties.SetCareAspect(true);
    properties.SetChangeFormatZoomIn(false);
    EXPECT_EQ(updates.count, 0);
    properties.SetAspectRatio(2);
    properties.SetCareAspect(false);
    properties.SetChangeFormatZoomIn(true);
    EXPECT_EQ(updates.count, 3);
}

TEST_F(ScanPropertiesTest, DivisorsBelowTheirRangeAreRefusedInSettersAndArchives) {
    CScanProperties properties(&m_burst);
    properties.SetAspectRatio(2);
    properties.SetOversamplingStepSizer(1.5f);
    CUpdateCounter updates;
    EXPECT_FALSE(properties.SetAspectRatio(0));
    EXPECT_FALSE(properties.SetAspectRatio(-4));
    EXPECT_FALSE(properties.SetOversamplingStepSizer(0.0f));
    EXPECT_FALSE(properties.SetOversamplingStepSizer(-1.0f));
    EXPECT_EQ(updates.count, 0);
    EXPECT_EQ(properties.GetAspectRatio(), 2);
    EXPECT_FLOAT_EQ(properties.GetOversamplingStepSizer(), 1.5f);

    // Words 3 and 12 hold the two divisors. Loading into an object that has 2 and 1.5, not the
    // defaults 1 and 2.0, shows that a refused value leaves the earlier one in place.
    CScanProperties defaults(&m_burst);
    std::vector<BYTE> bytes = Store(defaults);
    SetWord(bytes, 3, 0);
    const float zero = 0.0f;
    std::memcpy(bytes.data() + 4 * 12, &zero, 4);
    Load(properties, bytes);
    EXPECT_EQ(properties.GetAspectRatio(), 2);
    EXPECT_FLOAT_EQ(properties.GetOversamplingStepSizer(), 1.5f);
}

} // namespace
