/*
 * Plays a ring of samples that write() fills and SDL's audio thread empties through read_ring(),
 * with a mutex around the ring and the cursor. Without a device the position is worked out from
 * the time since play(). open() must succeed before play() has an effect.
 */
#include "host/desktop/desktop_audio.h"

#include <algorithm>
#include <bit>
#include <string_view>

#include <SDL.h>

#include "base/text.h"

namespace kesh {

DesktopAudio::DesktopAudio(Clock& clock) : clock_(clock), sdl_(SDL_INIT_AUDIO) {}

Status DesktopAudio::open(const AudioFormat& format) {
    close();
    if (!sdl_.available())
        return Error{text_format("No sound driver: %s", SDL_GetError())};
    format_ = format;
    // The dummy driver plays to nobody too, but a third slower than it should.
    if (std::string_view(SDL_GetCurrentAudioDriver()) != "dummy" && !open_device())
        return Error{text_format("Cannot open the sound device: %s", SDL_GetError())};
    // SDL opens a device paused, so read_ring() doesn't run before play(), when the ring has its
    // size.
    ring_.assign(segment_size() * format.segments, 0);
    return {};
}

bool DesktopAudio::open_device() {
    SDL_AudioSpec wanted{};
    wanted.freq = format_.rate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = format_.channels;
    // The cursor moves a period at a time and paces the frames: a long period would make them
    // uneven.
    wanted.samples = std::bit_floor(static_cast<unsigned>(format_.segment_samples / 2));
    wanted.userdata = this;
    wanted.callback = [](void* self, u8* stream, int size) {
        static_cast<DesktopAudio*>(self)->read_ring(
            {reinterpret_cast<s16*>(stream), size / sizeof(s16)});
    };
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    return device_ != 0;
}

void DesktopAudio::play() {
    if (ring_.empty() || started_)
        return;
    started_ = clock_.microseconds();
    if (device_ != 0)
        SDL_PauseAudioDevice(device_, 0);
}

void DesktopAudio::close() {
    // Once this returns the callback no longer runs, so the ring can be emptied without the lock.
    if (device_ != 0)
        SDL_CloseAudioDevice(std::exchange(device_, 0));
    started_.reset();
    ring_.clear();
    cursor_ = 0;
}

void DesktopAudio::write(int segment, std::span<const s16> interleaved) {
    const std::lock_guard lock(mutex_);
    if (!ring_.empty()) {
        // Samples beyond one segment are cut off, and a shorter span leaves the segment's rest as
        // it was.
        std::copy_n(interleaved.begin(), std::min(interleaved.size(), segment_size()),
                    &ring_[segment * segment_size()]);
    }
}

void DesktopAudio::clear() {
    const std::lock_guard lock(mutex_);
    std::ranges::fill(ring_, 0);
}

int DesktopAudio::play_segment() {
    if (!started_)
        return 0;
    if (device_ == 0) {
        // At 48000 Hz with 8 segments of 800 samples, one second is 60 segments, which is segment
        // 4.
        const s64 played = (clock_.microseconds() - *started_) * format_.rate / 1'000'000;
        return static_cast<int>(played / format_.segment_samples % format_.segments);
    }
    const std::lock_guard lock(mutex_);
    return static_cast<int>(cursor_ / segment_size());
}

void DesktopAudio::read_ring(std::span<s16> to) {
    const std::lock_guard lock(mutex_);
    for (s16& sample : to) {
        sample = ring_[cursor_];
        if (++cursor_ == ring_.size())
            cursor_ = 0;
    }
}

} // namespace kesh
