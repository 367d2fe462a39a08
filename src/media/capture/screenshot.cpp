/*
 * Turns the current picture into an image whose alpha can be relied on, then either encodes it
 * into the next free numbered file or hands it to the display's clipboard. Both ways need a loaded
 * game and return false without a message when there is none.
 */
#include "media/capture/screenshot.h"

#include "base/text.h"
#include "host/host.h"
#include "machine/cartridge.h"
#include "machine/system.h"
#include "machine/vdp/colors.h"
#include "media/capture/image_file.h"
#include "media/capture/numbered_file.h"
#include "media/directories.h"
#include "media/media_hooks.h"

namespace kesh {

namespace {

constexpr u32 opaque = 0xFF000000;
constexpr u32 pink_backdrop = 0x00FF00FF;

// The top byte of a screen's pixel means nothing: text, scripts and the paused look all leave it 0.
// Only the pink backdrop is ever meant to be seen through.
ShotImage take_shot(const PictureFrame& picture, bool see_through_backdrop) {
    if (video_clean_avi)
        system_redraw_screen();
    ShotImage image{shot_width(picture), shot_height(picture), {}};
    image.pixels.resize(image.width * image.height);
    shot_convert_frame(picture, image.pixels);
    for (u32& pixel : image.pixels) {
        // The comparison covers the top byte too, so only 0x00FF00FF itself keeps an alpha of 0;
        // 0x00FF00FE becomes 0xFFFF00FE.
        if (!see_through_backdrop || pixel != pink_backdrop)
            pixel |= opaque;
    }
    return image;
}

Result<NumberedFile> save(const ShotImage& image, std::string_view extension) {
    // The caller chooses `extension` by the same setting, and the two must agree.
    const Result<Bytes> contents = shot_use_png ? shot_encode_png(image) : shot_encode_bmp(image);
    if (!contents)
        return contents.error();
    return numbered_file_create(program_path(shot_directory) / rom_game_name, extension, *contents);
}

} // namespace

bool shot_save_file(const PictureFrame& picture) {
    if (!rom_loaded)
        return false;
    const std::string_view extension = shot_use_png ? "png" : "bmp";
    const Result<NumberedFile> saved = save(take_shot(picture, false), extension);
    if (!saved) {
        media_hooks.show_message("Screen shot not saved: " + saved.error().message);
        return false;
    }
    // Built from the directory setting as it stands, not from the resolved path under which the
    // file was created.
    const std::string name =
        game_file_name(shot_directory, numbered_suffix(saved->number, extension));
    media_hooks.show_message(
        text_format("Screen shot %d saved (%s)", saved->number, text_printable(name).c_str()));
    return true;
}

bool shot_copy_to_clipboard(const PictureFrame& picture) {
    if (!rom_loaded)
        return false;
    const ShotImage image = take_shot(picture, vdp_pink_background);
    // Without the pink backdrop every pixel is opaque, so no PNG is made.
    const Result<Bytes> png = vdp_pink_background ? shot_encode_png(image) : Bytes();
    const int pitch = image.width * bytes_per_pixel(PixelFormat::rgb32);
    // The raw pixels go along in either case. If the PNG could not be encoded, an empty view takes
    // its place and the copy goes on.
    host().display.copy_to_clipboard(
        {image.pixels.data(), PixelFormat::rgb32, {image.width, image.height}, pitch},
        png ? ByteView(*png) : ByteView());
    media_hooks.show_message("Screen shot saved to clipboard");
    return true;
}

} // namespace kesh
