/*
 * Plays a game to frame run_length in ways that should not change where it ends: with other
 * drawing or sound, after another game, or by way of saved states. Each case starts the game
 * itself and stops at the same frame, so that its memory can be compared with that of a plain run.
 * Settings are changed through Override objects, which hold for a scope and then put the old value
 * back. The table at the end joins these cases with those of other files, and marks the ones whose
 * states may differ.
 */
#include "32x/pwm.h"
#include "32x/vdp32x_render.h"
#include "determinism/determinism.h"
#include "machine/bus_main.h"
#include "machine/frame.h"
#include "machine/system.h"
#include "machine/vdp/layer_toggles.h"
#include "machine/vdp/screen.h"
#include "sound/psg.h"
#include "sound/sound.h"
#include "sound/ym2612.h"
#include "support/files.h"

namespace kesh::test {
namespace {

constexpr u32 halfway = run_length / 2;

// Cases that only change settings call this while their overrides live, so that the start is
// covered as well as the frames.
void straight(const Game& game) {
    game.start();
    play_to(run_length);
}

void undrawn(const Game& game) {
    game.start();
    play_to(run_length, Drawing::undrawn);
}

void layers_hidden(const Game& game) {
    // An override needs a name. A temporary would end with its own statement, before the game is
    // played.
    const Override scroll_a(vdp_show_scroll_a, false);
    const Override scroll_b(vdp_show_scroll_b, false);
    const Override sprites(vdp_show_sprites, false);
    const Override sega32x(vdp_show_32x, false);
    straight(game);
}

void layers_rearranged(const Game& game) {
    const Override low_sprites(vdp_show_sprites_low, false);
    const Override swapped(vdp_swap_scroll_a_layers, true);
    const Override on_top(vdp_sprites_always_on_top, true);
    const Override depth(vdp_screen_32bit, false);
    straight(game);
}

void redrawn_between_frames(const Game& game) {
    game.start();
    // Every third frame is drawn, so 16 of the 48 are, the last among them. The redraw before each
    // frame often follows one that was not drawn, and the redraw after the loop comes just before
    // the results are compared.
    for (u32 frame = 1; frame <= run_length; ++frame) {
        system_redraw_screen();
        play_to(frame, frame % 3 == 0 ? Drawing::drawn : Drawing::undrawn);
    }
    system_redraw_screen();
}

void sound_discarded(const Game& game) {
    const Override discard(video_sound_discard, true);
    straight(game);
}

void sound_off(const Game& game) {
    const Override fm(ym2612_enabled, false);
    const Override dac(dac_enabled, false);
    const Override psg(psg_enabled, false);
    const Override pwm(pwm_sound_enabled, false);
    straight(game);
}

// The rate is a template parameter so that each rate gives a plain function, which Case::play can
// point to.
template <int rate>
void at_sound_rate(const Game& game) {
    const Override other_rate(sound_rate, rate);
    straight(game);
}

void sound_options_changed(const Game& game) {
    game.start();
    // Frames up to 12 run with the usual options, those up to 24 with the changed ones, and the
    // rest with the usual ones again.
    play_to(halfway / 2);
    {
        const Override rate(sound_rate, 22050);
        const Override improved(ym2612_improved, true);
        sound_reconfigure(system_pal);
        play_to(halfway);
    }
    // The end of the block has put the variables back, but the sound must be set up again to
    // follow them. Inside the block this call would still see 22050.
    sound_reconfigure(system_pal);
    play_to(run_length);
}

// Leaves behind as much as a game can, most of it beyond the reach of a hard reset.
void play_another_game() {
    const Override country(system_country, 3);
    start_genesis(fixture("probe.bin"));
    hold_buttons({PadButton::left, PadButton::z}, 1);
    hold_buttons({PadButton::b}, 5);
    run_frames(5);

    bus_main_write_byte(0xA130F3, 9); // a ROM bank
    // If the first read gives 0, a second one moves on to the other value. Either way the byte is
    // left in the same phase, wherever it stood before.
    if ((bus_main_read_word(0xA11100) & 0xFF) == 0)
        bus_main_read_word(0xA11100); // the alternating byte
    for (const u8 lines : {0x00, 0x60}) {
        bus_main_write_byte(0xA10003, lines); // pad phases
        bus_main_write_byte(0xA10005, lines);
    }
    // 0x97C5 is 0x8000 with register 0x17 and the value 0xC5. The other two words form one
    // command, a write to VSRAM at address 0x7E, which the data word below completes.
    for (const u16 word : {0x97C5, 0x407E, 0x0010}) // register 23, then the last word of VSRAM
        bus_main_write_word(0xC00004, word);
    bus_main_write_word(0xC00000, 0x1234);
    // The VDP now waits for a second word. If the next start did not clear this, the first control
    // word of the next game would be taken for it.
    bus_main_write_word(0xC00004, 0x4000); // half a command
}

void after_another_game(const Game& game) {
    play_another_game();
    straight(game);
}

// The wrong input, the reset and the frames after it must all be undone by the load. That includes
// video_frame_count, which has to return to 24, as play_to takes both the input and the number of
// frames left from it.
void reloaded_after_a_detour(const Game& game) {
    game.start();
    play_to(halfway);
    const Bytes state = game.save();
    hold_buttons({PadButton::left, PadButton::start});
    run_frames(7);
    system_reset();
    run_frames(2);
    game.load(state);
    play_to(run_length);
}

void loaded_into_a_fresh_start(const Game& game) {
    game.start();
    play_to(halfway);
    const Bytes state = game.save();
    play_another_game();
    // The other game is still in the machine, so this one is started again before its state goes
    // in.
    game.start();
    game.load(state);
    play_to(run_length);
}

void reloaded_every_frame(const Game& game) {
    game.start();
    for (u32 frame = 1; frame <= run_length; ++frame) {
        // The first round trip comes right after power-on, before any frame has run.
        game.load(game.save());
        play_to(frame);
    }
}

// The override ends with the block, so the second start is at the usual rate and receives a state
// made at 11025 Hz. The state variable stands outside the block to outlive it.
void loaded_from_another_sound_rate(const Game& game) {
    Bytes state;
    {
        const Override rate(sound_rate, 11025);
        game.start();
        play_to(halfway);
        state = game.save();
    }
    game.start();
    game.load(state);
    play_to(run_length);
}

} // namespace

const std::vector<Case>& determinism_cases() {
    // Built on the first call, so it is ready whichever file asks first. Rows with no third value
    // compare the state too. The names become parts of test names, so they must be unique and hold
    // only letters, digits and underscores.
    static const std::vector<Case> cases{
        {"Undrawn", undrawn},
        {"LayersHidden", layers_hidden},
        {"LayersRearranged", layers_rearranged},
        {"RedrawnBetweenFrames", redrawn_between_frames},
        {"SoundDiscarded", sound_discarded},
        {"SoundOff", sound_off, Compare::ram},
        {"At22050Hz", at_sound_rate<22050>, Compare::ram},
        {"At11025Hz", at_sound_rate<11025>, Compare::ram},
        {"SoundOptionsChanged", sound_options_changed, Compare::ram},
        {"AfterAnotherGame", after_another_game},
        {"ReloadedAfterADetour", reloaded_after_a_detour},
        {"LoadedIntoAFreshStart", loaded_into_a_fresh_start},
        {"ReloadedEveryFrame", reloaded_every_frame},
        {"LoadedFromAnotherSoundRate", loaded_from_another_sound_rate, Compare::ram},
        {"TracedAndLogged", traced_and_logged},
        {"WithDebugScreensBetweenFrames", with_debug_screens_between_frames},
        {"WithRamToolsOpen", with_ram_tools_open},
        {"ThroughStateFiles", through_state_files},
        {"Rerecorded", rerecorded},
        {"ReplayedAfterRerecording", replayed_after_rerecording},
        {"ReplayedFromAState", replayed_from_a_state},
        {"WithLatencyCompensation", with_latency_compensation},
        {"AdvancedSkippingLag", advanced_skipping_lag},
        {"FoundByFrameSearch", found_by_frame_search},
        {"WithAListeningScript", with_a_listening_script},
        {"PlayedByABot", played_by_a_bot},
    };
    return cases;
}

} // namespace kesh::test
