/*
 * Runs a 68000 program on the fake host and checks what the instruction log, the memory access log
 * and the script callbacks record of it. The fixture writes the range configuration, starts the
 * program and gathers the script callbacks in one shared list. A typical test switches a log on,
 * runs a frame or two, switches it off and compares the file's text. The ranges are read when the
 * access log is switched on, so they must be written before that. Logging state and script
 * requests are global, so the fixture's destructor takes both back.
 */
#include <algorithm>

#include <gmock/gmock.h>

#include "base/text.h"
#include "cpu/m68k/m68k_hooks.h"
#include "machine/bus_main.h"
#include "platform/video/osd.h"
#include "tools/debugging/tools_rig.h"
#include "tools/patch/table.h"
#include "tools/trace/cpu_hooks.h"
#include "tools/trace/trace_log.h"

namespace kesh {
namespace {

using namespace test;
using testing::ElementsAre;
using testing::EndsWith;
using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;

std::vector<std::string> heard;

class Trace : public DebuggingTest {
protected:
    Trace() {
        configure("", "");
        heard.clear();
        // Kind number, address in hexadecimal, size in bytes: four bytes written at FF0010 are
        // heard as "0 FF0010 4".
        tools_hooks.memory_accessed = [](u32 address, MemoryHookKind kind, u32 size) {
            heard.push_back(text_format("%d %X %u", static_cast<int>(kind), address, size));
        };
        start_traced();
    }

    ~Trace() override {
        stop_logging();
        for (std::size_t kind = 0; kind < memory_hook_kind_count; ++kind)
            trace_report_to_scripts(static_cast<MemoryHookKind>(kind), false);
    }

    void configure(std::string_view main, std::string_view sub) const {
        write("Logs/hook_log.txt", main);
        write("Logs/hook_log_cd.txt", sub);
    }

    static void stop_logging() {
        // The calls are toggles, so one made while a log is off would start it.
        if (trace_ram_logging)
            trace_toggle_ram_logging();
        if (trace_instruction_logging)
            trace_toggle_instruction_logging();
    }

    std::string log(const char* name) const { return text_contents(path() / "Logs" / name); }

    // The lines of hook.txt for one run of the program.
    std::string accesses(std::string_view configuration) const {
        constexpr std::string_view head = "MEMORY ACCESS LOGGING STARTED\n\n";
        constexpr std::string_view foot = "\nMEMORY ACCESS LOGGING STOPPED\n\n";
        write("Logs/hook.txt", "");
        configure(configuration, "");
        start_traced();
        trace_toggle_ram_logging();
        run_frames(1);
        // The program does not write here. This write on the patch path comes after the frame, so
        // it is the run's last access and logs as GGWRITE.
        bus_main_patch_write_byte(0xFF4000, 0x3C);
        trace_toggle_ram_logging();

        const std::string text = log("hook.txt");
        EXPECT_THAT(text, StartsWith(head));
        EXPECT_THAT(text, EndsWith(foot));
        // The foot brings its own line break, so a run without a matching access gives head and
        // foot back to back and an empty result.
        return text.substr(head.size(), text.size() - head.size() - foot.size());
    }
};

auto lines_starting(std::string_view text, std::string_view start) {
    return std::ranges::count_if(text_lines(text),
                                 [&](std::string_view line) { return line.starts_with(start); });
}

bool anyone_listens(const M68kInstanceHooks& hooks) {
    return hooks.on_instruction || hooks.on_read || hooks.on_write;
}

TEST_F(Trace, AppendsEachInstructionWithItsRegistersUpTo64Times) {
    write("Logs/trace.log", "last week\n");
    trace_toggle_instruction_logging();
    EXPECT_EQ(osd_message(), "Instruction logging started");
    run_frames(2);
    trace_toggle_instruction_logging();
    EXPECT_EQ(osd_message(), "Instruction logging ended");
    EXPECT_FALSE(anyone_listens(m68k_hooks.main));

    // The branch is listed with its target worked out: 0204 plus 2 plus the offset FA is 0300. The
    // address after MOVE.L is 0308 plus 6, two bytes of opcode and four of immediate, so 030E.
    const std::string first = log("trace.log");
    EXPECT_THAT(first, StartsWith("last week\nTRACE STARTED\n\n"
                                  "00:0204  60 00  BRA     #$00FA [00:0300]         A0=00000000 "));
    EXPECT_THAT(
        first,
        HasSubstr("\n00:0308  20 BC  MOVE.L  #$12345678,(A0)          A0=00FF0010 A1=00000000 "
                  "A2=00000000 A3=00000000 A4=00000000 A5=00000000 A6=00000000 A7=00FFFE00 "
                  "D0=00000000 D1=FFFFFFFF D2=00000000 D3=00000000 D4=00000000 D5=00000000 "
                  "D6=00000000 D7=00000000 xNzvc\n00:030E  34 28  MOVE.W  $0002(A0),D2 "));
    EXPECT_THAT(first, EndsWith("xnzvc\n\nTRACE STOPPED\n\n"));
    EXPECT_EQ(lines_starting(first, "00:032A"), 64);
    EXPECT_FALSE(file_exists(path() / "Logs/trace_cd.log"));

    trace_toggle_instruction_logging();
    run_frames(1);
    trace_toggle_instruction_logging();
    // The limit of 64 counts anew for each session, and the second session is added after the
    // first, so the file holds 128 such lines.
    EXPECT_EQ(lines_starting(log("trace.log"), "00:032A"), 128);
}

TEST_F(Trace, LogsTheAccessesThatARangeCovers) {
    // An access is logged if any of its bytes lies in a range: the four at FF0010 end at FF0013,
    // so a range from FF0013 logs them, while ranges that end at FF000F or start at FF0014 do not.
    // Two ranges that cover one read give a line each. The program counter shown is that of the
    // instruction's last word: MOVE.L at 0308 takes six bytes, hence 030C. The byte write is
    // matched and logged at FF1234, the word write at E01234.
    const std::pair<const char*, const char*> cases[] = {
        {"hook_wr1 1 FF0013 FF0020", "[00:030C] W32 = 12345678 [FF0010]\n"},
        {"hook_wr1 1 FF0014 FF0020\nhook_wr2 1 FF0000 FF000F", ""},
        {"hook_rd3 1 0xff0012 0xff0012\r\nhook_rd1 0 FF0000 FF00FF\r\n",
         "[00:0310] R16 = 5678 [FF0012]\n[00:0310] R16 = 5678 [FF0012]\n"},
        {"hook_rd2 0 000100 3F01FF", "[00:0322] R08 = 00 [120180]\n"},
        {"hook_wr1 1 FF1234 FF1234", "[00:0316] W08 = 78 [FF1234]\n"},
        {"hook_wr1 1 E01234 E01234", "[00:031C] W16 = 5678 [E01234]\n"},
        {"hook_wr3 0 FF4000 FF4000", "[GGWRITE] W08 = 3C [FF4000]\n"},
        {"hook_pc1 0 0 FFFFFF\nhook_ppu1 1 0 FFFFFF\nhook_wr1 2 0 FFFFFF", ""},
        // What can't be read is no range, and doesn't spoil the lines after it.
        {"hook_rd1 1 0\nhook_rd2 1 x FFFFFF\nhook_rd3 1 120200 120200",
         "[00:0328] R08 = 00 [120200]\n"},
    };
    for (const auto& [configuration, lines] : cases)
        EXPECT_EQ(accesses(configuration), lines) << configuration;
}

TEST_F(Trace, ATriggerTracesOnceAndThenLogsByItsRemainingMode) {
    trace_report_to_scripts(MemoryHookKind::main_execute, true);
    trace_toggle_instruction_logging();
    // Mode 7 triggers at 030C and marks that write and the later one at 0316 in trace.log. Mode 5
    // triggers at 0310 and logs to hook.txt. Mode 9 marks its read in trace.log without
    // triggering.
    EXPECT_EQ(
        accesses("hook_wr1 7 E01234 FF1234\nhook_rd1 5 FF0012 FF0012\nhook_rd2 9 120200 120200"),
        "[00:0310] R16 = 5678 [FF0012]\n");
    stop_logging();

    const std::string trace = log("trace.log");
    EXPECT_THAT(trace, HasSubstr("\n** [00:030C] W32 = 12345678 [FF0010]\n00:030E"));
    EXPECT_THAT(trace, HasSubstr("\n** [00:0316] W08 = 78 [FF1234]\n"));
    EXPECT_THAT(trace, HasSubstr("\n** [00:0328] R08 = 00 [120200]\n"));
    // The line of a trigger is that of the access's last word.
    for (const auto& [pc, triggers] : {std::pair{0x30C, 1}, {0x310, 1}, {0x316, 0}, {0x328, 0}}) {
        // None of these addresses starts an instruction, so a trace line there can only come from
        // a trigger. Scripts that asked for execution hear the triggered word as well.
        EXPECT_EQ(lines_starting(trace, text_format("00:%04X", pc)), triggers) << pc;
        EXPECT_EQ(std::ranges::count(heard, text_format("2 %X 2", pc)), triggers) << pc;
    }
}

TEST_F(Trace, ScriptsHearOnlyTheKindsThatTheyAskForWithOrWithoutLogs) {
    trace_report_to_scripts(MemoryHookKind::main_write, true);
    EXPECT_FALSE(m68k_hooks.main.on_read || m68k_hooks.main.on_instruction);
    EXPECT_FALSE(anyone_listens(m68k_hooks.sub));
    accesses("hook_wr1 1 0 FFFFFF\nhook_rd1 1 0 FFFFFF");
    EXPECT_THAT(heard, ElementsAre("0 FF0010 4", "0 E01234 1", "0 E01234 2", "0 FF4000 1"));
    // The end of the access log must not take away the callback that a script still needs. Below
    // it is the other way round: the script's request ends and the log keeps the callback.
    EXPECT_TRUE(m68k_hooks.main.on_write);

    configure("hook_wr1 1 0 FFFFFF", "");
    trace_toggle_ram_logging();
    trace_report_to_scripts(MemoryHookKind::main_write, false);
    EXPECT_TRUE(m68k_hooks.main.on_write);
    stop_logging();
    EXPECT_FALSE(anyone_listens(m68k_hooks.main));
}

// The game writes 12345678 over the code's BEEF at FF0012, reads back the word there, and stores it
// at FF1234.
TEST_F(Trace, APatchCodeIsWrittenOnceAFrameAndTheGameSeesItsOwnWritesToWorkRam) {
    configure("hook_wr1 1 FF0012 FF0013", "");
    cheat_set_codes({{"FF0012:BEEF", "", true}});
    trace_report_to_scripts(MemoryHookKind::main_write, true);
    trace_toggle_ram_logging();
    run_frames(1);
    trace_toggle_ram_logging();
    EXPECT_EQ(bus_main_read_word(0xFF1234), 0x5678);
    EXPECT_EQ(bus_main_read_word(0xFF0012), 0x5678);
    EXPECT_THAT(log("hook.txt"),
                HasSubstr("\n[GGWRITE] W08 = BE [FF0012]\n[GGWRITE] W08 = EF [FF0013]\n"
                          "[00:030C] W32 = 12345678 [FF0010]\n\nMEMORY"));
    EXPECT_EQ(lines_starting(log("hook.txt"), "[GGWRITE]"), 2);
    EXPECT_THAT(heard,
                ElementsAre("0 FF0012 1", "0 FF0013 1", "0 FF0010 4", "0 E01234 1", "0 E01234 2"));

    heard.clear();
    run_frames(1);
    // The program does not write FF0012 in this frame, so the code's value stays.
    EXPECT_EQ(bus_main_read_word(0xFF0012), 0xBEEF);
    EXPECT_THAT(heard, ElementsAre("0 FF0012 1", "0 FF0013 1"));
    cheat_set_codes({});
}

TEST_F(Trace, AMissingConfigurationIsReportedAndTheOldRangesStay) {
    accesses("hook_wr1 1 FF4000 FF4000");
    require(file_remove(path() / "Logs/hook_log.txt"));
    trace_toggle_ram_logging();
    EXPECT_THAT(host.dialogs.messages, ElementsAre("File ./Logs/hook_log.txt not found."));
    EXPECT_EQ(osd_message(), "RAM logging started");
    bus_main_patch_write_byte(0xFF4000, 0x55);
    stop_logging();
    EXPECT_THAT(log("hook.txt"), HasSubstr("W08 = 55"));
}

TEST_F(Trace, ALogThatCannotBeWrittenIsNeverPassedOffAsOne) {
    {
        const FullDisk full(100);
        trace_toggle_instruction_logging();
        run_frames(1);
        trace_toggle_instruction_logging();
    }
    EXPECT_THAT(host.dialogs.messages, ElementsAre(HasSubstr("trace.log")));

    host.dialogs.messages.clear();
    // Without the directory neither log can be opened, so both toggles must leave their flags off.
    std::filesystem::remove_all(path() / "Logs");
    trace_toggle_instruction_logging();
    trace_toggle_ram_logging();
    EXPECT_FALSE(trace_instruction_logging || trace_ram_logging);
    EXPECT_THAT(std::string(osd_message()), Not(HasSubstr("started")));
    EXPECT_THAT(host.dialogs.messages,
                ElementsAre(HasSubstr("trace.log"), HasSubstr("hook_log.txt"),
                            HasSubstr("hook_log_cd.txt"), HasSubstr("hook.txt")));
}

} // namespace
} // namespace kesh
