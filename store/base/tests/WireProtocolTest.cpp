// The wire form of the messages, byte for byte, and the reading of payloads that are cut short or
// carry what their direction does not.

#include "platform/testing/HermeticTest.h"
#include "store/base/MessageDataWrapper_Vessamo.h"
#include "store/base/MessageFrame.h"
#include "store/base/tests/MockVessamo.h"
#include "store/base/tests/ProtocolBytes.h"

#include <cctype>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace KetraVessamo::testing {
namespace {

using ::testing::_;
using ::testing::DoAll;
using ::testing::Return;
using ::testing::SetArgReferee;

constexpr auto eRequestStream = CParamManager::eRequestStream;
constexpr auto eReplyStream = CParamManager::eReplyStream;

class WireProtocolTest : public platform::testing::HermeticTest {};

// Puts together the expected frame by hand: kind, message id and payload length as three 32-bit
// numbers, then the payload. It does not use CMessageFrame, so a mistake in the layout there
// cannot hide by appearing on both sides of a comparison.
Bytes Frame(DWORD kind, int32_t id, const Bytes& payload) {
    Bytes frame;
    AppendUInt32(frame, kind);
    AppendUInt32(frame, uint32_t(id));
    AppendUInt32(frame, uint32_t(payload.size()));
    return Join({frame, payload});
}

// Writes a message the way a sender does. The payload goes into the frame's buffer first and the
// header follows, because the header states the payload length, which is known only then.
Bytes WrittenFrame(const CMessageDataWrapper& message, DWORD kind, CParamManager::ECreateStreamType type) {
    CMessageFrame frame(kind, message.GetMessageID());
    EXPECT_TRUE(message.CreateDataStream(frame.GetBuffer(), type));
    EXPECT_TRUE(frame.WriteHeader());
    return HeaderAndPayloadOf(frame.GetBuffer());
}

TEST_F(WireProtocolTest, GetElementNameTravelsAsInTheExampleWithLengthsCountedInFull) {
    // The target is null because this test only converts parameters to bytes and back and never
    // runs the operation.
    CCMessageDataWrapper_GetElementName sender(nullptr);
    ULONG elementId = 7;
    CVeskString name(u"left over");
    // Bind ties a parameter to the caller's variable, so reading the reply later writes straight
    // into elementId and name.
    sender.m_ElementId.Bind(elementId);
    sender.m_Name.Bind(name);

    // The name is supplied by the receiver, so the request carries it empty: 10 payload bytes.
    const Bytes request{'*', 7, 0, 0, 0, '*', 0, 0, 0, 0};
    EXPECT_EQ(WrittenFrame(sender, CMessageFrame::eRequest, eRequestStream),
              Frame(CMessageFrame::eRequest, 13, request));

    // Nothing is bound on the receiving side; there the parameters hold their values themselves.
    CCMessageDataWrapper_GetElementName receiver(nullptr);
    ASSERT_TRUE(receiver.CreateDataFromStream(PayloadBuffer(request), eRequestStream));
    EXPECT_EQ(receiver.m_ElementId.Value(), 7u);
    receiver.m_Name.Value() = u"ab";

    // The 2 counts UTF-16 units, so four bytes follow it, each unit with its low byte first. The
    // element id goes back as well, since numbers travel in both directions.
    const Bytes reply{'*', 7, 0, 0, 0, '*', 2, 0, 0, 0, 0x61, 0, 0x62, 0};
    EXPECT_EQ(WrittenFrame(receiver, CMessageFrame::eReply, eReplyStream),
              Frame(CMessageFrame::eReply, 13, reply));

    ASSERT_TRUE(sender.CreateDataFromStream(PayloadBuffer(reply), eReplyStream));
    EXPECT_EQ(name, CVeskString(u"ab"));
    EXPECT_EQ(elementId, 7u);
}

// Every message against its parameter list, written here independently of the message classes:
// u unsigned long, l long, s string, b bool, q ULARGE_INTEGER; lower case supplied by the caller
// (eSend), upper case by the receiver (eResv).
struct MessageCase {
    int32_t id;
    const char* parameters;
    std::function<std::unique_ptr<CMessageDataWrapper>()> make;
};

// Gives a factory rather than an object, so each direction of each case starts with a fresh
// message and no values are carried over from the one before.
template <class TMessage> std::function<std::unique_ptr<CMessageDataWrapper>()> Make() {
    return [] { return std::make_unique<TMessage>(nullptr); };
}

// The order of the letters is the order on the wire. The case of a letter changes the bytes only
// for strings: "usU" sends its string in the request and leaves it empty in the reply, while both
// numbers are present each time.
const MessageCase kMessages[] = {
    {0, "L", Make<CCMessageDataWrapper_Version>()},
    {1, "S", Make<CCMessageDataWrapper_Test>()},
    {2, "sU", Make<CCMessageDataWrapper_CreateExperiment>()},
    {3, "sU", Make<CCMessageDataWrapper_LoadExperiment>()},
    {4, "u", Make<CCMessageDataWrapper_SaveExperiment>()},
    {5, "ul", Make<CCMessageDataWrapper_GetNumberOfChildElements>()},
    {6, "ulu", Make<CCMessageDataWrapper_GetChildElement>()},
    {7, "usu", Make<CCMessageDataWrapper_CreateChildElement>()},
    {8, "uS", Make<CCMessageDataWrapper_GetElementData>()},
    {9, "us", Make<CCMessageDataWrapper_SetElementData>()},
    {10, "uu", Make<CCMessageDataWrapper_AllocMemory>()},
    {11, "uS", Make<CCMessageDataWrapper_LockElementMemory>()},
    {12, "u", Make<CCMessageDataWrapper_UnlockElementMemory>()},
    {13, "uS", Make<CCMessageDataWrapper_GetElementName>()},
    {14, "us", Make<CCMessageDataWrapper_SetElementName>()},
    {15, "uU", Make<CCMessageDataWrapper_GetParentElement>()},
    {16, "uUUUUU", Make<CCMessageDataWrapper_GetStatus>()},
    {17, "sU", Make<CCMessageDataWrapper_CreateElement>()},
    {18, "uu", Make<CCMessageDataWrapper_MoveElement>()},
    {19, "u", Make<CCMessageDataWrapper_LockElement>()},
    {20, "u", Make<CCMessageDataWrapper_UnlockElement>()},
    {21, "u", Make<CCMessageDataWrapper_DeleteElement>()},
    {22, "uu", Make<CCMessageDataWrapper_GetMemorySize>()},
    {23, "ss", Make<CCMessageDataWrapper_LogOn>()},
    {24, "", Make<CCMessageDataWrapper_LogOff>()},
    {25, "uu", Make<CCMessageDataWrapper_ReduceMemory>()},
    {26, "uB", Make<CCMessageDataWrapper_GetChangeFlagRecursive>()},
    {27, "u", Make<CCMessageDataWrapper_ResetChangeFlagRecursive>()},
    {28, "u", Make<CCMessageDataWrapper_MemoryChanged>()},
    {29, "usU", Make<CCMessageDataWrapper_SetElementData2>()},
    {30, "uSuU", Make<CCMessageDataWrapper_GetElementData2>()},
    {31, "LLLL", Make<CCMessageDataWrapper_GetVersion2>()},
    {32, "uSS", Make<CCMessageDataWrapper_CreateXMLSaveHeader>()},
    {33, "usS", Make<CCMessageDataWrapper_CreateElementsFromXMLSaveHeader>()},
    {34, "q", Make<CCMessageDataWrapper_GetFreeDiskSpace>()},
    {35, "uB", Make<CCMessageDataWrapper_CheckWriteAccess>()},
    {36, "uS", Make<CCMessageDataWrapper_GetOwnerApplicationName>()},
    {37, "S", Make<CCMessageDataWrapper_GetTempDir>()},
    {38, "s", Make<CCMessageDataWrapper_SetTempDir>()},
    {1000, "u", [] { return std::make_unique<CCMessageDataWrapper_OnElementChanged>(nullptr); }},
};

// A payload with a distinct value for every parameter; strings that the direction does not carry
// are empty. Strings hold a surrogate pair, numbers their top bit, so that no unit or byte is lost.
Bytes PayloadFor(const char* parameters, CParamManager::ECreateStreamType type) {
    Bytes payload;
    for (int index = 0; parameters[index]; ++index) {
        const char code = parameters[index];
        const bool suppliedByReceiver = std::isupper(code);
        // Each parameter starts with this marker, whatever its type, and also when an empty string
        // follows.
        payload.push_back('*');
        switch (std::tolower(code)) {
        case 'u':
        case 'l':
            // The factor makes the numbers differ by position: index 0 gives 0x81020304 and index
            // 1 gives 0x82040608.
            AppendUInt32(payload, 0x80000000u | uint32_t(0x01020304 * (index + 1)));
            break;
        case 'b':
            payload.push_back(1);
            break;
        case 'q':
            // The 64-bit value takes eight bytes, put together here from two 32-bit halves.
            AppendUInt32(payload, 0x11223344u + uint32_t(index));
            AppendUInt32(payload, 0x85667788u);
            break;
        case 's': {
            // True for an upper-case string in a reply and for a lower-case string in a request;
            // the other two combinations travel empty.
            const bool travels = suppliedByReceiver == (type == eReplyStream);
            const std::u16string text{char16_t(u'a' + index), u'\u00e9', char16_t(0xD83D), char16_t(0xDE00)};
            // The count is 4, because the surrogate pair counts as two units. A string that
            // travels thus takes 1 + 4 + 8 = 13 bytes, and one that does not takes 5.
            AppendUInt32(payload, travels ? uint32_t(text.size()) : 0);
            for (char16_t unit : text)
                if (travels) {
                    // The low byte of each unit goes first.
                    payload.push_back(uint8_t(unit));
                    payload.push_back(uint8_t(unit >> 8));
                }
            break;
        }
        }
    }
    return payload;
}

TEST_F(WireProtocolTest, EveryMessageReadsAndWritesItsParametersInTableOrderInBothDirections) {
    for (const MessageCase& testCase : kMessages) {
        for (const auto type : {eRequestStream, eReplyStream}) {
            SCOPED_TRACE("message " + std::to_string(testCase.id) +
                         (type == eReplyStream ? " reply" : " request"));
            const auto message = testCase.make();
            EXPECT_EQ(message->GetMessageID(), testCase.id);
            const Bytes payload = PayloadFor(testCase.parameters, type);
            ASSERT_TRUE(message->CreateDataFromStream(PayloadBuffer(payload), type));
            // The buffer keeps room for the frame header in front, and only the payload behind it
            // is compared.
            CDataBuffer written(kFrameHeaderLength);
            ASSERT_TRUE(message->CreateDataStream(written, type));
            // The comparison is needed on top of the successful read: surplus bytes do not fail a
            // read, so a message that forgot its last parameter would be noticed only when it
            // writes too little.
            EXPECT_EQ(PayloadOf(written), payload);
        }
    }
}

TEST_F(WireProtocolTest, MessageWithoutParametersHasAnEmptyPayloadInBothDirections) {
    CCMessageDataWrapper_LogOff logOff(nullptr);
    EXPECT_EQ(WrittenFrame(logOff, CMessageFrame::eRequest, eRequestStream),
              Frame(CMessageFrame::eRequest, 24, {}));
    EXPECT_EQ(WrittenFrame(logOff, CMessageFrame::eReply, eReplyStream),
              Frame(CMessageFrame::eReply, 24, {}));
    EXPECT_TRUE(logOff.CreateDataFromStream(PayloadBuffer({}), eRequestStream));
}

TEST_F(WireProtocolTest, StringsTravelEmptyWhereTheirDirectionDoesNotCarryThem) {
    CCMessageDataWrapper_CreateElement message(nullptr);
    message.m_ElementType.Value() = u"Image";
    message.m_ElementId.Value() = 0x0102;
    // Fixed-size values travel both ways; the caller's string comes back empty.
    CDataBuffer reply(kFrameHeaderLength);
    ASSERT_TRUE(message.CreateDataStream(reply, eReplyStream));
    EXPECT_EQ(PayloadOf(reply), Bytes({'*', 0, 0, 0, 0, '*', 2, 1, 0, 0}));
    // This request is written after the reply from the same message and still carries the whole
    // string. Leaving a string out of one direction must therefore not clear it in the message.
    CDataBuffer request(kFrameHeaderLength);
    ASSERT_TRUE(message.CreateDataStream(request, eRequestStream));
    EXPECT_EQ(PayloadOf(request),
              Bytes({'*', 5, 0, 0, 0, 'I', 0, 'm', 0, 'a', 0, 'g', 0, 'e', 0, '*', 2, 1, 0, 0}));
}

TEST_F(WireProtocolTest, StringWhereNoneIsExpectedIsSkippedAndTheNextParameterStillRead) {
    // A type string of two units, "xy", followed by the element id 9. In a reply the string is not
    // expected, since the caller supplied it.
    const Bytes withType{'*', 2, 0, 0, 0, 'x', 0, 'y', 0, '*', 9, 0, 0, 0};

    // The caller's input survives a reply that carries something for it.
    CCMessageDataWrapper_CreateElement sender(nullptr);
    CVeskString type(u"Image");
    ULONG id = 0;
    // A read-only binding lets the message send the caller's value but keeps a reply from changing
    // it.
    sender.m_ElementType.BindReadOnly(type);
    sender.m_ElementId.Bind(id);
    // To reach the id the reader must step over the count and its four bytes of text. The next
    // marker is at offset 9; stopping at the count would leave it looking for a marker inside the
    // text.
    ASSERT_TRUE(sender.CreateDataFromStream(PayloadBuffer(withType), eReplyStream));
    EXPECT_EQ(type, CVeskString(u"Image"));
    EXPECT_EQ(id, 9u);

    // The receiver of a request keeps nothing of an output string: neither what the request carries
    // nor what an earlier request left behind.
    CCMessageDataWrapper_GetElementName receiver(nullptr);
    // Stands for a message object that is used again for a second request.
    receiver.m_Name.Value() = u"earlier client's name";
    const Bytes withName{'*', 4, 0, 0, 0, '*', 2, 0, 0, 0, 'x', 0, 'y', 0};
    ASSERT_TRUE(receiver.CreateDataFromStream(PayloadBuffer(withName), eRequestStream));
    EXPECT_TRUE(receiver.m_Name.Value().IsEmpty());
    EXPECT_EQ(receiver.m_ElementId.Value(), 4u);
}

TEST_F(WireProtocolTest, ReadOnlyHolderIsNeverWrittenByAPayload) {
    CCMessageDataWrapper_GetMemorySize message(nullptr);
    const ULONG id = 3;
    ULONG bytes = 0;
    message.m_ElementId.BindReadOnly(id);
    message.m_Bytes.Bind(bytes);
    // The reply holds 8 for the element id, which differs from the caller's 3, so an overwrite
    // would show. The second number is 0x1000, low byte first.
    const Bytes reply{'*', 8, 0, 0, 0, '*', 0, 0x10, 0, 0};
    ASSERT_TRUE(message.CreateDataFromStream(PayloadBuffer(reply), eReplyStream));
    EXPECT_EQ(id, 3u);
    EXPECT_EQ(bytes, 0x1000u);
}

TEST_F(WireProtocolTest, BoolIsOneByteAndAnyNonZeroByteReadsAsTrue) {
    CCMessageDataWrapper_CheckWriteAccess message(nullptr);
    // 0xFE is neither 0 nor 1. It reads as true and is written back as 1, so the odd byte is not
    // passed on.
    ASSERT_TRUE(message.CreateDataFromStream(PayloadBuffer({'*', 1, 0, 0, 0, '*', 0xFE}), eReplyStream));
    EXPECT_TRUE(message.m_Allowed.Value());
    CDataBuffer written(kFrameHeaderLength);
    ASSERT_TRUE(message.CreateDataStream(written, eReplyStream));
    EXPECT_EQ(PayloadOf(written), Bytes({'*', 1, 0, 0, 0, '*', 1}));
}

TEST_F(WireProtocolTest, PayloadThatEndsInsideAParameterOrIsMalformedFailsTheRead) {
    // Element id, data string, known revision, revision: every encoding in one reply.
    const Bytes valid{'*', 1, 0, 0, 0, '*', 2, 0, 0, 0, 'a', 0, 'b', 0, '*', 3, 0, 0, 0, '*', 4, 0, 0, 0};
    // The parameters take 5 + 9 + 5 + 5 = 24 bytes, and every shorter length from 0 to 23 is
    // tried. Cuts at 5, 14 and 19 fall exactly between two parameters and must fail as well,
    // because the remaining parameters are missing.
    for (size_t length = 0; length < valid.size(); ++length) {
        SCOPED_TRACE("cut at " + std::to_string(length));
        CCMessageDataWrapper_GetElementData2 message(nullptr);
        EXPECT_FALSE(message.CreateDataFromStream(
            PayloadBuffer(Bytes(valid.begin(), valid.begin() + long(length))), eReplyStream));
    }

    struct Malformed {
        const char* what;
        Bytes payload;
    };
    // Each entry spoils only the second parameter, the string. The count of 9 would need 18 bytes
    // where 12 are left. The largest count, 0x7FFFFFFF, doubled to bytes no longer fits a signed
    // 32-bit number, so the check against the remaining length must not overflow.
    const Malformed malformed[] = {
        {"wrong marker", {'*', 1, 0, 0, 0, '#', 0, 0, 0, 0, '*', 3, 0, 0, 0, '*', 4, 0, 0, 0}},
        {"negative count", {'*', 1, 0, 0, 0, '*', 0xFF, 0xFF, 0xFF, 0xFF, '*', 3, 0, 0, 0, '*', 4, 0, 0, 0}},
        {"count beyond the payload",
         {'*', 1, 0, 0, 0, '*', 9, 0, 0, 0, 'a', 0, '*', 3, 0, 0, 0, '*', 4, 0, 0, 0}},
        {"largest count", {'*', 1, 0, 0, 0, '*', 0xFF, 0xFF, 0xFF, 0x7F, '*', 3, 0, 0, 0, '*', 4, 0, 0, 0}},
    };
    for (const auto& [what, payload] : malformed) {
        SCOPED_TRACE(what);
        // A request does not expect this string and would skip it, but a broken marker or count
        // has to fail there too, since the reader could not tell where the next parameter starts.
        for (const auto type : {eRequestStream, eReplyStream}) {
            CCMessageDataWrapper_GetElementData2 message(nullptr);
            EXPECT_FALSE(message.CreateDataFromStream(PayloadBuffer(payload), type));
        }
    }

    CCMessageDataWrapper_GetElementData2 message(nullptr);
    Bytes surplus = valid;
    // Bytes behind the last parameter are ignored, and the parameters before them are read as
    // usual.
    surplus.push_back('!');
    EXPECT_TRUE(message.CreateDataFromStream(PayloadBuffer(surplus), eReplyStream));
    EXPECT_EQ(message.m_Revision.Value(), 4u);
}

TEST_F(WireProtocolTest, PayloadAboveTheLimitIsNotWritten) {
    CCMessageDataWrapper_SetTempDir message(nullptr);
    // The text alone takes up the whole limit at two bytes a unit. The marker and the count add
    // five more bytes, which pushes the payload over it.
    message.m_Dir.Value() = CVeskString(std::u16string(size_t(kMaxPayloadLength) / 2, u'x'));
    CDataBuffer written(kFrameHeaderLength);
    EXPECT_FALSE(message.CreateDataStream(written, eRequestStream));
    // A refused write leaves nothing half-written in the buffer, so the same buffer can take the
    // reply next.
    EXPECT_EQ(written.GetLength(), 0);
    // In the reply the string travels empty, so the same message fits.
    EXPECT_TRUE(message.CreateDataStream(written, eReplyStream));
}

TEST_F(WireProtocolTest, FrameHeaderRefusesLengthsOutsideTheBound) {
    CMessageFrame frame;
    // A length of 0 is valid and must not be confused with a refusal, which is -1. The limit
    // itself is still accepted, and one byte more is not.
    for (const auto& [announced, expected] : {std::pair<uint32_t, int32_t>{0, 0},
                                              {uint32_t(kMaxPayloadLength), kMaxPayloadLength},
                                              {uint32_t(kMaxPayloadLength) + 1, -1},
                                              {0xFFFFFFFFu, -1}}) {
        Bytes header;
        AppendUInt32(header, CMessageFrame::eFailedReply);
        // 0xFFFFFFFE reads as -2, which shows that message ids are signed.
        AppendUInt32(header, 0xFFFFFFFEu);
        AppendUInt32(header, announced);
        // The header goes into the buffer as raw bytes, as it would arrive from a peer.
        // WriteHeader is not used here because it takes no announced length from the caller.
        std::memcpy(frame.GetBuffer().GetHeaderAndBuffer(), header.data(), header.size());
        EXPECT_EQ(frame.ReadHeader(), expected);
        // Kind and id are checked in each round, so they stay readable even when the length is
        // refused.
        EXPECT_EQ(frame.GetKind(), DWORD(CMessageFrame::eFailedReply));
        EXPECT_EQ(frame.GetMessageID(), -2);
    }
}

TEST_F(WireProtocolTest, DoOperationCallsTheTargetWithTheParametersInOrder) {
    MockVessamo target;

    CCMessageDataWrapper_GetChildElement child(&target);
    child.m_ParentId.Value() = 5;
    // A negative index has to reach the target unchanged; the message does not judge its range.
    child.m_ChildIndex.Value() = -1;
    // The mock sets the third argument, counted from 0 as 2, and the value must end up in the
    // message's m_ChildId, from where the reply is written.
    EXPECT_CALL(target, GetChildElement(5u, -1, _)).WillOnce(DoAll(SetArgReferee<2>(9u), Return(true)));
    EXPECT_TRUE(child.DoOperation());
    EXPECT_EQ(child.m_ChildId.Value(), 9u);

    // The older forms pass fixed or scratch values for what they do not carry.
    CCMessageDataWrapper_GetElementData oldData(&target);
    oldData.m_ElementId.Value() = 4;
    // The 0 is the fixed value for the third argument, for which this message has no parameter.
    // The fourth argument is received and dropped.
    EXPECT_CALL(target, GetElementData(4u, _, 0u, _))
        .WillOnce(DoAll(SetArgReferee<1>(CVeskString(u"<x/>")), Return(true)));
    EXPECT_TRUE(oldData.DoOperation());
    EXPECT_EQ(oldData.m_XmlData.Value(), CVeskString(u"<x/>"));

    CCMessageDataWrapper_Version version(&target);
    // The target fills in several version numbers, but this message has room for one: the 2 is
    // kept and the 7 is lost.
    EXPECT_CALL(target, GetVersion(_, _, _, _))
        .WillOnce(DoAll(SetArgReferee<0>(2), SetArgReferee<1>(7), Return(true)));
    EXPECT_TRUE(version.DoOperation());
    EXPECT_EQ(version.m_Version.Value(), 2);

    CCMessageDataWrapper_GetStatus status(&target);
    status.m_ElementId.Value() = 1;
    // The target reports failure after setting two values. DoOperation passes the false on and
    // still keeps both. Setting the first and the last status shows that the order is right at
    // both ends.
    EXPECT_CALL(target, GetStatus(1u, _, _, _, _, _))
        .WillOnce(DoAll(SetArgReferee<1>(11u), SetArgReferee<5>(15u), Return(false)));
    EXPECT_FALSE(status.DoOperation());
    EXPECT_EQ(status.m_Status1.Value(), 11u);
    EXPECT_EQ(status.m_Status5.Value(), 15u);

    // This message goes the other way, to a client, and so takes a different kind of target.
    MockVessamoClient client;
    CCMessageDataWrapper_OnElementChanged changed(&client);
    changed.m_ElementId.Value() = 77;
    EXPECT_CALL(client, OnElementChanged(77u)).WillOnce(Return(true));
    EXPECT_TRUE(changed.DoOperation());

    // Without a target nothing runs.
    EXPECT_FALSE(CCMessageDataWrapper_GetChildElement(nullptr).DoOperation());
    EXPECT_FALSE(CCMessageDataWrapper_OnElementChanged(nullptr).DoOperation());
    // An error message only carries a code and has no operation to run.
    EXPECT_FALSE(CCMessageDataWrapper_Error(5).DoOperation());
}

TEST_F(WireProtocolTest, FailedReplyCarriesTheCodeInFiveBytes) {
    // 306 is 0x132, so its bytes are 0x32, 0x01, 0, 0 behind the marker. The frame carries message
    // id 0, and the failed-reply kind is what tells it from a reply of the Version message, which
    // has the same id.
    CCMessageDataWrapper_Error error(306);
    EXPECT_EQ(WrittenFrame(error, CMessageFrame::eFailedReply, eReplyStream),
              Frame(CMessageFrame::eFailedReply, 0, {'*', 0x32, 0x01, 0, 0}));
}

} // namespace
} // namespace KetraVessamo::testing
