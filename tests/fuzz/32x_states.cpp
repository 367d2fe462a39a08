// 32X states, loaded into the running test cartridge.
#include "fuzz/add_on_states.h"

namespace kesh::test {

std::unique_ptr<FuzzReader> make_fuzz_reader() {
    return std::make_unique<AddOnStates>(&ReaderRig::make_32x_state);
}

} // namespace kesh::test
