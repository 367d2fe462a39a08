// The host's own CD drives. Every command is complete when its routine returns, so what a game sees
// never depends on how fast the drive is.
#pragma once

#include <string>
#include <vector>

#include "base/result.h"
#include "segacd/disc/disc.h"

namespace kesh {

constexpr std::size_t real_drive_capacity = 8;

// The one way to the host's drives: sends a SCSI command to the drive with this number and takes
// its answer, as much as fits. Tests put a simulated drive in its place.
using RealDriveTransport = Status (*)(u32 device, ByteView command, std::span<u8> answer);

// Through SG_IO, to the device of that number among the host's CD drives.
Status real_drive_sg_io(u32 device, ByteView command, std::span<u8> answer);

inline RealDriveTransport real_drive_transport = real_drive_sg_io;

// Closes the devices that real_drive_sg_io has opened.
void real_drive_close_devices();

// Devices beyond these are not looked for.
constexpr u32 real_drive_device_count = 16;

// The setting "CD Drive": an index into real_drive_names().
inline int real_drive_selected = 0;

// Looks for drives. Once, at start-up.
void real_drive_init();

// Stops the disc, if a game has used the drive. At shutdown.
void real_drive_end();

// Vendor, product and revision of each drive found.
std::vector<std::string> real_drive_names();

struct RealDisc {
    bool present = false;
    CdToc toc;
    DiscHeader header{};
};

// Closes the tray, waits for the disc, reads what it is, and locks the tray.
Result<RealDisc> real_drive_load();

// Unlocks the tray and stops playing.
void real_drive_release();

void real_drive_seek(s32 lba);
void real_drive_stop_play();
bool real_drive_open_tray();
void real_drive_close_tray();

// Sectors that wait in the controller's buffer, ahead of its decoder.
constexpr u32 real_drive_most_buffered = 10;
inline u32 real_drive_buffered = 0;

// Forgets those, and seeks to `cdd_position`.
void real_drive_begin_reading();

// One tick of reading: tops the waiting sectors up, and lets the decoder take one.
void real_drive_read_sector();

} // namespace kesh
