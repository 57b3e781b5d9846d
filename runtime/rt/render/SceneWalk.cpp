/*
 * Flattens the object hierarchy into a sorted draw list, and finds what lies under a point. Both
 * jobs run the same Walker: it scans an object's components into a Node, folds them into the
 * Inherited state from above, calls the visitor, then descends. The visitor turns graphics into
 * draw items or hit targets, which are sorted afterwards, ascending for painting and descending
 * for hits. The cameras met on the way are kept in the Walker, so they can be read only after
 * run().
 */
#include "rt/render/SceneWalk.hpp"

#include <algorithm>
#include <numeric>
#include <tuple>

#include "rt/World.hpp"
#include "rt/render/Camera.hpp"
#include "rt/ui/Canvas.hpp"
#include "rt/ui/CanvasGroup.hpp"
#include "rt/ui/Collider2D.hpp"
#include "rt/ui/Graphic.hpp"
#include "rt/ui/Image.hpp"
#include "rt/ui/Mask.hpp"
#include "rt/ui/PointerHandler.hpp"
#include "rt/ui/RectTransform.hpp"
#include "rt/ui/Selectable.hpp"

namespace rt {

namespace {

// How much darker a pressed control and its children are painted.
constexpr float kPressedShade = 0.72f;

// State handed down the tree by value: each object changes its own copy, so nothing leaks to
// siblings or back to the parent.
struct Inherited {
    float alpha = 1.0f;
    bool clipped = false;
    Rect clip;
    bool blocks = true;
    bool interactable = true;
    bool hasCanvas = false;
    bool pressed = false;  // under a pressed control
    int canvasLayer = 0;
    int canvasOrder = 0;
};

// What one object carries, gathered in one pass over its components.
struct Node {
    const RectTransform* rect = nullptr;
    const Mask* mask = nullptr;
    const CanvasGroup* group = nullptr;
    const Canvas* canvas = nullptr;
    const Camera* camera = nullptr;
    const Collider2D* collider = nullptr;
    bool pointerHandler = false;
    bool pressed = false;  // carries a pressed control
    const Selectable* selectable = nullptr;
    // The first four graphics sit inline, so an object with no more than that needs no heap
    // allocation while it is scanned.
    Graphic* graphics[4] = {};
    int graphicCount = 0;
    std::vector<Graphic*> moreGraphics;
};

void scan(const GameObject& o, Node& n, bool wantHandlers) {
    for (const auto& c : o.components()) {
        // A disabled component counts as absent: a disabled mask does not clip, a disabled group
        // does not fade.
        if (c->isDestroyed() || !c->enabled()) continue;
        // The cast is made only for hit tests, as drawing does not read pointerHandler.
        if (wantHandlers && !n.pointerHandler && dynamic_cast<const PointerHandler*>(c.get())) n.pointerHandler = true;
        auto* ui = dynamic_cast<UiComponent*>(c.get());
        if (!ui) {
            // Selectables are looked for only among components that are not UiComponents, and the
            // first one found is kept.
            if (!n.selectable)
                if (auto* s = dynamic_cast<const Selectable*>(c.get())) {
                    n.selectable = s;
                    n.pressed = s->pressed();
                }
            continue;
        }
        // The static casts trust uiRole(): a class that reports a role must derive from the type
        // cast to here, or the behaviour is undefined.
        switch (ui->uiRole()) {
            case UiRole::Rect: n.rect = static_cast<const RectTransform*>(ui); break;
            case UiRole::Mask: n.mask = static_cast<const Mask*>(ui); break;
            case UiRole::CanvasGroup: n.group = static_cast<const CanvasGroup*>(ui); break;
            case UiRole::Canvas: n.canvas = static_cast<const Canvas*>(ui); break;
            // The first enabled camera or collider on an object wins, whereas for the roles above
            // a later component replaces an earlier one.
            case UiRole::Camera: if (!n.camera) n.camera = static_cast<const Camera*>(ui); break;
            case UiRole::Collider: if (!n.collider) n.collider = static_cast<const Collider2D*>(ui); break;
            case UiRole::Graphic:
                if (n.graphicCount < 4) n.graphics[n.graphicCount++] = static_cast<Graphic*>(ui);
                else n.moreGraphics.push_back(static_cast<Graphic*>(ui));
                break;
            case UiRole::Other: break;
        }
    }
}

template <class F>
void forEachGraphic(const Node& n, F&& f) {
    // Visits in component order, which decides what is painted on top within one object.
    for (int i = 0; i < n.graphicCount; ++i) f(*n.graphics[i]);
    for (Graphic* g : n.moreGraphics) f(*g);
}

// The clip area comes from the RectTransform if there is one, else from the first graphic, else
// from a zero size passed to worldRectOf.
Rect maskRect(const GameObject& o, const Node& n) {
    if (n.rect) return n.rect->worldRect();
    if (n.graphicCount > 0) return n.graphics[0]->worldRect(nullptr);
    return RectTransform::worldRectOf(o, {0, 0});
}

class Walker {
public:
    Walker(World& world, bool hits) : world_(world), hits_(hits) {}

    template <class Visit>
    void run(Visit&& visit) {
        for (std::size_t i = 0; i < world_.scenes().sceneCount(); ++i) {
            Scene* s = world_.scenes().sceneAt(i);
            if (!s) continue;
            // Each root starts from a fresh Inherited, so no clip, alpha or canvas carries over
            // between roots or scenes.
            for (GameObject* root : s->rootObjects()) walk(*root, Inherited{}, visit);
        }
    }

    const Camera* camera = nullptr;
    const Camera* anyCamera = nullptr;

private:
    template <class Visit>
    void walk(GameObject& o, Inherited in, Visit& visit) {
        // Returning here drops the whole subtree, cameras included.
        if (o.isDestroyed() || !o.activeInHierarchy()) return;
        Node n;
        scan(o, n, hits_);
        if (n.camera) {
            if (!anyCamera) anyCamera = n.camera;
            if (!camera && o.name() == "MainCamera") camera = n.camera;
        }
        if (n.group) {
            // A group that ignores its parents replaces the inherited values instead of combining
            // with them. With two nested groups of alpha 0.5 the inner one gives 0.25, or 0.5 if
            // it ignores its parents.
            if (n.group->ignoreParentGroups()) {
                in.alpha = n.group->groupAlpha();
                in.blocks = n.group->blocksRaycasts();
                in.interactable = n.group->interactable();
            } else {
                in.alpha *= n.group->groupAlpha();
                in.blocks = in.blocks && n.group->blocksRaycasts();
                in.interactable = in.interactable && n.group->interactable();
            }
        }
        if (n.canvas) {
            in.hasCanvas = true;
            in.canvasLayer = n.canvas->sortingLayer();
            in.canvasOrder = n.canvas->sortingOrder();
        }
        in.pressed = in.pressed || n.pressed;
        // Numbers are given before descending, so at equal layer and order a parent is painted
        // behind its children. The visit also comes before the mask is applied: a mask clips its
        // descendants, not its own graphics.
        visit(o, n, in, ++sequence_);
        if (n.mask) {
            const Rect r = maskRect(o, n);
            // Nested masks can only narrow the area, as the new rectangle is intersected with the
            // inherited one.
            in.clip = in.clipped ? in.clip.intersect(r) : r;
            in.clipped = true;
        }
        for (std::size_t i = 0; i < o.childCount(); ++i) walk(*o.child(i), in, visit);
    }

    World& world_;
    bool hits_;
    std::uint32_t sequence_ = 0;
};

// The canvas sorting replaces the graphic's own values and is not added to them.
void sortKey(const Graphic& g, const Inherited& in, int& layer, int& order) {
    if (in.hasCanvas && g.followsCanvasSorting()) {
        layer = in.canvasLayer;
        order = in.canvasOrder;
    } else {
        layer = g.sortingLayer();
        order = g.sortingOrder();
    }
}

}  // namespace

void collectDrawList(World& world, DrawList& list) {
    list.items.clear();
    Walker walker(world, false);
    walker.run([&](GameObject&, const Node& n, const Inherited& in, std::uint32_t seq) {
        // Leaves out only this object's graphics; the walk still goes on to its children and clips
        // them.
        if (n.mask && !n.mask->showMaskGraphic()) return;
        // A control with state pictures shows them on its own Image instead of darkening it.
        const Sprite* statePicture = n.selectable ? n.selectable->statePicture() : nullptr;
        const bool ownPictures = n.selectable && n.selectable->hasStatePictures();
        forEachGraphic(n, [&](Graphic& g) {
            DrawContext ctx;
            ctx.rect = n.rect;
            ctx.alpha = in.alpha;
            const bool own = ownPictures && g.uiRole() == UiRole::Graphic && dynamic_cast<const Image*>(&g) != nullptr;
            // A pressed control's own Image is not darkened when it has state pictures, but its
            // other graphics and its children are. An Image with state pictures that merely sits
            // under another pressed control is darkened too.
            ctx.shade = in.pressed && !(own && n.pressed) ? kPressedShade : 1.0f;
            if (own) ctx.statePicture = statePicture;
            // The clip is always passed along, but it counts only for graphics that opt in to
            // masks.
            ctx.clipped = in.clipped && g.maskInteraction() == MaskInteraction::VisibleInsideMask;
            ctx.clip = in.clip;
            // Graphics of one object share this number, so their relative order rests on the sort
            // being stable.
            ctx.sequence = seq;
            ctx.time = world.time();
            sortKey(g, in, ctx.layer, ctx.order);
            g.appendDraws(ctx, list);
        });
    });
    const Camera* cam = walker.camera ? walker.camera : walker.anyCamera;
    list.camera = cam ? cam->view() : CameraView{};

    auto& items = list.items;
    auto less = [](const DrawItem& a, const DrawItem& b) {
        return std::tie(a.layer, a.order, a.sequence) < std::tie(b.layer, b.order, b.sequence);
    };
    // Items arrive in hierarchy order, so a world with uniform layers and orders needs no sorting
    // or moving.
    if (std::is_sorted(items.begin(), items.end(), less)) return;
    // Sort indices, then move the items once: items are large.
    std::vector<std::uint32_t> idx(items.size());
    std::iota(idx.begin(), idx.end(), 0u);
    // The comparison reads items through the indices, so nothing may be moved out of items until
    // this sort is done.
    std::stable_sort(idx.begin(), idx.end(), [&](std::uint32_t a, std::uint32_t b) { return less(items[a], items[b]); });
    std::vector<DrawItem> sorted;
    sorted.reserve(items.size());
    for (std::uint32_t i : idx) sorted.push_back(std::move(items[i]));
    items = std::move(sorted);
}

std::vector<HitTarget> hitTargetsAt(World& world, Vec2 p) {
    std::vector<HitTarget> out;
    Walker walker(world, true);
    walker.run([&](GameObject& o, const Node& n, const Inherited& in, std::uint32_t seq) {
        // Skips this object's graphics and collider alike, but not its children: one whose group
        // ignores parent groups can still be hit.
        if (!in.blocks) return;
        forEachGraphic(n, [&](Graphic& g) {
            if (!g.raycastTarget()) return;
            Rect r = g.worldRect(n.rect);
            // Intersecting first means that a point on the hidden part of a graphic misses it.
            if (in.clipped && g.maskInteraction() == MaskInteraction::VisibleInsideMask) r = r.intersect(in.clip);
            if (!r.contains(p)) return;
            HitTarget t;
            t.object = &o;
            t.rect = r;
            sortKey(g, in, t.layer, t.order);
            t.sequence = seq;
            t.interactable = in.interactable;
            out.push_back(t);
        });
        // Tested apart from the graphics, so one object can be listed twice, once for a graphic
        // and once with collider set.
        if (n.collider && n.pointerHandler && n.collider->overlapPoint(p)) {
            if (in.clipped && !in.clip.contains(p)) return;
            HitTarget t;
            t.object = &o;
            // Without a mask the hit area is just a zero-size rectangle at the tested point; the
            // collider's extent is not reported.
            t.rect = in.clipped ? in.clip : Rect{p.x, p.y, 0, 0};
            // A collider sorts by the first graphic's own layer and order, not by the canvas, and
            // at 0, 0 when the object has no graphic.
            if (n.graphicCount > 0) {
                t.layer = n.graphics[0]->sortingLayer();
                t.order = n.graphics[0]->sortingOrder();
            }
            t.sequence = seq;
            t.interactable = in.interactable;
            t.collider = n.collider;
            out.push_back(t);
        }
    });
    // The draw order's key compared the other way round, so higher layers, then orders, then later
    // objects come first.
    std::stable_sort(out.begin(), out.end(), [](const HitTarget& a, const HitTarget& b) {
        return std::tie(a.layer, a.order, a.sequence) > std::tie(b.layer, b.order, b.sequence);
    });
    return out;
}

}  // namespace rt
