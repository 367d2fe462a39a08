// The query by which outside tools, such as memory viewers, find the emulated RAM and ROM in
// Kesh's own address space. It is served on a local socket that only the same user can reach;
// docs/tool_query.md describes it.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "base/file.h"
#include "base/types.h"

class QLocalServer;

namespace kesh {

// The answer to a category and an item: an address, a size or a flag, and -1 for anything else.
s64 gui_answer_tool_query(u32 category, u32 item);

// Where the socket of the process `pid` lies: a directory of the user's own, which is made when
// it is missing. None when that directory is missing and can't be made, or when others could
// reach into it.
std::optional<Path> gui_tool_query_socket_path(s64 pid);

// Removes from `directory` the sockets that Kesh processes left when they were killed: each one
// named after a process that no longer runs and on which nothing listens. Everything else stays.
void gui_remove_left_tool_query_sockets(const Path& directory);

// Listens while it lives, after it has removed what others left. Each request is two little-endian
// u32, the category and the item; each answer a little-endian s64.
class ToolQueryServer {
public:
    ToolQueryServer();
    ToolQueryServer(const ToolQueryServer&) = delete;
    ToolQueryServer& operator=(const ToolQueryServer&) = delete;
    ~ToolQueryServer();

private:
    std::unique_ptr<QLocalServer> server_;
};

} // namespace kesh
