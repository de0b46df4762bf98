#include "core/document/TransferFile.h"

#include "core/io/RegularFile.h"
#include "core/io/SafeSave.h"
#include "core/numeric/FloatError.h"
#include "core/numeric/Fp.h"

#include <QStringDecoder>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>

#include <locale.h>

namespace {

bool IsAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// Every leading and trailing character with a code from 0 to 32 goes.
QString TrimControls(const QString& line) {
  qsizetype first = 0;
  qsizetype last = line.size();
  while (first < last && line[first].unicode() <= 32) ++first;
  while (last > first && line[last - 1].unicode() <= 32) --last;
  return line.mid(first, last - first);
}

// The first character of a header line: "+", "-" or a digit.
bool IsHeaderStart(QChar c) {
  return c == QLatin1Char('+') || c == QLatin1Char('-') || IsAsciiDigit(c);
}

// Decimal text that has passed the file's number syntax, to the nearest
// double. The conversion ignores the process locale, which Qt sets from the
// environment. Too large a number gives an infinity, too small a one 0.
double DecimalTextToDouble(const char* text) {
  static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t{});
  return strtod_l(text, nullptr, cLocale);
}

QString DecodeText(const QByteArray& bytes) {
  if (bytes.startsWith("\xEF\xBB\xBF")) return QString::fromUtf8(bytes.mid(3));
  if (bytes.startsWith("\xFF\xFE")) {
    QStringDecoder decoder(QStringConverter::Utf16LE, QStringConverter::Flag::Stateless);
    return decoder(bytes.mid(2));
  }
  if (bytes.startsWith("\xFE\xFF")) {
    QStringDecoder decoder(QStringConverter::Utf16BE, QStringConverter::Flag::Stateless);
    return decoder(bytes.mid(2));
  }
  // Stateless: a sequence cut off at the end of the file is an error too.
  QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
  const QString text = utf8(bytes);
  if (!utf8.hasError()) return text;
  return QString::fromLatin1(bytes);
}

// A number as the transfer file holds it. "INF" would do as a stage field,
// but as the first field of the header line it would hide that line from the
// reader, which takes the first line beginning with a sign or a digit; so
// infinities always carry their sign.
QByteArray FileFieldText(double x) {
  if (std::isinf(x)) return x > 0 ? "+INF" : "-INF";
  return NumberToFileText(x).toLatin1();
}

template <size_t N>
QByteArray JoinedNumbers(const std::array<double*, N>& fields) {
  QByteArray line;
  for (size_t i = 0; i < N; ++i) {
    if (i > 0) line += ',';
    line += FileFieldText(*fields[i]);
  }
  line += "\r\n";
  return line;
}

// The header line's fields in file order: Order, Rtype, Ftype, fo|fc, fb, n,
// Ap, As, Ws.
std::array<double*, 9> HeaderFields(FilterHeader& h, double& n) {
  return {&h.order, &h.rtype, &h.ftype, &h.foFc, &h.fb, &n, &h.ap, &h.as, &h.ws};
}

// A stage line's fields in file order: Type, H, fo|fa, Q, fn.
std::array<double*, 5> StageFields(Stage& s) { return {&s.type, &s.h, &s.fo, &s.q, &s.fn}; }

QStringView FileNamePart(const QString& path) {
  return QStringView(path).mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

}  // namespace

QString NextCsvField(QString& line) {
  const qsizetype comma = line.indexOf(QLatin1Char(','));
  QString field;
  if (comma < 0) {
    field = line;
    line.clear();
  } else {
    field = line.left(comma);
    line.remove(0, comma + 1);
  }
  return field;
}

double FileFieldNumber(QStringView field) {
  const qsizetype size = field.size();
  qsizetype i = 0;
  while (i < size && field[i] == QLatin1Char(' ')) ++i;

  const QStringView word = field.mid(i);
  if (word.compare(u"NAN", Qt::CaseInsensitive) == 0)
    return std::numeric_limits<double>::quiet_NaN();
  if (word.compare(u"INF", Qt::CaseInsensitive) == 0 ||
      word.compare(u"+INF", Qt::CaseInsensitive) == 0)
    return std::numeric_limits<double>::infinity();
  if (word.compare(u"-INF", Qt::CaseInsensitive) == 0)
    return -std::numeric_limits<double>::infinity();

  std::string text;
  if (i < size && (field[i] == QLatin1Char('+') || field[i] == QLatin1Char('-')))
    text += static_cast<char>(field[i++].unicode());
  int digits = 0;
  while (i < size && IsAsciiDigit(field[i])) {
    text += static_cast<char>(field[i++].unicode());
    ++digits;
  }
  if (i < size && field[i] == QLatin1Char('.')) {
    text += '.';
    ++i;
    while (i < size && IsAsciiDigit(field[i])) {
      text += static_cast<char>(field[i++].unicode());
      ++digits;
    }
  }
  if (digits == 0) return 0.0;
  if (i < size && (field[i] == QLatin1Char('e') || field[i] == QLatin1Char('E'))) {
    text += 'e';
    ++i;
    if (i < size && (field[i] == QLatin1Char('+') || field[i] == QLatin1Char('-')))
      text += static_cast<char>(field[i++].unicode());
    int exponentDigits = 0;
    while (i < size && IsAsciiDigit(field[i])) {
      text += static_cast<char>(field[i++].unicode());
      ++exponentDigits;
    }
    if (exponentDigits == 0) return 0.0;
  }
  while (i < size && field[i] == QLatin1Char(' ')) ++i;
  if (i != size) return 0.0;
  return DecimalTextToDouble(text.c_str());
}

double ReadCsvNumber(QString& line) { return FileFieldNumber(NextCsvField(line)); }

QStringList DecodeTransferLines(const QByteArray& bytes) {
  const QString text = DecodeText(bytes);
  QStringList lines;
  qsizetype start = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c != QLatin1Char('\r') && c != QLatin1Char('\n')) continue;
    lines.append(text.mid(start, i - start));
    if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n')) ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.append(text.mid(start));
  return lines;
}

TransferFileContent ParseTransferLines(const QStringList& lines) {
  TransferFileContent content;

  // Empty lines at the very end of the file are not stage lines: a stray line
  // break after the last stage must not add a stage of zeros.
  qsizetype count = lines.size();
  while (count > 0 && TrimControls(lines[count - 1]).isEmpty()) --count;

  // Title lines, other text lines and blank lines above the numbers.
  qsizetype i = 0;
  QString line;
  for (; i < count; ++i) {
    line = TrimControls(lines[i]);
    if (!line.isEmpty() && IsHeaderStart(line[0])) break;
  }
  if (i >= count) return content;

  Filter& filter = content.filter;
  // The header's n field is read and then replaced by the number of stage
  // lines.
  double n = 0.0;
  const std::array<double*, 9> header = HeaderFields(filter.header, n);
  for (size_t field = 0; field < header.size() && !line.isEmpty(); ++field)
    *header[field] = ReadCsvNumber(line);

  ++i;
  while (i < count && filter.StageCount() < MaxStages) {
    line = TrimControls(lines[i]);
    ++i;
    Stage& stage = filter.stages.emplace_back();
    const std::array<double*, 5> fields = StageFields(stage);
    for (size_t field = 0; field < fields.size() && !line.isEmpty(); ++field)
      *fields[field] = ReadCsvNumber(line);
  }
  content.tooManyStages = i < count;
  content.ok = true;
  return content;
}

TransferFileContent ReadTransferFile(const QString& path) {
  const std::optional<QByteArray> bytes = ReadRegularFile(path, MaxTransferFileBytes);
  if (!bytes) return {};
  return ParseTransferLines(DecodeTransferLines(*bytes));
}

namespace {

// NumberToFileText's characters, written into out (room for 32); returns
// their count. Written with plain character moves, as the response data of
// kesto-plot writes tens of thousands of them.
int FileNumberChars(double x, char* out) {
  const auto put = [out](std::string_view text) {
    std::copy(text.begin(), text.end(), out);
    return int(text.size());
  };
  if (std::isnan(x)) return put("NAN");
  if (std::isinf(x)) return put(x > 0 ? "INF" : "-INF");
  if (x == 0.0) return put("0");

  // d.dddddddddddddde[+-]xx: abs(x) rounded to 15 significant digits.
  char scientific[40];
  const auto converted = std::to_chars(scientific, scientific + sizeof scientific - 1, std::fabs(x),
                                       std::chars_format::scientific, 14);
  if (converted.ec != std::errc()) return 0;
  *converted.ptr = '\0';
  if (std::string_view(scientific, converted.ptr).ends_with("e+308") &&
      std::isinf(DecimalTextToDouble(scientific))) {
    // Rounded up past the largest double, the text would read as infinity:
    // the digits are cut after the 15th instead (taken from 17 digits, which
    // near the largest double never carry into the 15th).
    char exact[40];
    const auto longer =
        std::to_chars(exact, exact + sizeof exact, std::fabs(x), std::chars_format::scientific, 16);
    if (longer.ec != std::errc()) return 0;
    char* end = std::copy(exact, exact + 16, scientific);
    end = std::copy(std::find(exact, longer.ptr, 'e'), longer.ptr, end);
    *end = '\0';
  }
  const int e = int(std::find(scientific, scientific + sizeof scientific, 'e') - scientific);
  // The digits without the point and without trailing zeros.
  char digits[20];
  int k = 0;
  digits[k++] = scientific[0];
  for (int i = 2; i < e; ++i) digits[k++] = scientific[i];
  while (k > 1 && digits[k - 1] == '0') --k;
  // abs(x) = 0.d1d2...dk times 10 to the power exponent.
  const int exponent = std::atoi(scientific + e + 1) + 1;

  char* p = out;
  if (x < 0) *p++ = '-';
  if (exponent > 15 || exponent < -3) {
    *p++ = digits[0];
    if (k > 1) {
      *p++ = '.';
      p = std::copy(digits + 1, digits + k, p);
    }
    *p++ = 'E';
    p = std::to_chars(p, out + 32, exponent - 1).ptr;
  } else if (exponent <= 0) {
    *p++ = '0';
    *p++ = '.';
    p = std::fill_n(p, -exponent, '0');
    p = std::copy(digits, digits + k, p);
  } else if (k <= exponent) {
    p = std::copy(digits, digits + k, p);
    p = std::fill_n(p, exponent - k, '0');
  } else {
    p = std::copy(digits, digits + exponent, p);
    *p++ = '.';
    p = std::copy(digits + exponent, digits + k, p);
  }
  return int(p - out);
}

}  // namespace

QString NumberToFileText(double x) {
  char text[32];
  return QString::fromLatin1(text, FileNumberChars(x, text));
}

void AppendNumberToFileText(QByteArray& out, double x) {
  char text[32];
  out.append(text, FileNumberChars(x, text));
}

double FileRoundedNumber(double x) {
  if (!std::isfinite(x)) return x;
  if (x == 0.0) return 0.0;
  char text[33];
  text[FileNumberChars(x, text)] = '\0';
  return DecimalTextToDouble(text);
}

QByteArray TransferFileBytes(const Filter& filter) {
  // No text that begins with a sign or a digit reads as NaN: a header line
  // beginning with "NAN" would be lost, and the first stage line taken for it.
  if (std::isnan(filter.header.order)) RaiseFloatError(FloatErrorKind::InvalidOperation);
  QByteArray bytes = "Order,Rtype,Ftype,fo|fc,fb,n,Ap,As,Ws\r\nType,H,fo|fa,Q,fn\r\n";
  // A filter holds at most 30 stages; the file never says more.
  const int n = std::min(filter.StageCount(), MaxStages);
  FilterHeader header = filter.header;
  double count = n;
  bytes += JoinedNumbers(HeaderFields(header, count));
  for (int k = 0; k < n; ++k) {
    Stage stage = filter.stages[k];
    bytes += JoinedNumbers(StageFields(stage));
  }
  return bytes;
}

QString CompleteCsvExtension(const QString& path) {
  if (FileNamePart(path).contains(QLatin1Char('.'))) return path;
  return path + QStringLiteral(".csv");
}

bool SaveTransferFile(const QString& path, const Filter& filter) {
  QByteArray bytes;
  try {
    bytes = TransferFileBytes(filter);
  } catch (const FloatError&) {
    return false;
  }
  return SaveFileSafely(path, bytes);
}

QString DialogFolderOf(const QString& path) {
  const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
  if (slash < 0) return {};
  QString folder = path.left(slash);
  while (folder.endsWith(QLatin1Char('/'))) folder.chop(1);
  return folder.isEmpty() ? QStringLiteral("/") : folder;
}

bool IsTransferFileName(const QString& path) {
  const QStringView name = FileNamePart(path);
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  if (dot < 0) return false;
  const QStringView extension = name.mid(dot);
  if (extension.size() != 4) return false;
  QString upper;
  for (QChar c : extension)
    upper += (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ? QChar(c.unicode() - 32) : c;
  return upper == QLatin1String(".CSV");
}
