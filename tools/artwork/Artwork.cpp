// The artwork generator: draws every bitmap that the two layout files name,
// and the meter strip "vu.png", into a resource folder.
//
//   tolvenar_artwork <folder with rovaneEQ.xml and rovane.xml> <output folder>
//
// The backgrounds follow the layout files: panels, labels and meters come
// from each file's `artwork` element (which the plug-in does not read), knob
// scales and value windows from the positions of the knob and caption
// controls. Everything is drawn from code: no image is read. A layout that
// names a bitmap this program does not draw is an error, so the shipped
// folder is always complete.

#include <tinyxml.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tools/artwork/Canvas.h"
#include "tools/artwork/Text.h"

using namespace art;

namespace {

// --- Palette ---

const Colour kAmber = Hex(0xF2A541);
const Colour kInk = Hex(0xE9E4DA);
const Colour kLabel = Hex(0xAEB4BD);
const Colour kNote = Hex(0x7D848E);
const Colour kFace = Hex(0xF3E6C6);
const Colour kFaceDeep = Hex(0xE0CB98);
const Colour kFaceInk = Hex(0x4A3C26);
const Colour kRed = Hex(0xC0392B);

constexpr float kKnobRange = 0.75f * kPi;  // knobs turn from -135 to +135 degrees
// Knob strips hold 101 frames, one per hundredth of the range, frame i showing value i / 100.
constexpr int kKnobFrames = 101;
// Needle frames step by 1/60 of the swing, which on the level scale is 1 dB per frame.
constexpr int kMeterFrames = 61;
constexpr float kMeterSwing = 48.0f * kPi / 180.0f;
constexpr int kMeterWidth = 252;
constexpr int kMeterHeight = 110;
constexpr float kPivotBelow = 50.0f;  // the needle's pivot lies below the window

struct Fonts {
    Font regular{false};
    Font bold{true};
};

// Maps 0..1 to radians from straight up: 0 gives -135 degrees, 0.5 gives 0, 1 gives +135; drawing
// uses (sin a, -cos a), so on a canvas whose y grows downward positive angles lean right.
float Angle(float value) { return -kKnobRange + 2.0f * kKnobRange * value; }

// --- Knobs ---

// One knob frame: a groove with the value arc (from the start, or from the
// centre for controls centred on 0), a shaded body and a pointer.
Canvas KnobFrame(int size, float value, bool fromCentre) {
    Canvas c(size, size);
    const float s = float(size), m = s * 0.5f;
    // For a 64 px knob the groove has radius 28.16 and the value arc width 3.2.
    const float track = s * 0.44f, arcWidth = s * 0.05f;
    c.Arc(m, m, track, arcWidth + 1.2f, -kKnobRange, kKnobRange, Solid(Hex(0x0E1012, 0.95f)));
    const float a = Angle(value);
    const float start = fromCentre ? 0.0f : -kKnobRange;
    // The arc always runs in increasing angle, so a centred knob below 0.5 sweeps left of the top;
    // a span under 0.01 rad draws no arc, as for value 0 or an exact centre.
    const float a0 = std::min(start, a), a1 = std::max(start, a);
    if (a1 - a0 > 0.01f) {
        c.Arc(m, m, track, arcWidth + 3.0f, a0, a1, Solid(WithAlpha(kAmber, 0.22f)));
        c.Arc(m, m, track, arcWidth, a0, a1, Solid(kAmber));
    }
    const float body = s * 0.32f;
    c.Disc(m, m + s * 0.035f, body + 1.5f, Solid(Hex(0x000000, 0.55f)), s * 0.09f);
    c.Disc(m, m, body, VerticalGradient(m - body, Hex(0x5A6069), m + body, Hex(0x1E2125)));
    c.Ring(m, m, body - 0.6f, 1.1f, VerticalGradient(m - body, Hex(0x9AA1AB, 0.9f), m + body, Hex(0x0B0C0E, 0.9f)));
    const float cap = body * 0.8f;
    c.Disc(m, m, cap, VerticalGradient(m - cap, Hex(0x2A2E34), m + cap, Hex(0x41464E)));
    c.Disc(m, m, cap, RadialGradient(m - cap * 0.3f, m - cap * 0.5f, cap * 1.2f, Hex(0xFFFFFF, 0.10f),
                                      Hex(0xFFFFFF, 0.0f)));
    const float sa = std::sin(a), ca = std::cos(a);
    c.Line(m + sa * body * 0.28f, m - ca * body * 0.28f, m + sa * body * 0.9f, m - ca * body * 0.9f, s * 0.042f,
           Solid(Hex(0xF6F2EA)));
    return c;
}

Canvas KnobStrip(int size, bool fromCentre) {
    std::vector<Canvas> frames;
    // Frames are stacked top to bottom, so value i / 100 lies at y = i * size in the strip.
    for (int i = 0; i < kKnobFrames; ++i) frames.push_back(KnobFrame(size, float(i) / float(kKnobFrames - 1), fromCentre));
    return StackVertically(frames);
}

// --- Switches and lamps ---

Canvas Lamp(int w, int h, bool lit) {
    Canvas c(w, h);
    // Both states share a dark rim 1.5 px wider than the 4.5 px lamp; only the lit state adds the
    // amber halo.
    const float cx = float(w) * 0.5f, cy = float(h) * 0.5f, r = 4.5f;
    c.Disc(cx, cy, r + 1.5f, Solid(Hex(0x08090A)));
    if (lit) {
        c.Disc(cx, cy, r + 4.0f, Solid(WithAlpha(kAmber, 0.35f)), 5.0f);
        c.Disc(cx, cy, r, RadialGradient(cx - 1.5f, cy - 1.5f, r * 1.6f, Hex(0xFFF0C8), kAmber));
    } else {
        c.Disc(cx, cy, r, RadialGradient(cx - 1.5f, cy - 1.5f, r * 1.6f, Hex(0x5A4528), Hex(0x2A2014)));
    }
    return c;
}

Canvas SwitchFrame(const Fonts& fonts, const char* text, bool on) {
    Canvas c(56, 24);
    c.RoundRect(1, 2, 54, 21, 4, Solid(Hex(0x000000, 0.5f)), 3.0f);
    c.RoundRect(1, 1, 54, 21, 4, VerticalGradient(1, Hex(on ? 0x3D4249 : 0x464B53), 22, Hex(0x24272C)));
    c.RoundRectOutline(1, 1, 54, 21, 4, 1, VerticalGradient(1, Hex(0x8A919B, 0.7f), 22, Hex(0x000000, 0.7f)));
    if (on) c.Disc(11, 11.5f, 6.5f, Solid(WithAlpha(kAmber, 0.35f)), 5.0f);
    c.Disc(11, 11.5f, 3.2f, Solid(on ? kAmber : Hex(0x3A2C18)));
    fonts.bold.Draw(&c, text, 34, 15.5f, 9, on ? kInk : kLabel, Align::Centre, 1.0f);
    return c;
}

// --- Meters ---

// p in 0..1 from the needle's left end to its right end.
float MeterAngle(float p) { return -kMeterSwing + 2.0f * kMeterSwing * p; }

struct Tick {
    float p;
    const char* label;  // null: a minor tick
};

std::vector<Tick> LevelTicks() {
    // The level meter reads 20 log10(level) / 60 + 1: -60 dB at the left end.
    std::vector<Tick> ticks;
    static const char* labels[] = {"60", "50", "40", "30", "20", "10", "0"};
    // Ticks every 5 dB from -60 to 0; only multiples of 10 get a label showing the magnitude: -30
    // dB gives p = 0.5 and labels[3] = "30". In C++ -55 % 10 is -5, so odd steps stay minor.
    for (int db = -60; db <= 0; db += 5)
        ticks.push_back({float(db) / 60.0f + 1.0f, db % 10 == 0 ? labels[(db + 60) / 10] : nullptr});
    // The labelled -6 dB tick at p = 0.9 marks where MeterFace's red band begins; -3 dB gets a
    // minor tick at 0.95.
    ticks.push_back({-6.0f / 60.0f + 1.0f, "6"});
    ticks.push_back({-3.0f / 60.0f + 1.0f, nullptr});
    return ticks;
}

std::vector<Tick> ReductionTicks() {
    // The reduction meter reads the gain factor: no reduction at the right end.
    std::vector<Tick> ticks;
    const struct {
        float db;
        const char* label;
    } marks[] = {{0, "0"}, {1, nullptr}, {2, "2"}, {3, nullptr}, {4, "4"}, {5, nullptr}, {6, "6"},
                 {8, nullptr}, {10, "10"}, {14, nullptr}, {20, "20"}, {30, nullptr}};
    // Each reduction sits at its gain factor 10^(-dB/20): 0 dB at 1, 6 dB near 0.50, 20 dB at 0.1
    // and 30 dB near 0.032, so reductions up to 6 dB take the right half of the scale.
    for (const auto& mark : marks) ticks.push_back({std::pow(10.0f, -mark.db / 20.0f), mark.label});
    return ticks;
}

// The meter's face, drawn into the background at the meter's window.
Canvas MeterFace(const Fonts& fonts, bool reduction, const std::string& title) {
    Canvas c(kMeterWidth, kMeterHeight);
    const float w = float(kMeterWidth), h = float(kMeterHeight);
    c.Fill(VerticalGradient(0, kFace, h, kFaceDeep));
    c.Fill(RadialGradient(w * 0.5f, h * 0.9f, w * 0.7f, Hex(0xFFF6DC, 0.55f), Hex(0xFFF6DC, 0.0f)));
    // The pivot is at (126, 160), 50 px below the window, so the scale arcs of radius 116 to 126
    // rise to y 44 and 34 at the top of the face.
    const float px = w * 0.5f, py = h + kPivotBelow;
    const float inner = 116, outer = 126;
    if (!reduction) {
        // The last 6 dB in red.
        const float a0 = MeterAngle(1.0f - 6.0f / 60.0f), a1 = MeterAngle(1.0f);
        // The band covers p 0.9 to 1 and is 5 px wide, centred 2.5 px inside the outer radius.
        c.Arc(px, py, outer - 2.5f, 5.0f, a0, a1, Solid(WithAlpha(kRed, 0.85f)));
    }
    c.Arc(px, py, inner, 1.2f, MeterAngle(0), MeterAngle(1), Solid(kFaceInk));
    for (const Tick& tick : reduction ? ReductionTicks() : LevelTicks()) {
        const float a = MeterAngle(tick.p), sa = std::sin(a), ca = std::cos(a);
        // Labelled ticks reach the outer radius 126 and are thicker; minor ticks stop at 121, and
        // labels sit at radius 135.
        const float end = tick.label ? outer : inner + 5;
        c.Line(px + sa * inner, py - ca * inner, px + sa * end, py - ca * end, tick.label ? 1.6f : 1.1f,
               Solid(kFaceInk));
        if (tick.label) {
            const float r = outer + 9;
            fonts.bold.Draw(&c, tick.label, px + sa * r, py - ca * r + 4, 10, kFaceInk, Align::Centre);
        }
    }
    fonts.bold.Draw(&c, title, px, 82, 10, kFaceInk, Align::Centre, 1.6f);
    fonts.regular.Draw(&c, "dB", 12, 100, 9, WithAlpha(kFaceInk, 0.8f));
    // Glass: a soft shade at the top edge.
    c.Fill(VerticalGradient(0, Hex(0x000000, 0.25f), 14, Hex(0x000000, 0.0f)));
    return c;
}

Canvas NeedleFrame(float p) {
    Canvas c(kMeterWidth, kMeterHeight);
    const float px = float(kMeterWidth) * 0.5f, py = float(kMeterHeight) + kPivotBelow;
    const float a = MeterAngle(p), sa = std::sin(a), ca = std::cos(a);
    const float r0 = 40, r1 = 136;
    // A faint copy offset 2 px right and down is drawn first as the needle's shadow; the last 14
    // px, radius 122 to 136, are red.
    c.Line(px + sa * r0 + 2, py - ca * r0 + 2, px + sa * r1 + 2, py - ca * r1 + 2, 2.0f, Solid(Hex(0x000000, 0.18f)),
           2.5f);
    c.Line(px + sa * r0, py - ca * r0, px + sa * r1, py - ca * r1, 1.5f, Solid(Hex(0x1B1714)));
    c.Line(px + sa * (r1 - 14), py - ca * (r1 - 14), px + sa * r1, py - ca * r1, 1.6f, Solid(kRed));
    // The pivot's cover at the bottom edge.
    const float cy = float(kMeterHeight) + 2;
    c.Disc(px, cy, 17, Solid(Hex(0x000000, 0.35f)), 4.0f);
    c.Disc(px, cy, 15, VerticalGradient(cy - 15, Hex(0x4A4F57), cy, Hex(0x1C1E22)));
    return c;
}

// --- Backgrounds ---

struct Theme {
    Colour accent;
};

Colour Accent(const Theme& theme) { return theme.accent; }

// std::atoi yields 0 for text that does not start with a number; only a missing attribute gives
// the fallback.
int IntAttribute(const TiXmlElement* e, const char* name, int fallback = 0) {
    const char* v = e->Attribute(name);
    return v ? std::atoi(v) : fallback;
}

std::string TextAttribute(const TiXmlElement* e, const char* name) {
    const char* v = e->Attribute(name);
    return v ? v : "";
}

void DrawTitleBar(Canvas* c, const Fonts& fonts, const Theme& theme, const TiXmlElement* title) {
    // Bar height comes from the element, 28 when absent, which puts the text baseline at 19.5.
    const float h = float(IntAttribute(title, "h", 28));
    c->Shade(0, 0, float(c->Width()), h, VerticalGradient(0, Hex(0x17191C), h, Hex(0x101113)),
             [](float, float) { return 1.0f; });
    c->Line(0, h + 0.5f, float(c->Width()), h + 0.5f, 1.0f, Solid(Hex(0x3C4149)));
    const std::string name = TextAttribute(title, "text");
    const float baseline = h * 0.5f + 5.5f;
    fonts.bold.Draw(c, name, 16, baseline, 15, kInk, Align::Left, 3.0f);
    // The product name starts 10 px after the bold name, measured with the same size and final
    // argument it was drawn with.
    const float after = 16 + fonts.bold.Measure(name, 15, 3.0f) + 10;
    fonts.regular.Draw(c, TextAttribute(title, "product"), after, baseline, 15, Accent(theme), Align::Left, 3.0f);
    fonts.bold.Draw(c, TextAttribute(title, "maker"), float(c->Width()) - 16, baseline - 1, 9, kNote, Align::Right,
                    2.5f);
    const std::string subtitle = TextAttribute(title, "subtitle");
    // A non-empty subtitle adds a large EQ mark and the subtitle under it at fixed positions,
    // whatever the bar height.
    if (!subtitle.empty()) {
        fonts.bold.Draw(c, "EQ", 24, 118, 54, WithAlpha(Accent(theme), 0.9f), Align::Left, 2.0f);
        fonts.bold.Draw(c, subtitle, 26, 142, 9, kLabel, Align::Left, 2.0f);
    }
}

void DrawPanel(Canvas* c, const Fonts& fonts, const Theme& theme, const TiXmlElement* panel) {
    const float x = float(IntAttribute(panel, "x")), y = float(IntAttribute(panel, "y"));
    const float w = float(IntAttribute(panel, "w")), h = float(IntAttribute(panel, "h"));
    c->RoundRect(x, y + 2, w, h, 7, Solid(Hex(0x000000, 0.45f)), 6.0f);
    c->RoundRect(x, y, w, h, 7, VerticalGradient(y, Hex(0x30353C), y + h, Hex(0x23272C)));
    c->RoundRectOutline(x, y, w, h, 7, 1, VerticalGradient(y, Hex(0x5C626C, 0.8f), y + h, Hex(0x0C0D0F, 0.6f)));
    const std::string title = TextAttribute(panel, "title");
    // A title is centred 16 px below the panel top, with a dark and a faint light line at 22.5 and
    // 23.5 forming a groove under it.
    if (!title.empty()) {
        fonts.bold.Draw(c, title, x + w * 0.5f, y + 16, 10, Accent(theme), Align::Centre, 2.0f);
        c->Line(x + 14, y + 22.5f, x + w - 14, y + 22.5f, 1.0f, Solid(Hex(0x000000, 0.5f)));
        c->Line(x + 14, y + 23.5f, x + w - 14, y + 23.5f, 1.0f, Solid(Hex(0xFFFFFF, 0.06f)));
    }
}

void DrawMeterWindow(Canvas* c, const Fonts& fonts, const TiXmlElement* meter) {
    const int x = IntAttribute(meter, "x"), y = IntAttribute(meter, "y");
    const float fx = float(x), fy = float(y);
    // The bezel extends 9 px beyond the 252 by 110 window on every side; its shadow starts 2 px
    // below the bezel's top.
    c->RoundRect(fx - 9, fy - 7, kMeterWidth + 18, kMeterHeight + 16, 8, Solid(Hex(0x000000, 0.6f)), 6.0f);
    c->RoundRect(fx - 9, fy - 9, kMeterWidth + 18, kMeterHeight + 18, 8,
                 VerticalGradient(fy - 9, Hex(0x3A3F46), fy + kMeterHeight + 9, Hex(0x15171A)));
    c->RoundRectOutline(fx - 9, fy - 9, kMeterWidth + 18, kMeterHeight + 18, 8, 1,
                        VerticalGradient(fy - 9, Hex(0x7A818B, 0.8f), fy + kMeterHeight + 9, Hex(0x000000, 0.8f)));
    // Only scale="reduction" picks the gain-reduction face; any other value, or none, gives the
    // level face.
    c->Draw(MeterFace(fonts, TextAttribute(meter, "scale") == "reduction", TextAttribute(meter, "title")), x, y);
}

// Ticks round a knob and a value window under it.
void DrawKnobScale(Canvas* c, int x, int y, int size, bool fromCentre) {
    // Eleven ticks at values 0, 0.1 .. 1 start 2 px outside the knob edge; the ends, and the
    // middle for centred knobs, are 4.5 px long instead of 2.5 and drawn in the label colour.
    const float m = float(size) * 0.5f, cx = float(x) + m, cy = float(y) + m;
    c->Disc(cx, cy, m + 1, Solid(Hex(0x000000, 0.25f)), 4.0f);
    for (int i = 0; i <= 10; ++i) {
        const float a = Angle(float(i) / 10.0f), sa = std::sin(a), ca = std::cos(a);
        const bool major = i == 0 || i == 10 || (fromCentre && i == 5);
        const float r0 = m + 2, r1 = m + (major ? 6.5f : 4.5f);
        c->Line(cx + sa * r0, cy - ca * r0, cx + sa * r1, cy - ca * r1, major ? 1.4f : 1.0f,
                Solid(major ? kLabel : Hex(0x7D848E, 0.8f)));
    }
}

void DrawValueWindow(Canvas* c, int x, int y, int w, int h) {
    // The window is always 80 px wide and centred in the control's width: x 100 with w 120 gives
    // left 120.
    const float width = 80, left = float(x) + (float(w) - width) * 0.5f, top = float(y);
    c->RoundRect(left, top, width, float(h), 3, Solid(Hex(0x0E0F11)));
    c->RoundRect(left, top, width, 3, 2, Solid(Hex(0x000000, 0.5f)), 2.0f);
    c->Line(left + 3, top + float(h) + 0.5f, left + width - 3, top + float(h) + 0.5f, 1.0f, Solid(Hex(0xFFFFFF, 0.07f)));
}

// Strip sizes by file name, for placing what lies under the controls.
int KnobSize(const std::string& fn) { return fn == "knob_small.png" ? 48 : 64; }

Canvas Background(const Fonts& fonts, const TiXmlElement* root, const Theme& theme) {
    // Drawn in layers: base gradient and grain, then titles, panels and meters, then knob scales
    // and value windows, and last labels and notes, so no panel covers text.
    const int w = IntAttribute(root, "w"), h = IntAttribute(root, "h");
    Canvas c(w, h);
    c.Fill(VerticalGradient(0, Hex(0x2C3036), float(h), Hex(0x1A1C20)));
    // The grain seed comes from the size, e.g. w 700 and h 400 give 22100, so a layout always
    // draws the same grain.
    c.Grain(0, 0, float(w), float(h), 0.035f, uint32_t(w * 31 + h));
    const TiXmlElement* artwork = root->FirstChildElement("artwork");
    for (const TiXmlElement* e = artwork ? artwork->FirstChildElement() : nullptr; e; e = e->NextSiblingElement()) {
        const std::string tag = e->Value();
        if (tag == "title") DrawTitleBar(&c, fonts, theme, e);
        if (tag == "panel") DrawPanel(&c, fonts, theme, e);
        if (tag == "meter") DrawMeterWindow(&c, fonts, e);
    }
    const TiXmlElement* controls = root->FirstChildElement("controls");
    for (const TiXmlElement* e = controls ? controls->FirstChildElement() : nullptr; e; e = e->NextSiblingElement()) {
        const std::string cls = TextAttribute(e, "class");
        const TiXmlElement* resource = e->FirstChildElement("resource");
        if (cls == "IKnobMultiControl" && resource) {
            const std::string fn = TextAttribute(resource, "fn");
            // Only knob_bi.png marks its centre tick; the file name also sets the scale's size.
            DrawKnobScale(&c, IntAttribute(e, "x"), IntAttribute(e, "y"), KnobSize(fn), fn == "knob_bi.png");
        }
        if (cls == "ICaptionControl")
            DrawValueWindow(&c, IntAttribute(e, "x"), IntAttribute(e, "y"), IntAttribute(e, "w"), IntAttribute(e, "h"));
    }
    // A second pass over the artwork draws the text elements that the first pass ignored.
    for (const TiXmlElement* e = artwork ? artwork->FirstChildElement() : nullptr; e; e = e->NextSiblingElement()) {
        const std::string tag = e->Value();
        const float x = float(IntAttribute(e, "x")), y = float(IntAttribute(e, "y"));
        const Align align = TextAttribute(e, "align") == "left" ? Align::Left : Align::Centre;
        if (tag == "label") fonts.bold.Draw(&c, TextAttribute(e, "text"), x, y, 9, kLabel, align, 1.6f);
        if (tag == "note") fonts.regular.Draw(&c, TextAttribute(e, "text"), x, y, 9, kNote, align, 1.2f);
    }
    return c;
}

// --- The resource folder ---

bool LoadLayout(TiXmlDocument* document, const std::string& path) {
    // A file that parses but has no root element also fails, without a message.
    if (!document->LoadFile(path.c_str())) {
        std::fprintf(stderr, "artwork: cannot read %s: %s\n", path.c_str(), document->ErrorDesc());
        return false;
    }
    return document->RootElement() != nullptr;
}

// Every fn named anywhere in a layout.
void CollectNames(const TiXmlElement* e, std::set<std::string>* names) {
    // Walks each sibling and recurses into its children, so fn attributes are found at any depth;
    // the set keeps one copy of a name used twice or in both layouts.
    for (; e; e = e->NextSiblingElement()) {
        if (const char* fn = e->Attribute("fn")) names->insert(fn);
        CollectNames(e->FirstChildElement(), names);
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Exit code 2 for a wrong argument count, 1 for an unreadable layout or any bitmap not drawn
    // or not written.
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <layout folder> <output folder>\n", argv[0]);
        return 2;
    }
    const std::string in = argv[1], out = argv[2];
    Fonts fonts;
    TiXmlDocument eq, comp;
    if (!LoadLayout(&eq, in + "/rovaneEQ.xml") || !LoadLayout(&comp, in + "/rovane.xml")) return 1;

    // The compressor's controls take the amber strips turned to teal by the
    // layout's hue shift; its background is drawn in that colour directly.
    const Theme eqTheme{kAmber};
    const Theme compTheme{Hex(0x3FC4CB)};

    // A drawer runs only for a collected name; the lambdas capture fonts and the documents by
    // reference, which live in main until the loop ends.
    std::map<std::string, std::function<Canvas()>> drawers = {
        {"eq_back.png", [&] { return Background(fonts, eq.RootElement(), eqTheme); }},
        {"comp_back.png", [&] { return Background(fonts, comp.RootElement(), compTheme); }},
        {"knob_uni.png", [] { return KnobStrip(64, false); }},
        {"knob_bi.png", [] { return KnobStrip(64, true); }},
        {"knob_small.png", [] { return KnobStrip(48, false); }},
        {"switch_auto.png",
         [&] { return StackVertically({SwitchFrame(fonts, "AUTO", false), SwitchFrame(fonts, "AUTO", true)}); }},
        {"led_radio.png", [] { return StackVertically({Lamp(16, 24, false), Lamp(16, 24, true)}); }},
        {"badge_input.png",
         [&] {
             // The level meter's title, reading INPUT, on a piece of its own face.
             Canvas badge = MeterFace(fonts, false, "INPUT").Crop(86, 70, 80, 16);
             return badge;
         }},
        {"vu.png",
         [] {
             std::vector<Canvas> frames;
             // Frame i shows p = i / 60, from the left end at frame 0 to the right end at frame
             // 60.
             for (int i = 0; i < kMeterFrames; ++i) frames.push_back(NeedleFrame(float(i) / float(kMeterFrames - 1)));
             return StackVertically(frames);
         }},
    };

    std::set<std::string> names{"vu.png"};  // the products load it themselves
    CollectNames(eq.RootElement(), &names);
    CollectNames(comp.RootElement(), &names);
    int failures = 0;
    // A missing drawer or failed write is counted and the loop goes on, so one run reports every
    // problem, in the set's sorted order.
    for (const std::string& name : names) {
        const auto drawer = drawers.find(name);
        if (drawer == drawers.end()) {
            std::fprintf(stderr, "artwork: the layout names %s, which this program does not draw\n", name.c_str());
            ++failures;
            continue;
        }
        if (!drawer->second().WritePng(out + "/" + name)) ++failures;
    }
    return failures == 0 ? 0 : 1;
}
