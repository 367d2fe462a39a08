// Save states: the whole machine as an image in memory, and as a file.
//
// An image is the Genesis block followed by the block of the add-on, if one runs. A file is an
// image and a trailer: a 0, or an 'M' and the movie's input up to the state's frame. What scripts
// keep with a state is in a side file, whose name adds ".luasav".
#pragma once

#include "base/file.h"

namespace kesh {

// The size of the running machine's image: 0 while no game runs.
std::size_t state_size();

// Makes `buffer` the image of the running machine. Reusing a buffer saves the allocation.
void state_to_buffer(Bytes& buffer);

// Changes nothing unless the image is sound and of the running machine. The movie isn't consulted.
Status state_from_buffer(ByteView image);

// "State Number": 0 to 9 from the menus, any number from scripts.
inline int state_slot = 0;

// "Movie Based State Names": each movie has slots of its own.
inline bool state_names_follow_movie = true;

// The file of the current slot.
Path state_file_name();

// What scripts can ask for.
struct StateOptions {
    bool quiet = false;            // no warnings about the movie
    bool script_data_only = false; // the side file alone; needs no game
    bool skip_rerecord = false;
};

// These announce their success on the picture and leave an error to the caller, with the game, the
// movie and every file as they were. Loading rerecords a writable movie and plays a read-only one.
Status state_save(const Path& path, const StateOptions& options = {});
Status state_load(const Path& path, const StateOptions& options = {});
Status state_save_slot(const StateOptions& options = {});
Status state_load_slot(const StateOptions& options = {});

// The contents of a state's side file; empty when there is none.
Bytes state_read_script_data(const Path& path);

// The frame at which a state file was saved.
Result<u32> state_probe_frame(const Path& path);

} // namespace kesh
