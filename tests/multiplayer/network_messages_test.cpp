// The two-player battle's message bytes: the worked examples, the value encodings, the unit's
// synchronised block, and what the decoder refuses.
#include <gtest/gtest.h>

#include "app/wire_command.h"
#include "multiplayer/network_messages.h"
#include "support/program_runner.h"

namespace sf {
namespace {

std::string Hex(const std::vector<uint8_t>& b) {
    return HexBytes(b);
}

// Takes two digits and skips the space after them, hence the step of three: "07 00" gives 0x07 and
// 0x00. The bound must stay in the form i + 1 < size(), since size() - 1 would wrap round on an
// empty string. "" gives an empty vector, which UnitSyncBlocks uses as a block with no bytes.
std::vector<uint8_t> Bytes(const std::string& hex) {
    std::vector<uint8_t> out;
    for (size_t i = 0; i + 1 < hex.size(); i += 3)
        out.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

TEST(NetworkMessages, PackedIntegersAtEveryBoundary) {
    // Each pair of neighbours is the last value of one form and the first of the next. Up to 240
    // the byte is the value. F1..F8 give 240 + 256 * (first - F1) + second, so 300 is F1 3C (240 +
    // 60). F9 adds a big-endian pair to 2288, so F9 FF FF is 67823. FA and FB are followed by the
    // plain value in three or four little-endian bytes.
    const std::pair<uint32_t, const char*> cases[] = {
        {0, "00"},
        {240, "F0"},
        {241, "F1 01"},
        {2287, "F8 FF"},
        {2288, "F9 00 00"},
        {67823, "F9 FF FF"},
        {67824, "FA F0 08 01"},
        {16777215, "FA FF FF FF"},
        {16777216, "FB 00 00 00 01"},
        {0xffffffff, "FB FF FF FF FF"},
        {300, "F1 3C"},
    };
    for (auto [v, hex] : cases) {
        NetWriter w;
        w.PackedUInt32(v);
        EXPECT_EQ(HexBytes(w.bytes()), hex) << v;
        NetReader r(w.bytes());
        EXPECT_EQ(r.PackedUInt32(), v);
        // Nothing may be left over: a reader that took too few bytes would misread the field that
        // follows.
        EXPECT_TRUE(r.ok() && r.remaining() == 0) << v;
    }
}

TEST(NetworkMessages, StringsAreLengthPrefixedAndBounded) {
    NetWriter w;
    ASSERT_TRUE(w.String("Player 1 unit"));
    // The prefix is a little-endian 16-bit count of the bytes alone: 13 characters give 0D 00,
    // with no terminator counted or written.
    EXPECT_EQ(HexBytes(w.bytes()), "0D 00 50 6C 61 79 65 72 20 31 20 75 6E 69 74");
    NetWriter empty;
    ASSERT_TRUE(empty.String(""));
    EXPECT_EQ(HexBytes(empty.bytes()), "00 00");
    NetWriter big;
    // The limit is exclusive: kMaxWireString itself is refused and one less is accepted. A refused
    // string must add nothing, not even its prefix, or the message would be left half written.
    EXPECT_FALSE(big.String(std::string(kMaxWireString, 'a')));
    EXPECT_EQ(big.size(), 0u);
    EXPECT_TRUE(big.String(std::string(kMaxWireString - 1, 'a')));
}

TEST(NetworkMessages, WorkedExamplesEncodeAndDecodeByteForByte) {
    struct Case {
        const char* name;
        uint32_t netId;
        std::vector<ParamValue> params;
        const char* hex;
    };
    // The first two bytes count what follows the kind, not the whole message. For CmdSpawnUnit
    // that is 5 for the hash, 1 for the net id, 12 for the vector and 1 for the unit: 19, or 13
    // 00. The kind is 05 00 for a command and 02 00 for an RPC. Signed integers are packed as
    // their unsigned bits, so -1 takes the full five bytes.
    const Case cases[] = {
        {"CmdSpawnUnit",
         3,
         {glm::vec3(-10, 0.5f, 4), int32_t{2}},
         "13 00 05 00 FB A9 AA 46 A5 03 00 00 20 C1 00 00 00 3F 00 00 80 40 02"},
        {"RpcResumeAgent", 300, {}, "07 00 02 00 FB B1 49 FD DF F1 3C"},
        {"RpcSetAnimation",
         7,
         {std::string("Attacking"), false},
         "12 00 02 00 FB 89 FD 01 84 07 09 00 41 74 74 61 63 6B 69 6E 67 00"},
        {"RpcEnemyUnitKilled",
         1,
         {std::string("Player 1 unit"), std::string()},
         "17 00 02 00 FB BD 01 3D 48 01 0D 00 50 6C 61 79 65 72 20 31 20 75 6E 69 74 00 00"},
        {"RpcChangeDestination", 2, {int32_t{-1}}, "0B 00 02 00 FB 57 0E 01 1A 02 FB FF FF FF FF"},
    };
    for (const Case& c : cases) {
        const MessageSpec* spec = FindMessage(c.name);
        ASSERT_NE(spec, nullptr) << c.name;
        auto bytes = EncodeMessage(*spec, c.netId, c.params);
        ASSERT_TRUE(bytes) << c.name;
        EXPECT_EQ(Hex(*bytes), c.hex) << c.name;
        DecodeResult d = DecodeMessage(*bytes);
        ASSERT_TRUE(d) << c.name << ": " << d.reason;
        // Compares pointers, so the decoder must return the very table entry that FindMessage
        // gives, not a copy.
        EXPECT_EQ(d.message.spec, spec);
        EXPECT_EQ(d.message.netId, c.netId);
        EXPECT_EQ(d.message.params, c.params) << c.name;
    }
}

TEST(NetworkMessages, EveryHashTakesFiveBytesAndMatchesItsTable) {
    const std::pair<const char*, const char*> hashes[] = {
        {"CmdSpawnUnit", "FB A9 AA 46 A5"},         {"CmdEnemyUnitKilled", "FB 53 0C 46 93"},
        {"CmdSpawnExplosion", "FB 10 51 32 24"},    {"RpcAddTags", "FB 4E C1 2B F9"},
        {"RpcEnemyUnitKilled", "FB BD 01 3D 48"},   {"CmdGoToClickedPosition", "FB DC 2B BF FE"},
        {"RpcSetClosestCastle", "FB 36 60 7C 78"},  {"RpcSetCurrentTarget", "FB EF B3 BB 9D"},
        {"RpcChangeDestination", "FB 57 0E 01 1A"}, {"RpcSetAnimation", "FB 89 FD 01 84"},
        {"RpcResumeAgent", "FB B1 49 FD DF"},       {"CmdShoot", "FB 68 36 84 BA"},
        {"RpcAssignArrow", "FB 4D 92 05 63"},       {"RpcEndBattle", "FB BE D7 BF 89"},
    };
    // Ties the list to the message table: a message added to the table fails here until its hash
    // is listed too.
    ASSERT_EQ(AllMessages().size(), std::size(hashes));
    for (auto [name, hex] : hashes) {
        const MessageSpec* spec = FindMessage(name);
        ASSERT_NE(spec, nullptr) << name;
        NetWriter w;
        // Hashes are written as packed integers. Each one here is above 16777215, so it takes the
        // FB form: the marker, then four little-endian bytes.
        w.PackedUInt32(spec->hash);
        EXPECT_EQ(HexBytes(w.bytes()), hex) << name;
        EXPECT_EQ(name[0] == 'C', spec->kind == MessageKind::Command) << name;
    }
    // The same hash read as a signed number: the bytes A9 AA 46 A5 are 0xA546AAA9, which is
    // -1522095447 as an int32_t.
    EXPECT_EQ(static_cast<int32_t>(msg::CmdSpawnUnit), -1522095447);
}

TEST(NetworkMessages, UnitSyncBlocks) {
    UnitSyncState s{{1, 2, 3}, {4, 5, 6}, true};
    // An update opens with its mask, then carries just the fields the mask names, positions before
    // the flag. 05 is ClickedPosition (01) with GoingToClickedPos (04): twelve bytes of floats,
    // then 01. With nothing to send, the mask byte is still written, so the reader has something
    // to read.
    const std::pair<uint32_t, const char*> updates[] = {
        {syncbit::GoingToClickedPos, "04 01"},
        {syncbit::ClickedPosition | syncbit::GoingToClickedPos,
         "05 00 00 80 3F 00 00 00 40 00 00 40 40 01"},
        {0, "00"},
    };
    for (auto [mask, hex] : updates) {
        NetWriter w;
        WriteUnitSync(w, s, false, mask);
        EXPECT_EQ(HexBytes(w.bytes()), hex) << mask;
        UnitSyncState got;
        NetReader r(w.bytes());
        ASSERT_TRUE(ReadUnitSync(r, got, false));
        if (mask & syncbit::ClickedPosition) {
            EXPECT_EQ(got.clickedPosition, s.clickedPosition);
        }
        EXPECT_EQ(got.currentTargetPosition, glm::vec3(0));  // not in the update
        // The source state has the flag set, so a false here shows that a field outside the mask
        // keeps the reader's own value.
        EXPECT_EQ(got.goingToClickedPos, (mask & syncbit::GoingToClickedPos) != 0);
    }
    NetWriter full;
    WriteUnitSync(full, s, true, 0);
    // A full block has no mask: two vectors of 12 bytes and a flag of one make 25. The mask of 0
    // passed above has no effect on it.
    EXPECT_EQ(full.size(), 25u);
    UnitSyncState got;
    NetReader r(full.bytes());
    ASSERT_TRUE(ReadUnitSync(r, got, true));
    EXPECT_EQ(got.currentTargetPosition, s.currentTargetPosition);
    EXPECT_TRUE(got.goingToClickedPos);

    // A bad block leaves the state as it was.
    for (const char* bad : {"08", "01 00 00", "04 02", ""}) {
        // In turn: a mask bit that belongs to no field, a position cut short, a flag byte that is
        // neither 0 nor 1, and no mask at all. The nines differ from anything the blocks hold, so
        // a partial write would show.
        UnitSyncState keep{{9, 9, 9}, {9, 9, 9}, false};
        auto b = Bytes(bad);
        NetReader br(b);
        EXPECT_FALSE(ReadUnitSync(br, keep, false)) << bad;
        EXPECT_EQ(keep.clickedPosition, glm::vec3(9)) << bad;
    }
}

TEST(NetworkMessages, DecoderRefusesMalformedMessages) {
    // The order of the checks decides which error comes out. The length is compared with the bytes
    // present before the hash is read, so the rows after the first two need a length that agrees
    // with their bytes to get as far as their own fault. The kind is part of the lookup: a known
    // RPC hash under 05 is an unknown hash. The 32768-byte string is refused for its size before
    // the decoder looks for its bytes, or it would be Truncated.
    const std::pair<const char*, DecodeError> cases[] = {
        {"07 00 02 00 FB B1 49 FD DF F1", DecodeError::LengthMismatch},     // length lies
        {"06 00 02 00 FB B1 49 FD DF F1 3C", DecodeError::LengthMismatch},  // one byte too many
        {"07 00", DecodeError::Truncated},
        {"03 00 02 00 FB B1 49", DecodeError::Truncated},  // hash cut short
        {"07 00 03 00 FB B1 49 FD DF F1 3C", DecodeError::UnknownKind},
        {"07 00 02 00 FB 00 00 00 00 F1 3C", DecodeError::UnknownHash},
        {"07 00 05 00 FB B1 49 FD DF F1 3C", DecodeError::UnknownHash},  // an RPC sent as command
        {"06 00 02 00 FC 00 00 00 00 01", DecodeError::BadValue},
        {"08 00 02 00 FB 89 FD 01 84 07 05 00",
         DecodeError::Truncated},  // string runs past the end
        {"0A 00 02 00 FB 89 FD 01 84 07 00 80 00 00", DecodeError::BadValue},  // 32768-byte string
        {"09 00 02 00 FB 89 FD 01 84 07 00 00 02", DecodeError::BadValue},     // bool 2
        {"08 00 02 00 FB B1 49 FD DF F1 3C 00", DecodeError::TrailingBytes},
        {"0B 00 05 00 FB A9 AA 46 A5 03 00 00 20 C1 00", DecodeError::Truncated},
    };
    for (auto [hex, want] : cases) {
        DecodeResult d = DecodeMessage(Bytes(hex));
        EXPECT_EQ(d.error, want) << hex << ": " << d.reason;
        EXPECT_FALSE(d.reason.empty()) << hex;
    }
}

TEST(WireTool, EncodeAndDecodeByName) {
    std::string out, err;
    ASSERT_TRUE(WireEncode({"CmdSpawnUnit", "netid=3", "position=-10,0.5,4", "unit=2"}, out, err))
        << err;
    EXPECT_EQ(out, "13 00 05 00 FB A9 AA 46 A5 03 00 00 20 C1 00 00 00 3F 00 00 80 40 02");
    // The braces copy the text into the argument list before the call writes to out, so one string
    // can serve as both input and output. Here the whole message is a single argument; the program
    // test below passes one byte per argument.
    ASSERT_TRUE(WireDecode({out}, out, err)) << err;
    // Whole floats keep their ".0", which tells them apart from integers such as the unit.
    EXPECT_EQ(
        out,
        R"({"kind":"command","name":"CmdSpawnUnit","netid":3,"position":[-10.0,0.5,4.0],"unit":2})");

    ASSERT_TRUE(
        WireEncode({"RpcAddTags", "netid=1", "newTroop=5", "tag=Player 2 unit",
                    "attackTag=Player 1 unit", "attackCastleTag=Player 1 castle", "color=0,0,1,1"},
                   out, err))
        << err;
    ASSERT_TRUE(WireDecode({out}, out, err)) << err;
    EXPECT_NE(out.find(R"("newTroop":5,"tag":"Player 2 unit")"), std::string::npos) << out;
    EXPECT_NE(out.find(R"("color":[0.0,0.0,1.0,1.0])"), std::string::npos) << out;

    ASSERT_TRUE(WireEncode({"RpcEndBattle", "netid=1", "player1Castle=0", "player2Castle=250.5",
                            "duration=83.44", "player1kills=4", "player2kills=7"},
                           out, err));
    ASSERT_TRUE(WireDecode({out}, out, err)) << err;
    // 83.44 has no exact binary form, so this also checks that it is printed back in its short
    // decimal form.
    EXPECT_NE(out.find(R"("duration":83.44,"player1kills":4)"), std::string::npos) << out;
}

TEST(WireTool, MalformedInputIsRefusedWithAReason) {
    const std::vector<std::vector<std::string>> badEncode = {
        {},
        {"CmdNothing", "netid=1"},
        {"CmdSpawnUnit", "position=1,2,3", "unit=1"},           // no netid
        {"CmdSpawnUnit", "netid=1", "position=1,2", "unit=1"},  // short vector
        {"CmdSpawnUnit", "netid=1", "position=1,2,3", "unit=1.5"},
        {"CmdSpawnUnit", "netid=1", "position=1,2,3"},  // missing unit
        {"CmdSpawnUnit", "netid=1", "position=1,2,3", "unit=1", "speed=3"},
        {"RpcSetAnimation", "netid=1", "animation=A", "state=yes"},
        {"CmdSpawnUnit", "netid=-1", "position=1,2,3", "unit=1"},
        {"CmdSpawnUnit", "netid=1", "position", "unit=1"},
    };
    std::string out, err;
    for (auto& args : badEncode) {
        // Cleared for each case, since a reason left by the case before would satisfy the check
        // that err is not empty.
        err.clear();
        EXPECT_FALSE(WireEncode(args, out, err)) << (args.empty() ? "" : args[0]);
        EXPECT_FALSE(err.empty());
    }
    // In turn: a message that stops inside its header, a character that is not a hex digit, an odd
    // number of digits, and no input.
    for (const std::vector<std::string>& hex :
         {std::vector<std::string>{"07", "00", "02"}, {"0G"}, {"070"}, {}}) {
        err.clear();
        EXPECT_FALSE(WireDecode(hex, out, err));
        EXPECT_FALSE(err.empty());
    }
}

using WireProgram = test::ProgramTest;

TEST_F(WireProgram, PrintsOneLineAndExitsTwoOnBadInput) {
    auto ok =
        Run({"wire", "decode", "07", "00", "02", "00", "FB", "B1", "49", "FD", "DF", "F1", "3C"});
    EXPECT_EQ(ok.exitCode, 0);
    EXPECT_EQ(ok.out, "{\"kind\":\"rpc\",\"name\":\"RpcResumeAgent\",\"netid\":300}\n");
    // The length promises seven bytes but one follows, so decoding fails: exit code 2 and a single
    // line on the error stream.
    auto bad = Run({"wire", "decode", "07", "00", "02", "00", "FB"});
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_EQ(test::Lines(bad.err).size(), 1u) << bad.err;
    auto enc = Run({"wire", "encode", "RpcResumeAgent", "netid=300"});
    EXPECT_EQ(enc.out, "07 00 02 00 FB B1 49 FD DF F1 3C\n");
}

}  // namespace
}  // namespace sf
