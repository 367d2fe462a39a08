// A host without a desktop: time passes only when somebody sleeps, the play cursor follows that
// time, and the test holds the keys and has the answers ready.
#pragma once

#include <deque>
#include <vector>

#include "host/host.h"

namespace kesh::test {

struct FakeClock : Clock {
    s64 microseconds() override { return now; }
    void sleep(int milliseconds) override { now += milliseconds * s64{1000}; }

    s64 now = 1'000'000;
};

// A picture that a fake was given, whatever its format, with one element for each pixel.
struct KeptPicture {
    KeptPicture() = default;
    explicit KeptPicture(const PictureView& view);

    u32 at(int x, int y) const { return pixels.at(y * size.width + x); }

    PixelFormat format = PixelFormat::rgb32;
    Size size;
    std::vector<u32> pixels;
};

struct FakeDisplay : Display {
    void set_mode(const DisplayMode& wanted) override { mode = wanted; }
    PixelFormat format() const override;
    Size area() const override;
    void present(const PictureView& picture, const Rect& where) override;
    void set_title(const std::string& text) override { window_title = text; }
    std::string title() const override { return window_title; }
    bool active() const override { return is_active; }
    Point mouse_position() const override { return mouse; }
    void copy_to_clipboard(const PictureView& picture, ByteView png) override;

    DisplayMode mode;
    PixelFormat desktop_format = PixelFormat::rgb32;
    Size window{640, 480};
    std::string window_title;
    bool is_active = true;
    Point mouse;

    int presented = 0;
    KeptPicture shown;
    Rect destination;
    KeptPicture clipboard;
    Bytes clipboard_png;
};

struct FakeAudio : Audio {
    explicit FakeAudio(Clock& time) : clock(time) {}

    Status open(const AudioFormat& wanted) override;
    void play() override { started = clock.microseconds(); }
    void close() override;
    void write(int segment, std::span<const s16> interleaved) override;
    void clear() override;
    int play_segment() override;

    Clock& clock;
    bool broken = false;  // opening fails
    bool stalled = false; // the cursor stands still

    AudioFormat format;
    std::vector<std::vector<s16>> ring; // empty while closed
    std::vector<s16> written;           // every segment, in the order of writing
    std::optional<s64> started;
    int cursor = 0;
};

struct FakeInput : InputDevices {
    const InputState& poll(bool) override { return state; }
    std::optional<KeyPress> take_key_press() override;

    InputState state;
    std::deque<KeyPress> presses;
};

// A question that has no answer waiting is declined.
struct FakeDialogs : Dialogs {
    using Dialogs::ask;
    Answer ask(const std::string& text, const std::string& caption, MessageIcon icon,
               MessageButtons buttons, Answer preferred) override;
    std::optional<Path> ask_open_file(const FileRequest& request) override;
    std::optional<Path> ask_save_file(const FileRequest& request) override;
    std::optional<Path> ask_directory(const std::string& title, const Path& first) override;
    std::optional<std::size_t> choose(const std::string& title,
                                      const std::vector<std::string>& items) override;

    std::deque<Answer> answers;
    std::deque<Path> files;
    std::deque<std::size_t> choices;

    std::vector<std::string> messages; // the text of each box
    std::vector<std::string> captions; // and its caption
    std::vector<Answer> defaults;      // and the answer that Enter would give
    std::vector<FileRequest> file_requests;
    std::vector<std::string> offered; // the items of the last choice
};

// The installed host while it lives.
struct FakeHost {
    FakeClock clock;
    FakeDisplay display;
    FakeAudio audio{clock};
    FakeInput input;
    FakeDialogs dialogs;
    HostScope scope{{clock, display, audio, input, dialogs}};
};

} // namespace kesh::test
