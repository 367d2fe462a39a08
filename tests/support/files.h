// Files for tests and benchmarks. A routine that can't do its work throws, which fails the test.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include <linux/capability.h>
#include <sys/resource.h>

#include "base/file.h"

namespace kesh::test {

// A file that the build made, such as "demo.bin".
Path fixture_path(std::string_view name);
Bytes fixture(std::string_view name);

Bytes contents(const Path& path);
std::string text_contents(const Path& path);

// Runs an outside tool through the shell and returns its standard output.
std::string run_tool(const std::string& command);

// An empty directory that goes with the object.
class ScratchDirectory {
public:
    ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;
    ~ScratchDirectory();

    const Path& path() const { return path_; }
    Path operator/(std::string_view name) const { return path_ / name; }

    // Makes a file, and the directories on its way.
    Path write(std::string_view name, ByteView data) const;
    Path write(std::string_view name, std::string_view text) const;

private:
    Path path_;
};

// While it lives, writes past `room` bytes of any file fail. Unlike permissions, this stops root.
class FullDisk {
public:
    explicit FullDisk(u64 room = 0);
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;
    ~FullDisk();

private:
    rlimit before_{};
};

// While it lives, the calling thread is held to the permissions of files as any user is, even if it
// is root's.
class HeldToPermissions {
public:
    HeldToPermissions();
    HeldToPermissions(const HeldToPermissions&) = delete;
    HeldToPermissions& operator=(const HeldToPermissions&) = delete;
    ~HeldToPermissions();

private:
    std::array<__user_cap_data_struct, _LINUX_CAPABILITY_U32S_3> before_{};
};

} // namespace kesh::test
