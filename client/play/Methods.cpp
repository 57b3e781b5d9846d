/*
 * Switches a canvas group's input and opacity, turns very large doubles into short text, and eases
 * a shown number or a fill bar towards its value. For the text, NotationMethod takes a power of
 * ten from exponentOf or engineering, divides the value by it and appends the suffix that the
 * shared NotationSettings selects. SmoothNumber keeps no state of its own: it moves the caller's
 * variable one step per call, so it has to be called once per frame.
 */
#include "play/Methods.hpp"

#include <cmath>

#include "format/NumberFormat.hpp"
#include "rt/ui/CanvasGroup.hpp"
#include "rt/ui/Image.hpp"

void Methods::setInteractable(rt::CanvasGroup* group, bool isActive) {
  if (group == nullptr) return;
  group->setInteractable(isActive);
  group->setBlocksRaycasts(isActive);
}

void Methods::CanvasGroupChanger(rt::CanvasGroup* group, bool x, bool /*y*/) {
  if (group == nullptr) return;
  group->setGroupAlpha(x ? 1.0f : 0.0f);
  group->setInteractable(x);
  group->setBlocksRaycasts(x);
}

const std::map<std::int32_t, std::string>& Methods::prefixes() {
  // The keys are the exponents engineering() yields above 1000. The names start with a space
  // because they are appended straight to the mantissa.
  static const std::map<std::int32_t, std::string> table = {
      {3, " Thousand"},          {6, " Million"},          {9, " Billion"},          {12, " Trillion"},
      {15, " Quadrillion"},      {18, " Quintillion"},     {21, " Sextillion"},      {24, " Septillion"},
      {27, " Octillion"},        {30, " Nonillion"},       {33, " Decillion"},       {36, " Undecillion"},
      {39, " Duodecillion"},     {42, " Tredecillion"},    {45, " Quattuordecillion"}, {48, " Quinquadecillion"},
      {51, " Sexdecillion"},     {54, " Septendecillion"}, {57, " Octodecillion"},   {60, " Novendecillion"},
      {63, " Vigintillion"},     {66, " Unvigintillion"},  {69, " Duovigintillion"}, {72, " Trevigintillion"},
  };
  return table;
}

namespace {

// floor(log10 |x|), corrected for the rounding of log10 right at powers of ten.
std::int32_t exponentOf(double x) {
  const double a = std::fabs(x);
  auto e = static_cast<std::int32_t>(std::floor(std::log10(a)));
  // If log10 came out just under 3 for 1000, the floor would give 2; 10^3 <= 1000 then lifts it to
  // 3. The next line undoes the opposite error.
  if (std::pow(10.0, e + 1) <= a) ++e;
  if (std::pow(10.0, e) > a) --e;
  return e;
}

std::int32_t engineering(double x) {
  const std::int32_t e = exponentOf(x);
  // The exponent is rounded down to a multiple of 3: 12345678 has e = 7, which becomes 6, so its
  // mantissa is 12.345678.
  return 3 * static_cast<std::int32_t>(std::floor(static_cast<double>(e) / 3.0));
}

std::string mantissa(double x, std::int32_t e, std::string_view format) {
  return NumberFormat::format(format, x / std::pow(10.0, e));
}

}  // namespace

std::string Methods::NotationMethod(double x, std::string_view format) {
  // Zero and negative values leave here too, so the logarithm in exponentOf is not taken of 0.
  if (x <= 1000.0) return NumberFormat::format(format, x);
  switch (NotationSettings) {
    case 0: {
      const std::int32_t e = exponentOf(x);
      return mantissa(x, e, format) + "e" + std::to_string(e);
    }
    case 1: {
      const std::int32_t e = engineering(x);
      return mantissa(x, e, format) + "e" + std::to_string(e);
    }
    case 2: {
      const std::int32_t e = engineering(x);
      std::string letters;
      if (e / 3 >= 27) {
        const auto first = static_cast<std::int32_t>(std::floor(static_cast<double>(e - 78) / 78.0)) % 26;
        letters += static_cast<char>('a' + first);
      }
      // The last letter moves on once per three powers of ten and wraps after 26: e = 3 gives 'a',
      // 78 gives 'z' (index 25), and 81 gives 'a' again.
      const std::int32_t second = ((e - 3) / 3) % 26;
      letters += static_cast<char>('a' + second);
      return mantissa(x, e, NumberFormat::kF2) + letters;
    }
    case 3: {
      const std::int32_t e = engineering(x);
      // The name table ends at 72, so larger exponents are written as digits. Names and letters
      // use kF2 whatever `format` the caller passed.
      if (e >= 75) return mantissa(x, e, NumberFormat::kF2) + "e" + std::to_string(e);
      const auto it = prefixes().find(e);
      return mantissa(x, e, NumberFormat::kF2) + (it != prefixes().end() ? it->second : std::string());
    }
    default:
      return {};
  }
}

void Methods::BigNumberFill(double x, double y, rt::Image* fill) {
  if (fill == nullptr) return;
  const double r = x / y;
  // A negative share also ends here and empties the bar.
  if (r < 0.001) {
    fill->setFillAmount(0.0f);
  } else if (r > 10.0) {
    fill->setFillAmount(1.0f);
  } else {
    fill->setFillAmount(static_cast<float>(r));
  }
}

// Rises towards `actual` by a tenth of the gap plus a little per frame, lands on it once its whole
// part has arrived, and otherwise (above it, and always while above an `actual` of 0) sinks.
void Methods::SmoothNumber(double& smooth, double actual, float frameTime) {
  const double step = static_cast<double>(frameTime) * 0.1;
  // Without this flag a value of 0.5 sinking to 0 would have the whole part 0 and jump to the
  // target at once.
  const bool aboveZero = smooth > actual && actual == 0.0;
  if (!aboveZero && std::floor(smooth) < actual) {
    // The fixed part closes the gap that tenths alone would only keep shrinking: from 99.999
    // towards 100 at 0.02 s, the step is 0.0001 + 0.002, which passes 100, and the next call lands
    // on it.
    smooth += (actual - smooth) / 10.0 + step;
  } else if (!aboveZero && std::floor(smooth) <= actual) {
    smooth = actual;
  } else {
    smooth -= (smooth - actual) / 10.0 + step;
  }
}
