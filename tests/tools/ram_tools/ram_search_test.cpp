// The RAM search against a model that keeps a flag and three numbers for every byte: whether it is
// a candidate, its value at the last search, at the last scan, and how often its item has changed.
#include <algorithm>
#include <climits>
#include <ostream>
#include <random>

#include <gtest/gtest.h>

#include "cpu/m68k/m68k.h"
#include "machine/bus_z80.h"
#include "support/platform_rig.h"
#include "tools/ram_search/control.h"
#include "tools/ram_search/engine.h"

namespace kesh {

// For gtest's messages.
static void PrintTo(const RamSearchItem& item, std::ostream* out) {
    *out << std::hex << "{address " << item.address << ", value " << item.current << ", previous "
         << item.previous << ", changes " << std::dec << item.changes << "}";
}

namespace test {
namespace {

constexpr u32 work_ram_start = 0xFF0000;
constexpr u32 z80_ram_start = 0xA00000;

struct Layout {
    DataSize size;
    bool aligned;
    DataType type;
};

// Every byte of both memories, in the order in which the search lists them: work RAM first.
constexpr u32 byte_total = 0x12000;

u32 address_of(u32 index) {
    return index < 0x10000 ? work_ram_start + index : z80_ram_start + index - 0x10000;
}

// The game's byte, as the 68000 would read it.
u8& game_byte(u32 index) {
    // Work RAM is stored with the bytes of each word swapped, so the byte at FF0004 lies at offset
    // 5. The Z80's RAM is stored in order.
    if (index < 0x10000)
        return m68k_work_ram[index ^ 1];
    return z80_ram[index - 0x10000];
}

// Whether a value that starts at one byte reaches another of the same memory.
bool in_same_memory(u32 first, u32 second) {
    // Indexes FFFF and 10000 are neighbours in the list but not on the bus, so a word at FFFF must
    // not reach into Z80 RAM. The first test also guards the callers' subscripts, which rely on a
    // false result past the last byte.
    return second < byte_total && (first < 0x10000) == (second < 0x10000);
}

// Repeats the engine's operations over one record per byte. Items are worked out anew from the
// candidate flags at each use, so nothing has to be kept in step when a search or an undo changes
// the flags. Searches compare the values of the last scan and not the live memory, so update() has
// to run before a search can notice what the game has changed.
class Model {
public:
    // Aligned words and dwords both start at each second byte, so a dword steps by 2 and overlaps
    // the next one. Bytes step by 1 whatever the setting.
    explicit Model(Layout layout)
        : layout_(layout), bytes_(value_byte_count(layout.size)),
          step_(layout.aligned && layout.size != DataSize::byte ? 2 : 1), model_(byte_total) {}

    // As the engine is just after a reset with the window open.
    void reset() {
        for (u32 index = 0; index < byte_total; ++index)
            model_[index] = {true, game_byte(index), game_byte(index), 0};
        copy_previous_ = false;
        undo_state_ = SearchUndo::none;
    }

    void update() {
        // The steps below depend on their order: the previous values take what was seen last, the
        // changes compare that with memory, and just then is it overwritten.
        const std::vector<u32> scanned = scanned_bytes();
        // A search only asks for the copy, and the first scan after it carries it out. Two
        // searches without a scan between them thus compare with the same previous values.
        if (std::exchange(copy_previous_, false)) {
            for (const u32 index : scanned)
                model_[index].previous = model_[index].seen;
        }
        std::vector<bool> changed(byte_total);
        for (const u32 index : scanned)
            changed[index] = model_[index].seen != game_byte(index);
        for (const u32 item : items()) {
            // An item counts one change per scan however many of its bytes differ, and a byte
            // shared by overlapping items counts for each of them. The sum is cut to 16 bits, so
            // 65535 goes to 0.
            bool any = false;
            for (u32 next = 0; next < bytes_; ++next)
                any = any || (in_same_memory(item, item + next) && changed[item + next]);
            model_[item].changes = static_cast<u16>(model_[item].changes + any);
        }
        for (const u32 index : scanned)
            model_[index].seen = game_byte(index);
    }

    void search(SearchKind kind, SearchOperator op, s32 value, s32 parameter) {
        saved_ = candidates();
        // Both the copy and the region count are taken before items are dropped, since undo
        // restores the state before the search. With 10000 regions or more no undo is offered.
        undo_state_ = region_count() < 10000 ? SearchUndo::undo : SearchUndo::none;
        const std::vector<u32> before = items();
        for (const u32 item : before) {
            if (survives(kind, op, item, value, parameter))
                continue;
            // Only the bytes of one step go, not the whole value: an aligned dword rejected at
            // 0x10 clears 0x10 and 0x11, while 0x12 can still start an item of its own.
            for (u32 next = 0; next < step_; ++next) {
                if (in_same_memory(item, item + next))
                    model_[item + next].candidate = false;
            }
        }
        copy_previous_ = true;
        // A search that dropped nothing leaves nothing to undo. It also withdraws the undo of an
        // earlier search, whose copy has been overwritten above.
        if (items().size() == before.size())
            undo_state_ = SearchUndo::none;
    }

    void undo() {
        if (undo_state_ != SearchUndo::undo && undo_state_ != SearchUndo::redo)
            return;
        // Counted before the swap, because the candidates about to be replaced are what a redo
        // would bring back. After no_redo a further call does nothing; otherwise each call swaps
        // the two sets and the state flips between undo and redo.
        const bool keeps_redo = region_count() < 10000;
        std::vector<bool> now = candidates();
        for (u32 index = 0; index < byte_total; ++index)
            model_[index].candidate = saved_[index];
        saved_ = std::move(now);
        if (!keeps_redo)
            undo_state_ = SearchUndo::no_redo;
        else
            undo_state_ = undo_state_ == SearchUndo::undo ? SearchUndo::redo : SearchUndo::undo;
    }

    void clear_changes() {
        for (Byte& byte : model_)
            byte.changes = 0;
    }

    std::vector<RamSearchItem> expected_items() const {
        std::vector<RamSearchItem> result;
        for (const u32 item : items())
            result.push_back({address_of(item), value(item, &Byte::seen),
                              value(item, &Byte::previous), model_[item].changes});
        return result;
    }

    SearchUndo undo_state() const { return undo_state_; }

private:
    struct Byte {
        bool candidate = false;
        u8 previous = 0;
        u8 seen = 0;
        u16 changes = 0;
    };

    // Both memories start at even addresses.
    std::vector<u32> items() const {
        std::vector<u32> result;
        for (u32 index = 0; index < byte_total; ++index) {
            if (model_[index].candidate && index % step_ == 0)
                result.push_back(index);
        }
        return result;
    }

    std::vector<bool> candidates() const {
        std::vector<bool> result(byte_total);
        for (u32 index = 0; index < byte_total; ++index)
            result[index] = model_[index].candidate;
        return result;
    }

    std::size_t region_count() const {
        std::size_t count = 0;
        for (u32 index = 0; index < byte_total; ++index) {
            // A region is a run of candidates. Index 0x10000 opens a new one even when FFFF is a
            // candidate, because the two lie in different memories.
            count += model_[index].candidate &&
                     (index == 0 || index == 0x10000 || !model_[index - 1].candidate);
        }
        return count;
    }

    // The bytes of every item, those beyond a memory's end left out.
    std::vector<u32> scanned_bytes() const {
        // Flags merge the bytes of overlapping items, so each is listed once. A byte that is no
        // candidate is scanned too when an item before it reaches over it.
        std::vector<bool> scanned(byte_total);
        for (const u32 item : items()) {
            for (u32 next = 0; next < bytes_; ++next) {
                if (in_same_memory(item, item + next))
                    scanned[item + next] = true;
            }
        }
        std::vector<u32> result;
        for (u32 index = 0; index < byte_total; ++index) {
            if (scanned[index])
                result.push_back(index);
        }
        return result;
    }

    // Big-endian, with zeros beyond the end of the item's memory.
    u32 value(u32 item, u8 Byte::*which) const {
        // A dword at index FFFE, where the last two bytes are 12 and 34, reads as 12340000.
        u32 bits = 0;
        for (u32 next = 0; next < bytes_; ++next)
            bits = bits << 8 | (in_same_memory(item, item + next) ? model_[item + next].*which : 0);
        return bits;
    }

    // The rules of the search as the user is told them: both sides and the parameter are cut to
    // the width of the comparison, and a remainder by -1 is 0.
    bool survives(SearchKind kind, SearchOperator op, u32 item, s32 wanted, s32 parameter) const {
        u32 width = bytes_;
        bool is_signed = layout_.type == DataType::signed_int;
        u32 x = value(item, &Byte::seen);
        u32 y = static_cast<u32>(wanted);
        if (kind == SearchKind::previous)
            y = value(item, &Byte::previous);
        // Addresses are compared with 32 bits and change counts with 16, both unsigned, whatever
        // size and type the items have.
        if (kind == SearchKind::address || kind == SearchKind::changes) {
            width = kind == SearchKind::address ? 4 : 2;
            is_signed = false;
            x = kind == SearchKind::address ? address_of(item) : model_[item].changes;
        }
        const auto cut = [&](u32 bits) -> s64 {
            // Worked out in 64 bits so that a width of 4 does not shift out of range. A signed
            // byte FE has its sign bit set and gives 254 - 255 - 1 = -2; unsigned it stays 254.
            const u64 mask = (u64{1} << (8 * width)) - 1;
            const u64 low = bits & mask;
            const u64 sign = u64{1} << (8 * width - 1);
            return is_signed && (low & sign) != 0
                       ? static_cast<s64>(low) - static_cast<s64>(mask) - 1
                       : static_cast<s64>(low);
        };
        const s64 a = cut(x);
        const s64 b = cut(y);
        const s64 p = cut(static_cast<u32>(parameter));
        switch (op) {
        case SearchOperator::less: return a < b;
        case SearchOperator::greater: return a > b;
        case SearchOperator::less_or_equal: return a <= b;
        case SearchOperator::greater_or_equal: return a >= b;
        case SearchOperator::equal: return a == b;
        case SearchOperator::not_equal: return a != b;
        case SearchOperator::different_by:
            // The parameter has been cut too: 129 as a signed byte is -127, which matches values
            // 127 apart. Differences are compared as 32 bits, so the signed dwords 7FFFFFFF and -1
            // differ by 80000000 and match a parameter of INT_MIN.
            return static_cast<u32>(a - b) == static_cast<u32>(p) ||
                   static_cast<u32>(b - a) == static_cast<u32>(p);
        // A parameter of 0 rejects each item. The remainder takes the sign of the value: -5 by 3
        // is -2 and not 1.
        case SearchOperator::modulo: return p != 0 && (p == -1 ? 0 : a % p) == b;
        }
        return true;
    }

    Layout layout_;
    u32 bytes_;
    u32 step_;
    std::vector<Byte> model_; // by index
    // The candidates that undo swaps in. It is empty until the first search, and a state of none
    // keeps undo() from reading it.
    std::vector<bool> saved_;
    bool copy_previous_ = false;
    SearchUndo undo_state_ = SearchUndo::none;
};

class RamSearch : public testing::TestWithParam<Layout>, protected PlatformRig {
protected:
    // The overrides below are members and so in place before the game starts.
    RamSearch() { start_genesis(idle_rom()); }

    void expect_same(const Model& model, const std::string& after) const {
        const std::vector<RamSearchItem> expected = model.expected_items();
        // The counts come first because item numbers are subscripts of the expected list. ASSERT
        // leaves just this function, so the caller has to ask HasFatalFailure.
        ASSERT_EQ(ramsearch_item_count(), expected.size()) << after;
        for (u32 number = 0; number < expected.size(); ++number)
            ASSERT_EQ(ramsearch_item(number), expected[number]) << after << ", item " << number;
        EXPECT_EQ(ramsearch_undo_state, model.undo_state()) << after;
    }

private:
    Override<bool> window_open_{ramsearch_window_open, true};
    Override<DataSize> size_{ramsearch_data_size, GetParam().size};
    Override<bool> aligned_{ramsearch_aligned, GetParam().aligned};
    Override<DataType> type_{ramsearch_data_type, GetParam().type};
    Override<SearchKind> kind_{ramsearch_compare_kind, SearchKind::value};
    Override<SearchOperator> operator_{ramsearch_operator, SearchOperator::equal};
};

TEST_P(RamSearch, AgreesWithTheModelOverRandomFramesSearchesAndUndos) {
    // The seed depends on the layout alone, so a failing round comes back on the next run.
    std::mt19937 random(static_cast<u32>(GetParam().size) * 7 + GetParam().aligned * 3 +
                        static_cast<u32>(GetParam().type));
    const auto below = [&](u32 limit) { return static_cast<u32>(random() % limit); };

    // Few values, so that searches keep some of them; the ends of both memories are busy.
    for (u32 index = 0; index < byte_total; ++index)
        game_byte(index) = static_cast<u8>(below(4) == 0 ? 0xFE + below(4) : below(6));
    const auto run_frame = [&] {
        for (int count = 0; count < 400; ++count)
            game_byte(below(byte_total)) ^= static_cast<u8>(1 << below(8));
        // The last two bytes of work RAM and the first and last of Z80 RAM change at random, so a
        // value that ran over a border would show.
        for (const u32 busy : {0xFFFEU, 0xFFFFU, 0x10000U, byte_total - 1})
            game_byte(busy) = static_cast<u8>(random());
        ramsearch_update_snapshots();
    };

    Model model(GetParam());
    ramsearch_reset();
    model.reset();
    expect_same(model, "the reset");

    constexpr std::array operators{SearchOperator::less,          SearchOperator::greater,
                                   SearchOperator::less_or_equal, SearchOperator::greater_or_equal,
                                   SearchOperator::equal,         SearchOperator::not_equal,
                                   SearchOperator::different_by,  SearchOperator::modulo};
    constexpr std::array kinds{SearchKind::previous, SearchKind::value, SearchKind::address,
                               SearchKind::changes};
    constexpr std::array parameters{0, 1, 2, 3, -1, -2, 129, INT_MIN};

    for (int round = 0; round < 60; ++round) {
        const u32 choice = below(10);
        std::string what;
        if (choice < 5) {
            what = "a frame";
            run_frame();
            model.update();
        } else if (choice < 8) {
            const SearchKind kind = kinds[below(kinds.size())];
            const SearchOperator op = operators[below(operators.size())];
            // Some do not fit a narrow item as they stand: FF equals -1 for a signed byte once it
            // is cut. The last is FF8000, the middle of work RAM, for searches by address.
            const std::array<s32, 8> values{
                0, 1, 2, -1, -2, 0xFF, INT_MIN, static_cast<s32>(work_ram_start + 0x8000)};
            s32 value = values[below(values.size())];
            if (kind == SearchKind::changes)
                value = static_cast<s32>(below(3));
            const s32 parameter = parameters[below(parameters.size())];
            what = "a search of kind '" + std::string(1, static_cast<char>(kind)) + "', '" +
                   static_cast<char>(op) + "' " + std::to_string(value) + " by " +
                   std::to_string(parameter);

            ramsearch_compare_kind = kind;
            ramsearch_operator = op;
            ramsearch_compare_value = value;
            ramsearch_parameter = parameter;
            // The engine copies the candidates in a call of its own, which has to come before the
            // search; the model does both in search().
            ramsearch_save_undo();
            ramsearch_search();
            model.search(kind, op, value, parameter);
            if (ramsearch_item_count() == 0) {
                what += " that left nothing, and a reset";
                ramsearch_reset();
                model.reset();
            }
        } else if (choice == 8) {
            what = "an undo";
            ramsearch_undo();
            model.undo();
        } else {
            what = "clearing the counts";
            ramsearch_clear_change_counts();
            model.clear_changes();
        }
        expect_same(model, what + " in round " + std::to_string(round));
        if (HasFatalFailure())
            return;
    }
}

std::string layout_name(const testing::TestParamInfo<Layout>& info) {
    const Layout& layout = info.param;
    // gtest takes only letters, digits and underscores here and needs names that differ. The
    // enumerators of size and type are characters.
    return std::string(1, static_cast<char>(layout.size)) +
           (layout.aligned ? "Aligned" : "Misaligned") + static_cast<char>(layout.type);
}

TEST(RamSearchInput, ReadsDecimalUnlessTheTextSaysHexadecimal) {
    // A letter from a to f makes the text hexadecimal without a prefix. The letter O counts as
    // zero, in the prefix as well: Ox1o is 16. Each minus turns the sign, so three of them give
    // -5.
    const std::pair<std::string_view, std::optional<s32>> cases[] = {
        {"10", 10},         {"$10", 16},          {"0x10", 16},        {"0X10", 16},
        {"ff", 255},        {"-5", -5},           {"--5", 5},          {"---5", -5},
        {"+7", 7},          {"-$10", -16},        {"1O", 10},          {"Ox1o", 16},
        {"", std::nullopt}, {"zz", std::nullopt}, {"-", std::nullopt},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(ramsearch_read_input(text), value) << text;
}

TEST(RamSearchInput, RefusesWhatTheItemsCanNotHold) {
    struct Case {
        SearchKind kind;
        DataSize size;
        DataType type;
        std::string field; // of the kind
        SearchOperator op = SearchOperator::equal;
        std::string parameter = "";
        std::optional<std::pair<s32, s32>> settings = {}; // the value and the parameter
    };
    using enum SearchKind;
    using enum DataSize;
    constexpr DataType signed_int = DataType::signed_int;
    constexpr DataType unsigned_int = DataType::unsigned_int;
    constexpr DataType hex = DataType::hex;
    using enum SearchOperator;
    // The limits go by what is compared: a value by size and type, so a signed byte ends at 127
    // and an unsigned one at 255, and a count by 16 bits at any size. The previous kind ignores
    // its field, so junk gives 0. Modulo needs a parameter other than 0. The different_by operator
    // stores the magnitude, -3 as 3, and takes the full unsigned width, so 65535 fits a signed
    // word. The hexadecimal type does not change how text is read: 10 stays ten.
    const Case cases[] = {
        {address, byte, signed_int, "0x6040000", equal, "", std::pair(0x6040000, 0)},
        {address, byte, signed_int, "0x6040001"},
        {address, byte, signed_int, "6040001", equal, "", std::pair(6040001, 0)}, // decimal
        {value, byte, signed_int, "128"},
        {value, byte, signed_int, "-128", equal, "", std::pair(-128, 0)},
        {value, byte, unsigned_int, "255", equal, "", std::pair(255, 0)},
        {value, byte, unsigned_int, "256"},
        {value, word, signed_int, "32768"},
        {value, word, unsigned_int, "65535", equal, "", std::pair(65535, 0)},
        {value, dword, signed_int, "-2147483648", equal, "", std::pair(INT_MIN, 0)},
        {value, byte, hex, "10", equal, "", std::pair(10, 0)},
        {value, byte, hex, "0x10", equal, "", std::pair(16, 0)},
        {changes, byte, signed_int, "65535", equal, "", std::pair(65535, 0)},
        {changes, dword, signed_int, "65536"},
        {changes, byte, signed_int, "-1"},
        {previous, byte, signed_int, "junk", equal, "", std::pair(0, 0)},
        {value, byte, signed_int, "5", modulo, ""},
        {value, byte, signed_int, "5", modulo, "0"},
        {value, byte, signed_int, "1", modulo, "3", std::pair(1, 3)},
        {value, byte, signed_int, "1", different_by, "-3", std::pair(1, 3)},
        {value, byte, signed_int, "1", different_by, "256"},
        {value, word, signed_int, "1", different_by, "65535", std::pair(1, 65535)},
        {value, dword, signed_int, "1", different_by, "70000", std::pair(1, 70000)},
        {changes, byte, signed_int, "1", different_by, "65536"},
        {value, byte, signed_int, "1", less, "junk", std::pair(1, 0)},
    };
    Override<RamSearchFields> fields{ramsearch_fields, {}};
    Override<SearchKind> kind{ramsearch_compare_kind, value};
    Override<SearchOperator> op{ramsearch_operator, equal};
    Override<DataSize> size{ramsearch_data_size, byte};
    Override<DataType> type{ramsearch_data_type, DataType::signed_int};
    Override<s32> compare_value{ramsearch_compare_value, 0};
    Override<s32> parameter{ramsearch_parameter, 0};
    for (const Case& each : cases) {
        ramsearch_compare_kind = each.kind;
        ramsearch_data_size = each.size;
        ramsearch_data_type = each.type;
        ramsearch_operator = each.op;
        // Three fields get the case's text and two its parameter, so it does not matter which of
        // them the kind or the operator reads.
        ramsearch_fields = {each.field, each.field, each.field, each.parameter, each.parameter};
        // No case expects 99, so a setting that was not written shows.
        ramsearch_compare_value = ramsearch_parameter = 99;
        EXPECT_EQ(ramsearch_read_settings(), each.settings.has_value()) << each.field;
        EXPECT_EQ(ramsearch_settings_valid, each.settings.has_value());
        if (each.settings) {
            EXPECT_EQ(ramsearch_compare_value, each.settings->first) << each.field;
            EXPECT_EQ(ramsearch_parameter, each.settings->second) << each.field;
        }
    }
}

class RamSearchSteps : public testing::Test, protected PlatformRig {
protected:
    RamSearchSteps() { start_genesis(idle_rom()); }

    // Keeps every item but the one at the address.
    static void search_all_but(u32 address) {
        // Kind, operator and value stay set for whatever searches next. An address outside both
        // memories drops nothing but still counts as a search.
        ramsearch_compare_kind = SearchKind::address;
        ramsearch_operator = SearchOperator::not_equal;
        ramsearch_compare_value = static_cast<s32>(address);
        ramsearch_search();
    }

    static RamSearchItem item_at(u32 address) {
        return ramsearch_item(ramsearch_item_holding(address));
    }

private:
    Override<bool> window_open_{ramsearch_window_open, true};
    Override<DataSize> size_{ramsearch_data_size, DataSize::byte};
    Override<bool> aligned_{ramsearch_aligned, true};
    Override<DataType> type_{ramsearch_data_type, DataType::unsigned_int};
    Override<SearchKind> kind_{ramsearch_compare_kind, SearchKind::value};
    Override<SearchOperator> operator_{ramsearch_operator, SearchOperator::equal};
    Override<s32> value_{ramsearch_compare_value, 0};
};

// After a search the previous values are those of that search, also for bytes that an item takes
// from beyond the end of its region.
TEST_F(RamSearchSteps, AWordThatEndsPastItsRegionKeepsTheValueOfTheLastSearchAsPrevious) {
    m68k_work_ram[0x0004 ^ 1] = 0x11;
    m68k_work_ram[0x0005 ^ 1] = 0x22;
    ramsearch_reset();
    // Byte 5 leaves the list here, so the byte scan below does not take in its new value 33.
    search_all_but(work_ram_start + 5);
    m68k_work_ram[0x0005 ^ 1] = 0x33;
    ramsearch_update_snapshots();

    ramsearch_data_size = DataSize::word;
    // As a word, the item at 4 takes in byte 5 again, and the next scan sees 22 become 33: one
    // change, value 1133.
    ramsearch_refresh_count();
    ramsearch_update_snapshots();
    // No item is at address 0, so this drops nothing and just makes the next scan copy 1133 to the
    // previous value.
    search_all_but(0);
    ramsearch_update_snapshots();
    EXPECT_EQ(item_at(work_ram_start + 4), (RamSearchItem{work_ram_start + 4, 0x1133, 0x1133, 1}));

    const u32 count = ramsearch_item_count();
    ramsearch_compare_kind = SearchKind::previous;
    ramsearch_operator = SearchOperator::equal;
    ramsearch_search();
    EXPECT_EQ(ramsearch_item_count(), count);
}

TEST_F(RamSearchSteps, AnOddAddressOfAnAlignedGridIsHeldByTheItemBeforeIt) {
    ramsearch_reset();
    search_all_but(work_ram_start + 0x10);
    ramsearch_data_size = DataSize::word;
    ramsearch_refresh_count();
    // The search dropped byte 0x10, and 0x11 alone starts no word on the aligned grid, so both
    // addresses go to the next item at 0x12.
    const std::pair<u32, u32> cases[] = {{0x05, 0x04}, {0x04, 0x04}, {0x0F, 0x0E},
                                         {0x10, 0x12}, {0x11, 0x12}, {0x12, 0x12}};
    for (const auto& [address, holder] : cases)
        EXPECT_EQ(item_at(work_ram_start + address).address, work_ram_start + holder) << address;
}

class RamAutosearch : public testing::Test, protected PlatformRig {
protected:
    RamAutosearch() { start_genesis(idle_rom()); }

    int questions() const {
        return static_cast<int>(
            std::ranges::count(host.dialogs.captions, "Autosearch - out of results."));
    }

private:
    Override<bool> window_open_{ramsearch_window_open, true};
    Override<DataSize> size_{ramsearch_data_size, DataSize::dword};
    Override<SearchKind> kind_{ramsearch_compare_kind, SearchKind::value};
    Override<SearchOperator> operator_{ramsearch_operator, SearchOperator::equal};
    // A value that no four bytes of the idle game hold.
    Override<RamSearchFields> fields_{ramsearch_fields, {"2052275737", "", "", "", ""}};
    Override<bool> autosearch_{ramsearch_autosearch, false};
    Override<bool> settings_valid_{ramsearch_settings_valid, false};
    Override<bool> aligned_{ramsearch_aligned, true};
    Override<DataType> type_{ramsearch_data_type, DataType::signed_int};
};

TEST_F(RamAutosearch, RunningOutOfResultsOffersRetryFirst) {
    // Abort ends the autosearch, so no second question follows. Retry goes on and asks again, and
    // ignore goes on without asking.
    const struct {
        Answer answer;
        bool searching;
        int questions_after_another_round;
    } cases[] = {{Answer::abort, false, 1}, {Answer::retry, true, 2}, {Answer::ignore, true, 1}};
    for (const auto& row : cases) {
        SCOPED_TRACE(static_cast<int>(row.answer));
        host.dialogs = {};
        host.dialogs.answers = {row.answer};
        // The search that switching it on makes finds nothing and starts again.
        ramsearch_set_autosearch(true);
        ASSERT_GT(ramsearch_item_count(), 0U);
        // One round is two updates: the first empties the list, the second finds it empty, asks
        // and starts again with a full one.
        ramsearch_update();
        ASSERT_EQ(ramsearch_item_count(), 0U);
        ramsearch_update();
        ASSERT_EQ(questions(), 1);
        EXPECT_EQ(host.dialogs.defaults.back(), Answer::retry);
        EXPECT_EQ(ramsearch_autosearch, row.searching);
        EXPECT_GT(ramsearch_item_count(), 0U);

        host.dialogs.answers = {Answer::retry};
        ramsearch_update();
        ramsearch_update();
        EXPECT_EQ(questions(), row.questions_after_another_round);
    }
}

// Misaligned bytes are absent because a byte steps by 1 either way and would repeat the aligned
// rows. Words and dwords go through both alignments.
INSTANTIATE_TEST_SUITE_P(EachSize, RamSearch,
                         testing::Values(Layout{DataSize::byte, true, DataType::signed_int},
                                         Layout{DataSize::byte, true, DataType::unsigned_int},
                                         Layout{DataSize::word, true, DataType::signed_int},
                                         Layout{DataSize::word, true, DataType::hex},
                                         Layout{DataSize::word, false, DataType::signed_int},
                                         Layout{DataSize::word, false, DataType::unsigned_int},
                                         Layout{DataSize::dword, true, DataType::signed_int},
                                         Layout{DataSize::dword, true, DataType::unsigned_int},
                                         Layout{DataSize::dword, false, DataType::signed_int},
                                         Layout{DataSize::dword, false, DataType::hex}),
                         layout_name);

} // namespace
} // namespace test
} // namespace kesh
