/*
 * Delivers interrupts to the two SH-2s and runs the FIFO that feeds the master's DMA. Writes fill
 * one bank of four words while reads drain the other, and the banks trade places when one is
 * filled and the other is spent. DREQ0 rises when a bank fills and falls when a spent bank has no
 * full one behind it.
 */
#include "32x/sys32x.h"

namespace kesh {

namespace {

constexpr u8 last_fifo_index = 3;

// PWM has level 6, the command 8, H 10 and V 12.
int level_of(u8 source) {
    return 6 + 2 * std::countr_zero(source);
}

bool fifo_has_data(const Sys32xDreq& dreq) {
    return dreq.active && !(dreq.status & dreq_fifo_empty);
}

void swap_banks(Sys32xDreq& dreq) {
    dreq.write_bank ^= 1;
    dreq.read_index = 0;
    dreq.write_index = 0;
    dreq.status = 0;
}

// A spent bank takes four words off the length. If words are still due and the other bank is full,
// it is handed over at once and DREQ0 stays up.
void finish_bank(Sys32xDreq& dreq) {
    dreq.length -= last_fifo_index + 1;
    if (dreq.length == 0) {
        dreq.active = false;
        dreq.status = 0;
    } else if (dreq.status & dreq_fifo_full) {
        swap_banks(dreq);
        return;
    } else {
        dreq.status = dreq_fifo_empty;
    }
    sh2_set_dreq0(sh2_master, false);
}

} // namespace

void sys32x_interrupt(Sh2Context& cpu, u8 source) {
    if ((sys32x_cpu_regs(cpu).interrupt_mask & source) == source)
        sh2_interrupt(cpu, level_of(source));
}

void sys32x_interrupt_both(u8 source) {
    sys32x_interrupt(sh2_master, source);
    sys32x_interrupt(sh2_slave, source);
}

void dreq_set_active(bool active) {
    Sys32xDreq& dreq = sys32x_regs.dreq;
    // Setting an active channel again keeps the words already queued.
    if (active && !dreq.active) {
        dreq.write_bank = 0;
        dreq.read_index = 0;
        dreq.write_index = 0;
        dreq.status = dreq_fifo_empty;
    }
    dreq.active = active;
}

void dreq_write_fifo(u16 value) {
    Sys32xDreq& dreq = sys32x_regs.dreq;
    if (!dreq.active || (dreq.status & dreq_fifo_full))
        return;
    dreq.fifo[dreq.write_bank][dreq.write_index] = value;
    if (dreq.write_index < last_fifo_index) {
        ++dreq.write_index;
        return;
    }
    // An idle reader gets the bank at once. If it is still draining the other, this one waits as
    // full, so with eight words unread a ninth is dropped.
    if (dreq.status & dreq_fifo_empty)
        swap_banks(dreq);
    else
        dreq.status = dreq_fifo_full;
    sh2_set_dreq0(sh2_master, true);
}

u16 dreq_peek_fifo() {
    const Sys32xDreq& dreq = sys32x_regs.dreq;
    return fifo_has_data(dreq) ? dreq.fifo[dreq.write_bank ^ 1][dreq.read_index] : 0;
}

u16 dreq_read_fifo() {
    Sys32xDreq& dreq = sys32x_regs.dreq;
    if (!fifo_has_data(dreq))
        return 0;
    const u16 value = dreq_peek_fifo();
    if (dreq.read_index < last_fifo_index)
        ++dreq.read_index;
    else
        finish_bank(dreq);
    return value;
}

} // namespace kesh
