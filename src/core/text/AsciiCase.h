#pragma once

#include <cstddef>
#include <string_view>

// Whether two texts are the same but for the letter case of A .. Z: the
// names of lists and series, which the programs read whatever their case.
inline bool SameTextIgnoringCase(std::string_view a, std::string_view b) {
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}
