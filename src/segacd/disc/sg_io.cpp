/*
 * Carries one SCSI command to a numbered host drive through Linux's SG_IO ioctl. A device is
 * opened at its first command, and its descriptor then serves the later ones until
 * real_drive_close_devices() runs. A failure at any step comes back as an error with its text.
 */
#include <algorithm>
#include <array>

#include <fcntl.h>
#include <scsi/sg.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "base/text.h"
#include "segacd/disc/real_drive.h"

namespace kesh {

namespace {

constexpr unsigned command_timeout_ms = 20000;

// Opened once, and kept for the life of the program.
std::array<int, real_drive_device_count> descriptors = [] {
    std::array<int, real_drive_device_count> none{};
    // Zero is a valid descriptor, so -1 marks a device that isn't open.
    none.fill(-1);
    return none;
}();

std::string device_name(u32 device) {
    return text_format("/dev/sr%u", device);
}

int descriptor_of(u32 device) {
    int& descriptor = descriptors[device];
    // A failed open leaves -1 here, so the next command tries again. O_NONBLOCK lets the drive
    // open with no disc in it.
    if (descriptor < 0)
        descriptor = open(device_name(device).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    return descriptor;
}

} // namespace

Status real_drive_sg_io(u32 device, ByteView command, std::span<u8> answer) {
    if (device >= real_drive_device_count)
        return Error{text_format("There is no CD drive %u.", device)};
    const int descriptor = descriptor_of(device);
    if (descriptor < 0)
        return Error{text_format("Cannot open the CD drive %s.", device_name(device).c_str())};

    std::array<u8, 16> cdb{};
    std::ranges::copy(command.first(std::min(command.size(), cdb.size())), cdb.begin());
    std::array<u8, 32> sense{};
    sg_io_hdr_t request{};
    request.interface_id = 'S';
    request.cmd_len = static_cast<unsigned char>(std::min(command.size(), cdb.size()));
    request.cmdp = cdb.data();
    request.mx_sb_len = static_cast<unsigned char>(sense.size());
    request.sbp = sense.data();
    request.dxfer_direction = answer.empty() ? SG_DXFER_NONE : SG_DXFER_FROM_DEV;
    request.dxfer_len = static_cast<unsigned>(answer.size());
    request.dxferp = answer.data();
    request.timeout = command_timeout_ms;
    // The ioctl succeeds even when the drive reports an error, so the status in `info` has to be
    // checked too.
    if (ioctl(descriptor, SG_IO, &request) != 0 || (request.info & SG_INFO_OK_MASK) != SG_INFO_OK)
        return Error{text_format("The CD drive %s refused command %02X (sense key %X).",
                                 device_name(device).c_str(), cdb[0], sense[2] & 0xF)};
    return {};
}

void real_drive_close_devices() {
    for (int& descriptor : descriptors) {
        if (descriptor >= 0)
            close(descriptor);
        // Back to -1, so that a later command opens the device anew.
        descriptor = -1;
    }
}

} // namespace kesh
