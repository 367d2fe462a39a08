/*
 * Unpacks a whole vector file into memory, cuts it into lines and fields, and builds the states
 * before and after each case for the visitor. The fields are views into that text, which therefore
 * stays alive until the last visit. The state after a case begins as a copy of the one before,
 * with the changes laid over it.
 */
#include "support/cpu_vectors.h"

#include <cstdlib>
#include <memory>
#include <stdexcept>

#include <zlib.h>

#include "base/file.h"
#include "base/text.h"

namespace kesh::test {

namespace {

// The sample kept with the tests, unless KESH_CPU_VECTORS names another set.
Path vectors_folder() {
    const char* const chosen = std::getenv("KESH_CPU_VECTORS");
    // A variable that is set but empty counts as unset.
    return chosen && *chosen ? Path(chosen) : Path(KESH_CPU_VECTORS);
}

std::string inflate_file(const Path& path) {
    const std::unique_ptr<gzFile_s, decltype(&gzclose)> file(gzopen(path.c_str(), "rb"), gzclose);
    std::string text;
    std::string block(1 << 16, '\0');
    // Starts as a failure, so that a file that didn't open skips the loop and throws below.
    int count = -1;
    while (file && (count = gzread(file.get(), block.data(), block.size())) > 0)
        text.append(block, 0, count);
    if (count < 0)
        throw std::runtime_error("Cannot read " + path.string());
    return text;
}

u32 hex(std::string_view digits) {
    // There is no fallback here, unlike for the cycles, which become 0 when they can't be read.
    return static_cast<u32>(text_to_integer(digits, 16).value());
}

template <typename Visit>
void for_each_assignment(std::string_view field, Visit visit) {
    for (const std::string_view item : text_split(field, ' ')) {
        const std::size_t equals = item.find('=');
        // Items without an equals sign are skipped, among them any empty ones between spaces.
        if (equals != std::string_view::npos)
            visit(item.substr(0, equals), item.substr(equals + 1));
    }
}

void apply_fields(CpuSnapshot& snapshot, std::string_view registers, std::string_view memory) {
    for_each_assignment(registers, [&](std::string_view name, std::string_view value) {
        snapshot.registers[std::string(name)] = hex(value);
    });
    for_each_assignment(memory, [&](std::string_view address, std::string_view bytes) {
        // Two digits make a byte, at rising addresses: 1000=4E71 puts 4E at 0x1000 and 71 at
        // 0x1001.
        for (u32 i = 0; i < bytes.size() / 2; ++i)
            snapshot.memory[hex(address) + i] = static_cast<u8>(hex(bytes.substr(2 * i, 2)));
    });
}

} // namespace

int for_each_cpu_vector(std::string_view file, const std::function<void(const CpuVector&)>& visit) {
    const std::string text = inflate_file(vectors_folder() / file);
    int count = 0;
    for (const std::string_view line : text_lines(text)) {
        const std::vector<std::string_view> fields = text_split(line, '|');
        CpuVector vector;
        vector.line = ++count;
        // at() throws on a line with fewer than six fields.
        vector.label = text_trim(fields.at(0));
        apply_fields(vector.before, fields.at(1), fields.at(2));
        vector.after = vector.before;
        apply_fields(vector.after, fields.at(3), fields.at(4));
        vector.cycles = static_cast<int>(text_to_integer(text_trim(fields.at(5))).value_or(0));
        visit(vector);
    }
    return count;
}

} // namespace kesh::test
