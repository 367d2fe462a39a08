// The RAM search: the addresses that are still candidates, their values now and at the last search,
// and how often each has changed.
//
// Candidates are kept as regions of bytes, so memory that has been ruled out costs nothing. The
// items are the values that start in those regions, numbered from 0 in the order of the memories.
#pragma once

#include <functional>

#include "tools/memory_value.h"

namespace kesh {

// What an item's value, or else its address or its count of changes, is compared with.
enum class SearchKind : char { previous = 'r', value = 's', address = 'a', changes = 'n' };

enum class SearchOperator : char {
    less = '<',
    greater = '>',
    less_or_equal = 'l',
    greater_or_equal = 'm',
    equal = '=',
    not_equal = '!',
    different_by = 'd',
    modulo = '%',
};

inline SearchKind ramsearch_compare_kind = SearchKind::value;
inline SearchOperator ramsearch_operator = SearchOperator::equal;
inline DataType ramsearch_data_type = DataType::signed_int;
inline s32 ramsearch_compare_value = 0;
inline s32 ramsearch_parameter = 0; // the difference or the modulus

// After changing either, call ramsearch_refresh_count.
inline DataSize ramsearch_data_size = DataSize::byte;
inline bool ramsearch_aligned = true; // words and longs start at even addresses only

// A reset finds candidates only while this is set.
inline bool ramsearch_window_open = false;

// The next update begins by making the current values the previous ones.
inline bool ramsearch_copy_previous = true;

enum class SearchUndo { none, undo, redo, no_redo };
inline SearchUndo ramsearch_undo_state = SearchUndo::none;

struct RamSearchItem {
    u32 address = 0;
    u32 current = 0;
    u32 previous = 0;
    u16 changes = 0;

    bool operator==(const RamSearchItem&) const = default;
};

// The numbers from `first` to `last`, both included.
struct ItemRange {
    u32 first = 0;
    u32 last = 0;
};

// The distance between items, as they were last numbered: 1 or 2.
u32 ramsearch_step();
u32 ramsearch_item_count();
u32 ramsearch_region_count();

// Numbers the items anew, for the present size and alignment.
void ramsearch_refresh_count();

// All zero for a number beyond the last.
RamSearchItem ramsearch_item(u32 number);

// How many items come before an address that lies in a memory, or at its end.
u32 ramsearch_items_before(u32 address);

// The item that holds a candidate address: in an aligned grid an odd address belongs to the item
// that begins just before it. For an address that no item holds, the next item.
u32 ramsearch_item_holding(u32 address);

// Whether a search with the present settings would keep the item.
bool ramsearch_compare_item(const RamSearchItem& item);

// Reads the candidates' memory, and counts the changes.
void ramsearch_update_snapshots();
void ramsearch_clear_change_counts();

// Both take candidates away. The ranges ascend, and `progress` is told how many of them are done.
void ramsearch_search();
void ramsearch_eliminate(std::span<const ItemRange> ranges,
                         const std::function<void(std::size_t done)>& progress);

// One level, of the candidates alone. Undoing again is a redo.
void ramsearch_save_undo();
void ramsearch_undo();

// Makes all of the game's RAM a candidate again. The second leaves the undo copy alone.
void ramsearch_reset();
void ramsearch_reset_no_undo();

} // namespace kesh
