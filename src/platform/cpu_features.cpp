#include "platform/cpu_features.h"

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#endif

namespace kesh {

void blit_detect_cpu_features() {
    blit_mmx = false;
#if defined(__i386__) || defined(__x86_64__)
    // The highest leaf is 0 where the processor has no identification instruction at all.
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (__get_cpuid_max(0, nullptr) >= 1 && __get_cpuid(1, &eax, &ebx, &ecx, &edx))
        blit_mmx = (edx & bit_MMX) != 0;
#endif
}

} // namespace kesh
