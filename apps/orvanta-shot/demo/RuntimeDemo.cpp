/*
 * Builds a small animated dialog, registered as the scene kRuntimeDemo, and separately a field of
 * moving sprites of any size. build() creates the dialog's objects and hands their ids to a
 * DemoController. On start the controller clicks the button itself, and the click starts a routine
 * that counts to five. Each count goes out on a signal that updates the label, while the routine
 * fills the bar directly and plays the coin burst at the end.
 */
#include "demo/RuntimeDemo.hpp"

#include <string>

#include "rt/SceneManager.hpp"
#include "rt/World.hpp"

namespace rt::demo {

namespace {

// Runs the demo: its routine counts spins up, the label follows through the signal.
class DemoController : public Component {
public:
    Signal<int> onSpinCount;

    // Ids rather than pointers, looked up and null-checked at each use, so an object that is gone
    // is skipped. build() sets them after addComponent, and they must be set before awake() reads
    // button.
    ObjectId button, label, bar, burst;

protected:
    void awake() override {
        GameObject* b = world().get(button);
        if (b)
            bag_ += b->getComponent<Button>()->onClick.connect([this] {
                // A click during a running count is ignored, so two counts never overlap; a click
                // after it has ended starts again from 1.
                if (!isRoutineRunning(spinning_)) spinning_ = startRoutine(spin());
            });
        bag_ += onSpinCount.connect([this](int n) {
            if (GameObject* l = world().get(label)) l->getComponent<Text>()->setText("Spins: " + std::to_string(n));
        });
    }
    void start() override {
        // The click has an effect only because awake() has already connected the handler.
        if (GameObject* b = world().get(button)) b->getComponent<Button>()->click();
    }

private:
    // Takes about half a second: five waits of 0.1 s, with the bar going 0.2, 0.4 and so on to
    // 1.0. The burst plays once, after the last step.
    Routine spin() {
        for (int i = 1; i <= 5; ++i) {
            co_await seconds(0.1);
            onSpinCount.emit(i);
            if (GameObject* b = world().get(bar)) b->getComponent<Image>()->setFillAmount(float(i) / 5.0f);
        }
        if (GameObject* p = world().get(burst)) p->getComponent<ParticleSystem>()->play();
    }

    RoutineHandle spinning_;
    ConnectionBag bag_;
};

GameObject& uiImage(World& w, const char* name, GameObject* parent, Vec2 pos, Vec2 size, Sprite sprite) {
    GameObject& o = w.createObject(name, parent);
    o.setLocalPosition(Vec3(pos));
    o.addComponent<RectTransform>(size);
    o.addComponent<Image>(std::move(sprite));
    return o;
}

GameObject& label(World& w, const char* name, GameObject* parent, Vec2 pos, Vec2 size, std::string text, float fontSize,
                  Color c, bool bold = false) {
    GameObject& o = w.createObject(name, parent);
    o.setLocalPosition(Vec3(pos));
    o.addComponent<RectTransform>(size);
    auto& t = o.addComponent<Text>(std::move(text), fontSize, c);
    t.setBold(bold);
    return o;
}

void build(Scene& scene) {
    World& w = scene.world();
    GameObject& cam = scene.createObject("MainCamera");
    cam.addComponent<Camera>();

    GameObject& canvas = scene.createObject("CanvasDemo");
    canvas.addComponent<Canvas>("Default", 0);
    // The background covers the canvas, so it is taken out of raycasts and does not act as a click
    // target.
    uiImage(w, "Background", &canvas, {0, 0}, {1280, 720}, Sprite::rect("bg", Color::rgba8(20, 24, 38)))
        .getComponent<Image>()
        ->setRaycastTarget(false);

    // The dialog grows in from 0.6 and fades its content in.
    GameObject& panel = uiImage(w, "DemoPanel", &canvas, {0, 40}, {640, 400}, Sprite::panel("DemoPanel", kPanelColor, "Orvanta Runtime"));
    panel.setLocalScale({0.6f, 0.6f, 1});
    // Starts fully transparent; the alpha tween below brings it to 1 in 0.4 s, slightly ahead of
    // the 0.5 s scale.
    auto& group = panel.addComponent<CanvasGroup>(0.0f);
    w.tweens().scale(panel, {1, 1, 1}, 0.5).setEase(Ease::OutBack);
    w.tweens().alpha(group, 1.0f, 0.4);

    GameObject& status = label(w, "StatusLabel", &panel, {0, 100}, {560, 40}, "Spins: 0", 28, Color::white(), true);

    // A masked strip of symbols: the fourth tile hangs over the edge and is clipped.
    GameObject& window = uiImage(w, "ReelWindow", &panel, {-60, 0}, {380, 110}, Sprite::rect("window", Color::rgba8(12, 16, 28)));
    window.addComponent<Mask>();
    const char* names[] = {"SEVEN", "BAR", "CHERRY", "WILD"};
    const Color colors[] = {Color::rgba8(200, 60, 60), Color::rgba8(230, 180, 40), Color::rgba8(180, 40, 120), Color::rgba8(60, 170, 90)};
    for (int i = 0; i < 4; ++i) {
        GameObject& tile = w.createObject("Symbol" + std::to_string(i), &window);
        // Centres fall at -130, -10, 110 and 230. The window reaches 190 to the right, so the
        // fourth tile, from 180 to 280, shows only its first 10 units.
        tile.setLocalPosition({-130.0f + float(i) * 120.0f, 0, 0});
        auto& sr = tile.addComponent<SpriteRenderer>(Sprite::tile(names[i], colors[i], names[i], i == 3 ? "W" : ""));
        sr.setSize({100, 100});
        sr.setSortingOrder(1);
    }

    GameObject& button = uiImage(w, "SpinButton", &panel, {230, 0}, {120, 120}, Sprite::circle("spin", Color::rgba8(240, 170, 30)));
    button.addComponent<Button>();
    label(w, "SpinLabel", &button, {0, 0}, {120, 40}, "SPIN", 26, Color::rgba8(40, 20, 0), true);

    uiImage(w, "FillBarBack", &panel, {0, -110}, {520, 26}, Sprite::rect("barback", Color::rgba8(10, 30, 45)));
    GameObject& bar = uiImage(w, "FillBar", &panel, {0, -110}, {520, 26}, Sprite::rect("bar", Color::rgba8(90, 220, 120)));
    bar.getComponent<Image>()->setFillMethod(FillMethod::Horizontal);
    // Starts empty; the controller's routine fills it.
    bar.getComponent<Image>()->setFillAmount(0.0f);

    GameObject& burst = w.createObject("CoinBurst", &panel);
    burst.setLocalPosition({230, 0, 0});
    ParticleSettings ps;
    ps.burst = 40;
    // No continuous emission, so particles come only from the burst of 40 when the controller
    // calls play().
    ps.rate = 0;
    ps.lifetime = 1.5f;
    ps.speed = 260;
    ps.size = 9;
    ps.color = Color::rgba8(255, 210, 60);
    ps.seed = 7;
    burst.addComponent<ParticleSystem>(ps).setSortingOrder(10);

    GameObject& ctrl = scene.createObject("DemoController");
    auto& c = ctrl.addComponent<DemoController>();
    c.button = button.id();
    c.label = status.id();
    c.bar = bar.id();
    c.burst = burst.id();
}

}  // namespace

void registerRuntimeDemoScenes(SceneManager& scenes) { scenes.registerScene(kRuntimeDemo, build); }

// Lays the sprites out in rows of 40, for any count; zero leaves just the empty root.
void buildSpriteField(World& world, int count) {
    GameObject& root = world.createObject("Field");
    for (int i = 0; i < count; ++i) {
        GameObject& o = world.createObject("Sprite" + std::to_string(i), &root);
        // The integer division gives the row. Sprite 85 is in column 5 of row 2, at x = 150 - 600
        // = -450 and y = 52 - 330 = -278.
        o.setLocalPosition({float(i % 40) * 30.0f - 600.0f, float(i / 40) * 26.0f - 330.0f, 0});
        // The remainder keeps red between 40 and 239, within a colour byte, however large count
        // is.
        auto& sr = o.addComponent<SpriteRenderer>(Sprite::tile("S", Color::rgba8(40 + i % 200, 90, 160), "S"));
        sr.setSize({24, 24});
        sr.setSortingOrder(i % 3);
        // Loops without end, so each sprite keeps a live tween, swinging between its start height
        // and 20 units above.
        world.tweens().moveLocalY(o, o.localPosition().y + 20.0f, 1.0).setLoops(-1, LoopType::PingPong);
    }
}

}  // namespace rt::demo
