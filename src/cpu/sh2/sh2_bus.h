// What an SH-2 is connected to: 256 areas of 16 MB for data, and the regions that it may run from.
#pragma once

#include <array>

#include "base/byte_order.h"

namespace kesh {

struct Sh2Context;

// Memory in the SH-2's big-endian order, whose size is a power of two. Addresses wrap around it,
// also in the middle of an unaligned access.
class Sh2Memory {
public:
    constexpr Sh2Memory() = default;

    template <std::size_t size>
    requires(std::has_single_bit(size) &&
             size >= sizeof(u32)) constexpr Sh2Memory(std::array<u8, size>& bytes)
        : bytes_(bytes.data()), mask_(size - 1) {}

    explicit operator bool() const { return bytes_ != nullptr; }
    u32 size() const { return mask_ + 1; }

    template <typename T>
    T read(u32 address) const {
        if (fits<T>(address)) [[likely]]
            return load_be<T>(bytes_ + (address & mask_));
        return static_cast<T>(read_across_end(*this, address, sizeof(T)));
    }

    template <typename T>
    void write(u32 address, T value) const {
        if (fits<T>(address)) [[likely]]
            store_be<T>(bytes_ + (address & mask_), value);
        else
            write_across_end(*this, address, sizeof(T), value);
    }

private:
    template <typename T>
    bool fits(u32 address) const {
        if constexpr (sizeof(T) == 2)
            return (address & mask_) != mask_;
        return sizeof(T) == 1 || (address & mask_) + (sizeof(T) - 1) <= mask_;
    }

    // These take a copy, which lets the caller keep its own in registers.
    [[gnu::cold, gnu::noinline]] static u32 read_across_end(Sh2Memory memory, u32 address,
                                                            u32 count) {
        u32 value = 0;
        for (u32 i = 0; i < count; ++i)
            value = value << 8 | memory.bytes_[(address + i) & memory.mask_];
        return value;
    }

    [[gnu::cold, gnu::noinline]] static void write_across_end(Sh2Memory memory, u32 address,
                                                              u32 count, u32 value) {
        for (; count-- > 0; value >>= 8)
            memory.bytes_[(address + count) & memory.mask_] = static_cast<u8>(value);
    }

    u8* bytes_ = nullptr;
    u32 mask_ = 0;
};

// The bus handlers of an area. They get the whole address, and charge wait cycles by lowering the
// context's `cycles`.
struct Sh2Device {
    u8 (*read_byte)(Sh2Context&, u32 address);
    u16 (*read_word)(Sh2Context&, u32 address);
    u32 (*read_long)(Sh2Context&, u32 address);
    void (*write_byte)(Sh2Context&, u32 address, u8 value);
    void (*write_word)(Sh2Context&, u32 address, u16 value);
    void (*write_long)(Sh2Context&, u32 address, u32 value);
};

// The device made of a type's two templates, `read<T>` and `write<T>`.
template <typename Handlers>
inline constexpr Sh2Device sh2_device = {
    Handlers::template read<u8>,  Handlers::template read<u16>,  Handlers::template read<u32>,
    Handlers::template write<u8>, Handlers::template write<u16>, Handlers::template write<u32>,
};

struct Sh2Unmapped {
    template <typename T>
    static T read(Sh2Context&, u32) {
        return 0;
    }

    template <typename T>
    static void write(Sh2Context&, u32, T) {}
};

// Either RAM without wait cycles, which the interpreter reaches without a call, or a device.
struct Sh2Area {
    Sh2Memory ram{};
    const Sh2Device* device = &sh2_device<Sh2Unmapped>;

    template <typename T>
    T read(Sh2Context& cpu, u32 address) const {
        if (ram)
            return ram.read<T>(address);
        if constexpr (sizeof(T) == 1)
            return device->read_byte(cpu, address);
        else if constexpr (sizeof(T) == 2)
            return device->read_word(cpu, address);
        else
            return device->read_long(cpu, address);
    }

    template <typename T>
    void write(Sh2Context& cpu, u32 address, T value) const {
        if (ram)
            ram.write<T>(address, value);
        else if constexpr (sizeof(T) == 1)
            device->write_byte(cpu, address, value);
        else if constexpr (sizeof(T) == 2)
            device->write_word(cpu, address, value);
        else
            device->write_long(cpu, address, value);
    }
};

// Only computed jumps look for a region. A program that runs or branches over the end of one goes
// on in the same memory, wrapped around.
struct Sh2FetchRegion {
    u32 low = 0;
    Sh2Memory memory;

    bool contains(u32 address) const { return memory && address - low < memory.size(); }
};

} // namespace kesh
