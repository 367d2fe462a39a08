/*
 * One worker thread turns MP3 tracks into sample bytes in unnamed temporary files, and readers
 * copy from these. Requests and prefetches fill a stack of jobs, whose top the worker takes. It
 * decodes without the lock, then publishes the new length under it and wakes the readers. The
 * mutex guards the jobs, the lengths and the queues of failures and started tracks. A reader that
 * needs bytes beyond the published length asks for the track and sleeps until they come, the track
 * is complete or the decoder stops.
 */
#include "segacd/disc/track_decoder.h"

#include <algorithm>
#include <chrono>
#include <random>

#include <sys/resource.h>
#include <unistd.h>

#include "base/text.h"
#include "segacd/disc/mp3.h"

namespace kesh {

namespace {

using namespace std::chrono_literals;

// The worker decodes the MP3 file a sector of it at a time, and rests after so many unless someone
// waits.
constexpr int blocks_between_rests = 16;
constexpr auto rest = 10ms;
// Both how long a reader sleeps before it looks at the clock again, and how long a wait must last
// before the `lasts` hook is called.
constexpr auto long_wait = 125ms;

// A file without a name, which nothing else can open and which no crash leaves behind.
Result<File> anonymous_file() {
    std::random_device random;
    std::error_code error;
    const Path directory = std::filesystem::temp_directory_path(error);
    if (error)
        return Error{text_format("No folder for temporary files: %s", error.message().c_str())};
    for (int attempt = 0;; ++attempt) {
        const Path path = directory / text_format("kesh-track-%08x%08x.pcm", random(), random());
        Result<File> file = File::open(path, File::Mode::create_new);
        // Only a name that is already taken is worth another try, at most nine in all. Any other
        // failure is returned at once.
        if (!file) {
            if (attempt < 8 && file_exists(path))
                continue;
            return file;
        }
        // The open descriptor keeps the data alive without the name, and the space is freed when
        // the file is closed.
        if (const Status removed = file_remove(path); !removed)
            return removed.error();
        return file;
    }
}

} // namespace

TrackDecoder::TrackDecoder(std::vector<Path> mp3_files) {
    tracks_.resize(mp3_files.size());
    for (std::size_t i = 0; i < mp3_files.size(); ++i) {
        tracks_[i].mp3 = std::move(mp3_files[i]);
        // A track without a file counts as complete from the start, so it is never queued and
        // reads as zeros without a wait.
        tracks_[i].complete = tracks_[i].mp3.empty();
    }
}

TrackDecoder::~TrackDecoder() {
    stop();
}

void TrackDecoder::start_worker_locked() {
    if (!worker_.joinable() && !stopping_)
        worker_ = std::thread([this] { run(); });
}

void TrackDecoder::request_locked(u32 track) {
    // The track being decoded needs no job, and one that is complete has nothing left to decode.
    if (track >= tracks_.size() || tracks_[track].complete || current_ == track)
        return;
    if (!jobs_.empty() && jobs_.back().track == track) {
        // It may be on top only as a prefetch, which wouldn't set the current track aside.
        jobs_.back().interrupts = true;
        return;
    }
    // Moves the track to the top instead of queueing it twice.
    std::erase_if(jobs_, [track](const Job& job) { return job.track == track; });
    jobs_.push_back({track, true});
    start_worker_locked();
    work_.notify_all();
}

void TrackDecoder::request(u32 track) {
    const std::lock_guard lock(mutex_);
    request_locked(track);
}

void TrackDecoder::prefetch(const std::vector<u32>& tracks) {
    std::vector<std::pair<std::uintmax_t, u32>> sized;
    {
        const std::lock_guard lock(mutex_);
        for (const u32 track : tracks) {
            if (track < tracks_.size() && !tracks_[track].complete)
                sized.emplace_back(0, track);
        }
        // The file system is asked without the lock, so that readers and the worker aren't held
        // up. The paths don't change after construction.
        for (auto& [size, track] : sized) {
            std::error_code error;
            size = std::filesystem::file_size(tracks_[track].mp3, error);
            // A file whose size can't be told sorts as the smallest, and so is decoded late.
            if (error)
                size = 0;
        }
    }
    // Below what was asked for already, with the largest on top.
    std::ranges::sort(sized);
    const std::lock_guard lock(mutex_);
    std::vector<Job> below;
    for (const auto& entry : sized) {
        const u32 track = entry.second;
        // Checked under the second lock, since jobs may have changed while the sizes were read. A
        // track completed meanwhile may still be queued, and run() drops it.
        const bool queued =
            std::ranges::any_of(jobs_, [track](const Job& job) { return job.track == track; });
        if (!queued && current_ != track)
            below.push_back({track, false});
    }
    // The worker takes from the back, so ascending sizes at the front put these below the older
    // jobs. Sizes 3, 5 and 9 are decoded as 9, 5, 3.
    jobs_.insert(jobs_.begin(), below.begin(), below.end());
    if (!jobs_.empty()) {
        start_worker_locked();
        work_.notify_all();
    }
}

void TrackDecoder::read(u32 track, u64 offset, std::span<u8> to, const WaitHooks& hooks) {
    // Whatever isn't copied below stays zero: the part past the end, or all of it when there is no
    // file.
    std::ranges::fill(to, 0);
    if (track >= tracks_.size())
        return;
    std::unique_lock lock(mutex_);
    Track& wanted = tracks_[track];
    const u64 end = offset + to.size();
    if (!wanted.complete && wanted.decoded_bytes < end) {
        request_locked(track);
        ++readers_waiting_;
        // The worker may be resting between blocks, and a waiting reader cuts that short.
        work_.notify_all();
        // The hooks run without the lock, so they may call methods here that take it. The loop's
        // condition is tested afresh afterwards.
        lock.unlock();
        hooks.begins();
        lock.lock();
        const auto since = std::chrono::steady_clock::now();
        bool told = false;
        while (!wanted.complete && wanted.decoded_bytes < end && !stopping_) {
            // The time limit brings the reader back to the clock even when the worker makes no
            // progress.
            progress_.wait_for(lock, long_wait);
            if (!told && std::chrono::steady_clock::now() - since >= long_wait) {
                told = true;
                lock.unlock();
                hooks.lasts();
                lock.lock();
            }
        }
        --readers_waiting_;
    }
    // Taken under the lock, so that the copy can run without it. With 10000 bytes available, a
    // read of 2352 at 9000 copies 1000 and leaves zeros after them.
    const u64 available = wanted.decoded_bytes;
    const File* file = wanted.decoded ? &*wanted.decoded : nullptr;
    lock.unlock();
    // The worker appends beyond `available` only, and never replaces the file.
    if (file && offset < available) {
        const std::size_t count =
            static_cast<std::size_t>(std::min<u64>(to.size(), available - offset));
        (void)file->read_at(offset, to.first(count));
    }
}

bool TrackDecoder::complete(u32 track) {
    const std::lock_guard lock(mutex_);
    return track < tracks_.size() && tracks_[track].complete;
}

std::optional<std::string> TrackDecoder::take_failure() {
    const std::lock_guard lock(mutex_);
    if (failures_.empty())
        return std::nullopt;
    std::string failure = std::move(failures_.front());
    failures_.erase(failures_.begin());
    return failure;
}

std::optional<u32> TrackDecoder::take_started() {
    const std::lock_guard lock(mutex_);
    if (started_.empty())
        return std::nullopt;
    const u32 track = started_.front();
    started_.erase(started_.begin());
    return track;
}

void TrackDecoder::stop() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
        work_.notify_all();
        progress_.notify_all();
    }
    // Joined without the lock, which the worker needs in order to see `stopping_` and leave.
    if (worker_.joinable())
        worker_.join();
}

void TrackDecoder::run() {
    // Below the emulation, which waits for it only when it must.
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 19);
    std::unique_lock lock(mutex_);
    while (true) {
        work_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        if (stopping_)
            return;
        const Job job = jobs_.back();
        jobs_.pop_back();
        if (tracks_[job.track].complete)
            continue;
        // Set under the same hold of the lock that took the job, so a request can't slip in
        // between and queue the track again.
        current_ = job.track;
        decode(job.track, lock);
        current_.reset();
    }
}

void TrackDecoder::finish_locked(u32 track, std::optional<std::string> failure) {
    // Set after a failure too, or readers would wait forever for bytes that won't come.
    tracks_[track].complete = true;
    if (failure)
        failures_.push_back(std::move(*failure));
    progress_.notify_all();
}

bool TrackDecoder::interrupted_locked(u32 track) const {
    // Only a requested job on top interrupts. Prefetched ones wait until the current track is
    // done.
    return stopping_ || (!jobs_.empty() && jobs_.back().interrupts && jobs_.back().track != track);
}

// Called and left with the lock held. A track that was set aside is decoded again from its start,
// and what had been written is kept, not written again.
void TrackDecoder::decode(u32 track, std::unique_lock<std::mutex>& lock) {
    // This reference stays valid without the lock, because `tracks_` isn't resized after
    // construction.
    Track& job = tracks_[track];
    started_.push_back(track);
    const Path mp3_path = job.mp3;
    const u64 written_before = job.decoded_bytes;
    const bool has_file = job.decoded.has_value();
    lock.unlock();

    const auto fail = [&](const std::string& reason) {
        // Called without the lock, and leaves it held, as the caller of decode() expects.
        lock.lock();
        finish_locked(track, text_format("Track %02u can't be played to its end. %s", track + 1,
                                         reason.c_str()));
    };
    Result<File> input = File::open(mp3_path, File::Mode::read);
    if (!input)
        return fail(input.error().message);
    if (!has_file) {
        Result<File> output = anonymous_file();
        if (!output)
            return fail(output.error().message);
        // Readers look at `decoded` under the lock, so it is filled in under it.
        lock.lock();
        job.decoded = std::move(*output);
        lock.unlock();
    }
    // From the first frame, past the tags, so that a tag is never taken for sound.
    Result<Mp3Playback> playback = Mp3Playback::create(*input, mp3_find_start(*input));
    if (!playback)
        return fail(playback.error().message);

    // Only this thread writes the file, and only past what readers may read.
    File& output = *job.decoded;
    Bytes samples;
    u64 produced = 0;
    u64 written = written_before;
    for (int blocks = 1;; ++blocks) {
        samples.clear();
        const Result<bool> more = playback->next(samples);
        if (!more)
            return fail(more.error().message);
        if (produced + samples.size() > written) {
            // When a track is taken up again, bytes already in the file are decoded but skipped.
            // With 10000 written and blocks of 4000, the first two blocks write nothing, and the
            // third skips 2000 bytes and writes its other 2000 at 10000.
            const u64 skip = written > produced ? written - produced : 0;
            if (const Status stored = output.write_at(written, ByteView(samples).subspan(skip));
                !stored)
                return fail(stored.error().message);
            written = produced + samples.size();
        }
        produced += samples.size();

        lock.lock();
        // Published only after the write, and never lower than before, since `written` starts from
        // the old length.
        job.decoded_bytes = written;
        progress_.notify_all();
        // Tested before the interruption, so a track that has just ended isn't queued again.
        if (!*more) {
            finish_locked(track);
            return;
        }
        if (interrupted_locked(track)) {
            // Right below the request that set it aside.
            if (!stopping_)
                jobs_.insert(jobs_.end() - 1, {track, false});
            return;
        }
        // The wait gives up the lock, and ends early for a waiting reader, an interrupting request
        // or the stop.
        if (blocks % blocks_between_rests == 0 && readers_waiting_ == 0)
            work_.wait_for(lock, rest,
                           [&] { return readers_waiting_ > 0 || interrupted_locked(track); });
        lock.unlock();
    }
}

} // namespace kesh
