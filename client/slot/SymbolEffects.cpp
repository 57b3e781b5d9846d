/*
 * Rebuilds and repaints the image child of symbol objects and switches their animated look on and
 * off. The static helpers of ShaderAnimationControl keep no state: they work on the renderer they
 * are given or find it through child 0, and leave the result in that renderer and its material.
 * The components work in start/stop pairs, where the stop has to retrace the choice the start
 * made. Objects are held by id and looked up at each call, so an id that no longer resolves leads
 * to the next choice or to nothing.
 */
#include "slot/SymbolEffects.hpp"

#include <vector>

#include "rt/GameObject.hpp"
#include "rt/Input.hpp"
#include "rt/World.hpp"
#include "rt/ui/Animator.hpp"
#include "rt/ui/SpriteRenderer.hpp"
#include "rt/ui/Text.hpp"

rt::GameObject& ShaderAnimationControl::setInstantiateTemplate(rt::GameObject& go, const rt::Sprite& image) {
    // The new image keeps the drawing settings of the one it replaces (cell size, mask, sorting).
    std::unique_ptr<rt::SpriteRenderer> settings;
    // A full copy of the old renderer, taken before its object is destroyed below. Without an old
    // image the pointer stays null and the new renderer keeps its defaults.
    if (rt::SpriteRenderer* previous = imageRenderer(go)) settings = std::make_unique<rt::SpriteRenderer>(*previous);
    // Copy first: the children vector changes as they are moved out.
    const std::vector<rt::GameObject*> old = go.children();
    for (rt::GameObject* child : old) {
        // Detaching comes before destroying because a destroyed child is freed later: left
        // attached, it would still be child 0 in front of the new image.
        child->setParent(nullptr, false);
        child->destroy();
    }
    rt::GameObject& img = go.world().createObject("symbolImage", &go);
    auto& r = img.addComponent<rt::SpriteRenderer>(image);
    if (settings) {
        // Only a sliced sprite gets the old size; in the other draw modes the size is left to the
        // new sprite.
        if (settings->drawMode() == rt::SpriteDrawMode::Sliced) r.setSize(settings->size());
        r.setMaskInteraction(settings->maskInteraction());
        r.setSortingLayerName(settings->sortingLayerName());
        r.setSortingOrder(settings->sortingOrder());
        // This hands over the same material object, not a copy, so parameters already set on it,
        // such as _ShowAnimation, carry over to the new image.
        r.setMaterial(settings->material());
    }
    return img;
}

rt::SpriteRenderer* ShaderAnimationControl::imageRenderer(const rt::GameObject& symbolObject) {
    rt::GameObject* img = symbolObject.child(0);
    return img ? img->getComponent<rt::SpriteRenderer>() : nullptr;
}

void ShaderAnimationControl::setSprite(rt::GameObject& go, rt::SpriteRenderer& spriteRenderer, const rt::Sprite& sprite) {
    spriteRenderer.setSprite(sprite);
    spriteRenderer.setEnabled(true);
    // The clip player is looked up on go, not on the renderer's own object; a go without one is
    // simply left alone.
    if (auto* clip = go.getComponent<rt::Animator>()) clip->setEnabled(false);
}

void ShaderAnimationControl::setSprite(rt::GameObject& go, rt::SpriteRenderer& spriteRenderer,
                                       const rt::SpriteRenderer& sprite) {
    setSprite(go, spriteRenderer, sprite.sprite());
}

void ShaderAnimationControl::materialTexture(rt::SpriteRenderer& spriteRenderer, const rt::Sprite& sprite) {
    if (!spriteRenderer.material()) spriteRenderer.setMaterial(std::make_shared<rt::Material>("symbol"));
    // Textures are generated art: the material keeps the name of the sprite it paints.
    spriteRenderer.material()->setName(sprite.name);
    // The parameter is only a flag here. Which sprite is painted is told by the material's name,
    // so renderers sharing a material share that name too.
    spriteRenderer.material()->setFloat(symbolshader::kSymbolTexture, 1.0f);
}

void ShaderAnimationControl::animationState(rt::SpriteRenderer& spriteRenderer, bool showAnimation) {
    if (!spriteRenderer.material()) spriteRenderer.setMaterial(std::make_shared<rt::Material>("symbol"));
    spriteRenderer.material()->setInt(symbolshader::kShowAnimation, showAnimation ? 1 : 0);
}

// ---- SymbolAnimationComponent ----

rt::SpriteRenderer* SymbolAnimationComponent::mainRenderer() const {
    // A set id that finds no object gives null; it does not fall back to this object's own
    // renderer.
    if (mainSpriteRenderer.valid()) {
        rt::GameObject* o = world().get(mainSpriteRenderer);
        return o ? o->getComponent<rt::SpriteRenderer>() : nullptr;
    }
    return getComponent<rt::SpriteRenderer>();
}

namespace {
rt::Animator* animatorOf(const rt::World& w, rt::ObjectId id) {
    if (!id.valid()) return nullptr;
    rt::GameObject* o = w.get(id);
    return o ? o->getComponent<rt::Animator>() : nullptr;
}
}  // namespace

void SymbolAnimationComponent::startAnimation() {
    // One look is started, in order of preference: clip, state machine, material. With isAnimated
    // false both animators are passed over, even when present, and only the material can change.
    if (rt::Animator* clip = animatorOf(world(), animation); isAnimated && clip) {
        clip->setEnabled(true);
    } else if (rt::Animator* a = animatorOf(world(), animator); isAnimated && a) {
        a->setEnabled(true);
    } else if (rt::SpriteRenderer* r = mainRenderer(); r && aniamtionState) {
        // Without an animated material the image keeps its own.
        r->setMaterial(aniamtionState);
    }
}

void SymbolAnimationComponent::stopAnimation() {
    // This part runs whichever branch follows, and also when isAnimated is false.
    if (animationObject.valid()) {
        if (rt::GameObject* o = world().get(animationObject)) o->setActive(false);
        if (rt::SpriteRenderer* r = mainRenderer()) r->setEnabled(true);
    }
    // The same order of choice as startAnimation, so isAnimated and the ids must not change
    // between the two calls, or another branch runs and the started look stays on.
    if (rt::Animator* clip = animatorOf(world(), animation); isAnimated && clip) {
        clip->setEnabled(false);
    } else if (rt::Animator* a = animatorOf(world(), animator); isAnimated && a) {
        a->setEnabled(false);
    } else if (rt::SpriteRenderer* r = mainRenderer(); r && normalState) {
        r->setMaterial(normalState);
    }
}

// ---- SymbolShine, DissolveEffect, TriggerSymbolNormalAnimation, LTE ----

void SymbolShine::startAnimation() {
    if (!material) return;
    material->setFloat(symbolshader::kLightTime, 0.6f);
    material->setColor(symbolshader::kLightTiling, rt::Color(1, 1, 0, 0));
}

void SymbolShine::stopAnimation() {
    if (!material) return;
    material->setFloat(symbolshader::kLightTime, 0.0f);
    material->setColor(symbolshader::kLightTiling, rt::Color(0, 0, 0, 0));
}

void DissolveEffect::update(float dt) {
    if (!material) return;
    const rt::Input& in = world().input();
    if (in.keyDown(rt::Key::T)) isDissolving = true;
    // Y is tested after T, so when both go down in one frame the material is restored.
    if (in.keyDown(rt::Key::Y)) isDissolving = false;
    // The amount moves by dt and stops at 0 and 1: from 0.4, dissolving is complete after a
    // further 0.6 of summed dt.
    dissolveAmount = rt::clamp01(dissolveAmount + (isDissolving ? dt : -dt));
    material->setFloat(symbolshader::kDissolveAmount, dissolveAmount);
}

void TriggerSymbolNormalAnimation::startAnimation() {
    if (auto* clip = getComponent<rt::Animator>()) {
        clip->setEnabled(true);
        if (!clip->currentState().empty()) clip->play(clip->currentState());
    }
}

rt::TweenHandle LTE::LeanAlphaText(rt::Text& textMesh, float to, float time) {
    return textMesh.world().tweens().alpha(textMesh, to, time);
}
