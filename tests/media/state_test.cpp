/*
 * Saves and loads the running machine and checks the file's bytes, the movie's input and the data
 * that scripts keep beside it. A state is a machine image of fixed size followed by a trailer,
 * which holds the movie's input up to the saved frame or a single zero byte. Files of older
 * versions and damaged ones are made by editing a current image at fixed offsets. The failure
 * tests compare machine, movie and files with what they were before the call, because a refused
 * load or save must leave them alone.
 */
#include "cpu/m68k/m68k.h"
#include "media/media_test.h"

namespace kesh::test {
namespace {

constexpr std::size_t image_size = 213888;
constexpr std::size_t version_offset = 0x50;
// Four bytes, lowest first. The edits for older versions leave this offset where it is.
constexpr std::size_t frame_count_offset = 0x22478;

class State : public RunningGame {
protected:
    // A file shorter than the image makes substr throw, which fails the test.
    std::string trailer() const { return text_contents(path).substr(image_size); }

    Path path = folder / "a.qst";
};

Bytes resized(Bytes bytes, std::size_t size) {
    bytes.resize(size);
    return bytes;
}

// The running machine as an older version would begin its file.
Bytes older_image(u8 version) {
    const Bytes current = machine_image();
    Bytes image = current;
    if (version >= 7) {
        // The gaps run from the highest offset to the lowest, so that erasing one doesn't move
        // those still to come. The last begins right behind the four bytes of the frame count.
        for (const auto& [gap, size] :
             {std::pair(0x33EB4, 12), {0x23C54, 12}, {0x23A6A, 6}, {0x2247C, 4}})
            image.erase(image.begin() + gap, image.begin() + gap + size);
    } else {
        // Of the loose words of version 6, only the VDP's line counts can't be 0.
        std::fill(image.begin() + frame_count_offset + 4, image.end(), 0);
        // Read from the untouched copy: the fill above has already cleared these places in the
        // image.
        for (const auto& [from, to] : {std::pair(0x23C30, 0x22624),
                                       {0x23C34, 0x22628},
                                       {0x23C38, 0x225E0},
                                       {0x23C40, 0x225E8}})
            std::copy_n(&current[from], 4, &image[to]);
    }
    image[version_offset] = version;
    return image;
}

TEST_F(State, SlotsAreNamedAfterGameAndMovie) {
    const Override directory(state_directory, "states/");
    state_slot = 3;
    m68k_work_ram[6] = 42;
    require(state_save_slot());
    EXPECT_EQ(folder.last_message(), "STATE 3 SAVED");
    // Without a movie the trailer is one zero byte, which the resize supplies.
    EXPECT_EQ(contents(folder / "states/Demo.qs3"), resized(machine_image(), image_size + 1));

    m68k_work_ram[6] = 0;
    require(state_load_slot());
    EXPECT_EQ(folder.last_message(), "STATE 3 LOADED");
    EXPECT_EQ(m68k_work_ram[6], 42);

    require(movie_record({.path = "run.kmv"}));
    EXPECT_EQ(state_file_name(), folder / "states/Demo - run.qs3");
    const Override shared_slots(state_names_follow_movie, false);
    EXPECT_EQ(state_file_name(), folder / "states/Demo.qs3");
}

TEST_F(State, TheTrailerHoldsTheInputOfARunningMovie) {
    make_movie("udl");
    require(movie_play({.path = "run.kmv"}));
    press("..");
    require(state_save(path));
    // "M", then three bytes for each of the two frames played. A pressed button is a cleared bit:
    // up is bit 0, giving FE, and down is bit 1, giving FD.
    EXPECT_EQ(trailer(), "M\xFE\xFF\xFF\xFD\xFF\xFF");
    EXPECT_EQ(*state_probe_frame(path), 2);

    press(".");
    require(state_save(path));
    EXPECT_EQ(trailer(), std::string(1, '\0'));
}

TEST_F(State, TheTrailerOfAnOlderVersionIsFound) {
    const std::pair<u8, std::size_t> versions[] = {
        {5, 148352}, {6, 142440}, {7, 213838}, {8, 213843}};
    for (const auto& [version, size] : versions) {
        SCOPED_TRACE(int{version});
        require(movie_record({.path = "run.kmv"}));
        // The four extra bytes hold "M" and one frame's input, matching the frame count of 1 set
        // below. F7 clears bit 3, which is right.
        Bytes file = resized(older_image(version), size + 4);
        file[frame_count_offset] = 1;
        folder.write("a.qst", with_text(file, size, "M\xF7\xFF\xFF"));

        ASSERT_EQ(error_of(state_load(path)), "");
        EXPECT_EQ(track(), "r");
    }
}

TEST_F(State, ADamagedFileChangesNeitherGameNorMovie) {
    // With backups on, a load that got as far as changing the movie would leave run.bak.kmv
    // behind.
    const Override backup(movie_auto_backup, true);
    require(movie_record({.path = "run.kmv"}));
    press("ud");
    require(state_save(path));
    // Two frames beyond the save: a load that wrongly took effect would cut the movie from four
    // frames to two.
    press("lr");
    const Bytes good = contents(path);
    // With no input in the trailer, the frame count alone decides whether the load is refused.
    const Bytes no_input = with_text(resized(good, image_size + 1), image_size, {"\0", 1});

    const std::pair<Bytes, const char*> cases[] = {
        {{}, "not a save state"},
        {with_text(good, 0, "XYZ"), "not a save state"},
        {resized(good, 40), "cut short"},
        {resized(good, image_size - 1), "cut short"},
        {resized(good, good.size() - 1), "input in the state is cut short"},
        {with_text(good, 0x22480, std::string(5328, '\x7F')), "damaged"},
        {with_text(no_input, frame_count_offset, "\xFF\xFF\xFF\xFF"), "too far beyond"},
        // 16,777,246: it once grew the movie by 50 MB of filler.
        {with_text(no_input, frame_count_offset, {"\x1E\x00\x00\x01", 4}), "too far beyond"},
        {with_text(no_input, frame_count_offset, {"\x10\x00\x10\x00", 4}), "too far beyond"},
        {resized(no_input, 757088 + 1), "another kind of machine"},
        {resized(good, 1212608 + 1), "another kind of machine"},
    };
    // Taken before the loop, so that one comparison at the end covers the whole run of refused
    // loads.
    const Bytes image = machine_image();
    const Bytes movie = contents(movie_path);
    for (const auto& [bytes, error] : cases) {
        folder.write("a.qst", bytes);
        EXPECT_THAT(error_of(state_load(path)), AllOf(HasSubstr("a.qst"), HasSubstr(error)));
    }
    EXPECT_THAT(error_of(state_load_slot()), HasSubstr("No such file"));
    EXPECT_FALSE(state_from_buffer(resized(image, 100)));
    EXPECT_FALSE(state_from_buffer(resized(image, 757088)));

    EXPECT_EQ(machine_image(), image);
    EXPECT_EQ(contents(movie_path), movie);
    EXPECT_FALSE(file_exists(folder / "run.bak.kmv"));
    EXPECT_EQ(movie_main.rerecord_count, 0);
    EXPECT_EQ(movie_main.length, 4);
}

TEST_F(State, AFailedSaveKeepsTheSlotAndItsSideFile) {
    folder.write("a.qst", "old");
    folder.write("a.qst.luasav", "old");
    {
        // Less than the image's 213,888 bytes, so the write fails partway.
        const FullDisk full(100'000);
        EXPECT_THAT(error_of(state_save(path)), HasSubstr("Cannot write"));
    }
    rom_free();
    EXPECT_THAT(error_of(state_save(path)), HasSubstr("No game"));

    EXPECT_EQ(text_contents(path), "old");
    EXPECT_EQ(text_contents(folder / "a.qst.luasav"), "old");
    EXPECT_THAT(folder.messages, testing::Not(testing::Contains(HasSubstr("SAVED"))));
}

TEST_F(State, ScriptsKeepTheirDataBesideIt) {
    static std::string heard;
    // A state saved by path has the number -1, and '1' - 1 is '0': hence "s0" below. Slot 4 passes
    // 4.
    media_hooks.state_saving = [](int number) { return Bytes{'s', static_cast<u8>('1' + number)}; };
    media_hooks.state_loaded = [](int number, ByteView data) {
        heard = text_format("%d:", number).append(bytes_as_text(data));
    };
    require(state_save(path));
    require(state_load(path));
    EXPECT_EQ(heard, "-1:s0");

    // Empty data must also remove the side file that the save before it left.
    media_hooks.state_saving = [](int) { return Bytes(); };
    require(state_save(path));
    EXPECT_FALSE(file_exists(folder / "a.qst.luasav"));

    // Script data alone needs no game, and no state file is written for the slot.
    rom_free();
    state_slot = 4;
    media_hooks.state_saving = [](int) { return Bytes{'x'}; };
    require(state_save_slot({.script_data_only = true}));
    require(state_load_slot({.script_data_only = true}));
    EXPECT_EQ(heard, "4:x");
    EXPECT_FALSE(file_exists(folder / "Demo.qs4"));
}

} // namespace
} // namespace kesh::test
