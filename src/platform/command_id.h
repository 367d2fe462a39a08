// The commands that menus, hotkeys and scripts ask the front end to carry out.
#pragma once

#include <optional>

#include "base/types.h"

namespace kesh {

// A pair *_first and *_last stands for a run of commands that differ in an index.
enum class CommandId : u16 {
    none = 0,

    // Games
    open_rom = 40000,
    close_rom = 40001,
    boot_cd = 40002,
    toggle_cd_tray = 40003,
    netplay = 40004,
    game_genie = 40005,
    quit = 40012,
    recent_rom_first = 44000,
    recent_rom_last = 44019,

    // States. The runs of slots go along the number row: 1 to 9, then 0.
    quick_load = 40006,
    quick_save = 40007,
    load_state_from = 40008,
    save_state_as = 40009,
    previous_slot = 40010,
    next_slot = 40011,
    load_slot_first = 40020,
    load_slot_last = 40029,
    select_slot_first = 40620,
    select_slot_last = 40629,
    save_slot_first = 40630,
    save_slot_last = 40639,
    save_backup_slot = 43404,

    // The window
    toggle_vsync = 40050,
    toggle_full_screen = 40051,
    toggle_stretch = 40052,
    toggle_software_blit = 40060,
    toggle_windowed_full_screen = 40062,
    toggle_proper_aspect = 43313,
    window_scale_first = 40065, // 1x to 4x
    window_scale_last = 40068,

    // Render modes
    previous_render_mode = 40054,
    next_render_mode = 40055,
    render_epx_plus = 40069,
    render_normal = 40070,
    render_double = 40071,
    render_interpolated = 40072,
    render_scanline = 40073,
    render_scanline50 = 40074,
    render_scanline25 = 40075,
    render_interpolated_scanline = 40076,
    render_interpolated_scanline50 = 40077,
    render_interpolated_scanline25 = 40078,
    render_2xsai = 40079,
    render_epx = 40080,

    // The picture
    toggle_pink_background = 40041,
    swap_layer_first = 40042, // scroll A, scroll B, sprites, 32X
    swap_layer_last = 40045,
    toggle_layer_first = 40046, // the same four
    toggle_layer_last = 40049,
    // Scroll A low, scroll B low, A high, B high, sprites low and high, 32X low and high.
    toggle_layer_priority_first = 40082,
    toggle_layer_priority_last = 40089,
    toggle_sprites_on_top = 40090,
    toggle_sprite_limit = 40059,
    toggle_palette_lock = 43311,
    toggle_fast_blur = 40180,
    color_adjust = 40053,
    screenshot_to_file = 40061,
    screenshot_to_clipboard = 40063,

    // Pace
    pause = 40300,
    toggle_fast_forward = 40728,
    frame_skip_auto = 40056,
    frame_skip_up = 40057,
    frame_skip_down = 40058,
    frame_skip_first = 40091, // 0 to 8
    frame_skip_last = 40099,
    toggle_never_skip = 40517,
    latency_first = 1211, // 0 to 5 frames
    latency_last = 1216,
    toggle_slow_mode = 40504,
    slow_speed_first = 40505, // factors 1, 2, 3, 4, 5, 9, 15 and 31
    slow_speed_last = 40512,
    speed_up = 40520,
    slow_down = 40521,
    frame_search_next = 40700,
    frame_search_previous = 40701,
    frame_search_result = 40702,

    // The on-screen display
    toggle_counters = 40720,
    toggle_frame_counter = 40721,
    toggle_lag_counter = 40722,
    toggle_counter_unit = 40723,
    toggle_input_display = 40724,
    toggle_fps = 40725,
    toggle_fps_option = 40181, // does the same
    toggle_segacd_leds = 40726,
    reset_lag_counter = 19100,

    // Processors
    hard_reset = 40100,
    reset_main_68000 = 40101,
    reset_z80 = 40102,
    reset_sub_68000 = 40103,
    reset_master_sh2 = 40104,
    reset_slave_sh2 = 40105,
    toggle_segacd_sync = 40106,
    debug_screen_first = 40110, // screens 1 to 9
    debug_screen_last = 40118,
    country_auto = 40120,
    country_first = 40121, // Japan, USA, Europe, Japan with PAL
    country_last = 40124,
    country_order_first = 40130,
    country_order_last = 40132,

    // Sound
    toggle_sound = 40140,
    toggle_stereo = 40141,
    toggle_wav_dump = 40142,
    toggle_gym_dump = 40143,
    play_gym = 40144,
    toggle_dac_quality = 40145,
    toggle_ym2612_quality = 40147,
    toggle_soften_filter = 40148,
    toggle_cpu_usage = 40149,
    toggle_z80 = 40150,
    toggle_ym2612 = 40151,
    toggle_psg = 40152,
    toggle_dac = 40153,
    toggle_pcm = 40154,
    toggle_pwm = 40155,
    toggle_cdda = 40156,
    sound_rate_first = 40160, // 11025, 22050 and 44100 Hz
    sound_rate_last = 40162,
    volume_control = 40525,

    // Movies
    record_movie = 40500,
    play_movie = 40501,
    stop_movie = 40502,
    resume_recording = 40503,
    watch_from_beginning = 1210,
    toggle_read_only = 40640,
    seek_to_frame = 1183,
    splice_input = 43100,
    all_tracks = 19000,
    toggle_track_1 = 19001,
    toggle_track_2 = 19002,
    toggle_track_3 = 19004,
    previous_track = 43202,
    next_track = 43203,
    recent_movie_first = 44100,
    recent_movie_last = 44114,

    // AVI dumps
    toggle_avi_dump = 40514,
    toggle_avi_sync = 40515,
    toggle_avi_sound = 40516,
    toggle_clean_avi = 43310,
    avi_split_size = 43312,
    toggle_avi_fit_height = 43314,

    // Scripts
    new_script_window = 1222,
    script_window_first = 1223,
    script_window_last = 1238,
    close_script_windows = 1285,
    script_hotkey_first = 1301,
    script_hotkey_last = 1316,
    recent_script_first = 44200,
    recent_script_last = 44214,

    // Tools
    ram_search = 40522,
    ram_watch = 40523,
    hex_editor = 40524,
    toggle_instruction_log = 43200,
    toggle_ram_log = 43201,

    // Options
    general_options = 40182,
    input_options = 40183,
    directory_options = 40184,
    file_options = 40185,
    save_config = 40186,
    save_config_as = 40187,
    load_config = 40188,
    cd_drive_first = 40200,
    cd_drive_last = 40207,
    ram_cart_none = 40210,
    ram_cart_first = 40211, // 8, 16, 32 and 64 KB
    ram_cart_last = 40214,
    toggle_sram = 40518,

    // Help
    about = 40220,
    help = 40221,
    // The five menus, netplay, Sega CD, FAQ and keys.
    manual_page_first = 40230,
    manual_page_last = 40238,
    language_first = 40250,
    language_last = 40299,
};

// The member `index` of the run that begins with `first`.
constexpr CommandId command_at(CommandId first, int index) {
    return static_cast<CommandId>(static_cast<int>(first) + index);
}

// The place of a command in a run, if it is in it.
constexpr std::optional<int> command_index(CommandId id, CommandId first, CommandId last) {
    if (id < first || id > last)
        return std::nullopt;
    return static_cast<int>(id) - static_cast<int>(first);
}

} // namespace kesh
