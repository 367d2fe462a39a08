/*
 * Keeps the host's looping ring of segments filled. `output` has a value only while the host's
 * stream is open, and holds the ring's indices and timing. A new frame is merely noted at first,
 * and converted when a segment is written. Paced callers ask sound_free_segments for a count and
 * then write that many segments, while sound_write_unpaced picks its segment by itself.
 */
#include "platform/audio/sound_output.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "host/host.h"
#include "machine/country.h"
#include "sound/sound.h"

namespace kesh {
namespace {

constexpr int idle_clear_ms = 125;
constexpr s64 stall_ms = 250;
constexpr s64 longest_look_ms = 50;

struct Output {
    AudioFormat format;
    std::vector<s16> segment; // the last that was written
    int write_index = 0;
    int play_index = 0; // at the last look
    s64 last_look_time = 0;
    s64 still_ms = 0; // how long the cursor has been seen not to move
    bool new_frame = false;
    bool silent = true;
    s64 last_write_time = 0;
};

std::optional<Output> output;

AudioFormat wanted_format() {
    return {.rate = sound_rate,
            .channels = sound_channels(),
            .segment_samples = sound_frame_samples,
            .segments = sound_segment_count};
}

bool open() {
    // Closing also drops the old indices and stall time, so a new stream starts from segment 0,
    // and a failed open leaves no output.
    sound_close();
    const AudioFormat format = wanted_format();
    if (!host().audio.open(format)) {
        sound_enabled = false;
        return false;
    }
    host().audio.play();
    output.emplace().format = format;
    output->segment.resize(format.segment_samples * format.channels);
    return true;
}

// Loading a state can change the region, and with it the length of a frame.
bool ready() {
    // Only a changed format reopens the stream; a closed output stays closed until sound_reopen.
    if (output && output->format != wanted_format())
        open();
    return output.has_value();
}

int next_segment(int index) {
    return (index + 1) % sound_segment_count;
}

void write(bool repeat) {
    std::vector<s16>& segment = output->segment;
    // Reading the flag clears it, so a frame is converted once. With `repeat` and no new frame,
    // `segment` still holds the previous samples and is sent again.
    if (std::exchange(output->new_frame, false))
        std::ranges::copy(sound_output_frame(), segment.begin());
    else if (!repeat)
        std::ranges::fill(segment, 0);
    host().audio.write(output->write_index, segment);
    output->silent = false;
    output->last_write_time = host().clock.milliseconds();
}

} // namespace

bool sound_reopen() {
    sound_reconfigure(system_pal);
    if (sound_enabled)
        return open();
    // Sound that is switched off counts as success, with no output open.
    sound_close();
    return true;
}

void sound_close() {
    if (output)
        host().audio.close();
    output.reset();
}

bool sound_playing() {
    return output.has_value();
}

void sound_clear_buffer() {
    if (!output)
        return;
    host().audio.clear();
    output->silent = true;
}

void sound_clear_when_idle() {
    if (output && !output->silent &&
        host().clock.milliseconds() - output->last_write_time >= idle_clear_ms)
        sound_clear_buffer();
}

void sound_note_new_frame() {
    if (ready())
        output->new_frame = true;
}

void sound_write_unpaced() {
    if (!ready())
        return;
    // With the last write in segment 3 and the cursor in 4, the index stays and segment 3 is
    // overwritten, so the frame before is replaced.
    if (const int next = next_segment(output->write_index); next != host().audio.play_segment())
        output->write_index = next;
    write(false);
}

std::optional<int> sound_free_segments() {
    if (!ready())
        return std::nullopt;
    const int before = std::exchange(output->play_index, host().audio.play_segment());

    // After a long absence the cursor may just have come round to the same place.
    const s64 now = host().clock.milliseconds();
    // One look adds at most 50 ms, so a two-second absence can't pass for a stall: reaching 250 ms
    // takes at least five looks in a row without movement.
    const s64 watched = std::min(now - std::exchange(output->last_look_time, now), longest_look_ms);
    output->still_ms = output->play_index == before ? output->still_ms + watched : 0;
    if (output->still_ms >= stall_ms)
        return std::nullopt;
    // With the cursor in segment 1 and the next write at 6, (1 - 6 + 8) % 8 gives 3: segments 6, 7
    // and 0. Equal indices give 0, so the result is 0 to 7.
    return (output->play_index - output->write_index + sound_segment_count) % sound_segment_count;
}

void sound_write_segment(bool repeat) {
    if (!ready())
        return;
    write(repeat);
    output->write_index = next_segment(output->write_index);
}

void sound_skip_free_segments() {
    // Uses the cursor from the last look, the one the caller's count was based on.
    if (output)
        output->write_index = output->play_index;
}

} // namespace kesh
