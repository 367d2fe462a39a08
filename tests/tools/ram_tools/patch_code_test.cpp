/*
 * Checks how patch codes are decoded, written to ROM and work RAM, taken out again and kept in a
 * file. The fixture opens a game whose bytes follow a known pattern and keeps a copy to compare
 * with. Codes are set as one list that replaces the former one, and cheat_apply_all writes them.
 * The list is global, so the fixture empties it at the end. The ROM image is stored with the bytes
 * of each word swapped, so direct access to it uses the address with its lowest bit flipped.
 */
#include <gtest/gtest.h>

#include "machine/bus_main.h"
#include "machine/cartridge.h"
#include "support/platform_rig.h"
#include "tools/patch/code.h"
#include "tools/patch/table.h"
#include "tools/tools_hooks.h"

namespace kesh::test {
namespace {

class PatchCodes : public testing::Test, protected PlatformRig {
protected:
    PatchCodes() {
        tools_init();
        Bytes rom = idle_rom(0x1000);
        // Each byte from 0x200 on is the low byte of its own address, so one that is put back a
        // place off shows.
        for (std::size_t index = 0x200; index < rom.size(); ++index)
            rom[index] = static_cast<u8>(index);
        rom_bytes = rom;
        open_game("game.bin", rom);
    }
    ~PatchCodes() override { cheat_set_codes({}); }

    static Bytes rom_now() {
        Bytes bytes;
        for (u32 address = 0; address < rom_size; ++address)
            bytes.push_back(rom_byte(address));
        return bytes;
    }

    Bytes rom_bytes;

private:
    Override<ToolsHooks> hooks_{tools_hooks, tools_hooks};
};

TEST(PatchCode, DecodesBothNotationsAndRefusesMalformedOnes) {
    // Letters may be in either case, an address has one to six digits and a value one to four. A
    // missing part, a digit too many or a foreign character refuses the code.
    const std::pair<std::string_view, std::optional<Patch>> cases[] = {
        {"SCRA-BJX0", Patch{0x009C76, 0x5478}},
        {"scra-bjx0", Patch{0x009C76, 0x5478}},
        {"SCRA-BJXO", Patch{0x009C76, 0x5478}}, // O for a zero
        {"FF0010:1234", Patch{0xFF0010, 0x1234}},
        {"ff0010:abcd", Patch{0xFF0010, 0xABCD}},
        {"E00010:1234", Patch{0xFF0010, 0x1234}}, // a mirror of work RAM
        {"FF1234:12", Patch{0xFF1234, 0x0012}},
        {"1:2", Patch{0x000001, 0x0002}},
        {"1234567:1234", std::nullopt},
        {":1234", std::nullopt},
        {"123456:", std::nullopt},
        {"123456:12345", std::nullopt},
        {"FF0010:12G4", std::nullopt},
        {"SCRA-BJX!", std::nullopt},
        {"FF00101234", std::nullopt},
    };
    for (const auto& [code, patch] : cases)
        EXPECT_EQ(cheat_decode(code), patch) << code;
}

TEST(PatchCode, TheNormalFormGoesByTheLengthAlone) {
    // Ten characters split as six and four, eight as four and four, and nine pass as they stand.
    // By contrast cheat_decode refuses ten characters without a colon, so such text has to be
    // normalised first.
    const std::pair<std::string_view, std::optional<std::string>> cases[] = {
        {"FF00101234", "FF0010:1234"},  {"AAAAAAAA", "AAAA-AAAA"}, {"AAAA-AAAA", "AAAA-AAAA"},
        {"FF1234:12", "FF1234:12"},     {"AB:CD", std::nullopt},   {"1234567", std::nullopt},
        {"123456789012", std::nullopt},
    };
    for (const auto& [text, code] : cases)
        EXPECT_EQ(cheat_normalise_code(text), code) << text;
}

TEST_F(PatchCodes, TheRomComesBackWholeFromCodesAtAnyAddress) {
    const Bytes image(rom_image.begin(), rom_image.end());
    cheat_set_codes({{"000301:ABCD", "odd", true},
                     {"000400:1234", "even", true},
                     {"000FFF:5678", "the game's last byte", true},
                     {"300000:9ABC", "past the game's end", true},
                     {"FFFFFF:EE0A", "the last address", true}});
    cheat_apply_all();
    EXPECT_EQ(rom_byte(0x301), 0xAB);
    EXPECT_EQ(rom_byte(0x302), 0xCD);
    EXPECT_EQ(rom_byte(0x400), 0x12);
    EXPECT_EQ(rom_byte(0x1000), 0x78);
    EXPECT_EQ(rom_byte(0x300001), 0xBC);
    EXPECT_EQ(bus_main_read_byte(0xFFFFFF), 0xEE);
    // Byte 0 lies at image[1]. The last code's low byte 0A has no address after FFFFFF and must
    // not land there.
    EXPECT_EQ(rom_byte(0), image[1]) << "the last address's low byte wrapped round";
    cheat_restore_rom();
    EXPECT_TRUE(Bytes(rom_image.begin(), rom_image.end()) == image);
}

TEST_F(PatchCodes, OnlyCodesThatDecodeAreWritten) {
    struct Case {
        std::string_view code;
        bool decodes;
    };
    for (const Case& each :
         {Case{"000300:ABCD", true}, Case{"00030G:ABCD", false}, Case{"0003:00ABCD", false},
          Case{"SCRA-BJX0", true}, Case{"UUUU-UUUU", false}}) {
        EXPECT_EQ(cheat_decode(each.code).has_value(), each.decodes) << each.code;
        cheat_set_codes({{std::string(each.code), "", true}});
        cheat_apply_all();
        // Emptying the list has to undo the codes that did decode, or the comparison after the
        // loop would find ABCD at 0x300.
        cheat_set_codes({});
    }
    EXPECT_EQ(rom_now(), rom_bytes);
    // A code that decodes does reach the ROM.
    cheat_set_codes({{"000300:ABCD", "", true}});
    cheat_apply_all();
    EXPECT_EQ(rom_byte(0x300), 0xAB);
}

// The ends of both ranges count, so a write that only borders on the code puts it back too.
TEST_F(PatchCodes, AWriteOnTheBusPutsBackTheCodesThatItTouches) {
    struct Case {
        u32 address;
        int size;
        bool touches;
    };
    cheat_set_codes({{"000402:1234", "", true}});
    for (const Case& each : {Case{0x400, 2, true}, Case{0x404, 1, true}, Case{0x3FF, 2, false},
                             Case{0x405, 1, false}}) {
        // Cleared without the bus, so 0x12 can return only if the write below puts the code back.
        // The code spans 402 to 404 with its end counted: 400 plus 2 meets 402, while 3FF plus 2
        // stops at 401.
        rom_image[0x402 ^ 1] = 0;
        if (each.size == 1)
            bus_main_write_byte(each.address, 0);
        else
            bus_main_write_word(each.address, 0);
        EXPECT_EQ(rom_byte(0x402), each.touches ? 0x12 : 0) << std::hex << each.address;
    }
}

TEST_F(PatchCodes, ThePatFileIsRewrittenOnlyForChangesAndKeepsItsOtherLines) {
    const std::string text = "; my notes\r\n000300:ABCD\tfirst\r\nnot a code\r\n";
    const Path pat = write("game.pat", text);
    cheat_load_pat();
    ASSERT_EQ(patch_codes().size(), 1U);
    EXPECT_EQ(patch_codes()[0].name, "first");

    // Nothing has changed since loading, so the file must match to the byte, including the line
    // that is no code.
    ASSERT_TRUE(cheat_save_pat());
    EXPECT_EQ(text_contents(pat), text);

    std::vector<PatchCode> codes = patch_codes();
    codes.push_back({"000400:1234", "second"});
    cheat_set_codes(codes);
    ASSERT_TRUE(cheat_save_pat());
    EXPECT_EQ(text_contents(pat),
              "; my notes\r\n000300:ABCD\tfirst\r\nnot a code\r\n000400:1234\tsecond\r\n");
}

} // namespace
} // namespace kesh::test
