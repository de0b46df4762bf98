#include "core/design/Design.h"

#include "core/design/Prototype.h"
#include "core/document/Codes.h"
#include "core/document/StageTypes.h"
#include "core/document/TransferFile.h"
#include "core/numeric/FloatError.h"
#include "core/response/Response.h"
#include "core/text/AsciiCase.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <limits>
#include <utility>

namespace design {
namespace {

// The codes of the stage types a design uses, from the table of types.
constexpr int FirstOrderLpf = stagetypes::FirstOrderLpf::info.code;
constexpr int FirstOrderHpf = stagetypes::FirstOrderHpf::info.code;
constexpr int SecondOrderLpf = stagetypes::SecondOrderLpf::info.code;
constexpr int SecondOrderHpf = stagetypes::SecondOrderHpf::info.code;
constexpr int SecondOrderBpf = stagetypes::SecondOrderBpf::info.code;
constexpr int SecondOrderTzf = stagetypes::SecondOrderTzf::info.code;

// The code of a stage's type cell: the listed code it rounds to, else 0.
// The design fills the cells with whole codes.
int CodeOf(const Stage& stage) {
  const int code = CodeOfCell(stage.type);
  return FindStageType(code) != nullptr ? code : 0;
}

bool IsFirstOrder(const Stage& stage) { return StageOrder(CodeOf(stage)) == 1; }

bool Finite(double x) { return std::isfinite(x); }

DesignResult Refused(DesignErrorKind kind) {
  DesignResult result;
  result.error = kind;
  result.message = DesignErrorMessage(kind);
  return result;
}

// The two sections a prototype pole pair -sigma +- j beta becomes in a band
// form with a = fb / fo: at fo / w and fo w, both of quality q. In the
// normalised band variable the pole p gives the roots of s^2 - a p s + 1,
// whose product is 1: w is the larger magnitude, taken from the root formula
// with the sign that adds the two terms (no cancellation, |r| >= 1). The
// quality comes from the real form of the same product,
// s^4 + c T s^3 + (T^2 - 2 + c^2) s^2 + c T s + 1 (T = w + 1/w, c = 1/q),
// equal to s^4 + 2 sigma a s^3 + (2 + |p|^2 a^2) s^2 + ...: T^2 is the larger
// root of z^2 - (4 + |p|^2 a^2) z + 4 sigma^2 a^2, and q = T / (2 sigma a).
struct BandPair {
  double w = 1.0;
  double q = 0.0;
};
BandPair SplitPair(double sigma, double beta, double a) {
  const std::complex<double> ap(-sigma * a, beta * a);
  const std::complex<double> d = std::sqrt(ap * ap - 4.0);
  const bool aligned = (std::conj(ap) * d).real() >= 0.0;
  BandPair pair;
  pair.w = 0.5 * std::abs(aligned ? ap + d : ap - d);
  const double e = 4.0 + (sigma * sigma + beta * beta) * a * a;
  // e^2 - 16 sigma^2 a^2 = (e - 4 sigma a)(e + 4 sigma a), and
  // e - 4 sigma a = (2 - sigma a)^2 + beta^2 a^2.
  const double g = std::sqrt(((2.0 - sigma * a) * (2.0 - sigma * a) + beta * beta * a * a) *
                             (e + 4.0 * sigma * a));
  pair.q = std::sqrt(0.5 * (e + g)) / (2.0 * sigma * a);
  return pair;
}

// The zero pair +- j omega_z of a band form: zeros at fo x and fo / x with
// x - 1/x = b (b = omega_z a for the band-pass, a / omega_z for the band-stop).
double SplitZero(double b) { return 0.5 * b + std::sqrt(0.25 * b * b + 1.0); }

// The stages of a prototype in a form, all with H = 1, unordered.
std::vector<Stage> Transform(const Prototype& prototype, const DesignRequest& request) {
  std::vector<Stage> stages;
  const double f = request.f;
  const auto add = [&stages](int type, double fo, double q, double fn) {
    stages.push_back({double(type), 1.0, fo, q, fn});
  };
  switch (request.form) {
    case DesignForm::LowPass:
      for (const double sigma : prototype.realPoles) add(FirstOrderLpf, sigma * f, 0.0, 0.0);
      for (const PolePair& pair : prototype.pairs) {
        const double m = std::hypot(pair.sigma, pair.beta);
        if (pair.zero > 0.0)
          add(SecondOrderTzf, m * f, m / (2.0 * pair.sigma), pair.zero * f);
        else
          add(SecondOrderLpf, m * f, m / (2.0 * pair.sigma), 0.0);
      }
      break;
    case DesignForm::HighPass:
      for (const double sigma : prototype.realPoles) add(FirstOrderHpf, f / sigma, 0.0, 0.0);
      for (const PolePair& pair : prototype.pairs) {
        const double m = std::hypot(pair.sigma, pair.beta);
        if (pair.zero > 0.0)
          add(SecondOrderTzf, f / m, m / (2.0 * pair.sigma), f / pair.zero);
        else
          add(SecondOrderHpf, f / m, m / (2.0 * pair.sigma), 0.0);
      }
      break;
    case DesignForm::BandPass: {
      const double a = request.fb / f;
      for (const double sigma : prototype.realPoles) add(SecondOrderBpf, f, 1.0 / (sigma * a), 0.0);
      for (const PolePair& pair : prototype.pairs) {
        const BandPair split = SplitPair(pair.sigma, pair.beta, a);
        if (pair.zero > 0.0) {
          const double x = SplitZero(pair.zero * a);
          add(SecondOrderTzf, f / split.w, split.q, f / x);
          add(SecondOrderTzf, f * split.w, split.q, f * x);
        } else {
          add(SecondOrderBpf, f / split.w, split.q, 0.0);
          add(SecondOrderBpf, f * split.w, split.q, 0.0);
        }
      }
      break;
    }
    case DesignForm::BandStop: {
      // The band-pass split of the inverted poles 1/p; every pole brings the
      // zeros +- j fo, or its pair's zeros moved by the band-stop mapping.
      const double a = request.fb / f;
      for (const double sigma : prototype.realPoles) add(SecondOrderTzf, f, sigma / a, f);
      for (const PolePair& pair : prototype.pairs) {
        const double m2 = pair.sigma * pair.sigma + pair.beta * pair.beta;
        const BandPair split = SplitPair(pair.sigma / m2, pair.beta / m2, a);
        const double x = pair.zero > 0.0 ? SplitZero(a / pair.zero) : 1.0;
        add(SecondOrderTzf, f / split.w, split.q, f / x);
        add(SecondOrderTzf, f * split.w, split.q, f * x);
      }
      break;
    }
  }
  return stages;
}

// Squared amplitude of one stage at f by the table's formulas: GainSq up to
// fo, GainSqAbove beyond it, which reaches the limit at f = +infinity.
double StageGainSq(const Stage& stage, double f) {
  PlainArithmetic a;
  return GainSqWith(a, PrepareStageWith(a, stage, CodeOf(stage)), f);
}

// The frequency at which a form's gain is the prototype's gain at DC.
double ReferenceFrequency(const DesignRequest& request) {
  switch (request.form) {
    case DesignForm::LowPass:
    case DesignForm::BandStop:
      return 0.0;
    case DesignForm::HighPass:
      return std::numeric_limits<double>::infinity();
    case DesignForm::BandPass:
      return request.f;
  }
  return 0.0;
}

// The arithmetic the stored stages are checked in: the table's formulas with
// long double operands, whose three more decimal digits leave the check's own
// rounding far below the stored numbers' error. PrepareStageWith keeps H^2
// and a TZF's (fn / fo)^2 as doubles: no Q enlarges their rounding, which
// shows only near a notch, and no notch lies in a pass band.
struct LongArithmetic {
  static long double Div(long double a, long double b) { return a / b; }
  static long double Mul(long double a, long double b) { return a * b; }
  static long double Add(long double a, long double b) { return a + b; }
  static long double Sub(long double a, long double b) { return a - b; }
  static long double Flat(long double v) { return v; }
};

long double LongStageGainSq(const Stage& stage, long double f) {
  LongArithmetic a;
  return GainSqWith(a, PrepareStageWith(a, stage, CodeOf(stage)), f);
}

// AttenuationDb in long double, summed in decibels as there.
long double LongAttenuationDb(const std::vector<Stage>& stages, long double f) {
  long double a = 0.0L;
  for (const Stage& stage : stages) a -= 10.0L * std::log10(LongStageGainSq(stage, f));
  return a;
}

// A positive normal number: neither 0, nor subnormal, nor infinite, nor NaN.
bool IsPositiveNormal(double x) { return std::isnormal(x) && x > 0.0; }

// Every value the stage's type uses is a positive normal number.
bool IsNormalStage(const Stage& stage) {
  if (!IsPositiveNormal(stage.h) || !IsPositiveNormal(stage.fo)) return false;
  if (IsFirstOrder(stage)) return true;
  if (!IsPositiveNormal(stage.q)) return false;
  return CodeOf(stage) != SecondOrderTzf || IsPositiveNormal(stage.fn);
}

// Every number of the prototype is finite, its poles in the left half-plane.
bool IsFinitePrototype(const Prototype& prototype) {
  for (const double sigma : prototype.realPoles)
    if (!Finite(sigma) || !(sigma > 0.0)) return false;
  for (const PolePair& pair : prototype.pairs)
    if (!Finite(pair.sigma) || !(pair.sigma > 0.0) || !Finite(pair.beta) || !Finite(pair.zero) ||
        pair.zero < 0.0)
      return false;
  return Finite(prototype.dcGain) && prototype.dcGain > 0.0;
}

// The highest Q of the prototype's poles (1/2 for a real pole): the Q its
// low-pass design has.
double PrototypeHighestQ(const Prototype& prototype) {
  double q = 0.5;
  for (const PolePair& pair : prototype.pairs)
    q = std::max(q, std::hypot(pair.sigma, pair.beta) / (2.0 * pair.sigma));
  return q;
}

double HighestQ(const std::vector<Stage>& stages) {
  double q = 0.0;
  for (const Stage& stage : stages)
    if (!IsFirstOrder(stage)) q = std::max(q, stage.q);
  return q;
}

// What the stored stages give at the band edges against what the prototype
// has there: Ap at every pass-band edge; with ws > 1, the prototype's own
// attenuation at ws at every stop-band edge.
struct EdgeFit {
  bool edgesInRange = true;  // every edge frequency is a positive normal number
  bool finite = true;        // and every attenuation there, designed and wanted, finite
  long double miss = 0.0L;   // the largest difference in dB of the finite ones
};

EdgeFit FitAtEdges(const std::vector<Stage>& stages, const Prototype& prototype,
                   const DesignRequest& request) {
  EdgeFit fit;
  const auto compare = [&](const std::vector<double>& edges, double wanted) {
    for (const double edge : edges) {
      if (!IsPositiveNormal(edge)) {
        fit.edgesInRange = false;
        continue;
      }
      const long double got = LongAttenuationDb(stages, edge);
      if (!Finite(wanted) || !std::isfinite(got))
        fit.finite = false;
      else
        fit.miss = std::max(fit.miss, std::fabs(got - wanted));
    }
  };
  compare(PassBandEdges(request), request.ap);
  if (request.ws > 1.0 && Finite(request.ws))
    compare(StopBandEdges(request, request.ws), PrototypeAttenuationDb(prototype, request.ws));
  return fit;
}

bool Fits(const EdgeFit& fit) {
  return fit.edgesInRange && fit.finite && fit.miss <= EdgeToleranceDb;
}

// The highest stage Q at which the stored numbers can be blamed for a miss.
// Rounding the values to 15 digits moves a stage's response near its fo by
// about Q times 5e-15 of it, some 1e-13 Q dB over a cascade, and the
// prototype's own double arithmetic adds as much: below this Q no rounding
// comes near EdgeToleranceDb.
constexpr double QualityBlame = 1e4;

// Why stored stages that miss their prototype are refused. An edge frequency
// out of the range of doubles: OutOfRange. Then a miss with a stage Q of
// QualityBlame or more is the Q's, even where it reaches an infinity (a
// notch moved onto a stop-band edge): NarrowBand for BPF and BEF whose
// fo / fb, the factor by which the band multiplies the prototype's Q, is at
// least the prototype's highest pole Q, so that the band and not the
// prototype makes the Q high; QualityTooHigh otherwise. A miss with modest Q
// is none of the rounding: an attenuation beyond the range of the numbers,
// or a prototype that could not reach the Ap asked within them (a Bessel
// filter of Ap = 1e308 dB): OutOfRange again.
DesignErrorKind MissKind(const EdgeFit& fit, const std::vector<Stage>& stages,
                         const Prototype& prototype, const DesignRequest& request) {
  if (!fit.edgesInRange || HighestQ(stages) < QualityBlame) return DesignErrorKind::OutOfRange;
  const bool band = request.form == DesignForm::BandPass || request.form == DesignForm::BandStop;
  if (band && request.f / request.fb >= PrototypeHighestQ(prototype))
    return DesignErrorKind::NarrowBand;
  return DesignErrorKind::QualityTooHigh;
}

// A Q for a message: four significant digits ("3.234e+15").
std::string QText(double q) {
  char text[32];
  std::snprintf(text, sizeof text, "%.4g", q);
  return text;
}

bool UsesStopBandLevel(Approximation approx) {
  return approx == Approximation::InverseChebyshev || approx == Approximation::Elliptic;
}

// A code cell rounded to the nearest whole number, halves to even; 0 for
// NaN, infinities and values far outside the codes.
int RoundedCode(double value) {
  if (!(std::abs(value) < 1000.0)) return 0;
  return static_cast<int>(std::nearbyint(value));
}

// Each approximation with its Rtype code, in the order of the codes.
constexpr std::pair<Approximation, ResponseType> ApproximationCodes[] = {
    {Approximation::Butterworth, ResponseType::WW},
    {Approximation::Chebyshev, ResponseType::TW},
    {Approximation::InverseChebyshev, ResponseType::WT},
    {Approximation::Elliptic, ResponseType::TT},
    {Approximation::Bessel, ResponseType::Bessel},
};

// Each Ftype code that can be designed with its form, in the order of the
// codes.
constexpr std::pair<FilterForm, DesignForm> FormCodes[] = {
    {FilterForm::Lpf, DesignForm::LowPass},           {FilterForm::Hpf, DesignForm::HighPass},
    {FilterForm::Bpf, DesignForm::BandPass},          {FilterForm::Bef, DesignForm::BandStop},
    {FilterForm::NormalizedLpf, DesignForm::LowPass},
};

// The texts of a list joined by ", ".
std::string Joined(const std::vector<std::string_view>& names) {
  std::string text;
  for (const std::string_view name : names) {
    if (!text.empty()) text += ", ";
    text += name;
  }
  return text;
}

// The stages of a request at one prototype order, or why there are none.
DesignResult DesignOfOrder(const DesignRequest& request, int order) {
  const Prototype prototype = MakePrototype(request.approx, order, request.ap, request.as);
  if (!IsFinitePrototype(prototype)) return Refused(DesignErrorKind::NotFinite);
  DesignResult result;
  result.order = order;
  result.stages = Transform(prototype, request);

  // Cascade order: first-order stages first, then rising Q; ties by rising fo.
  std::stable_sort(result.stages.begin(), result.stages.end(), [](const Stage& a, const Stage& b) {
    const bool firstA = IsFirstOrder(a);
    const bool firstB = IsFirstOrder(b);
    if (firstA != firstB) return firstA;
    if (!firstA && a.q != b.q) return a.q < b.q;
    return a.fo < b.fo;
  });

  // The values as the file holds them: what is checked below is what a
  // saved design will give.
  for (Stage& stage : result.stages) {
    stage.fo = FileRoundedNumber(stage.fo);
    stage.q = FileRoundedNumber(stage.q);
    stage.fn = FileRoundedNumber(stage.fn);
  }
  // The first stage's H gives the form's reference frequency the prototype's
  // gain at DC: 1, or 10^(-Ap/20) where the ripple peaks are at 0 dB.
  if (!result.stages.empty()) {
    const long double loss = LongAttenuationDb(result.stages, ReferenceFrequency(request));
    const long double h = prototype.dcGain * std::pow(10.0L, loss / 20.0L);
    result.stages.front().h = FileRoundedNumber(static_cast<double>(h));
  }
  for (const Stage& stage : result.stages)
    if (!IsNormalStage(stage)) return Refused(DesignErrorKind::OutOfRange);

  const EdgeFit fit = FitAtEdges(result.stages, prototype, request);
  if (!Fits(fit)) {
    const DesignErrorKind kind = MissKind(fit, result.stages, prototype, request);
    DesignResult refused = Refused(kind);
    refused.message = DesignErrorMessage(kind, HighestQ(result.stages));
    return refused;
  }
  return result;
}

// Whether the stages meet Ap over the pass bands and As over the stop bands
// of the request's Ws, as the check measures them.
bool MeetsRequest(const std::vector<Stage>& stages, const DesignRequest& request) {
  try {
    const std::vector<PreparedStage> prepared = PrepareStages(stages);
    return MarginsOf(prepared, PassBands(request), StopBands(request, request.ws), request.ap,
                     request.as)
        .met;
  } catch (const FloatError&) {
    return false;
  }
}

}  // namespace

int MaxOrder(DesignForm form) {
  return form == DesignForm::LowPass || form == DesignForm::HighPass ? 2 * StageLimit : StageLimit;
}

std::string DesignErrorMessage(DesignErrorKind kind, double highestQ) {
  const std::string lost = "倍精度の数では特性を正しく再現できません";
  const std::string q = highestQ > 0.0 ? " (最大の Q: " + QText(highestQ) + ")" : std::string();
  switch (kind) {
    case DesignErrorKind::None:
      return {};
    case DesignErrorKind::Approximation:
      return "この振幅特性は設計できません (" + Joined(ApproximationNames()) +
             " のどれかを選んでください)";
    case DesignErrorKind::Form:
      return "このフィルタ形式は設計できません (" + Joined(DesignFormNames()) +
             " のどれかを選んでください)";
    case DesignErrorKind::Frequency:
      return "fo|fc には 0 より大きい周波数を指定してください";
    case DesignErrorKind::Bandwidth:
      return "BPF と BEF では fb に 0 より大きい帯域幅を指定してください";
    case DesignErrorKind::PassBand:
      return "Ap には 0 より大きい減衰量 (dB) を指定してください";
    case DesignErrorKind::StopBandEdge:
      return "次数を指定しないときは Ws に 1 より大きい値を指定してください";
    case DesignErrorKind::StopBandLevel:
      return "As には Ap より大きい減衰量 (dB) を指定してください";
    case DesignErrorKind::Order:
      return "次数は 1 以上、段数 30 以内 (LPF と HPF は 60 まで、BPF と BEF は 30 まで) "
             "にしてください";
    case DesignErrorKind::NoOrderMeets:
      return "指定された次数の範囲(段数30以内)では仕様を満たせません";
    case DesignErrorKind::UnreadableNumber:
      return "数値として読めません";
    case DesignErrorKind::QualityTooHigh:
      return "段の Q が高すぎて、" + lost + q;
    case DesignErrorKind::NarrowBand:
      return "fo に対して fb が狭すぎて段の Q が高くなり、" + lost + q;
    case DesignErrorKind::OutOfRange:
      return "周波数や減衰量が倍精度の数で表せる範囲を外れるため設計できません";
    case DesignErrorKind::NotFinite:
      return "指定値が極端なため、計算結果が有限の数になりません";
  }
  return {};
}

DesignResult Design(const DesignRequest& request) {
  const bool band = request.form == DesignForm::BandPass || request.form == DesignForm::BandStop;
  if (!(request.f > 0.0) || !Finite(request.f)) return Refused(DesignErrorKind::Frequency);
  if (band && (!(request.fb > 0.0) || !Finite(request.fb)))
    return Refused(DesignErrorKind::Bandwidth);
  if (!(request.ap > 0.0) || !Finite(request.ap)) return Refused(DesignErrorKind::PassBand);
  const int maxOrder = MaxOrder(request.form);
  if (request.order < 0 || request.order > maxOrder) return Refused(DesignErrorKind::Order);
  const bool search = request.order == 0;
  if (search && (!(request.ws > 1.0) || !Finite(request.ws)))
    return Refused(DesignErrorKind::StopBandEdge);
  if ((search || UsesStopBandLevel(request.approx)) &&
      (!(request.as > request.ap) || !Finite(request.as)))
    return Refused(DesignErrorKind::StopBandLevel);

  if (!search) return DesignOfOrder(request, request.order);
  // The closed formulas (or the prototypes) give the first order worth
  // trying; the check of the stages as designed decides, by the tolerance it
  // judges every filter by.
  for (int order = MinimumOrder(request.approx, request.ap, request.as, request.ws, maxOrder, 1);
       order != 0; order = MinimumOrder(request.approx, request.ap, request.as, request.ws,
                                        maxOrder, order + 1)) {
    DesignResult result = DesignOfOrder(request, order);
    if (!result.ok() || MeetsRequest(result.stages, request)) return result;
  }
  return Refused(DesignErrorKind::NoOrderMeets);
}

std::optional<Approximation> ApproximationOfCode(double rtype) {
  const int code = RoundedCode(rtype);
  for (const auto& [approx, type] : ApproximationCodes)
    if (static_cast<int>(type) == code) return approx;
  return std::nullopt;
}

std::optional<DesignForm> DesignFormOfCode(double ftype) {
  const int code = RoundedCode(ftype);
  for (const auto& [listed, form] : FormCodes)
    if (static_cast<int>(listed) == code) return form;
  return std::nullopt;
}

std::optional<Approximation> ApproximationOfText(const std::string& text) {
  for (std::size_t i = 0; i < ResponseTypeNames.size(); ++i)
    if (SameTextIgnoringCase(text, ResponseTypeNames[i])) return ApproximationOfCode(double(i + 1));
  return std::nullopt;
}

std::optional<DesignForm> DesignFormOfText(const std::string& text) {
  for (std::size_t i = 0; i < FilterFormNames.size(); ++i)
    if (SameTextIgnoringCase(text, FilterFormNames[i])) return DesignFormOfCode(double(i + 1));
  return std::nullopt;
}

std::string ApproximationText(Approximation approx) {
  const int code = ApproximationCode(approx);
  return code != 0 ? std::string(NameOf(static_cast<ResponseType>(code))) : std::string();
}

int ApproximationCode(Approximation approx) {
  for (const auto& [listed, type] : ApproximationCodes)
    if (listed == approx) return static_cast<int>(type);
  return 0;
}

std::vector<std::string_view> ApproximationNames() {
  std::vector<std::string_view> names;
  for (const auto& codes : ApproximationCodes) names.push_back(NameOf(codes.second));
  return names;
}

std::vector<std::string_view> DesignFormNames() {
  std::vector<std::string_view> names;
  for (const auto& codes : FormCodes) names.push_back(NameOf(codes.first));
  return names;
}

double CascadeGainSq(const std::vector<Stage>& stages, double f) {
  double product = 1.0;
  for (const Stage& stage : stages) product *= StageGainSq(stage, f);
  return product;
}

double AttenuationDb(const std::vector<Stage>& stages, double f) {
  // Summed in decibels: a long cascade deep in its stop band would leave the
  // range of a product.
  double a = 0.0;
  for (const Stage& stage : stages) a -= 10.0 * std::log10(StageGainSq(stage, f));
  return a;
}

std::vector<double> PassBandEdges(const DesignRequest& request) {
  if (request.form == DesignForm::LowPass || request.form == DesignForm::HighPass)
    return {request.f};
  // f1 f2 = fo^2, f2 - f1 = fb.
  const double half = 0.5 * request.fb;
  const double f2 = half + std::hypot(half, request.f);
  return {request.f * (request.f / f2), f2};
}

std::vector<double> StopBandEdges(const DesignRequest& request, double r) {
  if (!(r > 1.0) || !Finite(r)) return {};
  switch (request.form) {
    case DesignForm::LowPass:
      return {request.f * r};
    case DesignForm::HighPass:
      return {request.f / r};
    case DesignForm::BandPass:
    case DesignForm::BandStop: {
      const double width = request.form == DesignForm::BandPass ? request.fb * r : request.fb / r;
      const double half = 0.5 * width;
      const double f2 = half + std::hypot(half, request.f);
      return {request.f * (request.f / f2), f2};
    }
  }
  return {};
}

namespace {

bool PositiveEdges(const std::vector<double>& edges) {
  if (edges.empty()) return false;
  for (double edge : edges)
    if (!(edge > 0.0) || !Finite(edge)) return false;
  return true;
}

}  // namespace

std::vector<FrequencyBand> PassBands(const DesignRequest& request) {
  const std::vector<double> pass = PassBandEdges(request);
  if (!PositiveEdges(pass)) return {};
  const double infinity = std::numeric_limits<double>::infinity();
  switch (request.form) {
    case DesignForm::LowPass:
      return {{0.0, pass[0]}};
    case DesignForm::HighPass:
      return {{pass[0], infinity}};
    case DesignForm::BandPass:
      return {{pass[0], pass[1]}};
    case DesignForm::BandStop:
      return {{0.0, pass[0]}, {pass[1], infinity}};
  }
  return {};
}

std::vector<FrequencyBand> StopBands(const DesignRequest& request, double r) {
  const std::vector<double> stop = StopBandEdges(request, r);
  if (!PositiveEdges(stop)) return {};
  const double infinity = std::numeric_limits<double>::infinity();
  switch (request.form) {
    case DesignForm::LowPass:
      return {{stop[0], infinity}};
    case DesignForm::HighPass:
      return {{0.0, stop[0]}};
    case DesignForm::BandPass:
      return {{0.0, stop[0]}, {stop[1], infinity}};
    case DesignForm::BandStop:
      return {{stop[0], stop[1]}};
  }
  return {};
}

std::optional<double> AchievedStopBandRatio(const DesignRequest& request, int order) {
  if (!UsesStopBandLevel(request.approx) || order < 1) return std::nullopt;
  if (!(request.ap > 0.0) || !(request.as > request.ap) || !Finite(request.as)) return std::nullopt;
  const double r = EquirippleStopEdge(request.approx, order, request.ap, request.as);
  if (!Finite(r)) return std::nullopt;
  return r;
}

}  // namespace design
