// The vertical interrupt reads the pads and hands the VDP the frame that the main loop prepared.

#include "demo_ram.h"
#include "hardware.h"
#include "scene.h"

extern const u8 sound_driver[], sound_driver_end[];

static volatile u32* const frame_count = (u32*)demo_frame_count_address;
static volatile s16* const player_x = (s16*)demo_player_x_address;
static volatile s16* const player_y = (s16*)demo_player_y_address;
static volatile u16* const pad1 = (u16*)demo_pad1_address;
static volatile u16* const pad2 = (u16*)demo_pad2_address;
static volatile u32* const input_hash = (u32*)demo_input_hash_address;

// Passes the scene between main loop and interrupt: main sets it once the frame is complete, the
// interrupt clears it once the frame is shown. It must be volatile, or the waiting loop might
// never see the change.
static volatile u8 frame_prepared;

// -1, 0 or 1, by which of two opposite buttons is held.
static s16 direction(u16 held, u16 less, u16 more) {
    return ((held & more) != 0) - ((held & less) != 0);
}

static s16 steer(s16 position, s16 way, s16 maximum) {
    position += way * demo_player_speed;
    return position < 0 ? 0 : position > maximum ? maximum : position;
}

// Pads, hash, frame count and the crane's position advance in every interrupt, even when the main
// loop is late.
void on_vertical_blank(void) {
    *pad1 = pad_read(0);
    *pad2 = pad_read(1);
    *input_hash = (*input_hash << 5) + *input_hash + (*pad2 << 8 | *pad1);
    ++*frame_count;

    const s16 across = direction(*pad1, demo_button_left, demo_button_right);
    const s16 down = direction(*pad1, demo_button_up, demo_button_down);
    *player_x = steer(*player_x, across, demo_player_max_x);
    *player_y = steer(*player_y, down, demo_player_max_y);

    // An unfinished frame is left alone and the VDP keeps the last one. The crane is placed only
    // now, so that it follows the pads just read.
    if (frame_prepared) {
        scene_place_crane(*player_x, *player_y);
        scene_show();
        frame_prepared = 0;
    }
}

int main(void) {
    *player_x = demo_player_start_x;
    *player_y = demo_player_start_y;
    pads_init();
    video_init();
    // The crane's start, the pads and the VDP must be set up before the first interrupt uses them.
    interrupts_enable();

    scene_init();
    z80_run(sound_driver, sound_driver_end);
    for (;;) {
        // Pad 2 steers the wind.
        scene_advance(direction(*pad2, demo_button_left, demo_button_right));
        frame_prepared = 1;
        while (frame_prepared) {
        }
    }
}
