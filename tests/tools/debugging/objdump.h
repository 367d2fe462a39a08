// What GNU objdump makes of an image.
#pragma once

#include <map>

#include "base/text.h"
#include "support/files.h"

namespace kesh::test {

struct ListedInstruction {
    u32 length = 0;
    std::string mnemonic;
    std::string operands;
};

// The image is a row of slots. Gives the instruction at the start of each, by its address.
inline std::map<u32, ListedInstruction> objdump(const std::string& tool, ByteView image, u32 slot) {
    const ScratchDirectory directory;
    // -z keeps objdump from folding runs of zero bytes into one line, which would hide whole
    // slots. Without the raw bytes the mnemonic follows the tab directly.
    const std::string listing = run_tool(tool + " -Dz -b binary --no-show-raw-insn " +
                                         directory.write("image", image).native());
    std::map<u32, ListedInstruction> instructions;
    std::optional<u32> unfinished;
    for (const std::string_view line : text_lines(listing)) {
        const std::size_t colon = line.find(":\t");
        if (colon == std::string_view::npos)
            continue;
        const auto address =
            static_cast<u32>(*text_to_integer(text_trim(line.substr(0, colon)), 16));
        // The listing gives no lengths, so a length is the distance to the next address: lines at
        // 8 and 0xA give 2. An instruction that ends the listing keeps 0.
        if (unfinished)
            instructions[*unfinished].length = address - *unfinished;
        unfinished.reset();
        if (address % slot == 0) {
            const std::string_view text = line.substr(colon + 2);
            // An instruction without operands has no blank, and min turns npos into the text's
            // size, so the operands come out empty.
            const std::size_t blank = std::min(text.find(' '), text.size());
            instructions[address] = {0, std::string(text.substr(0, blank)),
                                     std::string(text_trim(text.substr(blank)))};
            unfinished = address;
        }
    }
    return instructions;
}

} // namespace kesh::test
