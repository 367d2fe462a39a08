/*
 * Searches the menus as the user would see them, chooses items by their text or runs their
 * commands, and checks marks, messages and the state behind them. The menus are built from the
 * program's current state each time they are looked at, so a test fetches an item again after a
 * change instead of keeping the old one. Two recursive helpers flatten a tree, one into check
 * marks and the other into commands, which lets a test cover whole menus without naming their
 * items. Replaced drives, BIOS paths and processor features last until the end of their scope.
 */
#include <map>

#include <gmock/gmock.h>

#include "frontend/application_test.h"
#include "frontend/commands/command_table.h"
#include "frontend/menus/menus.h"
#include "frontend/open_file.h"
#include "frontend/script/script_windows.h"
#include "machine/cartridge.h"
#include "media/directories.h"
#include "media/game.h"
#include "media/movie/movie.h"
#include "platform/cpu_features.h"
#include "platform/input/hotkey_table.h"
#include "platform/video/osd.h"
#include "platform/video/video_output.h"
#include "segacd/disc/real_drive.h"
#include "segacd/memory.h"
#include "support/machine.h"
#include "support/simulated_drive.h"

namespace kesh {
namespace {

using Menus = test::ApplicationTest;

// The check marks of a whole tree, by command.
void collect_marks(const Menu& menu, std::map<CommandId, bool>& marks) {
    // An item without a mark has no value in marked, which differs from a mark that is off. A
    // greyed submenu is left out with everything below it.
    for (const MenuItem& item : menu) {
        if (item.marked && !item.greyed)
            marks[item.command] = *item.marked;
        if (!item.greyed)
            collect_marks(item.items, marks);
    }
}

// Takes the function that builds the menu rather than a menu, so that each call sees the marks as
// they are now.
std::map<CommandId, bool> marks_of(Menu (*items)()) {
    std::map<CommandId, bool> marks;
    collect_marks(menu_visible(items()), marks);
    return marks;
}

// An item that shows one variable while its command changes another fails here.
TEST_F(Menus, EveryCheckMarkFollowsItsCommand) {
    open_demo();
    advance(1);
    for (const auto items : {menu_file, menu_graphics, menu_cpu, menu_sound}) {
        const std::map<CommandId, bool> before = marks_of(items);
        ASSERT_FALSE(before.empty());
        for (const auto& [command, ignored] : before) {
            // Looked up again instead of taken from before, since an earlier command may have
            // moved the mark of a choice. If the item has gone from the menu, at() throws and the
            // test fails.
            if (marks_of(items).at(command)) {
                // A switch goes off, and a choice among several stays.
                run(command);
                if (marks_of(items).at(command))
                    continue;
            }
            // The mark is off here, either from the start or by the run above, so this must set
            // it.
            run(command);
            EXPECT_TRUE(marks_of(items).at(command)) << static_cast<int>(command);
            // Puts a switch back to off for the commands that follow. For a choice among several
            // this changes nothing.
            if (!before.at(command))
                run(command);
        }
    }
}

// The Sega CD's switches are offered while no game runs, and the demo hides them.
TEST_F(Menus, TheSegaCdSwitchesFollowTheirCommands) {
    struct Switch {
        Menu (*items)();
        CommandId command;
        const char* message;
    };
    // The three switches start out on, and the message is the one shown when they go off.
    for (const auto& [items, command, message] :
         {Switch{menu_sound, CommandId::toggle_pcm, "PCM Sound Disabled"},
          Switch{menu_sound, CommandId::toggle_cdda, "CD Audio Sound Disabled"},
          Switch{menu_cpu, CommandId::toggle_segacd_sync, "SegaCD normal mode"}}) {
        ASSERT_TRUE(marks_of(items).at(command)) << static_cast<int>(command);
        run(command);
        EXPECT_FALSE(marks_of(items).at(command)) << static_cast<int>(command);
        EXPECT_EQ(osd_message(), message);
        run(command);
        EXPECT_TRUE(marks_of(items).at(command)) << static_cast<int>(command);
    }
    // The last switch of the list was turned on again at the end of the loop, and its message is
    // still there.
    EXPECT_EQ(osd_message(), "SegaCD perfect synchro mode (slower)");

    open_demo();
    EXPECT_FALSE(find_item({"Sound", "PCM"}));
    EXPECT_FALSE(find_item({"Sound", "CDDA"}));
    EXPECT_FALSE(find_item({"CPU", "Perfect SegaCD Synchro"}));
}

TEST_F(Menus, OfferTheCdDrivesThatWereFound) {
    {
        // Every request to a drive fails inside this block, so the search finds none and the
        // submenu is left with a single greyed line.
        const test::Override none(real_drive_transport,
                                  [](u32, ByteView, std::span<u8>) { return Status(Error{}); });
        real_drive_init();
        const std::optional<MenuItem> item = find_item({"Options", "Current CD Drive"});
        ASSERT_TRUE(item);
        ASSERT_EQ(item->items.size(), 1U);
        EXPECT_EQ(menu_plain_text(item->items[0].text), "No Drive Detected");
        EXPECT_TRUE(item->items[0].greyed);
    }

    const test::SimulatedDrive drive(Bytes(16 * cd_data_sector_size));
    real_drive_init();
    ASSERT_EQ(real_drive_names().size(), 1U);
    // An index that no drive has. The command for the last drive must leave it alone, as one drive
    // was found.
    real_drive_selected = 3;
    run(CommandId::cd_drive_last);
    EXPECT_EQ(real_drive_selected, 3) << "no such drive";
    ASSERT_TRUE(choose({"Options", "Current CD Drive", real_drive_names()[0]}));
    EXPECT_EQ(real_drive_selected, 0);
    EXPECT_TRUE(find_item({"Options", "Current CD Drive", real_drive_names()[0]})->marked);
}

TEST_F(Menus, TheSegaCdSramSizePlugsACartridge) {
    const auto choose_size = [](std::string_view size) {
        return choose({"Options", "Sega CD SRAM Size", size});
    };
    ASSERT_TRUE(choose_size("16 Kb"));
    EXPECT_EQ(segacd_ram_cart_size, 1);
    EXPECT_EQ(osd_message(), "SegaCD SRAM cart plugged (16 Kb)");
    EXPECT_TRUE(find_item({"Options", "Sega CD SRAM Size", "16 Kb"})->marked);
    ASSERT_TRUE(choose_size("None"));
    EXPECT_EQ(segacd_ram_cart_size, segacd_no_ram_cart);
    EXPECT_EQ(osd_message(), "SegaCD SRAM cart removed");

    // Without a Sega CD it is ignored.
    const Path dropped = directory.write("dropped.brm", Bytes(0x2000, 0x77));
    EXPECT_TRUE(gui_open_file_by_type(dropped.native()));
    // The file is 0x2000 bytes of 0x77, so this is the place of its last byte. Opening reports
    // success and still writes nothing here.
    EXPECT_NE(segacd_backup_ram[0x1FFF], 0x77);

    // With a disc running, the backup RAM goes to its file and comes back with the new cartridge,
    // which starts formatted: 8 KB are 128 blocks, of which 3 are the directory's.
    const test::Override bios(bios_segacd_usa, test::fixture_path("segacd_bios.bin").native());
    ASSERT_TRUE(gui_open_rom(test::fixture_path("segacd_disc/disc.iso").native()));
    ASSERT_TRUE(gui_open_file_by_type(dropped.native()));
    EXPECT_EQ(segacd_backup_ram[0x1FFF], 0x77);
    // Differs from the file's 0x77, so it can only come back if the RAM was saved before the new
    // cartridge was plugged in.
    segacd_backup_ram[5] = 0x55;
    ASSERT_TRUE(choose_size("8 Kb"));
    EXPECT_EQ(segacd_backup_ram[5], 0x55);
    // The free blocks: 128 - 3 = 125.
    EXPECT_EQ(segacd_ram_cart()[0x1FD1], 125);
}

TEST_F(Menus, ShowOnlyWhatLeadsSomewhere) {
    // A number in a gap between two commands, which no row carries out.
    constexpr auto unhandled =
        static_cast<CommandId>(static_cast<int>(CommandId::toggle_dac_quality) + 1);
    // If a command is ever given this number, the test stops here instead of failing in a puzzling
    // way below.
    ASSERT_FALSE(gui_command_exists(unhandled));
    const MenuItem quit = menu_item("Quit", CommandId::quit);
    // The separators at both ends go, and so do the item without a handler and the submenu, whose
    // contents are hidden. The separators left between the two Quit items become one, which makes
    // three entries.
    const Menu visible = menu_visible({
        menu_separator(),
        quit,
        menu_separator(),
        menu_item("No handler", unhandled),
        menu_submenu("Empty", {MenuItem(quit).only_if(false), menu_separator()}),
        menu_separator(),
        quit,
        menu_separator(),
    });
    ASSERT_EQ(visible.size(), 3U);
    EXPECT_TRUE(visible[1].is_separator());
}

// Greyed items are collected too. A submenu without a command of its own is still searched.
void collect_commands(const Menu& menu, std::vector<CommandId>& commands) {
    for (const MenuItem& item : menu) {
        if (item.command != CommandId::none)
            commands.push_back(item.command);
        collect_commands(item.items, commands);
    }
}

// An item whose command has no row would be left out of the menu without a word.
TEST_F(Menus, EveryItemAndHotkeyHasAHandler) {
    // A game is loaded so that the items that depend on one are in the menus.
    ASSERT_TRUE(gui_open_rom(directory.write("game.bin", test::idle_rom()).native()));
    std::vector<CommandId> commands;
    collect_commands(menu_main(), commands);
    collect_commands(gui_context_menu(), commands);
    for (const HotkeyBinding& hotkey : hotkey_table) {
        if (hotkey.command != CommandId::none)
            commands.push_back(hotkey.command);
    }
    // Collected before the check, so that a failure lists all the missing commands at once.
    std::vector<int> unhandled;
    for (const CommandId command : commands) {
        if (!gui_command_exists(command))
            unhandled.push_back(static_cast<int>(command));
    }
    EXPECT_THAT(unhandled, testing::IsEmpty());
}

// The screen here has 32 bits, which 2xSaI can't draw.
TEST_F(Menus, TheRenderMenuOffersWhatTheScreenAndTheProcessorServe) {
    const auto listed = [](std::string_view text) {
        return find_item({"Graphics", "Render", text}).has_value();
    };
    EXPECT_FALSE(listed("2xSAI (Brenn)"));
    EXPECT_TRUE(listed("50% Scanline"));

    // Stands for a processor without MMX until the test ends. The four percentage scanline modes
    // need it, and the two plain ones don't.
    const test::Override plain(blit_mmx, false);
    for (const std::string_view text :
         {"50% Scanline", "25% Scanline", "Interpolated 50% Scanline", "Interpolated 25% Scanline"})
        EXPECT_FALSE(listed(text)) << text;
    EXPECT_TRUE(listed("Scanline"));
    EXPECT_TRUE(listed("Interpolated Scanline"));
    // Hiding the item doesn't block the mode: its command still selects it.
    run(CommandId::render_scanline25);
    EXPECT_EQ(video_render_mode(), RenderMode::scanline25);
}

TEST_F(Menus, FollowTheGameAndTheHotkeys) {
    EXPECT_FALSE(find_item({"File", "ROM History"}));
    EXPECT_TRUE(find_item({"Sound", "PWM"}));
    EXPECT_EQ(menu_plain_text(gui_context_menu().front().text), "Load Last ROM");

    // The & in the name would mark a shortcut letter in a menu text. The history entry below has
    // to show it as a plain character.
    ASSERT_TRUE(gui_open_rom(directory.write("Tom & Co.bin", test::idle_rom()).native()));
    EXPECT_FALSE(find_item({"Sound", "PWM"}));
    EXPECT_FALSE(find_item({"CPU", "Reset master SH2"}));
    ASSERT_TRUE(choose({"File", "Close ROM"}));
    ASSERT_FALSE(rom_loaded);
    ASSERT_TRUE(choose({"File", "ROM History", "[MD]   - Tom & Co.bin"}));
    EXPECT_TRUE(rom_loaded);

    EXPECT_EQ(find_item({"File", "Open ROM"})->text, "&Open ROM\tCtrl O");
    // The first row of the table belongs to Open ROM. The part of the text after the tab is made
    // from the table, so a changed key shows at the next look.
    hotkey_table[0].key = {.modifiers = modifier_shift, .virtual_key = 'Q'};
    EXPECT_EQ(find_item({"File", "Open ROM"})->text, "&Open ROM\tShift Q");
}

// Each "Load Last" item is greyed while its list is empty, rather than doing nothing.
TEST_F(Menus, TheContextMenuGreysWhatHasNothingToLoad) {
    // Gives nullopt when there is no such item, so that a missing one fails both comparisons
    // instead of passing for one that isn't greyed.
    const auto greyed = [](std::string_view text) -> std::optional<bool> {
        for (const MenuItem& item : gui_context_menu()) {
            if (menu_plain_text(item.text) == text)
                return item.greyed;
        }
        return std::nullopt;
    };
    EXPECT_EQ(greyed("Load Last ROM"), true);
    rom_recent_list[0] = "old.bin";
    EXPECT_EQ(greyed("Load Last ROM"), false);

    ASSERT_TRUE(gui_open_rom(directory.write("game.bin", test::idle_rom()).native()));
    const std::pair<std::string_view, std::string*> lists[] = {
        {"Load Last Movie", &movie_recent_list[0]},
        {"Load Last Lua", &script_recent_files[0]},
    };
    for (const auto& [text, first] : lists) {
        // Emptied first, so the check doesn't depend on what the list held before.
        first->clear();
        EXPECT_EQ(greyed(text), true) << text;
        *first = "old";
        EXPECT_EQ(greyed(text), false) << text;
    }
}

TEST_F(Menus, SpeakTheChosenLanguage) {
    EXPECT_TRUE(find_item({"Help", "English menu"})->marked);
    directory.write("language.dat", "[English]\n[Deutsch]\nMenu Language=&Deutsch\nFile=&Datei\n"
                                    "Free Rom=Schliessen\nSave &1=Ablegen &1\n"
                                    "Frame skip set to %d=Auslassen: %s\n"
                                    "SLOT %d [EMPTY]=PLATZ %d [FREI]\n6%=6 Prozent\n");
    // Help has no translation in the file and keeps its English name, which is why it is still
    // found under that name after the switch.
    ASSERT_TRUE(choose({"Help", "Deutsch"}));
    EXPECT_TRUE(find_item({"Help", "Undefined language"}));
    EXPECT_TRUE(choose({"Datei", "Schliessen"}));
    EXPECT_TRUE(find_item({"Datei", "Save State", "Ablegen 1"}));
    EXPECT_TRUE(find_item({"Tools", "Slow Mode", "6 Prozent"})) << "the key has no blank";
    run(CommandId::next_slot);
    // The number is filled into the translated text, and the slot after the first is 1.
    EXPECT_EQ(osd_message(), "PLATZ 1 [FREI]");
    run(CommandId::frame_skip_first);
    // The translation has %s where the original takes a number with %d, so the English text is
    // used.
    EXPECT_EQ(osd_message(), "Frame skip set to 0");

    // The choice of language has to outlast the program, so the German names must work right after
    // the next start.
    close();
    start();
    EXPECT_TRUE(choose({"Datei", "Schliessen"}));
}

} // namespace
} // namespace kesh
