// A headless engine with the UI's pointer dispatch and a recording renderer, plus builders for
// the small fixtures the UI tests share.
#pragma once

#include "rt/Engine.hpp"
#include "rt/render/Camera.hpp"
#include "rt/render/HeadlessRenderer.hpp"
#include "rt/ui/UI.hpp"

namespace rt::test {

struct UiTestWorld {
    Engine engine;
    HeadlessRenderer renderer;

    UiTestWorld() {
        engine.setRenderer(&renderer);
        PointerInput::install(engine.world());
    }
    World& world() { return engine.world(); }
    Input& input() { return engine.input(); }
    const DrawList& frame() const { return renderer.frame(); }

    GameObject& make(const char* name, Vec2 pos = {}, GameObject* parent = nullptr) {
        GameObject& o = world().createObject(name, parent);
        o.setLocalPosition(Vec3(pos));
        return o;
    }
    // A UI image of the given size.
    GameObject& image(const char* name, Vec2 pos, Vec2 size, Color c = Color::white(), GameObject* parent = nullptr) {
        GameObject& o = make(name, pos, parent);
        o.addComponent<RectTransform>(size);
        o.addComponent<Image>(Sprite::rect(name, c));
        return o;
    }
    // World point -> screen pixel with the default camera.
    static Vec2 screen(Vec2 world) { return Camera::worldToScreen(CameraView{}, world); }
    void click(Vec2 worldPoint) {
        input().feedClick(screen(worldPoint));
        engine.step();
    }
};

}  // namespace rt::test
