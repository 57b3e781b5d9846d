// Small shared helpers of the screens: switching a panel's input on and off, and writing very
// large amounts (doubles: the platform's big numbers reach far past 64-bit integers).
//
// NotationMethod(x, format): x up to 1000 is written with `format` (a NumberFormat pattern such
// as "F2"); above, by NotationSettings:
//   0 scientific   1234567 -> "1.23e6"   (mantissa in `format`, e = floor(log10 |x|))
//   1 engineering  1234567 -> "1.23e6"   (e a multiple of 3)
//   2 letters      1234567 -> "1.23b"    (a = thousand, b = million, ...; "aa" from 10^81)
//   3 names        1234567 -> "1.23 Million"; from 10^75 as in mode 1
//   any other mode gives the empty text.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace rt {
class CanvasGroup;
class Image;
}  // namespace rt

struct Methods {
  static inline std::int32_t NotationSettings = 0;
  static const std::map<std::int32_t, std::string>& prefixes();

  // Interactable and hit-blocking both set to isActive; a null group is ignored.
  static void setInteractable(rt::CanvasGroup* group, bool isActive);
  // Opacity 1 or 0, interactable and hit-blocking = x (y is not used).
  static void CanvasGroupChanger(rt::CanvasGroup* group, bool x, bool y);

  static std::string NotationMethod(double x, std::string_view format);
  // The fill of `fill` from the share x / y: 0 below 0.001, 1 above 10, else the share.
  static void BigNumberFill(double x, double y, rt::Image* fill);
  // One frame's step of a number gliding towards `actual` (see the .cpp for the rule).
  static void SmoothNumber(double& smooth, double actual, float frameTime);
};
