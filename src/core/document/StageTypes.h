#pragma once

#include "core/document/Filter.h"

#include <array>
#include <cstddef>
#include <string_view>
#include <tuple>
#include <utility>

// Every stage type in one place: its code in the transfer file, its text in
// the editor's lists, its order, the parameters it uses, and its squared
// amplitude and group delay. A new type is one more struct here and one more
// entry in ListedStageTypes.
//
// The formulas are written once, against an arithmetic `a` that offers Div,
// Mul, Add and Sub: the checked scalar arithmetic raises the program's
// floating-point errors, the vector sweep runs them unchecked on four
// frequencies at a time and notes whether any step left the finite numbers.
// Both evaluate the same operations in the same order, so they agree to the
// last bit. The sweep looks only at divisors and results (see
// TrackedArithmetic), so every value a formula works out must reach its
// result. x is (f / fo)^2; it is never negative, so x + 1 and 1 - x cannot
// fault and are written plainly.

// The values of one stage prepared before a sweep (see PrepareStage).
struct PreparedStage {
  int code = 0;     // listed type code, 0 for any other
  double fo = 0.0;  // fo|fa, Hz
  double q = 0.0;   // Q
  double g = 0.0;   // squared gain H * H, normalised for the TZF
  double z = 0.0;   // (fn / fo)^2 of a TZF
};

// What the lists and the editor know of a type.
struct StageTypeInfo {
  int code;               // 1 + the position in the element dialog's list
  std::string_view text;  // the list item
  int order;              // 1 or 2
  bool usesQ;             // the Q box is shown
  bool usesFn;            // the fn box is shown
};

namespace stagetypes {

// The shared denominators of the second-order types.
// Squared amplitude: (1 - x)^2 + x / Q^2.
template <class A, class V>
V GainDenominator(A& a, V x, double q) {
  const V oneMinusX = 1.0 - x;
  return a.Add(a.Mul(oneMinusX, oneMinusX), a.Div(a.Div(x, q), q));
}
// Group delay: x + Q^2 (1 - x)^2.
template <class A, class V>
V DelayDenominator(A& a, V x, double q) {
  const V oneMinusX = 1.0 - x;
  return a.Add(x, a.Mul(a.Mul(a.Mul(q, q), oneMinusX), oneMinusX));
}

// The default preparation: the squared gain of H.
struct Plain {
  template <class A>
  static void Prepare(A&, PreparedStage&, const Stage&) {}
};

struct FirstOrderLpf : Plain {
  static constexpr StageTypeInfo info{1, "1st-Ord LPF", 1, false, false};
  template <class A, class V>
  static V GainSq(A& a, const PreparedStage& s, V x) {
    return a.Div(s.g, x + 1.0);
  }
  template <class A, class V>
  static V Delay(A& a, const PreparedStage& s, V x) {
    return a.Div(1.0, a.Mul(x + 1.0, s.fo));
  }
};

struct FirstOrderHpf : Plain {
  static constexpr StageTypeInfo info{2, "1st-Ord HPF", 1, false, false};
  template <class A, class V>
  static V GainSq(A& a, const PreparedStage& s, V x) {
    return a.Div(a.Mul(s.g, x), x + 1.0);
  }
  template <class A, class V>
  static V Delay(A& a, const PreparedStage& s, V x) {
    return FirstOrderLpf::Delay(a, s, x);
  }
};

// Every second-order type but the all-pass has the delay
// Q (1 + x) / (fo (x + Q^2 (1 - x)^2)).
struct SecondOrderDelay : Plain {
  template <class A, class V>
  static V Delay(A& a, const PreparedStage& s, V x) {
    const V e = DelayDenominator(a, x, s.q);
    return a.Div(a.Mul(a.Div(x + 1.0, e), s.q), s.fo);
  }
};

struct SecondOrderLpf : SecondOrderDelay {
  static constexpr StageTypeInfo info{3, "2nd-Ord LPF", 2, true, false};
  template <class A, class V>
  static V GainSq(A& a, const PreparedStage& s, V x) {
    return a.Div(s.g, GainDenominator(a, x, s.q));
  }
};

struct SecondOrderHpf : SecondOrderDelay {
  static constexpr StageTypeInfo info{4, "2nd-Ord HPF", 2, true, false};
  template <class A, class V>
  static V GainSq(A& a, const PreparedStage& s, V x) {
    const V d = GainDenominator(a, x, s.q);
    return a.Div(a.Mul(a.Mul(s.g, x), x), d);
  }
};

// The peak at fo is exactly H.
struct SecondOrderBpf : SecondOrderDelay {
  static constexpr StageTypeInfo info{5, "2nd-Ord BPF", 2, true, false};
  template <class A, class V>
  static V GainSq(A& a, const PreparedStage& s, V x) {
    const V d = GainDenominator(a, x, s.q);
    return a.Div(a.Mul(s.g, x), a.Mul(a.Mul(s.q, s.q), d));
  }
};

// A transmission zero at fn. H is the gain on the side away from the notch:
// below it when fn > fo, above it otherwise.
struct SecondOrderTzf : SecondOrderDelay {
  static constexpr StageTypeInfo info{6, "2nd-Ord TZF", 2, true, true};
  template <class A>
  static void Prepare(A& a, PreparedStage& s, const Stage& stage) {
    s.z = a.Div(a.Mul(a.Div(stage.fn, stage.fo), stage.fn), stage.fo);
    if (stage.fn > stage.fo) s.g = a.Div(s.g, a.Mul(s.z, s.z));
  }
  template <class A, class V>
  static V GainSq(A& a, const PreparedStage& s, V x) {
    const V d = GainDenominator(a, x, s.q);
    const V zeroMinusX = a.Sub(s.z, x);
    return a.Div(a.Mul(a.Mul(s.g, zeroMinusX), zeroMinusX), d);
  }
};

struct FirstOrderApf : Plain {
  static constexpr StageTypeInfo info{7, "1st-Ord APF", 1, false, false};
  template <class A, class V>
  static V GainSq(A&, const PreparedStage& s, V) {
    return V{} + s.g;
  }
  template <class A, class V>
  static V Delay(A& a, const PreparedStage& s, V x) {
    return a.Div(2.0, a.Mul(x + 1.0, s.fo));
  }
};

struct SecondOrderApf : Plain {
  static constexpr StageTypeInfo info{8, "2nd-Ord APF", 2, true, false};
  template <class A, class V>
  static V GainSq(A&, const PreparedStage& s, V) {
    return V{} + s.g;
  }
  template <class A, class V>
  static V Delay(A& a, const PreparedStage& s, V x) {
    const V e = DelayDenominator(a, x, s.q);
    return a.Div(a.Mul(a.Div(a.Mul(x + 1.0, 2.0), e), s.q), s.fo);
  }
};

// Any other code (0 for an empty row, or a code this program does not know):
// no amplitude and no delay, never a fault.
struct Unlisted : Plain {
  static constexpr StageTypeInfo info{0, "", 0, false, false};
  template <class A, class V>
  static V GainSq(A&, const PreparedStage&, V) {
    return V{};
  }
  template <class A, class V>
  static V Delay(A&, const PreparedStage&, V) {
    return V{};
  }
};

}  // namespace stagetypes

// The listed types, in the order of the element dialog's list.
using ListedStageTypes =
    std::tuple<stagetypes::FirstOrderLpf, stagetypes::FirstOrderHpf, stagetypes::SecondOrderLpf,
               stagetypes::SecondOrderHpf, stagetypes::SecondOrderBpf, stagetypes::SecondOrderTzf,
               stagetypes::FirstOrderApf, stagetypes::SecondOrderApf>;

constexpr int ListedStageTypeCount = static_cast<int>(std::tuple_size_v<ListedStageTypes>);

// The listed types' descriptions in list order: entry p has code p + 1.
inline constexpr std::array<StageTypeInfo, ListedStageTypeCount> StageTypeTable =
    []<std::size_t... I>(std::index_sequence<I...>) {
  return std::array<StageTypeInfo, ListedStageTypeCount>{
      std::tuple_element_t<I, ListedStageTypes>::info...};
}
(std::make_index_sequence<ListedStageTypeCount>{});

static_assert([] {
  for (int p = 0; p < ListedStageTypeCount; ++p)
    if (StageTypeTable[p].code != p + 1) return false;
  return true;
}());

// Calls f with the type struct of a code (stagetypes::Unlisted for any code
// that is not listed) and returns its result.
template <class F>
decltype(auto) WithStageType(int code, F&& f) {
  return [&]<std::size_t... I>(std::index_sequence<I...>)->decltype(auto) {
    using Result = decltype(f(stagetypes::Unlisted{}));
    if constexpr (std::is_void_v<Result>) {
      const bool listed = ((code == std::tuple_element_t<I, ListedStageTypes>::info.code
                                ? (f(std::tuple_element_t<I, ListedStageTypes>{}), true)
                                : false) ||
                           ...);
      if (!listed) f(stagetypes::Unlisted{});
    } else {
      Result result{};
      const bool listed = ((code == std::tuple_element_t<I, ListedStageTypes>::info.code
                                ? (result = f(std::tuple_element_t<I, ListedStageTypes>{}), true)
                                : false) ||
                           ...);
      if (!listed) result = f(stagetypes::Unlisted{});
      return result;
    }
  }
  (std::make_index_sequence<ListedStageTypeCount>{});
}

// The description of a listed code; null for any other.
inline const StageTypeInfo* FindStageType(int code) {
  if (code < 1 || code > ListedStageTypeCount) return nullptr;
  return &StageTypeTable[code - 1];
}

// Order of a code: 1 or 2 for the listed types, 0 for any other.
inline int StageOrder(int code) {
  const StageTypeInfo* info = FindStageType(code);
  return info != nullptr ? info->order : 0;
}
