#include "tools/patch/table.h"

#include <algorithm>

#include "base/text.h"
#include "machine/cartridge.h"
#include "machine/machine_hooks.h"
#include "machine/system.h"
#include "media/directories.h"
#include "tools/patch/code.h"

namespace kesh {
namespace {

constexpr u32 patch_size = sizeof(Patch::value);

struct RomByte {
    u32 address;
    u8 value;
};

struct OtherLine {
    std::size_t codes_before;
    std::string text;
};

// The game's file, as it was found.
struct PatFile {
    Path path;
    Status read;
    std::vector<PatchCode> codes;
    std::vector<OtherLine> other_lines;
};

std::vector<PatchCode> table;
std::vector<Patch> active_patches;
std::vector<RomByte> unpatched_rom;
PatFile pat_file;

// The low byte of a code at the last address would wrap round to the first, in the ROM.
void write_patch(Patch patch) {
    bus_main_patch_write_byte(patch.address, static_cast<u8>(patch.value >> 8));
    if (patch.address < bus_main_address_mask)
        bus_main_patch_write_byte(patch.address + 1, static_cast<u8>(patch.value));
}

// By index and by value: a script that hooks the write can open another game.
template <typename Wanted>
void write_patches(Wanted wanted) {
    for (std::size_t index = 0; index < active_patches.size(); ++index) { // NOLINT(*-loop-convert)
        if (wanted(active_patches[index]))
            write_patch(active_patches[index]);
    }
}

// The cartridge's pages take the codes into the image beyond the game's end too.
void remember_rom(Patch patch) {
    if (!system_genesis_started() || patch.address >= rom_capacity)
        return;
    const u32 end = std::min(patch.address + patch_size, rom_capacity);
    for (u32 address = patch.address; address < end; ++address)
        unpatched_rom.push_back({address, rom_byte(address)});
}

// The first word of a line, and what follows the blanks after it.
PatchCode split_line(std::string_view line) {
    constexpr std::string_view blanks = " \t\r";
    const auto skip_blanks = [&] {
        line.remove_prefix(std::min(line.find_first_not_of(blanks), line.size()));
    };
    skip_blanks();
    std::string code(line.substr(0, line.find_first_of(blanks)));
    line.remove_prefix(code.size());
    skip_blanks();
    std::string name(line);
    std::erase(name, '\r');
    name.resize(std::min(name.size(), cheat_name_limit));
    return {std::move(code), std::move(name)};
}

void parse_pat(std::string_view text, PatFile& file) {
    for (const std::string_view line : text_lines(text)) {
        PatchCode entry = split_line(line);
        std::optional<std::string> code = cheat_normalise_code(entry.code);
        if (code && file.codes.size() < cheat_capacity)
            file.codes.push_back({std::move(*code), std::move(entry.name)});
        else if (!entry.code.empty())
            file.other_lines.push_back({file.codes.size(), std::string(line)});
    }
}

std::string format_pat() {
    std::string text;
    auto other = pat_file.other_lines.begin();
    for (std::size_t index = 0; index <= table.size(); ++index) {
        const bool at_end = index == table.size();
        for (; other != pat_file.other_lines.end() && (at_end || other->codes_before <= index);
             ++other)
            text += other->text + "\r\n";
        if (!at_end)
            text += table[index].code + '\t' + table[index].name + "\r\n";
    }
    return text;
}

} // namespace

const std::vector<PatchCode>& patch_codes() {
    return table;
}

std::optional<PatchCode> cheat_typed_code(std::string_view code, std::string_view name) {
    if (cheat_normalise_code(code) != code)
        return std::nullopt;
    // Just as the file would give it back.
    std::string line = text_upper(code) + ' ' + std::string(name);
    std::ranges::replace(line, '\n', ' ');
    return split_line(line);
}

void cheat_restore_rom() {
    if (!system_genesis_started())
        return;
    for (const RomByte& byte : unpatched_rom)
        rom_image[byte.address ^ 1] = byte.value;
}

void cheat_set_codes(std::vector<PatchCode> codes) {
    cheat_restore_rom();
    table = std::move(codes);
    table.resize(std::min(table.size(), cheat_capacity));

    active_patches.clear();
    unpatched_rom.clear();
    for (const PatchCode& entry : table) {
        if (const std::optional<Patch> patch = cheat_decode(entry.code); patch && entry.active) {
            active_patches.push_back(*patch);
            remember_rom(*patch);
        }
    }
    machine_hooks.watch_bus_writes = !active_patches.empty();
}

void cheat_apply_all() {
    write_patches([](Patch) { return true; });
}

// A write that only borders on a code counts too.
void cheat_reapply_range(u32 address, u32 size) {
    const u32 start = cheat_fold_address(address);
    write_patches([=](Patch patch) {
        return start + size >= patch.address && patch.address + patch_size >= start;
    });
}

void cheat_load_pat() {
    pat_file = {};
    pat_file.path = game_file_path(patch_directory, ".pat");
    if (file_exists(pat_file.path)) {
        if (const Result<std::string> text = file_read_text(pat_file.path))
            parse_pat(*text, pat_file);
        else
            pat_file.read = text.error();
    }
    // Those bytes were another image's.
    unpatched_rom.clear();
    cheat_set_codes(pat_file.codes);
}

Status cheat_save_pat() {
    const auto same = [](const PatchCode& a, const PatchCode& b) {
        return a.code == b.code && a.name == b.name;
    };
    if (table.empty() || std::ranges::equal(table, pat_file.codes, same))
        return {};

    // No file is replaced that hasn't been read, also when the directory has been changed since.
    const Path path = game_file_path(patch_directory, ".pat");
    if (!file_exists(path))
        return file_replace(path, format_pat());
    return pat_file.read ? file_replace(pat_file.path, format_pat()) : pat_file.read;
}

} // namespace kesh
