// The small components and helpers that symbol images and overlays carry: the image swap of a
// symbol object (ShaderAnimationControl), the symbol's animated look (SymbolAnimationComponent),
// the shine and dissolve material effects, a clip trigger for scene events, and the text fade
// shared with other screens (LTE). Materials are shared (std::shared_ptr): changing a parameter
// changes every renderer that uses the material.
#pragma once

#include <memory>
#include <string>

#include "rt/Component.hpp"
#include "rt/ObjectId.hpp"
#include "rt/Tween.hpp"
#include "rt/ui/Material.hpp"
#include "rt/ui/Sprite.hpp"

namespace rt {
class GameObject;
class SpriteRenderer;
class Text;
}  // namespace rt

// Shader parameters of the symbol materials.
namespace symbolshader {
inline constexpr const char* kShowAnimation = "_ShowAnimation";
inline constexpr const char* kSymbolTexture = "_SymbolTexture";
inline constexpr const char* kLightTime = "LightTime";
inline constexpr const char* kLightTiling = "LightTiling";
inline constexpr const char* kDissolveAmount = "_DissolveAmount";
}  // namespace symbolshader

class ShaderAnimationControl {
public:
    // Removes every child of go and makes a new image child painting `image` (an image template:
    // a generated sprite). The removed children leave the hierarchy at once (they are freed at
    // the end of the frame), so child 0 is the new image right away. Returns the new image object.
    static rt::GameObject& setInstantiateTemplate(rt::GameObject& go, const rt::Sprite& image);
    // The sprite renderer of a symbol object's image (child 0), or null.
    static rt::SpriteRenderer* imageRenderer(const rt::GameObject& symbolObject);
    // Copies the sprite of `sprite` into `spriteRenderer`, enables it and stops go's clip player.
    static void setSprite(rt::GameObject& go, rt::SpriteRenderer& spriteRenderer, const rt::SpriteRenderer& sprite);
    static void setSprite(rt::GameObject& go, rt::SpriteRenderer& spriteRenderer, const rt::Sprite& sprite);
    // "_SymbolTexture" of the renderer's material names the texture of `sprite`.
    static void materialTexture(rt::SpriteRenderer& spriteRenderer, const rt::Sprite& sprite);
    static void animationState(rt::SpriteRenderer& spriteRenderer, bool showAnimation);
};

// The animated look of a symbol image (scene data on an image template).
class SymbolAnimationComponent : public rt::Cloneable<SymbolAnimationComponent> {
public:
    bool isAnimated = false;
    rt::ObjectId animationObject;  // shown while animating
    rt::ObjectId animation;        // object whose Animator plays the legacy clip
    rt::ObjectId animator;         // object whose Animator is the state machine
    std::shared_ptr<rt::Material> aniamtionState;
    std::shared_ptr<rt::Material> normalState;
    rt::ObjectId mainSpriteRenderer;  // object of the image's renderer; none: this object

    void startAnimation();
    void stopAnimation();

private:
    rt::SpriteRenderer* mainRenderer() const;
};

class SymbolShine : public rt::Cloneable<SymbolShine> {
public:
    std::shared_ptr<rt::Material> material;
    void startAnimation();
    void stopAnimation();
};

// Dissolves its material while the T key was pressed last, restores it after Y.
class DissolveEffect : public rt::Cloneable<DissolveEffect> {
public:
    std::shared_ptr<rt::Material> material;
    float dissolveAmount = 0.0f;
    bool isDissolving = false;

protected:
    void update(float dt) override;
};

class TriggerSymbolNormalAnimation : public rt::Cloneable<TriggerSymbolNormalAnimation> {
public:
    void startAnimation();  // plays the object's clip player (its Animator's default state)
};

class LTE {
public:
    // Tweens the text's alpha from its current value to `to` over `time` seconds, keeping its
    // colour; the caller may add an ease to the returned tween.
    static rt::TweenHandle LeanAlphaText(rt::Text& textMesh, float to, float time);
};
