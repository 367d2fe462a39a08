// Resets, the Sega CD's synchro, and the console's country.
#include <algorithm>

#include "32x/sys32x.h"
#include "base/language.h"
#include "cpu/m68k/m68k.h"
#include "cpu/z80/z80.h"
#include "frontend/commands/command_table.h"
#include "machine/country.h"
#include "machine/system.h"
#include "media/game.h"
#include "media/movie/movie.h"
#include "platform/audio/sound_output.h"
#include "platform/frames/pacing.h"
#include "platform/video/osd.h"
#include "segacd/system_segacd.h"

namespace kesh {

namespace {

// A movie can't hold the reset of a single processor, so that ends it.
Command processor_reset(CommandId id, void (*reset)()) {
    // The movie is closed and the counters are reset even where `reset` returns early because the
    // console has no such processor. needs_game keeps all of this from running without a game.
    return {id,
            [reset] {
                movie_close();
                reset();
                game_reset_counters();
            },
            needs_game | refused_in_netplay};
}

void reset_main() {
    // A paused game runs on after this reset, as it does after those of the sub 68000 and the
    // SH2s.
    video_paused = false;
    m68k_main_reset();
    // With a 32X started the reset happens without a message. Otherwise the text says "Main" only
    // beside a Sega CD, which has a second 68000.
    if (!system_32x_started())
        gui_announce(system_segacd_started() ? "Main 68000 CPU reseted" : "68000 CPU reseted");
}

void reset_sound_processor() {
    // Unlike the other processor resets, this one leaves a paused game paused, and it asks for no
    // add-on first.
    z80_reset(z80_context);
    gui_announce("CPU Z80 reseted");
}

void reset_sub() {
    // Without a Sega CD nothing is reset, announced or unpaused.
    if (!system_segacd_started())
        return;
    video_paused = false;
    m68k_sub_reset();
    gui_announce("Sub 68000 CPU reseted");
}

void reset_sh2(Sh2Context& cpu, std::string_view message) {
    if (!system_32x_started())
        return;
    video_paused = false;
    sh2_reset(cpu, Sh2Reset::manual);
    gui_announce(message);
}

void gui_toggle_segacd_sync() {
    segacd_perfect_synchro = !segacd_perfect_synchro;
    osd_show_message(segacd_perfect_synchro ? gui_translate("SegaCD perfect synchro mode (SLOW)",
                                                            "SegaCD perfect synchro mode (slower)")
                                            : gui_translate("SegaCD normal mode"));
}

void gui_set_country(int country) {
    // The country comes first, so that the sound is reopened, and the message and title are made,
    // under the new one.
    system_set_country(country);
    sound_reopen();
    game_announce_country();
    game_show_title();
}

// Moves an entry to the front.
void gui_set_country_order(int index) {
    constexpr const char* names[] = {"USA", "JAP", "EUR"};
    auto& order = system_country_order;
    // Only the entries up to `index` move, and the others keep their order: with 2, {0, 1, 2}
    // becomes {2, 0, 1}, shown as "EUR USA JAP". With 0 nothing moves. The index must be below the
    // size of the order.
    std::rotate(order.begin(), order.begin() + index, order.begin() + index + 1);
    // This follows the rotation, so that the automatic choice is made with the new order. Under a
    // fixed region only the order changes.
    if (!system_fixed_region())
        gui_set_country(system_country_automatic);
    // The entries serve as indexes into `names`, so each must be 0, 1 or 2.
    osd_show_message(gui_translate_format("Country detec.order : %s %s %s", names[order[0]],
                                          names[order[1]], names[order[2]]));
}

} // namespace

Commands cpu_commands() {
    using enum CommandId;
    // For the countries the place in the run is itself the number passed to system_set_country, so
    // the ids from country_first on must keep the order of those numbers.
    return {
        {hard_reset, game_reset, refused_in_netplay},
        processor_reset(reset_main_68000, reset_main),
        processor_reset(reset_z80, reset_sound_processor),
        processor_reset(reset_sub_68000, reset_sub),
        processor_reset(reset_master_sh2, [] { reset_sh2(sh2_master, "Master SH2 reseted"); }),
        processor_reset(reset_slave_sh2, [] { reset_sh2(sh2_slave, "Slave SH2 reseted"); }),
        {toggle_segacd_sync, gui_toggle_segacd_sync},
        {country_auto, [] { gui_set_country(system_country_automatic); }},
        {{country_first, country_last}, gui_set_country},
        {{country_order_first, country_order_last}, gui_set_country_order},
    };
}

} // namespace kesh
