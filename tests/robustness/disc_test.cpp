// CUE sheets and the MP3 files of audio tracks, fed damaged copies of good ones. A disc that opens
// has sectors read all over it.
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

TEST(DiscReader, Mp3Files) {
    const ScratchDirectory folder;
    for (const NamedFile& track : mp3_tracks())
        feed_damaged_copies(folder, {track.name, track.data, read_mp3});
}

} // namespace
} // namespace kesh::test
