#include "tools/ram_search/engine.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "machine/system.h"
#include "platform/audio/sound_output.h"
#include "tools/ram_search/snapshot.h"

namespace kesh {
namespace {

constexpr std::size_t undo_region_limit = 10000;

// Candidate bytes of one memory, never none. Every memory starts at an even address, so an offset
// is odd when its address is.
struct RamSearchRegion {
    u32 memory = 0; // an index into `snapshots`
    OffsetRange bytes;
    u32 first_item = 0;
};

std::vector<Snapshot> snapshots;
std::vector<RamSearchRegion> regions;
std::vector<RamSearchRegion> undo_regions;
u32 numbered_step = 1;
u32 item_count = 0;

u32 wanted_step() {
    return ramsearch_aligned && ramsearch_data_size != DataSize::byte ? 2 : 1;
}

constexpr u32 round_up(u32 offset, u32 step) {
    return (offset + step - 1) & ~(step - 1);
}

u32 items_in(OffsetRange bytes) {
    const u32 step = numbered_step;
    return (round_up(bytes.end, step) - round_up(bytes.begin, step)) / step;
}

// The settings, in the form in which a search applies them to every item.
class Comparison {
public:
    Comparison() {
        if (kind_ == SearchKind::address || kind_ == SearchKind::changes) {
            byte_count_ = kind_ == SearchKind::address ? sizeof(u32) : sizeof(u16);
            is_signed_ = false;
        }
        wanted_ = extend(ramsearch_compare_value);
        parameter_ = extend(ramsearch_parameter);
    }

    bool keeps(const RamSearchItem& item) const {
        switch (kind_) {
        case SearchKind::previous: return holds(extend(item.current), extend(item.previous));
        case SearchKind::value: return holds(extend(item.current), wanted_);
        case SearchKind::address: return holds(item.address, wanted_);
        case SearchKind::changes: return holds(item.changes, wanted_);
        }
        return true;
    }

private:
    s64 extend(u32 bits) const { return value_extend(bits, byte_count_, is_signed_); }

    // In 64 bits no remainder can overflow. A difference is meant to wrap at 32.
    bool holds(s64 x, s64 y) const {
        switch (operator_) {
        case SearchOperator::less: return x < y;
        case SearchOperator::greater: return x > y;
        case SearchOperator::less_or_equal: return x <= y;
        case SearchOperator::greater_or_equal: return x >= y;
        case SearchOperator::equal: return x == y;
        case SearchOperator::not_equal: return x != y;
        case SearchOperator::different_by:
            return static_cast<u32>(x - y - parameter_) == 0 ||
                   static_cast<u32>(y - x - parameter_) == 0;
        case SearchOperator::modulo: return parameter_ != 0 && x % parameter_ == y;
        }
        return true;
    }

    SearchKind kind_ = ramsearch_compare_kind;
    SearchOperator operator_ = ramsearch_operator;
    u32 byte_count_ = value_byte_count(ramsearch_data_size);
    bool is_signed_ = ramsearch_data_type == DataType::signed_int;
    s64 wanted_;
    s64 parameter_;
};

RamSearchItem item_of(const Snapshot& snapshot, u32 offset, u32 byte_count) {
    return {snapshot.start() + offset, snapshot.current(offset, byte_count),
            snapshot.previous(offset, byte_count), snapshot.changes(offset)};
}

// Asks about every item in turn, and cuts one step's bytes out for each that is not to stay.
template <typename Keeps>
void keep_items(Keeps keeps) {
    const u32 step = numbered_step;
    std::vector<RamSearchRegion> kept;
    for (const RamSearchRegion& region : regions) {
        const Snapshot& snapshot = snapshots[region.memory];
        u32 begin = region.bytes.begin;
        const auto keep_up_to = [&](u32 end) {
            if (begin < end)
                kept.push_back({region.memory, {begin, end}});
        };
        for (u32 offset = round_up(begin, step); offset < region.bytes.end; offset += step) {
            if (!keeps(snapshot, offset)) {
                keep_up_to(offset);
                begin = offset + step;
            }
        }
        keep_up_to(region.bytes.end);
    }
    regions = std::move(kept);
    ramsearch_refresh_count();
}

} // namespace

u32 ramsearch_step() {
    return numbered_step;
}

u32 ramsearch_item_count() {
    return item_count;
}

u32 ramsearch_region_count() {
    return static_cast<u32>(regions.size());
}

void ramsearch_refresh_count() {
    numbered_step = wanted_step();
    item_count = 0;
    for (RamSearchRegion& region : regions) {
        region.first_item = item_count;
        item_count += items_in(region.bytes);
    }
}

RamSearchItem ramsearch_item(u32 number) {
    if (number >= item_count)
        return {};
    const RamSearchRegion& region =
        *std::prev(std::ranges::upper_bound(regions, number, {}, &RamSearchRegion::first_item));
    const u32 offset =
        round_up(region.bytes.begin, numbered_step) + (number - region.first_item) * numbered_step;
    return item_of(snapshots[region.memory], offset, value_byte_count(ramsearch_data_size));
}

u32 ramsearch_items_before(u32 address) {
    const auto snapshot = std::ranges::find_if(
        snapshots, [=](const Snapshot& each) { return address - each.start() <= each.size(); });
    if (snapshot == snapshots.end())
        return 0;
    const auto memory = static_cast<u32>(snapshot - snapshots.begin());
    const u32 offset = address - snapshot->start();

    const auto region = std::ranges::partition_point(regions, [=](const RamSearchRegion& each) {
        return std::pair(each.memory, each.bytes.end) <= std::pair(memory, offset);
    });
    if (region == regions.end())
        return item_count;
    if (region->memory != memory || offset <= region->bytes.begin)
        return region->first_item;
    return region->first_item + items_in({region->bytes.begin, offset});
}

u32 ramsearch_item_holding(u32 address) {
    const u32 before = ramsearch_items_before(address);
    if (address % numbered_step != 0 && before > 0 &&
        ramsearch_item(before - 1).address == address - 1)
        return before - 1;
    return before;
}

bool ramsearch_compare_item(const RamSearchItem& item) {
    return Comparison().keeps(item);
}

void ramsearch_update_snapshots() {
    const u32 step = wanted_step();
    const u32 byte_count = value_byte_count(ramsearch_data_size);
    // From the region's first item to the last byte of its last, which can lie outside it. The
    // previous values are taken over that whole stretch too: were the bytes past the region left
    // out where an aligned grid's region ends at an odd address, its last item would keep half of
    // an older value as "previous", and a search against the previous values would lose it.
    const auto bytes_read = [=](const RamSearchRegion& region) {
        return OffsetRange{round_up(region.bytes.begin, step),
                           round_up(region.bytes.end, step) - step + byte_count};
    };

    if (std::exchange(ramsearch_copy_previous, false)) {
        for (const RamSearchRegion& region : regions)
            snapshots[region.memory].copy_to_previous({region.bytes.begin, bytes_read(region).end});
    }

    auto region = regions.begin();
    for (u32 index = 0; index < snapshots.size(); ++index) {
        // The game may have been closed, or have laid out its word RAM anew.
        const ToolMemory memory =
            ramsearch_find_memory(snapshots[index].start()).value_or(ToolMemory());
        for (; region != regions.end() && region->memory == index; ++region) {
            const auto next = std::next(region);
            const bool is_last = next == regions.end() || next->memory != index;
            snapshots[index].update(
                memory.bytes, bytes_read(*region), byte_count, region->bytes.end,
                is_last ? std::numeric_limits<u32>::max() : bytes_read(*next).begin);
        }
    }
}

void ramsearch_clear_change_counts() {
    for (Snapshot& snapshot : snapshots)
        snapshot.clear_changes();
}

void ramsearch_search() {
    const u32 count_before = item_count;
    const u32 byte_count = value_byte_count(ramsearch_data_size);
    keep_items([byte_count, comparison = Comparison()](const Snapshot& snapshot, u32 offset) {
        return comparison.keeps(item_of(snapshot, offset, byte_count));
    });
    ramsearch_copy_previous = true;
    if (item_count == count_before)
        ramsearch_undo_state = SearchUndo::none;
}

void ramsearch_eliminate(std::span<const ItemRange> ranges,
                         const std::function<void(std::size_t done)>& progress) {
    std::size_t done = 0;
    u32 next_number = 0;
    keep_items([&](const Snapshot&, u32) {
        const u32 number = next_number++;
        while (done < ranges.size() && ranges[done].last < number)
            progress(++done);
        return done == ranges.size() || number < ranges[done].first;
    });
}

void ramsearch_save_undo() {
    const bool fits = regions.size() < undo_region_limit;
    if (fits)
        undo_regions = regions;
    ramsearch_undo_state = fits ? SearchUndo::undo : SearchUndo::none;
}

void ramsearch_undo() {
    using enum SearchUndo;
    if (ramsearch_undo_state != undo && ramsearch_undo_state != redo)
        return;
    sound_clear_buffer();
    if (regions.size() >= undo_region_limit)
        ramsearch_undo_state = no_redo;
    else
        ramsearch_undo_state = ramsearch_undo_state == undo ? redo : undo;
    regions.swap(undo_regions);
    ramsearch_refresh_count();
}

void ramsearch_reset() {
    ramsearch_undo_state = SearchUndo::none;
    undo_regions.clear();
    snapshots.clear();
    ramsearch_reset_no_undo();
}

void ramsearch_reset_no_undo() {
    regions.clear();
    // Without a game the snapshots stay, for the sake of the undo copy. With one they are of the
    // same memories as before, since a game starts with a full reset.
    if (ramsearch_window_open && system_mode) {
        sound_clear_buffer();
        snapshots.clear();
        for (const ToolMemory& memory : ramsearch_memories()) {
            regions.push_back(
                {static_cast<u32>(snapshots.size()), {0, static_cast<u32>(memory.bytes.size())}});
            snapshots.emplace_back(memory);
        }
    }
    ramsearch_copy_previous = false;
    ramsearch_clear_change_counts();
    ramsearch_refresh_count();
}

} // namespace kesh
