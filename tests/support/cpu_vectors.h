// Reads the processor test vectors of tests/cpu/vectors, or of the folder that KESH_CPU_VECTORS
// names. One case a line:
//
//     label | registers | memory | registers that change | memory that changes | cycles
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "base/types.h"

namespace kesh::test {

struct CpuSnapshot {
    std::map<std::string, u32, std::less<>> registers;
    std::map<u32, u8> memory; // a byte that isn't listed is zero
};

struct CpuVector {
    int line = 0;
    std::string label;
    CpuSnapshot before;
    CpuSnapshot after; // whole: `before` with the changes applied
    int cycles = 0;    // 0 where the file has none
};

// Hands over every case of a file such as "m68000.txt.gz" and returns how many there were.
int for_each_cpu_vector(std::string_view file, const std::function<void(const CpuVector&)>& visit);

} // namespace kesh::test
