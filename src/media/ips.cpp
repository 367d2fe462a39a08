#include "media/ips.h"

#include <algorithm>

#include "base/byte_order.h"
#include "base/text.h"

namespace kesh {

namespace {

// Removes the first `size` bytes, or as many as there are.
ByteView take(ByteView& from, std::size_t size) {
    const ByteView taken = from.first(std::min(size, from.size()));
    from = from.subspan(taken.size());
    return taken;
}

std::span<u8> part_inside(std::span<u8> image, std::size_t offset, std::size_t size) {
    offset = std::min(offset, image.size());
    return image.subspan(offset, std::min(size, image.size() - offset));
}

} // namespace

Status rom_apply_ips(std::span<u8> image, ByteView patch) {
    if (!text_equal_nocase(bytes_as_text(take(patch, 5)), "PATCH"))
        return Error{"It is not an IPS patch, and has not been applied."};

    while (true) {
        const ByteView address = take(patch, 3);
        if (text_equal_nocase(bytes_as_text(address), "EOF"))
            return {};
        const ByteView length = take(patch, 2);
        if (length.size() < 2)
            break;
        const u32 offset = address[0] << 16 | load_be<u16>(&address[1]);

        if (const u16 size = load_be<u16>(length.data()); size != 0) {
            const ByteView data = take(patch, size);
            const std::span<u8> target = part_inside(image, offset, data.size());
            std::copy_n(data.begin(), target.size(), target.begin());
        } else if (const ByteView run = take(patch, 3); run.size() == 3) {
            // A record without data is a run, as patches are made: read as records, its length
            // and byte would write garbage.
            std::ranges::fill(part_inside(image, offset, load_be<u16>(run.data())), run[2]);
        }
    }
    return Error{"It is cut short, and has been applied as far as it goes."};
}

} // namespace kesh
