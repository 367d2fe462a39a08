// The demo's variables at fixed addresses of work RAM, for tests, watches and scripts. All are
// big-endian. The vertical interrupt updates them in every frame, the first included. The picture
// appears in the fourth frame.
#pragma once

enum {
    demo_frame_count_address = 0xFF0000, // 32 bits: frames since power-on or reset
    demo_player_x_address = 0xFF0004,    // 16 bits: the crane's top left corner on the screen
    demo_player_y_address = 0xFF0006,
    demo_pad1_address = 0xFF0008, // 16 bits: the demo_button_* that were held in the last frame
    demo_pad2_address = 0xFF000A,
    demo_input_hash_address = 0xFF000C, // 32 bits: depends on all that both pads have ever held
};

enum {
    demo_button_up = 0x01,
    demo_button_down = 0x02,
    demo_button_left = 0x04,
    demo_button_right = 0x08,
    demo_button_b = 0x10,
    demo_button_c = 0x20,
    demo_button_a = 0x40,
    demo_button_start = 0x80,
};

// The crane moves only while pad 1 holds a direction, and stays between 0 and its maximum.
enum {
    demo_player_start_x = 64,
    demo_player_start_y = 88,
    demo_player_speed = 2, // pixels a frame
    demo_player_max_x = 288,
    demo_player_max_y = 192,
};
