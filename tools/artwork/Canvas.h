#pragma once
// A small floating-point drawing surface for the artwork generator: straight
// colours composited in premultiplied form, antialiased shapes from signed
// distances (a pixel's coverage is how far its centre lies inside the edge,
// limited to one pixel, or to a wider band for soft shadows), gradients as
// paint functions, and PNG output through libpng. Deterministic: the same
// program draws the same pixels on every machine.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace art {

struct Colour {
    float r = 0, g = 0, b = 0, a = 1;
};

// 0xRRGGBB with an opacity.
Colour Hex(uint32_t rgb, float alpha = 1.0f);
Colour Mix(const Colour& a, const Colour& b, float t);
Colour WithAlpha(Colour c, float alpha);

// A paint gives the colour at a point (pixel centres at +0.5).
using Paint = std::function<Colour(float x, float y)>;
Paint Solid(const Colour& c);
Paint VerticalGradient(float y0, const Colour& top, float y1, const Colour& bottom);
Paint RadialGradient(float cx, float cy, float r, const Colour& inner, const Colour& outer);

class Canvas {
public:
    Canvas(int width, int height);

    int Width() const { return width_; }
    int Height() const { return height_; }

    // Composites paint over the pixels; coverage(x, y) in 0..1 for each
    // pixel centre inside the bounds.
    void Shade(float left, float top, float right, float bottom, const Paint& paint,
               const std::function<float(float, float)>& coverage);

    void Fill(const Paint& paint);
    // Soft > 1 widens the edge into a shadow-like falloff of that many pixels.
    void Disc(float cx, float cy, float r, const Paint& paint, float soft = 1.0f);
    void Ring(float cx, float cy, float r, float width, const Paint& paint);
    // An arc of the circle of radius r, width wide, with round ends; angles
    // in radians, 0 straight up, positive clockwise, from a0 to a1 (a0 < a1).
    void Arc(float cx, float cy, float r, float width, float a0, float a1, const Paint& paint);
    void Line(float x0, float y0, float x1, float y1, float width, const Paint& paint, float soft = 1.0f);
    void RoundRect(float x, float y, float w, float h, float radius, const Paint& paint, float soft = 1.0f);
    // A frame of the given width inside the rounded rectangle's edge.
    void RoundRectOutline(float x, float y, float w, float h, float radius, float width, const Paint& paint);
    // Fine horizontal grain, seeded: brushed metal.
    void Grain(float left, float top, float right, float bottom, float strength, uint32_t seed);

    // Copies other onto this at (x, y), composited.
    void Draw(const Canvas& other, int x, int y);
    // Copies a rectangle of this (no compositing).
    Canvas Crop(int x, int y, int w, int h) const;

    // Straight colour of a pixel (transparent outside).
    Colour At(int x, int y) const;
    // Composites one pixel.
    void Blend(int x, int y, const Colour& c, float coverage);

    // Writes an 8-bit RGBA PNG; false (with a message on stderr) on failure.
    bool WritePng(const std::string& path) const;

private:
    int width_;
    int height_;
    std::vector<float> pixels_;  // premultiplied r, g, b, a
};

// Stacks frames (all of one size) vertically into one strip.
Canvas StackVertically(const std::vector<Canvas>& frames);

constexpr float kPi = 3.14159265358979f;

}  // namespace art
