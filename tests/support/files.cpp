/*
 * Gives tests their files: fixtures, scratch directories and the output of tools, and two guards
 * that make file operations fail on purpose. The guards change a limit of the process or the
 * rights of the thread, and put back the saved state when they are destroyed.
 */
#include "support/files.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include <sys/syscall.h>
#include <unistd.h>

#include "base/text.h"

namespace kesh::test {

Path fixture_path(std::string_view name) {
    return Path(KESH_FIXTURES) / name;
}

Bytes fixture(std::string_view name) {
    return contents(fixture_path(name));
}

Bytes contents(const Path& path) {
    Result<Bytes> data = file_read(path);
    if (!data)
        throw std::runtime_error(data.error().message);
    return std::move(*data);
}

std::string text_contents(const Path& path) {
    return std::string(bytes_as_text(contents(path)));
}

std::string run_tool(const std::string& command) {
    std::FILE* const pipe = popen(command.c_str(), "r");
    if (!pipe)
        throw std::runtime_error("Cannot start: " + command);
    std::string output;
    std::string block(1 << 16, '\0');
    // Reads to the end before closing, so that the tool is never stopped by a full or closed pipe.
    while (const std::size_t count = std::fread(block.data(), 1, block.size(), pipe))
        output.append(block, 0, count);
    // The status is also nonzero when the shell can't find the command.
    if (pclose(pipe) != 0)
        throw std::runtime_error("Failed: " + command);
    return output;
}

ScratchDirectory::ScratchDirectory() {
    std::string name = std::filesystem::temp_directory_path() / "kesh-test-XXXXXX";
    // mkdtemp() writes the name it found over the six X's, so it needs the string's own buffer.
    if (!mkdtemp(name.data()))
        throw std::runtime_error("Cannot make " + name);
    path_ = name;
}

ScratchDirectory::~ScratchDirectory() {
    // The overload with an error code doesn't throw, as a destructor mustn't.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

Path ScratchDirectory::write(std::string_view name, ByteView data) const {
    Path path = path_ / name;
    std::filesystem::create_directories(path.parent_path());
    Result<File> file = File::open(path, File::Mode::create);
    if (!file || !file->append(data))
        throw std::runtime_error("Cannot write " + path.string());
    return path;
}

Path ScratchDirectory::write(std::string_view name, std::string_view text) const {
    return write(name, text_as_bytes(text));
}

FullDisk::FullDisk(u64 room) {
    // By default this signal ends the process. Ignored, it lets the write fail with an error
    // instead. It stays ignored after the object is gone.
    std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &before_);
    // Only the soft limit is lowered. The hard one must stay, as an ordinary user couldn't raise
    // it again.
    const rlimit limited{room, before_.rlim_max};
    setrlimit(RLIMIT_FSIZE, &limited);
}

FullDisk::~FullDisk() {
    setrlimit(RLIMIT_FSIZE, &before_);
}

namespace {

__user_cap_header_struct this_thread() {
    // Process 0 means the calling thread.
    return {_LINUX_CAPABILITY_VERSION_3, 0};
}

} // namespace

// Only the effective set changes, which may take back what the permitted set holds.
HeldToPermissions::HeldToPermissions() {
    __user_cap_header_struct header = this_thread();
    if (syscall(SYS_capget, &header, before_.data()) != 0)
        throw std::runtime_error("Cannot read the thread's capabilities");
    // Changes a copy, as the destructor needs the original sets.
    auto held = before_;
    for (const unsigned capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH})
        held[capability / 32].effective &= ~(1U << capability % 32);
    if (syscall(SYS_capset, &header, held.data()) != 0)
        throw std::runtime_error("Cannot lower the thread's capabilities");
}

HeldToPermissions::~HeldToPermissions() {
    __user_cap_header_struct header = this_thread();
    syscall(SYS_capset, &header, before_.data());
}

} // namespace kesh::test
