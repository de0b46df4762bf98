#pragma once

#include <QString>

// A value with an SI prefix for axis labels, legends and the readout: at most
// `digits` significant digits, trailing zeros dropped, the prefix from p to T
// ("µ" for micro, never "u"), then the unit: 0.000047 gives "47 µs" with unit
// "s", 1500 gives "1.5 kHz" with unit "Hz" and "1.5k" without one. 0 is "0";
// values outside the prefixes keep the nearest one; NaN gives "—".
QString SiText(double value, const QString& unit = {}, int digits = 3);
