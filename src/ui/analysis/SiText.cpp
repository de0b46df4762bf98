/*
 * Formats a value with an SI prefix for display. The value is first rounded to `digits`
 * significant digits. The rounded magnitude then picks a group of three decades, clamped to the
 * prefixes p through T. The value is scaled by 1000 to the power of that group and printed in 'g'
 * form, and the prefix and any unit are appended.
 */
#include "ui/analysis/SiText.h"

#include <algorithm>
#include <array>
#include <cmath>

QString SiText(double value, const QString& unit, int digits) {
  if (std::isnan(value)) return QStringLiteral("—");
  if (std::isinf(value)) return value > 0 ? QStringLiteral("∞") : QStringLiteral("-∞");
  static const std::array<QString, 9> prefixes = {
      QStringLiteral("p"), QStringLiteral("n"), QStringLiteral("µ"), QStringLiteral("m"), QString(),
      QStringLiteral("k"), QStringLiteral("M"), QStringLiteral("G"), QStringLiteral("T")};
  int group = 0;
  if (value != 0.0) {
    // Rounded to its digits first, so that 999.96 becomes "1 k", not "1000".
    const double magnitude = std::fabs(value);
    // For 999.96 with 3 digits: exponent 2, step 10^0 = 1, rounded 1000, group floor(3/3) = 1, so
    // the value is scaled to 0.99996 and prints as "1".
    const int exponent = static_cast<int>(std::floor(std::log10(magnitude)));
    const double step = std::pow(10.0, exponent - digits + 1);
    const double rounded = std::round(magnitude / step) * step;
    group = static_cast<int>(std::floor(std::log10(rounded) / 3.0));
    // The group is clamped to -4 .. 4, so that group + 4 always indexes the nine prefixes.
    group = std::clamp(group, -4, 4);
  }
  const double scaled = value / std::pow(1000.0, group);
  QString number = QString::number(scaled, 'g', digits);
  // Clamping can leave a scaled value that 'g' prints in exponent form: 5e15 gives 5000 in T,
  // printed as "5e+03". Fixed form with no decimals prints "5000" instead.
  if (number.contains(QLatin1Char('e'))) number = QString::number(scaled, 'f', 0);
  const QString prefix = prefixes[static_cast<std::size_t>(group + 4)];
  if (unit.isEmpty()) return number + prefix;
  return number + QLatin1Char(' ') + prefix + unit;
}
