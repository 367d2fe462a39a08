/*
 * Writes the instruction trace and the access log of both 68000s. The toggle commands open or
 * close the files, set the switches by what is then open, and call trace_update_listeners because
 * the wanted kinds have changed. Each reported event picks its CpuLog by kind and reads PC,
 * address and value from the processor's globals, so it has to be handled before the processor
 * goes on. Ranges are kept in the CpuLog and change as they match.
 */
#include "tools/trace/trace_log.h"

#include <algorithm>

#include "base/language.h"
#include "base/text.h"
#include "cpu/m68k/m68k.h"
#include "cpu/m68k/m68k_hooks.h"
#include "machine/system.h"
#include "media/directories.h"
#include "media/report.h"
#include "platform/video/osd.h"
#include "tools/bus_peek.h"
#include "tools/disasm/m68k_disassembler.h"
#include "tools/trace/cpu_hooks.h"
#include "tools/trace/hook_ranges.h"
#include "tools/trace/log_file.h"

namespace kesh {
namespace {

using enum MemoryHookKind;

// Keeps a loop from flooding the trace; it also has to fit the u8 counters.
constexpr u8 lines_per_address = 64;

struct CpuLog {
    const char* file_suffix;
    MemoryHookKind execute;
    // These references are bound once to the processor's globals and show their values at the
    // moment of the event.
    const M68kContext& context;
    u16 (*peek_word)(u32 address);
    const u32& hook_pc;
    const u32& hook_address;
    const u32& hook_value;

    LogFile trace_file{};
    LogFile hook_file{};
    std::vector<u8> line_counts{}; // by the PC, while the trace file is open
    HookRangeTable ranges{};
};

CpuLog main_log{"",
                main_execute,
                m68k_main_context,
                bus_main_peek_word,
                m68k_main_hook_pc,
                m68k_main_hook_address,
                m68k_main_hook_value};
CpuLog sub_log{"_cd",
               sub_execute,
               m68k_sub_context,
               bus_sub_peek_word,
               m68k_sub_hook_pc,
               m68k_sub_hook_address,
               m68k_sub_hook_value};
constexpr std::array both_logs{&main_log, &sub_log};

CpuLog& log_of(MemoryHookKind kind) {
    // Relies on the order of MemoryHookKind, where the main 68000's kinds end with main_execute.
    return kind <= main_execute ? main_log : sub_log;
}

// The main 68000's instruction ranges have no effect.
std::span<HookRange> ranges_of(MemoryHookKind kind) {
    switch (kind) {
    case main_write:
    case sub_write: return log_of(kind).ranges.write;
    case main_read:
    case sub_read: return log_of(kind).ranges.read;
    case sub_execute: return sub_log.ranges.execute;
    default: return {};
    }
}

std::string trace_line(const CpuLog& log) {
    const u32 pc = log.hook_pc;
    const M68kCode code = disasm_m68k_fetch(log.peek_word, pc);
    // The bytes are those of the first instruction word only, even when the instruction is longer.
    std::string line =
        text_format("%02X:%04X  %02X %02X  %-33s", pc >> 16, pc & 0xFFFF, code[0] >> 8,
                    code[0] & 0xFF, disasm_m68k_decode(code, pc).text.c_str());
    for (int number = 0; number < 8; ++number)
        line += text_format("A%d=%.8X ", number, log.context.addr_regs[number]);
    for (int number = 0; number < 8; ++number)
        line += text_format("D%d=%.8X ", number, log.context.data_regs[number]);
    // Goes from X down to C, one bit to the right each time, with a capital for a set flag: if
    // only Z is set, the line ends in "xnZvc".
    for (int flag = 0; flag < 5; ++flag)
        line += (log.context.sr & m68k_sr_x >> flag ? "XNZVC" : "xnzvc")[flag];
    return line + '\n';
}

void trace_instruction(CpuLog& log) {
    // The order matters: the counters exist only while the trace file is open, so the index is
    // valid only after the first test.
    if (log.trace_file.is_open() && log.line_counts[log.hook_pc] < lines_per_address) {
        ++log.line_counts[log.hook_pc];
        log.trace_file.write(trace_line(log));
    }
}

// The file for a range's next line, or null when that is closed. In a trace the line is marked.
LogFile* begin_line(CpuLog& log, const HookRange& range) {
    LogFile& file = range.logs_to_trace() ? log.trace_file : log.hook_file;
    // Needs no test for an open file, as LogFile ignores writes while it is closed.
    if (range.logs_to_trace())
        file.write("** ");
    return file.is_open() ? &file : nullptr;
}

void log_execute_range(CpuLog& log, HookRange& range) {
    // Asked before anything else, because this call also moves the range's `armed` state along.
    if (!range.follow_instruction(log.hook_pc))
        return;
    // Comes before begin_line, which looks at the mode: a trigger of mode 4 counts as a trace
    // range until fire makes it 0, and so its first line already goes to the hook file.
    if (range.fire())
        trace_instruction_logging = true;
    if (LogFile* const file = begin_line(log, range)) {
        file->write(trace_line(log));
        // An empty line parts one pass through the range from the next. A range of a single
        // instruction gets none.
        if (log.hook_pc == range.end && range.start != range.end)
            file->write("\n");
    }
}

// A trigger counts as an instruction at the access's PC, for the scripts too. What those do in the
// meantime stays out of the access log.
void fire_access_trigger(CpuLog& log) {
    if (&log == &sub_log)
        trace_instruction_logging = true;
    trace_ram_logging = false;
    trace_instruction(log);
    trace_tell_scripts(log.hook_pc, log.execute, m68k_opcode_size);
    trace_ram_logging = true;
}

std::string log_path(const CpuLog& log, const char* stem, const char* extension) {
    return text_format("./Logs/%s%s.%s", stem, log.file_suffix, extension);
}

// A file that can't be read leaves the ranges as they were.
void trace_load_hook_config() {
    for (CpuLog* const log : both_logs) {
        const std::string name = log_path(*log, "hook_log", "txt");
        if (const auto text = file_read_text(program_path(name)))
            log->ranges = trace_parse_hook_config(*text);
        else
            media_report(Error{text_format("File %s not found.", name.c_str())});
    }
}

// One of the two logs, of which each processor has its own file.
struct LogKind {
    LogFile CpuLog::*file;
    const char* stem;
    const char* extension;
    const char* title;

    bool is_open() const {
        return std::ranges::any_of(both_logs, [&](CpuLog* log) { return (log->*file).is_open(); });
    }

    // A file that can't be opened is said so, and the switch stays off when none could be: the
    // logging would be shown as started and write nothing.
    void start() const {
        // The main log is first in both_logs, so a count of 1 leaves out the sub 68000's.
        for (CpuLog* const log : std::span(both_logs).first(system_segacd_started() ? 2 : 1)) {
            media_report((log->*file).open(program_path(log_path(*log, stem, extension))));
            (log->*file).write(text_format("%s STARTED\n\n", title));
        }
    }

    void stop() const {
        // Goes over both logs whether or not a Sega CD still runs, as its file may have been
        // opened earlier. For a closed file these calls do nothing.
        for (CpuLog* const log : both_logs) {
            (log->*file).write(text_format("\n%s STOPPED\n\n", title));
            media_report((log->*file).close());
        }
    }
};

constexpr LogKind instruction_log{&CpuLog::trace_file, "trace", "log", "TRACE"};
constexpr LogKind access_log{&CpuLog::hook_file, "hook", "txt", "MEMORY ACCESS LOGGING"};

} // namespace

void trace_toggle_instruction_logging() {
    // A trigger may have set the switch with no file open. The next toggle then counts as a stop
    // and just clears it.
    const bool start = !trace_instruction_logging;
    start ? instruction_log.start() : instruction_log.stop();
    // Follows the opening and closing, since it asks which files are open. Each start gets fresh
    // counters, one byte for each address, and a stop lets them go.
    for (CpuLog* const log : both_logs)
        log->line_counts = Bytes(log->trace_file.is_open() ? m68k_address_mask + 1 : 0);
    trace_instruction_logging = instruction_log.is_open();
    trace_update_listeners();
    if (trace_instruction_logging == start)
        osd_show_message(gui_translate_format("Instruction logging %sed", start ? "start" : "end"));
}

void trace_toggle_ram_logging() {
    const bool start = !trace_ram_logging;
    // Read anew at each start, so an edited file counts from then on, and triggers that have fired
    // are set again.
    if (start)
        trace_load_hook_config();
    start ? access_log.start() : access_log.stop();
    // Some ranges need only a trace file.
    trace_ram_logging = start && (access_log.is_open() || instruction_log.is_open());
    trace_update_listeners();
    if (trace_ram_logging == start)
        osd_show_message(gui_translate_format("RAM logging %sed", start ? "start" : "end"));
}

bool trace_logs_want(MemoryHookKind kind) {
    const CpuLog& log = log_of(kind);
    // The trace wants each instruction while its file is open, whatever the switch says; ranges
    // count only while the access log is on.
    return (kind == log.execute && log.trace_file.is_open()) ||
           (trace_ram_logging && !ranges_of(kind).empty());
}

void trace_log_instruction(MemoryHookKind kind) {
    CpuLog& log = log_of(kind);
    trace_instruction(log);
    if (trace_ram_logging) {
        // Each range is asked even after another has matched, as each has to see every instruction
        // to know its start and end.
        for (HookRange& range : ranges_of(kind))
            log_execute_range(log, range);
    }
}

void trace_log_access(MemoryHookKind kind, u32 size) {
    if (!trace_ram_logging)
        return;
    CpuLog& log = log_of(kind);
    const u32 pc = log.hook_pc;
    // Keeps the bytes that the access moved: for a size of 1 the shift is 24 and the mask 0xFF,
    // for 2 it is 0xFFFF. A size of 0 would shift by 32, which is undefined.
    const u32 value = log.hook_value & ~0U >> (32 - 8 * size);
    u32 address = log.hook_address;

    // Patch codes write single bytes, and these alone are taken out of the work RAM's mirrors.
    const bool like_a_patch = kind == main_write && size == 1;
    // 0xFE1234 becomes 0xFF1234, and is matched and logged as that.
    if (like_a_patch && address >= m68k_work_ram_start)
        address = 0xFF0000 | (address & 0xFFFF);

    for (HookRange& range : ranges_of(kind)) {
        if (!range.covers_access(address, size))
            continue;
        if (range.fire())
            fire_access_trigger(log);
        if (LogFile* const file = begin_line(log, range)) {
            file->write(like_a_patch && pc == 0
                            ? "[GGWRITE]"
                            : text_format("[%02X:%04X]", pc >> 16, pc & 0xFFFF));
            // A byte write of 0x5A to 0xFF1234 gives " W08 = 5A [FF1234]"; the value has two
            // digits for each byte.
            file->write(text_format(" %c%02u = %0*X [%06X]\n",
                                    kind == main_write || kind == sub_write ? 'W' : 'R', 8 * size,
                                    static_cast<int>(2 * size), value, address));
        }
    }
}

} // namespace kesh
