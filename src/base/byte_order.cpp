/*
 * Exchanges the two bytes of each word, sixteen bytes at a time and then word by word over what is
 * left.
 */
#include "base/byte_order.h"

namespace kesh {

void copy_swapping_words(u8* to, const u8* from, std::size_t size) {
    using Words [[gnu::vector_size(16)]] = u16;

    std::size_t offset = 0;
    for (; offset + sizeof(Words) <= size; offset += sizeof(Words)) {
        Words words;
        // Going through memcpy allows any alignment.
        std::memcpy(&words, from + offset, sizeof words);
        words = words << 8 | words >> 8;
        std::memcpy(to + offset, &words, sizeof words);
    }
    for (; offset + 2 <= size; offset += 2)
        store_be<u16>(to + offset, load_le<u16>(from + offset));
}

} // namespace kesh
