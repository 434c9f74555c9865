#pragma once
// PIXA: the editor's 2-D raster kit.
//
// WHAT IT DOES
//   Bitmaps of 32-bit pixels 0xAARRGGBB with straight (not premultiplied)
//   alpha, rows from the top: memory bitmaps, and system bitmaps the window
//   can be painted from (a DIB section on Windows). Blits (plain, scaled with
//   nearest or bilinear sampling, rotated with bilinear filtering), copy,
//   masked clear, pixel read and write, lines (optionally antialiased), arcs,
//   circles, filled rectangles, quadratic and cubic Bezier curves, a hue /
//   saturation / value shift, PNG loading through libpng, and icon
//   reading (icon files and single icon images).
//
// WHAT IT DOES NOT
//   No text (the editor draws text with GDI on the system bitmap's device
//   context), no paths wider than one pixel, no filled shapes other than
//   rectangles, no colour management, no premultiplied pixels.
//   It keeps no state between calls and allocates only in the bitmap
//   constructors, Resize, PIXA_Copy and the PNG and icon loaders.
//
// HOW TO USE IT
//   PIXA_MemBitmap* image = PIXA_LoadPNG("knob.png");          // null on failure
//   PIXA_SysBitmap back(600, 400);
//   PIXA_Blit(&back, image, 10, 20, 0, 0, 48, 48, 1.0f, PIXA_kSourceAlpha);
//   PIXA_Line(&back, 0, 0, 99, 40, 0xFFFF0000, 1.0f, PIXA_kCopy, true);
//   delete image;
//
//   Every drawing call takes a weight and a mode word. The weight becomes an
//   opacity o = trunc(weight * 256) limited to 0..256; o = 0 draws nothing.
//   The mode's low byte picks the operation, PIXA_kBilinear asks scaled and
//   rotated blits to filter, PIXA_kSourceAlpha lets the source's alpha scale
//   the opacity. Per pixel, with S the source pixel (or the shape's colour)
//   and D the destination pixel:
//     c = o, times S.alpha / 255 with PIXA_kSourceAlpha, times the pixel's
//         coverage for antialiased shapes (all in 1/256 steps);
//         c = 0 leaves D as it was;
//     T = the operation applied to D and S per channel (copy: S; add:
//         min(255, D + S); colour dodge: min(255, D * 255 / (255 - S)),
//         255 when S is 255);
//     without PIXA_kSourceAlpha all four channels become
//         (D * (256 - c) + T * c + 128) >> 8, so copy at full weight writes
//         S with its alpha;
//     with PIXA_kSourceAlpha the alpha becomes
//         A = D.alpha + (((255 - D.alpha) * c + 128) >> 8) (source over), and
//         the colour channels mix as above with c scaled to c * 255 / A, so
//         over an opaque D they mix by c and over a transparent D they take
//         T whole.
//   Every call clips to the destination (and blits to the source) once and
//   then runs loops without bounds checks. Bad arguments (empty views,
//   negative sizes, NaN coordinates, unknown operations) make a call a
//   documented no-op, never a fault.

#include "pixa/PixaBitmap.h"
#include "pixa/PixaDraw.h"
#include "pixa/PixaIcon.h"
#include "pixa/PixaPng.h"
