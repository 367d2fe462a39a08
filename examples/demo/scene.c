/*
 * Animates the lake in RAM and copies the result to the VDP. scene_init loads the art and builds
 * the chain of sprites; after that, scene_advance steps the time, the lanterns and the line
 * scrolling, scene_place_crane fills in sprite 0, and scene_show sends both tables. These steps
 * share static arrays without a lock, so the caller must not advance the scene while it is being
 * placed or shown.
 */
#include "scene.h"

#include "art.h"
#include "bands.h"

// Lanterns move in 64ths of a pixel, through a field that reaches 16 pixels beyond the screen.
enum {
    fraction_bits = 6,
    // As wide as the largest lantern, so that one wraps around only while it is out of sight.
    field_margin = 16,
    field_width = (screen_width + field_margin) << fraction_bits,
    field_height = (screen_height + field_margin) << fraction_bits,
};

// The nearer a lantern, the larger and faster it is.
typedef struct {
    u8 count;
    u8 size;
    u16 pattern;
    s16 speed;
} Distance;

// The counts must add up to sprite_count - 1, here 7 + 20 + 52 = 79, because scatter_lanterns
// stops only between two distances.
static const Distance distances[] = {
    {7, 0x5, art_near_lantern, 26},
    {20, 0x0, art_middle_lantern, 14},
    {52, 0x0, art_far_lantern, 6},
};

typedef struct {
    s16 x, y;
    s16 speed;
    u16 sway;
} Lantern;

// Copied to the VDP as it is, so plane A has to come before plane B.
typedef struct {
    s16 a, b;
} LineScroll;

static u32 time;
static Lantern lanterns[sprite_count - 1];
static Sprite sprites[sprite_count]; // the crane, then the lanterns
static LineScroll scroll[screen_height];

// Between -64 and 64, with a period of 64.
static s16 sine(u16 angle) {
    return art_sine[angle % sizeof art_sine];
}

// The compiler would at times make this a product of longs, for which it needs a library.
static s32 multiply(s16 a, s16 b) {
    s32 product = a;
    __asm__("muls.w %1, %0" : "+d"(product) : "d"(b) : "cc");
    return product;
}

// Corrects by one size at most, so a step must stay shorter than the field.
static s16 wrap(s16 position, s16 size) {
    return position < 0 ? position + size : position >= size ? position - size : position;
}

static void scatter_lanterns(void) {
    // Steps of these shares of the field cover it more evenly than chance would.
    const s16 step_x = field_width * 0.2451;
    const s16 step_y = field_height * 0.4302;
    s16 x = 0, y = field_height / 8;
    u8 index = 0;
    sprites[0].size = 0xF;
    for (const Distance* distance = distances; index < sprite_count - 1; ++distance) {
        for (u8 i = 0; i < distance->count; ++i, ++index) {
            x = wrap(x + step_x, field_width);
            y = wrap(y + step_y, field_height);
            lanterns[index] = (Lantern){x, y, distance->speed + i % 4, index * 37};
            // Chains each entry to the next. The last one is never given a link and keeps the 0
            // that ends the list.
            sprites[index].link = index + 1;
            sprites[index + 1].size = distance->size;
            sprites[index + 1].pattern = distance->pattern;
        }
    }
}

void scene_init(void) {
    video_copy_to_cram(art_palettes, sizeof art_palettes);
    video_copy_to_vram(0, art_tiles, sizeof art_tiles);
    video_copy_to_vram(vram_plane_a, art_plane_a, sizeof art_plane_a);
    video_copy_to_vram(vram_plane_b, art_plane_b, sizeof art_plane_b);
    scatter_lanterns();
}

static void move_lanterns(s16 wind) {
    // Gives -5, -1 or 3: without wind the lanterns still drift slowly to the left.
    const s16 drift = wind * 4 - 1;
    Sprite* sprite = &sprites[1];
    for (Lantern* lantern = lanterns; lantern != lanterns + sprite_count - 1; ++lantern, ++sprite) {
        // The angle moves on every fourth frame, so a full sway takes 256 frames and adds at most
        // 8/64 of a pixel per frame.
        const s16 sway = sine(++lantern->sway >> 2) >> 3;
        lantern->x = wrap(lantern->x + drift * lantern->speed + sway, field_width);
        lantern->y = wrap(lantern->y - lantern->speed, field_height);
        sprite->x = (lantern->x >> fraction_bits) + sprite_origin - field_margin;
        sprite->y = (lantern->y >> fraction_bits) + sprite_origin - field_margin;
    }
}

// The waves grow towards the viewer.
static s16 ripple(s16 line) {
    // Grows from 16 at the top of the lake to 79 on the last line, which makes the swing about 1
    // pixel there and 4 to 5 here.
    const s16 height = line - band_lake + 16;
    return multiply(sine(line * 11 - (time >> 1)), height) >> 10;
}

static void scroll_bands(void) {
    // Falls as time passes, which moves the bands left. Each shift halves the speed: >> 4 is a
    // pixel in 16 frames.
    const u32 travelled = -time;
    for (s16 line = 0; line < band_sunset; ++line)
        scroll[line].b = travelled >> 4;
    for (s16 line = band_lake; line < screen_height; ++line)
        scroll[line].b = ripple(line);

    for (s16 line = band_clouds; line < band_islands; ++line)
        scroll[line].a = travelled >> 3;
    for (s16 line = band_islands; line < band_reflections; ++line)
        scroll[line].a = travelled >> 2;
    // Reflections travel with the islands and add the ripple of plane B, which therefore has to be
    // computed first.
    for (s16 line = band_reflections; line < band_shore; ++line)
        scroll[line].a = (travelled >> 2) + scroll[line].b;
    for (s16 line = band_shore; line < screen_height; ++line)
        scroll[line].a = travelled;
}

void scene_advance(s16 wind) {
    ++time;
    move_lanterns(wind);
    scroll_bands();
}

void scene_place_crane(s16 x, s16 y) {
    static const u16 wingbeat[8] = {
        art_crane_high, art_crane_high,    art_crane_raised, art_crane_lowered,
        art_crane_low,  art_crane_lowered, art_crane_level,  art_crane_raised,
    };
    sprites[0].x = x + sprite_origin;
    sprites[0].y = y + sprite_origin;
    // A beat has eight steps of eight frames. At time 20, 20 / 8 = 2 picks art_crane_raised.
    sprites[0].pattern = wingbeat[time / 8 % 8] | pattern_in_front;
}

void scene_show(void) {
    video_copy_to_vram(vram_sprites, sprites, sizeof sprites);
    video_copy_to_vram(vram_hscroll, scroll, sizeof scroll);
    // Repeated in every frame, but it matters for the first: the picture stays off until the
    // tables are in place.
    video_show();
}
