#include "drivers/scanhead/Hadrel2CalibrationPoints.h"
#include "drivers/scanhead/Hadrel2Flash.h"

#include "drivers/scanhead/tests/Hadrel2HeadTest.h"

#include <string>
#include <vector>

namespace {

class Hadrel2CalibrationPointsTest : public Hadrel2HeadTest {
protected:
    CHadrel2CalibrationPoints points{channel};
};

TEST_F(Hadrel2CalibrationPointsTest, SetPointsAreSentAndRecordedWithTheControllersOrder) {
    points.SetLinear(3, 0, 120, 2.5);
    points.SetSP(4, 1, 7, 8, 9);
    points.SetSlot(5, 7, -2);
    EXPECT_EQ(head.Lines(), (std::vector<std::string>{"MSCPLINEAR 3,0,120,2.500000", "MSCPSP 4,1,8,9,7",
                                                      "MSCPSLOT 5,7,-2"}));
    EXPECT_EQ(points.GetCommandRecord(),
              CString(L"MSCPLINEAR 3,0,120,2.500000\r\nMSCPSP 4,1,8,9,7\r\nMSCPSLOT 5,7,-2\r\n"));
}

TEST_F(Hadrel2CalibrationPointsTest, GetPointsReadTheRepliesAndKeepTheDefaultsOfUnreadableOnes) {
    head.Answer("MGCPLINEAR 3,0", "120 2.5\r");
    head.Answer("MGCPSP 4,1", "8 9 7\r");
    head.Answer("MGCPSLOT 5,7", "O.K.\r");
    LONG position = 0, a = 0, b = 0, c = 0, slot = -1;
    double value = 0;
    points.GetLinear(3, 0, position, value);
    points.GetSP(4, 1, a, b, c);
    points.GetSlot(5, 7, slot);
    EXPECT_EQ(position, 120);
    EXPECT_EQ(value, 2.5);
    EXPECT_EQ((std::vector<LONG>{a, b, c}), (std::vector<LONG>{7, 8, 9}));
    EXPECT_EQ(slot, -1);
    EXPECT_TRUE(points.GetCommandRecord().IsEmpty());
}

TEST_F(Hadrel2CalibrationPointsTest, FlashSavingSucceedsOnlyWhenTheControllerAnswersZero) {
    head.Answer("FLASHSAVE", "0\r");
    head.Answer("BURN0", "3\r");
    head.Answer("BURN2", "O.K.\r");
    EXPECT_TRUE(flash.SaveToFlash());
    EXPECT_FALSE(flash.Burn0());
    EXPECT_FALSE(flash.Burn2());
}

} // namespace
