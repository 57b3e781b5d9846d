/*
 * Turns a normalised time into eased progress and translates between ease values and their text
 * names. Evaluation answers times at or beyond either end itself, so the curve formulas need not
 * be exact there. Name lookup folds the caller's text and the table's names to one form before
 * comparing, and the reverse lookup reads the same table. Nothing here keeps mutable state, so
 * calls can come in any order.
 */
#include "rt/Ease.hpp"

#include <array>
#include <cctype>
#include <cmath>
#include <string>

#include "rt/Math.hpp"

namespace rt {

namespace {

float outBounce(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1.0f / d)
        return n * t * t;
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// With this value InBack dips to about -0.1 near t = 0.42 before it rises.
constexpr float kBack = 1.70158f;
constexpr float kBackInOut = kBack * 1.525f;
// Angular step for a sine fed with t * 10, which makes one wave last 0.3 of the time range; the
// in-out variant below is fed 20 * t, giving 0.225.
constexpr float kElastic = 2.0f * kPi / 3.0f;
constexpr float kElasticInOut = 2.0f * kPi / 4.5f;

// Expects t strictly inside 0..1. The expo formulas miss their end points (InExpo at 0 gives
// 2^-10, not 0), and the circ ones would take the root of a negative number outside the range.
float raw(Ease e, float t) {
    switch (e) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return 1 - (1 - t) * (1 - t);
        case Ease::InOutQuad:
            // The in-out eases run the in curve at double speed and half height, then its mirror
            // image; both halves give 0.5 at t = 0.5. Here t = 0.75 gives 1 - 0.25 / 2 = 0.875.
            return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.0f) / 2;
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic:
            return 1 - std::pow(1 - t, 3.0f);
        case Ease::InOutCubic:
            return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.0f) / 2;
        case Ease::InQuart:
            return t * t * t * t;
        case Ease::OutQuart:
            return 1 - std::pow(1 - t, 4.0f);
        case Ease::InOutQuart:
            return t < 0.5f ? 8 * t * t * t * t : 1 - std::pow(-2 * t + 2, 4.0f) / 2;
        case Ease::InQuint:
            return t * t * t * t * t;
        case Ease::OutQuint:
            return 1 - std::pow(1 - t, 5.0f);
        case Ease::InOutQuint:
            return t < 0.5f ? 16 * t * t * t * t * t : 1 - std::pow(-2 * t + 2, 5.0f) / 2;
        case Ease::InSine:
            return 1 - std::cos(t * kPi / 2);
        case Ease::OutSine:
            return std::sin(t * kPi / 2);
        case Ease::InOutSine:
            return -(std::cos(kPi * t) - 1) / 2;
        case Ease::InExpo:
            return std::pow(2.0f, 10 * t - 10);
        case Ease::OutExpo:
            return 1 - std::pow(2.0f, -10 * t);
        case Ease::InOutExpo:
            return t < 0.5f ? std::pow(2.0f, 20 * t - 10) / 2 : (2 - std::pow(2.0f, -20 * t + 10)) / 2;
        case Ease::InCirc:
            return 1 - std::sqrt(1 - t * t);
        case Ease::OutCirc:
            return std::sqrt(1 - (t - 1) * (t - 1));
        case Ease::InOutCirc:
            return t < 0.5f ? (1 - std::sqrt(1 - 4 * t * t)) / 2
                            : (std::sqrt(1 - std::pow(-2 * t + 2, 2.0f)) + 1) / 2;
        case Ease::InBack:
            return (kBack + 1) * t * t * t - kBack * t * t;
        case Ease::OutBack:
            // The cubed base is negative here, which std::pow accepts because the exponent is a
            // whole number.
            return 1 + (kBack + 1) * std::pow(t - 1, 3.0f) + kBack * std::pow(t - 1, 2.0f);
        case Ease::InOutBack:
            return t < 0.5f
                       ? (std::pow(2 * t, 2.0f) * ((kBackInOut + 1) * 2 * t - kBackInOut)) / 2
                       : (std::pow(2 * t - 2, 2.0f) * ((kBackInOut + 1) * (t * 2 - 2) + kBackInOut) + 2) / 2;
        case Ease::InElastic:
            return -std::pow(2.0f, 10 * t - 10) * std::sin((t * 10 - 10.75f) * kElastic);
        case Ease::OutElastic:
            return std::pow(2.0f, -10 * t) * std::sin((t * 10 - 0.75f) * kElastic) + 1;
        case Ease::InOutElastic:
            return t < 0.5f
                       ? -(std::pow(2.0f, 20 * t - 10) * std::sin((20 * t - 11.125f) * kElasticInOut)) / 2
                       : (std::pow(2.0f, -20 * t + 10) * std::sin((20 * t - 11.125f) * kElasticInOut)) / 2 +
                             1;
        case Ease::InBounce:
            // The in form is the out form run backwards and flipped, so the bounce constants live
            // in one place.
            return 1 - outBounce(1 - t);
        case Ease::OutBounce:
            return outBounce(t);
        case Ease::InOutBounce:
            return t < 0.5f ? (1 - outBounce(1 - 2 * t)) / 2 : (1 + outBounce(2 * t - 1)) / 2;
    }
    // Reached only by a value that is no enumerator; it then behaves as linear.
    return t;
}

struct Named {
    Ease ease;
    std::string_view name;
};
// The size must equal the number of rows. A spare slot would be zero-filled to Linear with an
// empty name, and an empty lookup key would match it.
constexpr std::array<Named, 31> kNames{{
    {Ease::Linear, "linear"},           {Ease::InQuad, "inQuad"},
    {Ease::OutQuad, "outQuad"},         {Ease::InOutQuad, "inOutQuad"},
    {Ease::InCubic, "inCubic"},         {Ease::OutCubic, "outCubic"},
    {Ease::InOutCubic, "inOutCubic"},   {Ease::InQuart, "inQuart"},
    {Ease::OutQuart, "outQuart"},       {Ease::InOutQuart, "inOutQuart"},
    {Ease::InQuint, "inQuint"},         {Ease::OutQuint, "outQuint"},
    {Ease::InOutQuint, "inOutQuint"},   {Ease::InSine, "inSine"},
    {Ease::OutSine, "outSine"},         {Ease::InOutSine, "inOutSine"},
    {Ease::InExpo, "inExpo"},           {Ease::OutExpo, "outExpo"},
    {Ease::InOutExpo, "inOutExpo"},     {Ease::InCirc, "inCirc"},
    {Ease::OutCirc, "outCirc"},         {Ease::InOutCirc, "inOutCirc"},
    {Ease::InBack, "inBack"},           {Ease::OutBack, "outBack"},
    {Ease::InOutBack, "inOutBack"},     {Ease::InElastic, "inElastic"},
    {Ease::OutElastic, "outElastic"},   {Ease::InOutElastic, "inOutElastic"},
    {Ease::InBounce, "inBounce"},       {Ease::OutBounce, "outBounce"},
    {Ease::InOutBounce, "inOutBounce"},
}};

std::string fold(std::string_view s) {
    std::string out;
    // The cast matters because std::tolower is undefined for negative char values other than EOF.
    for (char c : s)
        if (c != '-' && c != '_' && c != ' ')
            out.push_back(char(std::tolower(static_cast<unsigned char>(c))));
    return out;
}

}  // namespace

float evaluate(Ease ease, float t) {
    if (t <= 0.0f)
        return 0.0f;
    if (t >= 1.0f)
        return 1.0f;
    return raw(ease, t);
}

std::optional<Ease> easeFromName(std::string_view name) {
    std::string key = fold(name);
    // A prefix test: "ease-out_back" folds to "easeoutback" and is cut to "outback", which equals
    // the folded "outBack". A bare "ease" is left whole and matches nothing.
    if (key.rfind("ease", 0) == 0 && key.size() > 4)
        key = key.substr(4);
    for (const auto& n : kNames)
        if (fold(n.name) == key)
            return n.ease;
    return std::nullopt;
}

// The returned view points at a string literal, so it stays valid for the whole run.
std::string_view easeName(Ease ease) {
    for (const auto& n : kNames)
        if (n.ease == ease)
            return n.name;
    return "linear";
}

}  // namespace rt
