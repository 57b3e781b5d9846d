// An authored curve: keyframes (time, value, in/out tangents) evaluated with cubic Hermite
// segments. Outside the key range the curve holds its first / last value. An empty curve is 0.
#pragma once

#include <initializer_list>
#include <vector>

namespace rt {

struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;
};

class AnimationCurve {
  public:
    AnimationCurve() = default;
    AnimationCurve(std::initializer_list<Keyframe> keys);
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // Straight line from (t0, v0) to (t1, v1).
    static AnimationCurve linear(float t0, float v0, float t1, float v1);
    // Smooth start and end (zero tangents) from (t0, v0) to (t1, v1).
    static AnimationCurve easeInOut(float t0, float v0, float t1, float v1);
    static AnimationCurve constant(float value);

    float evaluate(float time) const;

    // Adds a key in time order (a key at an existing time replaces it); returns its index.
    std::size_t addKey(Keyframe key);
    const std::vector<Keyframe>& keys() const { return keys_; }
    std::size_t length() const { return keys_.size(); }
    bool empty() const { return keys_.empty(); }

  private:
    void sortKeys();
    std::vector<Keyframe> keys_;
};

}  // namespace rt
