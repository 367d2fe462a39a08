// The two halves of loading an image, for callers that have more to do in between.
#pragma once

#include "base/file.h"

namespace kesh {

struct StateImageInfo {
    int version = 0;
    u32 frame_count = 0;
    std::size_t genesis_size = 0;
    std::size_t size = 0; // with the add-on's block
};

// Checks the image that `data` starts with against the running machine.
Result<StateImageInfo> state_check_image(ByteView data);
void state_load_image(ByteView data, const StateImageInfo& info);

// Whether a state file would load.
Status state_check_file(const Path& path);

} // namespace kesh
