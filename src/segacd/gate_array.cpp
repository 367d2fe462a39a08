#include "segacd/gate_array.h"

#include "cpu/m68k/m68k.h"

namespace kesh {

bool segacd_interrupt(SubInterrupt source) {
    const u32 level = static_cast<u32>(source);
    if (!(segacd_interrupt_mask >> level & 1))
        return false;
    m68k_sub_raise_interrupt(level);
    return true;
}

} // namespace kesh
