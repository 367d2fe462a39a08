// CUE sheets, fed damaged copies of a good one. A disc that opens has sectors read all over it.
#include <gtest/gtest.h>

#include "base/text.h"
#include "robustness/mutation.h"
#include "support/readers.h"

namespace kesh::test {
namespace {

TEST(DiscReader, CueSheets) {
    reset_drive();
    const ScratchDirectory folder;
    const std::string_view sheet = write_disc_tracks(folder);
    feed_damaged_copies(folder, {"game.cue", text_as_bytes(sheet), open_disc});
}

} // namespace
} // namespace kesh::test
