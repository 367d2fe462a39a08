#include "cpu/m68k/m68k_context.h"

#include "base/record.h"

namespace kesh {

void m68k_clear_run_state(M68kContext& context) {
    context.cycle_count = 0;
    context.cycles_parked = 0;
    context.x_flag = false;
    context.saved_cycles = -1;
    context.last_address = 0;
}

void m68k_describe_register_block(Record& record, M68kContext& context) {
    record.field<u32>(context.data_regs);
    record.field<u32>(context.addr_regs);
    record.field<u32>(context.other_sp);
    record.field<u32>(context.pc);
    record.field<u32>(context.cycle_count);
    record.field<u8>(context.irq_state);
    record.field<u16>(context.sr);
}

// No value is unsafe here. Cycle sums wrap, and the interpreter never trusts the stored fetch
// bounds: it fetches by a copy of its own, made when it looks a region up.
void m68k_describe_run_state_block(Record& record, M68kContext& context) {
    record.field<s32>(context.cycles_requested);
    record.field<s32>(context.cycles_parked);
    record.field<u32>(context.fetch_low);
    record.field<u32>(context.fetch_high);
    record.field<u8>(context.x_flag);
    record.field<u8>(context.exec_state);
    record.field<u8>(context.trace_pending);
    record.field<u8>(context.spare_byte);
    record.field<s32>(context.saved_cycles);
    record.reserved(8); // room for two host addresses, which mean nothing to a reader
    record.field<u32>(context.last_address);
    record.field<u16>(context.irq_level_taken);
    record.field<u8>(context.spare_tail);
}

} // namespace kesh
