/*
 * Turns a list of world-space items into SDL draw calls. paint first stores the list's camera,
 * which toScreen and pixelsPerUnit read for every later conversion. Each item that is not skipped
 * gets its clip and then goes to the painter for its kind. Filled shapes build outline_ in world
 * space and reach the renderer through fan, while pictures and text are textures copied with a
 * colour modulation. outline_ and vertices_ are scratch buffers, refilled before each use, so one
 * shape must be finished before the next begins.
 */
#include "Painter.hpp"

#include <algorithm>
#include <cmath>

#include "rt/render/NineSlice.hpp"

namespace rt::sdl {

namespace {

SDL_Color toSdl(Color c) {
    // Clamping comes before the narrowing to Uint8, because scaled colours can pass 1: a panel
    // channel of 0.8 times 1.6 is 1.28 and becomes 255 instead of wrapping.
    auto ch = [](float v) { return Uint8(std::lround(clamp01(v) * 255.0f)); };
    return {ch(c.r), ch(c.g), ch(c.b), ch(c.a)};
}

Color scaleRgb(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

float luminance(Color c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }

Color labelColorOn(Color background) {
    // Yellow (1, 1, 0) has luminance 0.886 and gets dark text, mid grey at 0.5 gets white. The
    // background's alpha is kept so that a label fades with its shape.
    return luminance(background) > 0.6f ? Color(0.08f, 0.08f, 0.1f, background.a) : Color(1, 1, 1, background.a);
}

}  // namespace

Painter::Painter(SDL_Renderer* renderer, int width, int height)
    : renderer_(renderer), text_(renderer), measure_(text_), pictures_(renderer), width_(width), height_(height) {
    // The measure is a member, so its address stays good only while this painter lives; the
    // destructor takes it back.
    TextMeasure::setCurrent(&measure_);
}

Painter::~Painter() {
    // Another painter may have installed its own measure since, and that one must stay.
    if (&TextMeasure::current() == &measure_) TextMeasure::setCurrent(nullptr);
}

// A camera without height gives a scale of 1 rather than a division by zero. Text sizes use this
// vertical scale for both directions.
float Painter::pixelsPerUnit() const { return camera_.size.y > 0 ? float(height_) / camera_.size.y : 1.0f; }

SDL_FPoint Painter::toScreen(Vec2 w) const {
    const float sx = camera_.size.x > 0 ? float(width_) / camera_.size.x : 1.0f;
    const float sy = pixelsPerUnit();
    // World y points up and screen y down, hence the subtraction. With a 1280 by 720 target and a
    // 12.8 by 7.2 camera at the origin, (1, 1) lands on pixel (740, 260).
    return {(w.x - camera_.center.x) * sx + float(width_) * 0.5f, float(height_) * 0.5f - (w.y - camera_.center.y) * sy};
}

SDL_Rect Painter::toScreenRect(const Rect& r) const {
    const SDL_FPoint a = toScreen({r.left(), r.top()});
    const SDL_FPoint b = toScreen({r.right(), r.bottom()});
    // The edges are rounded, not the size, so two rectangles that share a world edge also share a
    // pixel edge.
    const int x0 = int(std::lround(a.x)), y0 = int(std::lround(a.y));
    const int x1 = int(std::lround(b.x)), y1 = int(std::lround(b.y));
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

void Painter::paint(const DrawList& list) {
    camera_ = list.camera;
    SDL_RenderSetClipRect(renderer_, nullptr);
    const SDL_Color bg = toSdl(list.background);
    // The background replaces the old frame, so it is written without blending and with full
    // alpha; the items after it need blending on.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, bg.r, bg.g, bg.b, 255);
    SDL_RenderClear(renderer_);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    for (const DrawItem& it : list.items) {
        if (it.color.a <= 0.0f) continue;
        // A false result means that no whole pixel of the area is left, so the item is dropped.
        if (!setClip(it)) continue;
        switch (it.kind) {
            case DrawKind::Sprite:
                if (it.blur > 0.004f) paintMotion(it);
                else paintSprite(it);
                break;
            case DrawKind::Text: paintText(it); break;
            case DrawKind::Particle: paintParticle(it); break;
        }
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
}

bool Painter::setClip(const DrawItem& it) {
    const bool linearFill = it.kind == DrawKind::Sprite &&
                            (it.fillMethod == FillMethod::Horizontal || it.fillMethod == FillMethod::Vertical);
    if (!it.clipped && !linearFill) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return true;
    }
    // A horizontal or vertical fill is done by clipping: the sprite is drawn in full and the
    // visible rectangle cuts it. That rectangle is used in place of clip even when the item is
    // clipped too.
    const Rect area = linearFill ? it.visible : it.clip;
    const SDL_Rect r = toScreenRect(area);
    if (r.w <= 0 || r.h <= 0) return false;
    SDL_RenderSetClipRect(renderer_, &r);
    return true;
}

void Painter::fan(Vec2 center, const std::vector<Vec2>& outline, Color c) {
    if (outline.size() < 2) return;
    const SDL_Color col = toSdl(c);
    vertices_.clear();
    const SDL_FPoint pc = toScreen(center);
    // Each pair of neighbouring points makes a triangle with the centre, so n points give n - 1
    // triangles. A full shape must therefore repeat its first point at the end, while a partial
    // radial fill leaves the gap open.
    for (std::size_t i = 0; i + 1 < outline.size(); ++i) {
        const SDL_FPoint a = toScreen(outline[i]);
        const SDL_FPoint b = toScreen(outline[i + 1]);
        vertices_.push_back({pc, col, {0, 0}});
        vertices_.push_back({a, col, {0, 0}});
        vertices_.push_back({b, col, {0, 0}});
    }
    SDL_RenderGeometry(renderer_, nullptr, vertices_.data(), int(vertices_.size()), nullptr, 0);
}

void Painter::fillShape(const Rect& r, float rotation, float radius, bool ellipse, Color c) {
    if (r.empty()) return;
    const Vec2 center = r.center();
    const float hw = r.w * 0.5f, hh = r.h * 0.5f;
    outline_.clear();
    if (ellipse) {
        constexpr int kSegments = 48;
        // The bound is inclusive: the point at 360 degrees repeats the first and closes the
        // outline, giving 49 points for 48 triangles.
        for (int i = 0; i <= kSegments; ++i) {
            const float a = float(i) * 2.0f * kPi / kSegments;
            outline_.push_back({std::cos(a) * hw, std::sin(a) * hh});
        }
    } else if (radius <= 0.0f) {
        outline_ = {{-hw, -hh}, {hw, -hh}, {hw, hh}, {-hw, hh}, {-hw, -hh}};
    } else {
        // The radius cannot exceed half of either side, or opposite arcs would cross: a 10 by 4
        // rectangle with radius 3 gets 2.
        const float rad = std::min({radius, hw, hh});
        constexpr int kArc = 6;
        // Arc centres run counterclockwise from the top right, matching the angles below, which
        // start at 0 degrees and advance 90 per corner. The straight sides appear by themselves
        // between the last point of one arc and the first of the next.
        const Vec2 corners[4] = {{hw - rad, hh - rad}, {-hw + rad, hh - rad}, {-hw + rad, -hh + rad}, {hw - rad, -hh + rad}};
        for (int k = 0; k < 4; ++k) {
            for (int i = 0; i <= kArc; ++i) {
                const float a = (float(k) * 90.0f + float(i) * 90.0f / kArc) * kDegToRad;
                outline_.push_back({corners[k].x + std::cos(a) * rad, corners[k].y + std::sin(a) * rad});
            }
        }
        outline_.push_back(outline_.front());
    }
    // The outline was built around the origin so that the rotation turns it about the rectangle's
    // own centre; moving it first would swing it around the world origin.
    for (Vec2& p : outline_) p = rotateDegrees(p, rotation) + center;
    fan(center, outline_, c);
}

void Painter::fillRadial(const DrawItem& it, Color c) {
    const Rect& r = it.rect;
    const Vec2 center = r.center();
    const float hw = r.w * 0.5f, hh = r.h * 0.5f;
    const bool ellipse = it.sprite.shape == SpriteShape::Circle;
    // Angles are counterclockwise from the right, so origin 0 starts at the top, 1 at the right, 2
    // at the bottom and 3 at the left. The mask below keeps the index inside the table.
    static constexpr float kStart[4] = {90.0f, 0.0f, 270.0f, 180.0f};
    const float start = kStart[it.fillOrigin & 3];
    const float sweep = clamp01(it.fillAmount) * 360.0f * (it.fillClockwise ? -1.0f : 1.0f);
    // One step covers at most 4 degrees: a quarter fill sweeps 90, and 22.5 rounds up to 23 steps.
    const int steps = std::max(2, int(std::ceil(std::fabs(sweep) / 4.0f)));
    outline_.clear();
    for (int i = 0; i <= steps; ++i) {
        const float a = (start + sweep * float(i) / float(steps)) * kDegToRad;
        const float dx = std::cos(a), dy = std::sin(a);
        // t is the distance from the centre to the edge along this direction. For a rectangle it
        // is the nearer of the vertical and horizontal sides: with half sides 2 and 1 at 45
        // degrees, tx is 2.83 and ty 1.41, so the point is (1, 1). A direction parallel to a side
        // gets a huge distance, so the other side wins.
        float t;
        if (ellipse) {
            t = 1.0f / std::sqrt((dx * dx) / (hw * hw) + (dy * dy) / (hh * hh));
        } else {
            const float tx = std::fabs(dx) > 1e-6f ? hw / std::fabs(dx) : 1e9f;
            const float ty = std::fabs(dy) > 1e-6f ? hh / std::fabs(dy) : 1e9f;
            t = std::min(tx, ty);
        }
        outline_.push_back(rotateDegrees({dx * t, dy * t}, it.rotation) + center);
    }
    fan(center, outline_, c);
}

void Painter::label(const std::string& text, Vec2 center, float sizeUnits, bool bold, Color c, float maxWidthUnits,
                    float rotation) {
    const float ppu = pixelsPerUnit();
    int px = int(std::lround(sizeUnits * ppu));
    // Text under 4 pixels is left out, and the cap below limits the size of the rendered texture.
    if (px < 4 || text.empty()) return;
    px = std::min(px, 256);
    TextTexture t = text_.get(text, px, bold, 0, 1);
    if (!t.texture) return;
    const float maxPx = maxWidthUnits * ppu;
    float w = float(t.w), h = float(t.h);
    // Both sides shrink by the same factor: 200 by 40 pixels with a limit of 100 becomes 100 by
    // 20. A limit of zero or less means none.
    if (maxPx > 0 && w > maxPx) {  // shrink a long name to fit its tile
        h *= maxPx / w;
        w = maxPx;
    }
    const SDL_FPoint pc = toScreen(center);
    const SDL_FRect dst{pc.x - w * 0.5f, pc.y - h * 0.5f, w, h};
    const SDL_Color col = toSdl(c);
    // Colour and alpha modulation stay on a texture after the call, so they are set again for each
    // use.
    SDL_SetTextureColorMod(t.texture, col.r, col.g, col.b);
    SDL_SetTextureAlphaMod(t.texture, col.a);
    // SDL turns clockwise for positive angles, while world angles run counterclockwise with y up,
    // hence the minus sign.
    SDL_RenderCopyExF(renderer_, t.texture, nullptr, &dst, -double(rotation), nullptr, SDL_FLIP_NONE);
}

void Painter::paintSprite(const DrawItem& it) {
    const Rect& r = it.rect;
    const float minSide = std::min(r.w, r.h);
    const Color c = it.color;
    // A radial fill of 1 or more takes the ordinary path below. A partial one is drawn as a plain
    // coloured ellipse or rectangle, without picture, label or badge.
    const bool radial = it.fillMethod == FillMethod::Radial360 && it.fillAmount < 1.0f;
    if (radial) {
        fillRadial(it, c);
        paintHighlight(it);
        return;
    }
    switch (it.sprite.shape) {
        case SpriteShape::Picture:
            paintPicture(it);
            // A nine-sliced picture is a frame or panel: its label is its title along the top.
            if (it.sprite.border.any() && !it.sprite.label.empty()) {
                // The title is 8% of the height, within 14 to 36 units: a 300 unit frame gets 24,
                // centred 118.8 above the middle. Rotating the offset keeps the title at the
                // frame's own top edge.
                const float size = std::clamp(r.h * 0.08f, 14.0f, 36.0f);
                const Vec2 at = r.center() + rotateDegrees({0, r.h * 0.5f - size * 1.3f}, it.rotation);
                label(it.sprite.label, at, size, true, Color(1.0f, 0.84f, 0.36f, c.a), r.w * 0.9f, it.rotation);
            }
            break;
        case SpriteShape::Rect:
            fillShape(r, it.rotation, 0.0f, false, c);
            break;
        case SpriteShape::Circle:
            fillShape(r, it.rotation, 0.0f, true, c);
            if (!it.sprite.label.empty())
                label(it.sprite.label, r.center(), minSide * 0.3f, true, labelColorOn(c), r.w * 0.9f, it.rotation);
            break;
        case SpriteShape::Tile: {
            // The rim is a darker full shape with a smaller one painted over it, so the order
            // matters. A side of 100 gives a rim of 4 and corner radii of 16 and 13.
            const float border = std::max(1.5f, minSide * 0.04f);
            fillShape(r, it.rotation, minSide * 0.16f, false, scaleRgb(c, 0.55f));
            const Rect inner{r.x + border, r.y + border, r.w - 2 * border, r.h - 2 * border};
            fillShape(inner, it.rotation, minSide * 0.13f, false, c);
            if (!it.sprite.label.empty())
                label(it.sprite.label, r.center(), minSide * 0.22f, true, labelColorOn(c), r.w * 0.86f, it.rotation);
            if (!it.sprite.badge.empty()) {
                // On a 100 unit tile the badge has radius 16 and its centre lies 19.2 in from the
                // top and right edges, turned along with the tile.
                const float br = minSide * 0.16f;
                const Vec2 bc = r.center() + rotateDegrees({r.w * 0.5f - br * 1.2f, r.h * 0.5f - br * 1.2f}, it.rotation);
                const Color badgeColor(0.1f, 0.1f, 0.14f, c.a);
                fillShape(Rect::fromCenter(bc, {2 * br, 2 * br}), 0.0f, 0.0f, true, badgeColor);
                label(it.sprite.badge, bc, br * 1.1f, true, Color(1, 0.9f, 0.4f, c.a), br * 1.8f, it.rotation);
            }
            break;
        }
        case SpriteShape::Panel: {
            // Built like the tile, but with a brighter rim. The caps keep large panels from
            // getting very round corners: a side of 400 gives a rim of 6 and radii of 24 and 22.
            const float border = std::max(2.0f, minSide * 0.015f);
            fillShape(r, it.rotation, std::min(24.0f, minSide * 0.08f), false, scaleRgb(c, 1.6f));
            const Rect inner{r.x + border, r.y + border, r.w - 2 * border, r.h - 2 * border};
            fillShape(inner, it.rotation, std::min(22.0f, minSide * 0.07f), false, c);
            if (!it.sprite.label.empty()) {
                const float size = std::clamp(r.h * 0.08f, 14.0f, 36.0f);
                const Vec2 at = r.center() + rotateDegrees({0, r.h * 0.5f - size * 1.1f}, it.rotation);
                label(it.sprite.label, at, size, true, labelColorOn(c), r.w * 0.9f, it.rotation);
            }
            break;
        }
    }
    paintHighlight(it);
}

void Painter::paintMotion(const DrawItem& it) {
    // The blurred look: the blurred picture (or the sprite itself) at equal weights along the way
    // the graphic came this frame, then the sharp sprite over it at 1 - blur.
    const float blur = clamp01(it.blur);
    DrawItem smear = it;
    // paintSprite ends with the highlight, so leaving it on would add the glow once per ghost.
    smear.highlight = 0.0f;
    smear.blur = 0.0f;
    smear.streak = 0.0f;
    if (it.sprite.shape == SpriteShape::Picture && !it.sprite.blurredFile.empty() &&
        pictures_.get(it.sprite.blurredFile) != nullptr)
        smear.sprite.file = it.sprite.blurredFile;
    // The smear is at most 60% of the height, and a streak of 1 unit or less needs just one copy.
    const float length = std::min(it.streak, it.rect.h * 0.6f);
    const int copies = length > 1.0f ? 4 : 1;
    for (int k = 0; k < copies; ++k) {
        DrawItem ghost = smear;
        // The copies are spread evenly and both ends are included: a length of 30 gives offsets 0,
        // 10, 20 and 30.
        const float dy = copies > 1 ? length * float(k) / float(copies - 1) : 0.0f;
        ghost.rect.y += dy;
        ghost.visible.y += dy;
        // For an opaque item the alphas are 1, 1/2, 1/3 and 1/4. Later copies cover the first down
        // to 1/2 * 2/3 * 3/4, which is 1/4, the same share as the last.
        ghost.color.a = it.color.a / float(k + 1);  // copy k at 1/(k+1): every copy weighs the same
        paintSprite(ghost);
    }
    DrawItem sharp = it;
    sharp.blur = 0.0f;
    sharp.color.a *= 1.0f - blur;
    // At full blur no sharp pass is left to carry the highlight, so it is painted alone.
    if (sharp.color.a > 0.004f) paintSprite(sharp);
    else paintHighlight(it);
}

void Painter::paintPicture(const DrawItem& it) {
    SDL_Texture* t = it.sprite.file.empty() ? nullptr : pictures_.get(it.sprite.file);
    // Without a texture the item still shows, as a rectangle in its colour.
    if (!t) {
        fillShape(it.rect, it.rotation, 0.0f, false, it.color);
        return;
    }
    const SDL_Color col = toSdl(it.color);
    SDL_SetTextureColorMod(t, col.r, col.g, col.b);
    SDL_SetTextureAlphaMod(t, col.a);
    // Skipping the blend gives the same pixels only if neither the tint nor the file has
    // transparency. The mode is chosen on every draw because the cached texture keeps its last
    // one.
    SDL_SetTextureBlendMode(t, col.a == 255 && pictures_.opaque(it.sprite.file) ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    auto screenRect = [&](const Rect& r) {
        const SDL_FPoint a = toScreen({r.left(), r.top()});
        const SDL_FPoint b = toScreen({r.right(), r.bottom()});
        return SDL_FRect{a.x, a.y, b.x - a.x, b.y - a.y};
    };
    // The slices are copied without rotation, so a turned picture is stretched whole by the call
    // at the end, border included.
    if (it.sprite.border.any() && it.rotation == 0.0f) {
        int w = 0, h = 0;
        SDL_QueryTexture(t, nullptr, nullptr, &w, &h);
        const NineSliceParts parts = nineSlice(it.rect, {float(w), float(h)}, it.sprite.border, it.sprite.borderScale);
        for (int i = 0; i < parts.count; ++i) {
            const SlicePart& p = parts.parts[std::size_t(i)];
            const SDL_Rect src{int(std::lround(p.source.x)), int(std::lround(p.source.y)), int(std::lround(p.source.w)),
                               int(std::lround(p.source.h))};
            // Parts meet on whole pixels, so no seam shows between them.
            SDL_FRect dst = screenRect(p.target);
            const float x0 = std::round(dst.x), y0 = std::round(dst.y);
            // The far edge is rounded and the size derived from it. A part from 10.4 to 20.6
            // covers 10 to 21 and its neighbour starts at 21; rounding the width of 10.2 to 10
            // would leave a gap at 20.
            dst = {x0, y0, std::round(dst.x + dst.w) - x0, std::round(dst.y + dst.h) - y0};
            if (src.w <= 0 || src.h <= 0 || dst.w <= 0 || dst.h <= 0) continue;
            SDL_RenderCopyF(renderer_, t, &src, &dst);
        }
        return;
    }
    const SDL_FRect dst = screenRect(it.rect);
    SDL_RenderCopyExF(renderer_, t, nullptr, &dst, -double(it.rotation), nullptr, SDL_FLIP_NONE);
}

void Painter::ring(const Rect& r, float rotation, float radius, float thickness, Color c) {
    // Two outlines with the same number of points, joined by quads.
    auto outline = [&](const Rect& q, float rad, std::vector<Vec2>& pts) {
        pts.clear();
        const float hw = q.w * 0.5f, hh = q.h * 0.5f;
        // Even a radius of 0 yields seven points per corner, all equal, so the outer and inner
        // outlines pair up index by index.
        rad = std::max(0.0f, std::min({rad, hw, hh}));
        constexpr int kArc = 6;
        const Vec2 corners[4] = {{hw - rad, hh - rad}, {-hw + rad, hh - rad}, {-hw + rad, -hh + rad}, {hw - rad, -hh + rad}};
        for (int k = 0; k < 4; ++k)
            for (int i = 0; i <= kArc; ++i) {
                const float ang = (float(k) * 90.0f + float(i) * 90.0f / kArc) * kDegToRad;
                // Both outlines turn about the centre of r, which the inset rectangle shares.
                pts.push_back(rotateDegrees({corners[k].x + std::cos(ang) * rad, corners[k].y + std::sin(ang) * rad}, rotation) +
                              r.center());
            }
        pts.push_back(pts.front());
    };
    std::vector<Vec2> outer, inner;
    outline(r, radius, outer);
    const Rect in{r.x + thickness, r.y + thickness, r.w - 2 * thickness, r.h - 2 * thickness};
    if (in.w <= 0 || in.h <= 0) return;
    // Taking the thickness off the radius keeps the band equally wide around the corners: radius
    // 16 and thickness 9 leave 7 inside.
    outline(in, std::max(0.0f, radius - thickness), inner);
    const SDL_Color col = toSdl(c);
    vertices_.clear();
    // Each step splits one quad into two triangles along the diagonal from o0 to i1.
    for (std::size_t i = 0; i + 1 < outer.size(); ++i) {
        const SDL_FPoint o0 = toScreen(outer[i]), o1 = toScreen(outer[i + 1]);
        const SDL_FPoint i0 = toScreen(inner[i]), i1 = toScreen(inner[i + 1]);
        vertices_.push_back({o0, col, {0, 0}});
        vertices_.push_back({o1, col, {0, 0}});
        vertices_.push_back({i1, col, {0, 0}});
        vertices_.push_back({o0, col, {0, 0}});
        vertices_.push_back({i1, col, {0, 0}});
        vertices_.push_back({i0, col, {0, 0}});
    }
    SDL_RenderGeometry(renderer_, nullptr, vertices_.data(), int(vertices_.size()), nullptr, 0);
}

void Painter::paintHighlight(const DrawItem& it) {
    if (it.highlight <= 0.0f) return;
    const Rect& r = it.rect;
    const float minSide = std::min(r.w, r.h);
    if (minSide <= 2.0f) return;
    // The highlight's strength is multiplied by the sprite's alpha, so a fading sprite takes its
    // glow with it.
    const float a = clamp01(it.highlight) * it.color.a;
    const float radius = it.sprite.shape == SpriteShape::Tile ? minSide * 0.16f : 0.0f;
    // A brightening over the whole sprite, a thick orange-gold rim and a white inner line.
    fillShape(r, it.rotation, radius, it.sprite.shape == SpriteShape::Circle, Color(1.0f, 1.0f, 0.85f, 0.25f * a));
    // The rim scales with the sprite but stays at least 4 units: a side of 100 gives 9, and the
    // white line just inside it is 3.15 wide.
    const float t = std::max(4.0f, minSide * 0.09f);
    ring(r, it.rotation, radius, t, Color(1.0f, 0.55f, 0.05f, a));
    const Rect in{r.x + t, r.y + t, r.w - 2 * t, r.h - 2 * t};
    ring(in, it.rotation, std::max(0.0f, radius - t), std::max(2.0f, t * 0.35f), Color(1.0f, 1.0f, 0.9f, 0.9f * a));
}

void Painter::paintText(const DrawItem& it) {
    const float ppu = pixelsPerUnit();
    int px = int(std::lround(it.fontSize * ppu));
    if (px < 4) return;
    px = std::min(px, 256);
    // The alignment is a three by three grid counted by rows: 5 gives column 2 and row 1, which is
    // right and middle.
    const int h = int(it.align) % 3;
    const int v = int(it.align) / 3;
    // Laid-out lines are painted as they are (line breaks only); an unboxed text as written.
    std::string joined;
    for (std::size_t i = 0; i < it.lines.size(); ++i) {
        if (i) joined += '\n';
        joined += it.lines[i];
    }
    TextTexture t = text_.get(it.lines.empty() ? it.text : joined, px, it.bold, 0, h);
    if (!t.texture) return;
    const SDL_FPoint tl = toScreen({it.rect.left(), it.rect.top()});
    const SDL_FPoint br = toScreen({it.rect.right(), it.rect.bottom()});
    // The texture keeps its own pixel size and is only placed within the box, so long text may
    // reach past the edges.
    float x = h == 0 ? tl.x : h == 1 ? (tl.x + br.x - float(t.w)) * 0.5f : br.x - float(t.w);
    float y = v == 0 ? tl.y : v == 1 ? (tl.y + br.y - float(t.h)) * 0.5f : br.y - float(t.h);
    const SDL_FRect dst{x, y, float(t.w), float(t.h)};
    const SDL_Color col = toSdl(it.color);
    SDL_SetTextureColorMod(t.texture, col.r, col.g, col.b);
    SDL_SetTextureAlphaMod(t.texture, col.a);
    // The pivot is the centre of the box measured from the text's corner, so aligned text turns
    // with its box. In a box 200 wide, right-aligned text of 60 starts at 140 and its pivot x is
    // -40.
    const SDL_FPoint pivot{(tl.x + br.x) * 0.5f - x, (tl.y + br.y) * 0.5f - y};
    SDL_RenderCopyExF(renderer_, t.texture, nullptr, &dst, -double(it.rotation), &pivot, SDL_FLIP_NONE);
}

void Painter::paintParticle(const DrawItem& it) { fillShape(it.rect, 0.0f, 0.0f, true, it.color); }

}  // namespace rt::sdl
