/*
 * Holds commands in the order they were posted: added at the back, taken from the front.
 */
#include "platform/command_queue.h"

#include <deque>

namespace kesh {
namespace {

std::deque<CommandId> queue;

} // namespace

void command_post(CommandId id) {
    queue.push_back(id);
}

std::optional<CommandId> command_take() {
    if (queue.empty())
        return std::nullopt;
    // Copied first, since pop_front destroys the element.
    const CommandId id = queue.front();
    queue.pop_front();
    return id;
}

bool command_pending() {
    return !queue.empty();
}

} // namespace kesh
