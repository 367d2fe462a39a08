// The sound ring, read by SDL's audio thread. With SDL's dummy driver the clock moves the cursor
// instead, so that pacing and the dumps work the same on a silent machine.
#pragma once

#include <mutex>
#include <optional>

#include "host/audio.h"
#include "host/clock.h"
#include "host/desktop/sdl_subsystem.h"

namespace kesh {

class DesktopAudio : public Audio {
public:
    explicit DesktopAudio(Clock& clock);
    ~DesktopAudio() override { DesktopAudio::close(); }

    Status open(const AudioFormat& format) override;
    void play() override;
    void close() override;
    void write(int segment, std::span<const s16> interleaved) override;
    void clear() override;
    int play_segment() override;

private:
    bool open_device();
    void read_ring(std::span<s16> to);
    std::size_t segment_size() const { return format_.segment_samples * format_.channels; }

    Clock& clock_;
    SdlSubsystem sdl_;
    AudioFormat format_;
    u32 device_ = 0;
    std::optional<s64> started_;

    std::mutex mutex_; // for the two below
    std::vector<s16> ring_;
    std::size_t cursor_ = 0;
};

} // namespace kesh
