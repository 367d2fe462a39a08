// The worker thread that decodes a disc's MP3 tracks into sectors of CD audio, ahead of the drive.
//
// The drive reads those sectors as it plays, and waits for any that are not decoded yet, so what a
// game sees never depends on how far the worker has come, only on the files.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "base/file.h"

namespace kesh {

class TrackDecoder {
public:
    // By track index: the MP3 file of the track, or an empty path.
    explicit TrackDecoder(std::vector<Path> mp3_files);
    TrackDecoder(const TrackDecoder&) = delete;
    TrackDecoder& operator=(const TrackDecoder&) = delete;
    // Stops the worker. The decoded sectors go with the object.
    ~TrackDecoder();

    // Decodes the track next, setting aside one that another request started.
    void request(u32 track);

    // Decodes these once nothing else is asked for, the largest file first.
    void prefetch(const std::vector<u32>& tracks);

    // What a wait for the worker tells the reading thread.
    struct WaitHooks {
        std::function<void()> begins = [] {};
        std::function<void()> lasts = [] {}; // once, when a wait has taken long
    };

    // The decoded bytes from `offset` on, with zeros past the end of the track. Waits for the
    // worker as long as these are still to come.
    void read(u32 track, u64 offset, std::span<u8> to, const WaitHooks& hooks);

    // Whether all of the track is decoded: those that can't be are, as far as they go.
    bool complete(u32 track);

    // Why a track couldn't be decoded to its end, once for each. The reading thread reports it.
    std::optional<std::string> take_failure();

    // A track whose decoding the worker has begun or taken up again, once each time.
    std::optional<u32> take_started();

    // Stops the worker in the middle of its track, which a later request takes up again.
    void stop();

private:
    struct Track {
        Path mp3;
        std::optional<File> decoded; // made by the worker, never replaced
        u64 decoded_bytes = 0;       // all of them written
        bool complete = false;
    };

    struct Job {
        u32 track;
        bool interrupts; // another track that the worker decodes is set aside for it
    };

    void start_worker_locked();
    void request_locked(u32 track);
    void run();
    void decode(u32 track, std::unique_lock<std::mutex>& lock);
    void finish_locked(u32 track, std::optional<std::string> failure = std::nullopt);
    bool interrupted_locked(u32 track) const;

    std::mutex mutex_;
    std::condition_variable work_;     // for the worker: requests, and the end
    std::condition_variable progress_; // for a reader: sectors decoded
    std::vector<Track> tracks_;
    std::vector<Job> jobs_; // the last is taken first
    std::optional<u32> current_;
    std::vector<std::string> failures_;
    std::vector<u32> started_;
    int readers_waiting_ = 0;
    bool stopping_ = false;
    std::thread worker_;
};

} // namespace kesh
