/*
 * Stands in for the desktop with plain data: the fakes keep what the program hands them and answer
 * from what the test has set or queued. Queued key presses, answers, files and choices are used up
 * in order, and an empty queue gives a refusal or nothing. The audio cursor is worked out from the
 * fake clock, so it moves only when that clock does.
 */
#include "support/fake_host.h"

#include <algorithm>

#include "base/byte_order.h"

namespace kesh::test {

namespace {

template <typename T>
std::optional<T> take(std::deque<T>& queue) {
    if (queue.empty())
        return std::nullopt;
    T first = std::move(queue.front());
    queue.pop_front();
    return first;
}

// The answer that declines, among those that the box offers. With only OK to press, that is OK.
Answer refusal(MessageButtons buttons) {
    switch (buttons) {
    case MessageButtons::ok: return Answer::ok;
    case MessageButtons::yes_no: return Answer::no;
    case MessageButtons::abort_retry_ignore: return Answer::abort;
    default: return Answer::cancel;
    }
}

} // namespace

// The size must come before the pixels in the class, since their number is taken from it.
KeptPicture::KeptPicture(const PictureView& view)
    : format(view.format), size(view.size), pixels(size.width * size.height) {
    u32* to = pixels.data();
    for (int y = 0; y < size.height; ++y) {
        // The pitch is in bytes and may exceed the width of the row. The kept copy has no such
        // gaps.
        const u8* const row = static_cast<const u8*>(view.pixels) + y * view.pitch;
        // Pixels keep the values of their own format, so a 16-bit one isn't widened to 32-bit
        // colour.
        for (int x = 0; x < size.width; ++x)
            *to++ = format == PixelFormat::rgb32 ? load_le<u32>(row + 4 * x)
                                                 : load_le<u16>(row + 2 * x);
    }
}

PixelFormat FakeDisplay::format() const {
    // Only full screen with a resolution of its own changes the format. Without one, the desktop's
    // format stays and area() gives 1920 by 1080.
    return mode.full_screen && mode.resolution ? PixelFormat::rgb565 : desktop_format;
}

Size FakeDisplay::area() const {
    return mode.full_screen ? mode.resolution.value_or(Size{1920, 1080}) : window;
}

void FakeDisplay::present(const PictureView& picture, const Rect& where) {
    ++presented;
    shown = KeptPicture(picture);
    destination = where;
}

void FakeDisplay::copy_to_clipboard(const PictureView& picture, ByteView png) {
    clipboard = KeptPicture(picture);
    clipboard_png.assign(png.begin(), png.end());
}

Status FakeAudio::open(const AudioFormat& wanted) {
    // Closing first means that a failed opening leaves the ring empty, and write() then ignores
    // what it is given.
    close();
    if (broken)
        return Error{"The sound device is broken"};
    format = wanted;
    ring.assign(format.segments, std::vector<s16>(format.segment_samples * format.channels));
    return {};
}

void FakeAudio::close() {
    // The record in `written` survives, so a test can still examine it after closing.
    ring.clear();
    started.reset();
    cursor = 0;
}

void FakeAudio::write(int segment, std::span<const s16> interleaved) {
    if (ring.empty())
        return;
    ring.at(segment).assign(interleaved.begin(), interleaved.end());
    written.insert(written.end(), interleaved.begin(), interleaved.end());
}

void FakeAudio::clear() {
    for (std::vector<s16>& segment : ring)
        std::ranges::fill(segment, 0);
}

int FakeAudio::play_segment() {
    if (started && !ring.empty() && !stalled) {
        // Multiplies before dividing to keep fractions of a second. At 44100 Hz, 100 ms are 4410
        // samples. With segments of 735 that is segment 6, or 2 in a ring of four.
        const s64 samples = (clock.microseconds() - *started) * format.rate / 1'000'000;
        cursor = static_cast<int>(samples / format.segment_samples % format.segments);
    }
    // Before play() this is 0. While stalled it is the last position, and afterwards the cursor
    // jumps to where the clock puts it.
    return cursor;
}

std::optional<KeyPress> FakeInput::take_key_press() {
    return take(presses);
}

Answer FakeDialogs::ask(const std::string& text, const std::string& caption, MessageIcon,
                        MessageButtons buttons, Answer enter) {
    messages.push_back(text);
    captions.push_back(caption);
    defaults.push_back(enter);
    // A box with only OK takes nothing from the queue, so a test needs to queue answers for real
    // questions only.
    return buttons == MessageButtons::ok ? Answer::ok : take(answers).value_or(refusal(buttons));
}

std::optional<Path> FakeDialogs::ask_open_file(const FileRequest& request) {
    file_requests.push_back(request);
    return take(files);
}

std::optional<Path> FakeDialogs::ask_save_file(const FileRequest& request) {
    // Opening, saving and choosing a directory share one queue of paths and one list of requests,
    // in the order of asking.
    return ask_open_file(request);
}

std::optional<Path> FakeDialogs::ask_directory(const std::string& title, const Path& first) {
    return ask_open_file({title, first, {}, {}, {}});
}

std::optional<std::size_t> FakeDialogs::choose(const std::string&,
                                               const std::vector<std::string>& items) {
    offered = items;
    return take(choices);
}

} // namespace kesh::test
