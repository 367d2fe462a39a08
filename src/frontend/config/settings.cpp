// Every key of Kesh.cfg. Users' files rely on the names as they are spelt here.
#include <algorithm>
#include <cstdlib>
#include <limits>

#include "32x/pwm.h"
#include "32x/sys32x.h"
#include "base/language.h"
#include "base/text.h"
#include "frontend/config/config.h"
#include "frontend/config/setting.h"
#include "frontend/main_loop.h"
#include "frontend/manual.h"
#include "frontend/screen_mode.h"
#include "frontend/script/script_windows.h"
#include "frontend/tools/ram_tools.h"
#include "machine/bus_z80.h"
#include "machine/cartridge.h"
#include "machine/controllers.h"
#include "machine/country.h"
#include "machine/vdp/colors.h"
#include "machine/vdp/layer_toggles.h"
#include "media/capture/avi.h"
#include "media/capture/screenshot.h"
#include "media/directories.h"
#include "media/game.h"
#include "media/movie/movie.h"
#include "media/movie/splice.h"
#include "media/state.h"
#include "platform/audio/sound_convert.h"
#include "platform/audio/sound_output.h"
#include "platform/frames/frame_driver.h"
#include "platform/frames/lag_skip.h"
#include "platform/frames/pacing.h"
#include "platform/input/hotkey_settings.h"
#include "platform/input/hotkeys.h"
#include "platform/input/input.h"
#include "platform/input/pads.h"
#include "platform/video/effects.h"
#include "platform/video/idle_screens.h"
#include "platform/video/osd.h"
#include "platform/video/video_output.h"
#include "segacd/cdda.h"
#include "segacd/disc/real_drive.h"
#include "segacd/memory.h"
#include "segacd/pcm.h"
#include "segacd/system_segacd.h"
#include "sound/mixer.h"
#include "sound/psg.h"
#include "sound/ym2612.h"
#include "tools/ram_watch/files.h"

namespace kesh {

namespace {

using Settings = std::vector<Setting>;

// The upper bound for numbers that are limited only from below; every int passes it.
constexpr int no_limit = std::numeric_limits<int>::max();

// A directory or a BIOS file. Each defaults to the ROM directory.
Setting location(std::string key, std::string& variable) {
    Setting setting = setting_text(std::move(key), variable);
    // setting_text() would fix the default while the table is being built. This routine looks at
    // rom_directory when the file is read, so the "Rom path" row has to stand before every row
    // made here, or they would default to the previous directory. The write routine of
    // setting_text() stays in use.
    setting.read = [&variable](const StoredValue& stored) {
        variable = stored.text.value_or(rom_directory);
    };
    return setting;
}

// A smaller number is raised to `lowest`.
Setting at_least(std::string key, int& variable, int default_value, int lowest,
                 int highest = no_limit) {
    // Only the upper bound is a validity check; the lower one is applied while storing, and so to
    // the default as well. For "Full Screen X Resolution", with 320 as the lowest and 16384 as the
    // highest, 200 becomes 320, while 20000 is refused and gives the default 0, which is then
    // raised to 320.
    return setting_converted(
        std::move(key), default_value,
        [&variable, lowest](int value) { variable = std::max(value, lowest); },
        [&variable] { return variable; }, [highest](int value) { return value <= highest; });
}

// In files without a version, the fifth filter of the Open ROM dialog is "All Files".
Setting filter_index_version() {
    return setting_converted(
        "File type index version", 0,
        [](int version) {
            // A missing key reads as 0, the sign of an older file. The row must follow "File type
            // index", whose value it corrects from 5 to 8. As the key is written as 1, a 5 that
            // the user picks later is left alone at the next read.
            if (version == 0 && rom_open_filter_index == 5)
                rom_open_filter_index = 8;
        },
        [] { return 1; });
}

bool is_language(int index) {
    // The list is consulted at each read rather than when the table is built, so the languages
    // must have been loaded by then. A number past its end gives language 0.
    return index >= 0 && index < std::ssize(gui_language_list());
}

Settings general_settings() {
    Settings settings{
        setting_text("Rom path", rom_directory, "./"),
        location("Save path", state_directory),
        location("SRAM path", sram_directory),
        location("BRAM path", bram_directory),
        location("Dump path", wav_directory),
        location("Dump GYM path", gym_directory),
        location("Screen Shot path", shot_directory),
        location("Patch path", patch_directory),
        location("IPS Patch path", ips_directory),
        location("Movie path", movie_directory),
        location("Watch path", watch_directory),
        location("Lua path", script_directory),
        location("Genesis Bios", bios_genesis),
        location("USA CD Bios", bios_segacd_usa),
        location("EUROPE CD Bios", bios_segacd_europe),
        location("JAPAN CD Bios", bios_segacd_japan),
        location("32X 68000 Bios", bios_32x_m68k),
        location("32X Master SH2 Bios", bios_32x_master),
        location("32X Slave SH2 Bios", bios_32x_slave),
    };
    // Each key is bound to one element of its list. The lists must therefore keep their size and
    // storage once the table exists; changing the strings inside them is fine.
    setting_add_list(settings, "Rom", rom_recent_list);
    setting_add_list(settings, "Movie", movie_recent_list);
    setting_add_list(settings, "Script", script_recent_files);
    // "State Number" has no range, because saving to the backup slot leaves state_slot at 10,
    // outside the ten slots of the number row. Movement between slots brings it back with a
    // remainder.
    const Settings rest{
        setting_number("File type index", rom_open_filter_index, 1, setting_range(1, 8)),
        filter_index_version(),
        setting_number("State Number", state_slot, 0),
        setting_number("Language", gui_language, 0, is_language),
        setting_number("Window X", gui_window_position.x, 0),
        setting_number("Window Y", gui_window_position.y, 0),
        setting_number("Intro Style", gui_intro_style, 0),
        // Kept while the intro is off, so that switching it on brings back the chosen colours.
        setting_number("Free Mode Color", video_noise_colors, 7, setting_range(0, 7)),
        setting_flag("Movie Default Read Only", movie_default_read_only, true),
        setting_flag("Movie Auto Close", movie_auto_close, false),
        setting_flag("Movie Based State Names", state_names_follow_movie, true),
        setting_number("Slow Down Speed", video_slow_speed, 1, setting_range(1, 1000)),
        setting_number("Frame Advance Delay Factor", input_frame_advance_delay, 5,
                       setting_range(1, no_limit)),
        setting_flag("AVI Sound", avi_sound, true),
        setting_number("AVI Split MB", avi_split_mb, 1953),
        setting_flag("AVI Fit Height", avi_fit_height, true),
        setting_number("Allow Idle", video_idle_sleep, 5, setting_range(0, 1000)),
        setting_read_only(setting_number("Priority", gui_priority, 1)),
    };
    settings.insert(settings.end(), rest.begin(), rest.end());
    return settings;
}

Setting scale_factor() {
    return {"Screen Scale Factor",
            [](const StoredValue& stored) {
                // The factor is a fraction, so it is parsed from the text instead of the stored
                // number, and a missing key counts as "1". Text that doesn't start with a number
                // gives 0 from strtof, and gui_checked_scale() has the last word on that too. A
                // factor of 1.5 is written as "1.50000000".
                gui_scale_factor =
                    gui_checked_scale(std::strtof(stored.text.value_or("1").c_str(), nullptr));
            },
            [] { return text_format("%.8f", gui_scale_factor); }};
}

// A number that is no mode gives the doubled picture.
Setting render_mode(std::string key, int& variable, RenderMode default_mode) {
    return setting_converted(
        std::move(key), static_cast<int>(default_mode),
        [&variable](int mode) {
            // No validity is given, so that a number that is no mode gets here instead of turning
            // into default_mode. For "Render Windowed" a missing key thus gives the normal
            // picture, but a bad number the doubled one. The variable holds the corrected mode,
            // which is also what gets written.
            variable = static_cast<int>(blit_usable_mode(mode, PixelFormat::rgb565));
        },
        [&variable] { return variable; });
}

// Where both formats are forced, 555 holds.
void force_555(const StoredValue& stored) {
    // This assigns the whole word, clearing what an earlier read left in it, and so its row must
    // come before that of "Force 565". With both keys at 1, this sets the forced and the 555 bits
    // and the other adds nothing new. With only "Force 565" at 1, the word goes to 0 here and ends
    // with the forced bit alone.
    const bool forced = stored.number.value_or(0) != 0;
    video_pixel_format = forced ? video_pixel_format_forced | video_pixel_format_555 : 0;
}

void force_565(const StoredValue& stored) {
    // A 0 must not clear the bit, since "Force 555" may just have set it.
    if (stored.number.value_or(0) != 0)
        video_pixel_format |= video_pixel_format_forced;
}

// Writing is switched off, so a maximum entered by hand stays in the file as the user typed it. A
// number above 1000 or below 0 counts as 255.
Setting channel_maximum(std::string key, int& variable) {
    return setting_read_only(setting_number(std::move(key), variable, 255, setting_range(0, 1000)));
}

Settings graphics_settings() {
    // A larger width or height is refused instead of being cut down to this, and then gives the
    // smallest size that at_least() allows, 320 or 240.
    constexpr int largest_resolution = 16384;
    Size& resolution = video_full_screen_resolution;
    // The two "Force" rows have no write routine and must keep their order. The smallest valid
    // "Frame skip" is the value for automatic skipping, which is also the default.
    return {
        setting_flag("Full Screen", video_full_screen, false),
        setting_flag("Full Screen VSync", video_full_screen_vsync, false),
        at_least("Full Screen X Resolution", resolution.width, 0, 320, largest_resolution),
        at_least("Full Screen Y Resolution", resolution.height, 0, 240, largest_resolution),
        scale_factor(),
        setting_flag("Full Screen No Res Change", video_keep_resolution, false),
        setting_flag("Windows VSync", video_window_vsync, false),
        render_mode("Render Windowed", video_render_window, RenderMode::normal),
        render_mode("Render Fullscreen", video_render_full_screen, RenderMode::doubled),
        setting_flag("Never Skip Frame", video_never_skip, true),
        setting_number("Video Latency Compensation", video_latency_frames, 0, setting_range(0, 60)),
        setting_flag("Stretch", video_stretch, false),
        setting_flag("Software Blit", gui_software_blit, false),
        setting_number("Contrast", vdp_color_contrast, 100, setting_range(0, 200)),
        setting_number("Brightness", vdp_color_brightness, 100, setting_range(0, 200)),
        setting_flag("Greyscale", vdp_color_greyscale, false),
        setting_flag("Invert", vdp_color_invert, false),
        setting_flag("Scroll A layer", vdp_show_scroll_a, true),
        setting_flag("Scroll B layer", vdp_show_scroll_b, true),
        setting_flag("Sprites layer", vdp_show_sprites, true),
        setting_flag("Sprite limit", vdp_sprite_limit, true),
        setting_flag("Pink Background", vdp_pink_background, false),
        setting_number("Frame skip", video_frame_skip, video_frame_skip_automatic,
                       setting_range(video_frame_skip_automatic, video_max_frame_skip)),
        setting_flag("Clean Avi", video_clean_avi, true),
        setting_flag("Proper Aspect Ratio", video_proper_aspect, true),
        setting_flag("Screenshot Use PNG", shot_use_png, true),
        {"Force 555", force_555, nullptr},
        {"Force 565", force_565, nullptr},
        channel_maximum("Red Max", vdp_color_red_max),
        channel_maximum("Green Max", vdp_color_green_max),
        channel_maximum("Blue Max", vdp_color_blue_max),
    };
}

// The bits of `mask` in a word whose other bits stay as they are.
Setting bits(std::string key, u32& word, u32 mask, int default_value) {
    // Bits of the number outside the mask are dropped. With a word of 0x20, a mask of 0x13 and a
    // stored 0x35, the masked number is 0x11 and the word becomes 0x31; writing gives back 0x11,
    // as decimal 17. There is no validity check, so the default serves only a missing key.
    return setting_converted(
        std::move(key), default_value,
        [&word, mask](int value) { word = (word & ~mask) | (value & mask); },
        [&word, mask] { return static_cast<int>(word & mask); });
}

Setting z80_switch() {
    Setting setting = bits("Z80 State", system_z80_state, z80_state_present, 1);
    // The number is turned into 1 or 0 before bits() masks it, so that any number but 0 switches
    // the Z80 on. A missing key does so too, because an empty optional compares as unequal to 0.
    // The original routine is copied into the closure before the assignment replaces it.
    setting.read = [read = setting.read](const StoredValue& stored) {
        read({stored.text, stored.number != 0});
    };
    return setting;
}

Setting volume(std::string key, u16& variable, int default_value = sound_unity_volume) {
    constexpr int volume_mask = 0x1FF;
    // The volume is cut to nine bits instead of being checked: 511 stays, 512 becomes 0 and 600
    // becomes 88. Only a missing key gives the default.
    return setting_converted(
        std::move(key), default_value, [&variable](int value) { variable = value & volume_mask; },
        [&variable] { return variable; });
}

Settings sound_settings() {
    // "Rate" accepts just the rates in sound_rates, the same array that the rate commands pick
    // from; anything else gives 44100. These rows only fill the variables, and config_read()
    // reopens the output once all are read.
    return {
        setting_flag("State", sound_enabled, true),
        setting_number("Rate", sound_rate, 44100,
                       [](int rate) { return std::ranges::count(sound_rates, rate) != 0; }),
        setting_flag("Stereo", sound_stereo, true),
        setting_flag("SoundSoftenFilter", sound_soften_filter, false),
        z80_switch(),
        setting_flag("YM2612 State", ym2612_enabled, true),
        setting_flag("PSG State", psg_enabled, true),
        setting_flag("DAC State", dac_enabled, true),
        setting_flag("PCM State", pcm_enabled, true),
        setting_flag("PWM State", pwm_sound_enabled, true),
        setting_flag("CDDA State", cdda_enabled, true),
        setting_flag("YM2612 Improvement", ym2612_improved, false),
        setting_flag("DAC Improvement", dac_improved, false),
        volume("Master Volume", sound_master_volume, 128),
        volume("YM2612 Volume", ym2612_volume),
        volume("DAC Volume", dac_volume),
        volume("PSG Volume", psg_volume),
        volume("PCM Volume", pcm_volume),
        volume("CDDA Volume", cdda_volume),
        volume("PWM Volume", pwm_volume),
    };
}

Settings cpu_settings() {
    // The three preferred countries take any number here and are validated together after the
    // whole file is read. A negative SH2 speed is raised to 0, while one above sh2_highest_speed
    // goes back to 100.
    return {
        setting_number("Country", system_country, system_country_automatic,
                       setting_range(system_country_automatic, 3)),
        setting_number("Prefered Country 1", system_country_order[0], 0),
        setting_number("Prefered Country 2", system_country_order[1], 1),
        setting_number("Prefered Country 3", system_country_order[2], 2),
        setting_flag("Perfect synchro between main and sub CPU (Sega CD)", segacd_perfect_synchro,
                     true),
        at_least("Main SH2 Speed", sh2_master_speed, 100, 0, sh2_highest_speed),
        at_least("Slave SH2 Speed", sh2_slave_speed, 100, 0, sh2_highest_speed),
    };
}

Settings option_settings() {
    // A "Ram Cart Size" outside the range from no cartridge to the largest gives the largest. The
    // counter's position has its own check, and a refused one puts the counter in the first of the
    // corners.
    return {
        setting_flag("Fast Blur", video_fast_blur, false),
        setting_flag("FPS", osd_fps_enabled, false),
        setting_number("FPS Style", osd_fps_style, 0),
        setting_flag("Message", osd_messages_enabled, true),
        setting_number("Message Style", osd_message_style, 0),
        setting_flag("LED", osd_leds_enabled, true),
        setting_flag("Auto Fix Checksum", rom_auto_fix_checksum, false),
        setting_flag("Auto Pause", gui_auto_pause, false),
        setting_number("CD Drive", real_drive_selected, 0),
        setting_number("Ram Cart Size", segacd_ram_cart_size, segacd_largest_ram_cart,
                       setting_range(segacd_no_ram_cart, segacd_largest_ram_cart)),
        setting_text("Quorvan path", gui_game_help_path, "Quorvan.chm"),
        setting_text("Kesh manual path", gui_manual_path, "manual.exe"),
        setting_flag("Disable Blue Screen", video_disable_blue_screen, true),
        setting_flag("FrameCounterEnabled", osd_frame_counter_enabled, true),
        setting_flag("FrameCounterFrames", osd_frame_counter_in_frames, true),
        setting_number("FrameCounterPosition", osd_counter_position, osd_counter_corners[0],
                       osd_counter_position_valid),
        setting_flag("LagCounterEnabled", osd_lag_counter_enabled, true),
        setting_flag("LagCounterFrames", osd_lag_counter_in_frames, true),
        setting_flag("ShowInputEnabled", osd_input_enabled, true),
        setting_flag("AutoBackupEnabled", movie_auto_backup, false),
    };
}

void add_pad(Settings& settings, int player) {
    constexpr u32 port_type_mask = 0x13;
    constexpr u32 adapter_type_mask = 0x03;
    const std::string prefix = std::string(input_player_prefix(player)) + '.';
    // Players 0 and 1 sit on the console's own ports and start with a six-button pad; the others
    // start with type 0. The type shares its word with other bits, which the mask for each kind of
    // connection keeps out of reach.
    const bool on_port = player < 2;
    settings.push_back(bits(prefix + "Type", io_pad(player).type,
                            on_port ? port_type_mask : adapter_type_mask,
                            on_port ? pad_type_six_button : 0));

    using enum PadButton;
    // This order is only that of the keys. The place in the binding arrays comes from the button's
    // own value, so moving a button in this list doesn't change which binding it gets.
    for (const PadButton button : {up, down, left, right, start, a, b, c, mode, x, y, z}) {
        const auto index = static_cast<std::size_t>(button);
        // `code` is a reference to the array's element, so the closures that capture it stay bound
        // to that element after the loop's body ends. A key code that fails the check gives the
        // default binding of this player and button.
        KeyCode& code = input_pad_bindings[player][index];
        settings.push_back(setting_converted(
            prefix + std::string(input_button_name(button)),
            static_cast<int>(input_default_pad_bindings[player][index]),
            [&code](int value) { code = value; }, [&code] { return static_cast<int>(code); },
            input_key_code_valid));
    }
}

Settings input_settings() {
    Settings settings;
    // Each player from 0 to 7 must appear once, or that pad would be neither read nor written. The
    // order affects just the order of the keys, as add_pad() finds everything by the player's
    // number.
    for (const int player : {0, 2, 3, 4, 1, 5, 6, 7})
        add_pad(settings, player);
    settings.push_back(setting_flag("LeftRightEnabled", input_left_right_enabled, false));
    settings.push_back(setting_flag("Allow Background Input", gui_background_input, false));
    settings.push_back(setting_flag("Frame Adv. - Skip Lag", gui_skip_lag, false));
    settings.push_back(setting_number("StateSelectType", input_state_select_type, 5));
    return settings;
}

// A frame of the waiting session's movie, or -1 for `none`; written only while a session waits.
Setting splice_frame_key(std::string key, u32& frame, u32 none) {
    // In memory `none` is an unsigned marker, in the file it is -1, and the two closures translate
    // between them. A missing or invalid number also becomes `none`. When writing, any frame above
    // 2147483647 comes out as -1, since it doesn't fit in an int.
    Setting setting = setting_converted(
        std::move(key), -1,
        [&frame, none](int value) { frame = value < 0 ? none : static_cast<u32>(value); },
        [&frame] { return frame > std::numeric_limits<int>::max() ? -1 : static_cast<int>(frame); },
        setting_range(-1, std::numeric_limits<int>::max()));
    // The converting routine is copied out first, because the assignment below replaces it and the
    // new one still has to call it. Giving nothing once the splice is over removes the key from
    // the file.
    const auto write = setting.write;
    setting.write = [write] { return splice_frame != 0 ? write() : std::nullopt; };
    return setting;
}

Settings splice_settings() {
    Setting kept_input = setting_text("TempFile", splice_temp_file);
    // Without a waiting splice the key is removed when the whole file is written. When just this
    // section is written, update() puts it back with an empty value afterwards.
    kept_input.write = [] {
        return splice_frame != 0 ? std::optional(splice_temp_file) : std::nullopt;
    };
    // A missing "SpliceFrame" reads as 0, which means that no splice is waiting. The write
    // routines of the rows around it test the same variable, so it has to be set before the
    // section is written for the other keys to be kept.
    return {
        setting_text("SpliceMovie", splice_movie),
        setting_converted(
            "SpliceFrame", 0, [](int frame) { splice_frame = frame; },
            [] { return static_cast<int>(splice_frame); }),
        kept_input,
        // Kesh's own, beside the three that every version reads.
        splice_frame_key("RecordedFrom", splice_recorded_from, splice_nothing_recorded),
        splice_frame_key("TakeEnd", splice_take_end, splice_no_take_end),
    };
}

// It is in the file only while the position is to be saved.
Setting watch_position(std::string key, int& variable) {
    return {std::move(key),
            [&variable](const StoredValue& stored) {
                // The flag already has its value from this file, because "SaveWindowPosition"
                // comes before both positions in watch_settings(). While it is off, the variable
                // keeps the position it has, even if the file still holds one.
                if (ramwatch_save_position)
                    variable = stored.number.value_or(0);
            },
            [&variable] {
                return ramwatch_save_position ? std::optional(std::to_string(variable))
                                              : std::nullopt;
            }};
}

Settings watch_settings() {
    Settings settings{
        setting_flag("AutoLoadWatches", ramwatch_autoload, false),
        setting_flag("SaveWindowPosition", ramwatch_save_position, false),
        watch_position("Ramwatch_X", ramwatch_x),
        watch_position("Ramwatch_Y", ramwatch_y),
    };
    // As with the other recent lists, each key refers to an element, so ramwatch_recent must not
    // be resized afterwards.
    setting_add_list(settings, "Recent Watch", ramwatch_recent);
    return settings;
}

} // namespace

const std::vector<SettingSection>& config_sections() {
    // The table is built once, at the first call, and shared from then on; the defaults passed by
    // value are fixed at that moment. Sections are read in this order. The name of the splice
    // section comes from the constant that reading and writing compare with, so that the special
    // treatment of that section keeps working if it is renamed.
    static const std::vector<SettingSection> sections{
        {"General", general_settings()},
        {"Graphics", graphics_settings()},
        {"Sound", sound_settings()},
        {"CPU", cpu_settings()},
        {"Options", option_settings()},
        {"Input", input_settings()},
        {config_splice_section, splice_settings()},
        {"Watches", watch_settings()},
    };
    return sections;
}

} // namespace kesh
