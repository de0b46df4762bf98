/*
 * Checks the transfer-file layer: splitting CSV fields, reading numbers from field text, decoding
 * raw bytes into lines, reading filters from fixture files, turning a filter back into file bytes,
 * saving it, and the helpers for file names and dialog folders. On the read side, bytes go through
 * DecodeTransferLines and ParseTransferLines, and ReadTransferFile takes a path. On the write
 * side, NumberToFileText formats each cell for TransferFileBytes, and SaveTransferFile puts those
 * bytes on disk. The round-trip tests join the two sides and require a second write to give the
 * same bytes as the first. Fixtures live under KESTO_TEST_DATA_DIR and the shipped examples under
 * KESTO_EXAMPLES_DIR.
 */
#include "core/document/TransferFile.h"

#include "core/document/StageTypes.h"
#include "core/numeric/FloatError.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include <sys/stat.h>

namespace {

// Expected values for the words NAN and INF. A NaN expectation must go through SameNumber, because
// NaN never equals itself under ==.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

// KESTO_TEST_DATA_DIR has to be a string literal, since it is joined with "/transfer/" at compile
// time inside QStringLiteral.
QString Fixture(const char* name) {
  return QStringLiteral(KESTO_TEST_DATA_DIR "/transfer/") + QLatin1String(name);
}

// The cells of a stage in the order of its file line.
std::vector<double> Cells(const Stage& s) { return {s.type, s.h, s.fo, s.q, s.fn}; }

// The nine header fields in the order of the file's header line, n included.
std::vector<double> HeaderFields(const Filter& f) {
  // n comes from StageCount() and not from the header, so it is the number of stages the filter
  // really holds. The header aggregate has eight members and no n.
  const FilterHeader& h = f.header;
  return {h.order, h.rtype, h.ftype, h.foFc, h.fb, double(f.StageCount()), h.ap, h.as, h.ws};
}

// Same value, NaN matching NaN.
bool SameNumber(double a, double b) { return (std::isnan(a) && std::isnan(b)) || a == b; }

// The filter of plain-three-stages.csv: a 5th-order Butterworth low-pass.
Filter ThreeStageFilter() {
  Filter filter;
  // Eight values and no n: order 5, rtype 1, ftype 1, foFc 1000, fb 0, ap 3, as 40, ws 2. The
  // written header line puts n = 3 after fb, which gives 5,1,1,1000,0,3,3,40,2.
  filter.header = {5, 1, 1, 1000, 0, 3, 40, 2};
  filter.stages = {
      {1, 1, 1000, 0, 0}, {3, 1, 1000, 0.618033988749895, 0}, {3, 1, 1000, 1.61803398874989, 0}};
  return filter;
}

}  // namespace

// ---- Fields and numbers

TEST(NextCsvFieldTest, CutsAtTheFirstCommaAndConsumesIt) {
  // Exactly one comma is consumed per call, and spaces stay in both the field and the rest. ",,"
  // leaves ",", and an empty line gives an empty field with an empty rest.
  const struct {
    const char* line;
    const char* field;
    const char* rest;
  } cases[] = {
      {"1,2,3", "1", "2,3"}, {"abc", "abc", ""},      {",2", "", "2"}, {"1,", "1", ""},
      {"", "", ""},          {" a , b", " a ", " b"}, {",,", "", ","},
  };
  for (const auto& c : cases) {
    QString line = QString::fromLatin1(c.line);
    EXPECT_EQ(NextCsvField(line), QLatin1String(c.field)) << c.line;
    EXPECT_EQ(line, QLatin1String(c.rest)) << c.line;
  }
}

// Blanks around the number are allowed, and so are a sign, a period with digits on either side,
// and an exponent. Overflow gives infinity and underflow gives zero. Any other text reads as 0
// rather than failing, and a tab anywhere makes the field a non-number.
TEST(FileFieldNumberTest, FollowsTheFileNumberSyntax) {
  const struct {
    const char* field;
    double value;
  } cases[] = {
      {"1", 1},
      {" 1.5 ", 1.5},
      {"   -2.25", -2.25},
      {"+7", 7},
      {"1e3", 1000},
      {"1E3", 1000},
      {"-2.5E-3", -0.0025},
      {"1e+2", 100},
      {"5.", 5},
      {".5", 0.5},
      {"5.e1", 50},
      {"007", 7},
      {"0.333333333333333", 0.333333333333333},
      {"1e400", Inf},
      {"-1e400", -Inf},
      {"1e-400", 0},
      // Not numbers: 0.
      {"", 0},
      {"   ", 0},
      {".", 0},
      {"+", 0},
      {"-", 0},
      {"+.", 0},
      {"1.5k", 0},
      {"10k", 0},
      {"abc", 0},
      {"12abc", 0},
      {"1e", 0},
      {"1e+", 0},
      {"e3", 0},
      {"- 5", 0},
      {"1 000", 0},
      {"1.2.3", 0},
      {"0x10", 0},
      {"\t1", 0},
      {"1\t", 0},
      {"1\t2", 0},
      {"1;", 0},
      {"--1", 0},
  };
  // The message repeats the call so a failure shows the value actually returned.
  for (const auto& c : cases)
    EXPECT_TRUE(SameNumber(FileFieldNumber(QString::fromLatin1(c.field)), c.value))
        << '"' << c.field << "\" gave " << FileFieldNumber(QString::fromLatin1(c.field));
}

// The words are matched in any letter case, and leading spaces are allowed. Only INF takes a sign.
// Unlike a number, a word may not be followed by a space, so "NAN " and "INF " read as 0.
TEST(FileFieldNumberTest, ReadsTheWordsForNaNAndInfinities) {
  const struct {
    const char* field;
    double value;
  } cases[] = {
      {"NAN", NaN},
      {"nan", NaN},
      {"  NaN", NaN},
      {"INF", Inf},
      {"inf", Inf},
      {"+Inf", Inf},
      {"-INF", -Inf},
      {" -iNf", -Inf},
      // No spaces after a word, no signed NaN, no longer words.
      {"NAN ", 0},
      {"INF ", 0},
      {"-NAN", 0},
      {"+NAN", 0},
      {"INFINITY", 0},
      {"NA", 0},
      {"- INF", 0},
  };
  for (const auto& c : cases)
    EXPECT_TRUE(SameNumber(FileFieldNumber(QString::fromLatin1(c.field)), c.value)) << c.field;
}

// Each of these looks like a number to a locale-aware parser, but all three read as 0.
TEST(FileFieldNumberTest, TakesOnlyAsciiDigitsAndThePeriod) {
  EXPECT_EQ(FileFieldNumber(u"１"), 0.0);       // full-width digit
  EXPECT_EQ(FileFieldNumber(u"1,5"), 0.0);      // a comma is never a decimal separator here
  EXPECT_EQ(FileFieldNumber(u"1\u00A0"), 0.0);  // no-break space is no space
}

// Each call consumes one field. A non-number, an empty field and a call on a line already emptied
// all give 0, so a caller can read a fixed number of cells without checking how many the line has.
TEST(ReadCsvNumberTest, ReadsFieldAfterFieldAndNeverFails) {
  QString line = QStringLiteral("1.5,abc,,-2e1");
  EXPECT_EQ(ReadCsvNumber(line), 1.5);
  EXPECT_EQ(ReadCsvNumber(line), 0.0);
  EXPECT_EQ(ReadCsvNumber(line), 0.0);
  EXPECT_EQ(ReadCsvNumber(line), -20.0);
  EXPECT_TRUE(line.isEmpty());
  EXPECT_EQ(ReadCsvNumber(line), 0.0);
}

// ---- Decoding and lines

TEST(DecodeTransferLinesTest, SplitsAtEveryKindOfLineBreak) {
  // CR LF is one break, and a lone CR or LF is one break each. A final break adds no empty line,
  // so "a\r\n\r\n" gives "a" and "". LF followed by CR counts as two breaks.
  const struct {
    QByteArray bytes;
    QStringList lines;
  } cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\n", {"a"}},
      {"a\n", {"a"}},
      {"a\r", {"a"}},
      {"a\r\n\r\n", {"a", ""}},
      {"\r\n", {""}},
      {"\n\n", {"", ""}},
      {"a\r\nb\nc\rd", {"a", "b", "c", "d"}},
      {"a\n\rb", {"a", "", "b"}},  // LF CR is two breaks
      {"a\r\r\nb", {"a", "", "b"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DecodeTransferLines(c.bytes), c.lines) << c.bytes.toStdString();
}

TEST(DecodeTransferLinesTest, TestsTheMarksThenUtf8ThenLatin1) {
  // A UTF-8, UTF-16 LE or UTF-16 BE mark picks the decoding. Without a mark, bytes that are valid
  // UTF-8 are read as UTF-8, and anything else, including a cut-off sequence or half a mark, is
  // read as Latin-1. The explicit length 8 keeps the NUL bytes that the char-pointer constructor
  // would stop at.
  const struct {
    QByteArray bytes;
    QString first;
  } cases[] = {
      {QByteArray("\xEF\xBB\xBF"
                  "1,2\r\n"),
       "1,2"},
      {QByteArray("\xFF\xFE"
                  "1\0,\0"
                  "2\0",
                  8),
       "1,2"},
      {QByteArray("\xFE\xFF\0"
                  "1\0,\0"
                  "2",
                  8),
       "1,2"},
      {QByteArray("\xC3\xA9t\xC3\xA9"), QString::fromUtf8("été")},    // valid UTF-8
      {QByteArray("\xE9t\xE9"), QString::fromLatin1("\xE9t\xE9")},    // not UTF-8
      {QByteArray("ok\xE3\x81"), QString::fromLatin1("ok\xE3\x81")},  // cut-off sequence
      {QByteArray("\xEF\xBB"), QString::fromLatin1("\xEF\xBB")},      // half a mark
  };
  // ASSERT rather than EXPECT, so that first() is never called on an empty list.
  for (const auto& c : cases) {
    const QStringList lines = DecodeTransferLines(c.bytes);
    ASSERT_FALSE(lines.isEmpty()) << c.bytes.toHex().toStdString();
    EXPECT_EQ(lines.first(), c.first) << c.bytes.toHex().toStdString();
  }
  // UTF-16 line breaks are UTF-16 characters.
  EXPECT_EQ(DecodeTransferLines(QByteArray("\xFF\xFE"
                                           "a\0\r\0\n\0b\0",
                                           10)),
            QStringList({"a", "b"}));
}

// ---- Reading files

TEST(ReadTransferFileTest, ReadsTheFixtureFilesAsTheFormatSays) {
  const Filter threeStages = ThreeStageFilter();
  const struct {
    const char* file;
    bool tooMany;
    int n;
  } sameAsThreeStages[] = {
      {"plain-three-stages.csv", false, 3},  {"utf8-mark.csv", false, 3},
      {"utf16le-mark.csv", false, 3},        {"utf16be-mark.csv", false, 3},
      {"final-empty-line.csv", false, 3},    {"final-empty-lines-with-spaces.csv", false, 3},
      {"no-final-line-break.csv", false, 3}, {"lf-line-breaks.csv", false, 3},
      {"cr-line-breaks.csv", false, 3},      {"latin1-title-without-mark.csv", false, 3},
  };
  // Every variant must give exactly ThreeStageFilter(). The mark, the encoding, the break style
  // and trailing blank lines, even lines holding only spaces, add no stages and change no value.
  for (const auto& c : sameAsThreeStages) {
    const TransferFileContent content = ReadTransferFile(Fixture(c.file));
    EXPECT_TRUE(content.ok) << c.file;
    EXPECT_EQ(content.tooManyStages, c.tooMany) << c.file;
    EXPECT_EQ(content.filter, threeStages) << c.file;
  }
}

// On failure the content is the default one: ok false, tooManyStages false, and an empty Filter.
TEST(ReadTransferFileTest, FilesWithoutHeaderLineFail) {
  for (const char* file :
       {"title-lines-only.csv", "empty-file.csv", "only-blank-lines.csv", "no-such-file.csv"}) {
    const TransferFileContent content = ReadTransferFile(Fixture(file));
    EXPECT_FALSE(content.ok) << file;
    EXPECT_FALSE(content.tooManyStages) << file;
    EXPECT_EQ(content.filter, Filter{}) << file;
  }
  EXPECT_FALSE(ReadTransferFile(QString()).ok);
  EXPECT_FALSE(ReadTransferFile(QStringLiteral(KESTO_TEST_DATA_DIR)).ok);  // a folder
}

TEST(ReadTransferFileTest, OnlyRegularFilesOfAtMostOneMebibyteAreRead) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // A pipe without a writer and an endless device once hung the reader or
  // filled the memory: neither is a file to read.
  const QString pipe = dir.filePath("pipe.csv");
  // A named pipe with mode 0600 and no writer. Opening it for reading would block, so it must be
  // rejected before any read.
  ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
  EXPECT_FALSE(ReadTransferFile(pipe).ok);
  EXPECT_FALSE(ReadTransferFile(QStringLiteral("/dev/zero")).ok);
  EXPECT_FALSE(ReadTransferFile(QStringLiteral("/dev/null")).ok);
  const QString link = dir.filePath("zero.csv");
  // On Unix, QFile::link makes a symbolic link. A link to a device is rejected just like the
  // device itself.
  ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), link));
  EXPECT_FALSE(ReadTransferFile(link).ok);

  // Up to the limit the file is read; one byte more and it is not.
  const QByteArray header = "5,1,1,1000,0,0,3,40,2\r\n";
  // The padding makes the file exactly MaxTransferFileBytes long, which is still accepted. The
  // too-large copy adds one more byte.
  QByteArray bytes = header + QByteArray(MaxTransferFileBytes - header.size(), ' ');
  const QString largest = dir.filePath("largest.csv");
  ASSERT_TRUE(WriteBytes(largest, bytes));
  const TransferFileContent content = ReadTransferFile(largest);
  EXPECT_TRUE(content.ok);
  EXPECT_EQ(content.filter.header.foFc, 1000.0);
  const QString tooLarge = dir.filePath("too-large.csv");
  ASSERT_TRUE(WriteBytes(tooLarge, bytes + ' '));
  EXPECT_FALSE(ReadTransferFile(tooLarge).ok);

  // A symbolic link to a regular file is read as the file.
  const QString toPlain = dir.filePath("plain-link.csv");
  // The link is followed, so it must give the same filter as the fixture it points at.
  ASSERT_TRUE(QFile::link(Fixture("plain-three-stages.csv"), toPlain));
  EXPECT_EQ(ReadTransferFile(toPlain).filter,
            ReadTransferFile(Fixture("plain-three-stages.csv")).filter);
}

TEST(ReadTransferFileTest, HeaderOnlyGivesNoStages) {
  // A header with no stage lines is still a successful read, with zero stages.
  const TransferFileContent content = ReadTransferFile(Fixture("header-only.csv"));
  ASSERT_TRUE(content.ok);
  EXPECT_EQ(content.filter.StageCount(), 0);
  EXPECT_EQ(content.filter.header.foFc, 1000.0);
}

TEST(ReadTransferFileTest, NCountsTheStageLinesNotTheHeaderField) {
  // Whatever the header's n field says, the stage count comes only from the stage lines that
  // follow.
  const TransferFileContent content =
      ReadTransferFile(Fixture("header-n-says-5-with-two-stages.csv"));
  ASSERT_TRUE(content.ok);
  ASSERT_EQ(content.filter.StageCount(), 2);
  EXPECT_EQ(content.filter.header.order, 4.0);
  EXPECT_EQ(content.filter.stages[1].type, 3.0);
}

TEST(ReadTransferFileTest, BlankLineBetweenStagesIsAStageOfZeros) {
  // Unlike blank lines after the last stage, a blank line between stages counts as a stage with
  // all five cells zero. The stage after it is still read in place.
  const TransferFileContent content = ReadTransferFile(Fixture("blank-line-between-stages.csv"));
  ASSERT_TRUE(content.ok);
  ASSERT_EQ(content.filter.StageCount(), 3);
  EXPECT_EQ(content.filter.stages[0].type, 1.0);
  EXPECT_EQ(content.filter.stages[1], Stage{});
  EXPECT_EQ(content.filter.stages[2].q, 0.618033988749895);
}

TEST(ReadTransferFileTest, ThirtyStagesAtMost) {
  // The 31st stage line sets tooManyStages and is dropped. The first 30 stages are kept in either
  // case, as the checks on stages[0] and stages[29] show.
  const struct {
    const char* file;
    bool tooMany;
  } cases[] = {
      {"stage-lines-30.csv", false},
      {"stage-lines-30-then-empty-lines.csv", false},
      {"stage-lines-31.csv", true},
  };
  for (const auto& c : cases) {
    const TransferFileContent content = ReadTransferFile(Fixture(c.file));
    ASSERT_TRUE(content.ok) << c.file;
    EXPECT_EQ(content.tooManyStages, c.tooMany) << c.file;
    ASSERT_EQ(content.filter.StageCount(), 30) << c.file;
    EXPECT_EQ(content.filter.stages[0].fo, 100.0) << c.file;
    EXPECT_EQ(content.filter.stages[29].fo, 3000.0) << c.file;
  }
}

TEST(ReadTransferFileTest, OddFieldsReadAsZero) {
  // The five cells are 1e3, " 1.5 ", 1.5k, abc and a field with a tab inside. They read as 1000,
  // 1.5, 0, 0 and 0, following the FileFieldNumber rules.
  const TransferFileContent content = ReadTransferFile(Fixture("odd-number-fields.csv"));
  ASSERT_TRUE(content.ok);
  ASSERT_EQ(content.filter.StageCount(), 1);
  // 1e3, " 1.5 ", 1.5k, abc, a tab inside
  EXPECT_EQ(Cells(content.filter.stages[0]), std::vector<double>({1000, 1.5, 0, 0, 0}));
}

TEST(ReadTransferFileTest, WordsForNaNAndInfinitiesInStages) {
  // Stage cells accept the same words as FileFieldNumber, so lower case works too.
  const TransferFileContent content = ReadTransferFile(Fixture("lowercase-nan-and-inf.csv"));
  ASSERT_TRUE(content.ok);
  ASSERT_EQ(content.filter.StageCount(), 1);
  const Stage& stage = content.filter.stages[0];
  EXPECT_TRUE(std::isnan(stage.type));
  EXPECT_EQ(stage.h, Inf);
  // The trailing-space rule for words applies inside files too, so this cell reads as 0 and not as
  // NaN.
  EXPECT_EQ(stage.fo, 0.0);  // "NaN " has a space after the word
  EXPECT_EQ(stage.q, -Inf);
  EXPECT_EQ(stage.fn, Inf);
}

TEST(ReadTransferFileTest, HeaderLineMustBeginWithSignOrDigit) {
  const TransferFileContent content = ReadTransferFile(Fixture("header-starting-with-period.csv"));
  ASSERT_TRUE(content.ok);
  EXPECT_EQ(content.filter.header.order, -1.0);
  EXPECT_EQ(content.filter.header.foFc, 2000.0);
  EXPECT_EQ(content.filter.StageCount(), 1);

  const TransferFileContent text =
      ReadTransferFile(Fixture("text-lines-and-blanks-above-header.csv"));
  ASSERT_TRUE(text.ok);
  EXPECT_EQ(text.filter.header.order, 5.0);
  EXPECT_EQ(text.filter.StageCount(), 1);
}

TEST(ReadTransferFileTest, ExtraFieldsAreIgnoredAndMissingOnesAreZero) {
  const TransferFileContent content = ReadTransferFile(Fixture("extra-and-missing-fields.csv"));
  ASSERT_TRUE(content.ok);
  // ws still holds the ninth field, and the tenth is dropped. A short stage line, such as {3, 1,
  // 0, 0, 0}, has its missing cells set to zero.
  EXPECT_EQ(content.filter.header.ws, 2.0);  // the 10th header field goes nowhere
  const std::vector<Stage> stages = {{1, 2, 3, 4, 5}, {3, 1, 0, 0, 0}, {3, 1, 1000, 0, 0}};
  EXPECT_EQ(content.filter.stages, stages);
}

TEST(ReadTransferFileTest, StageWithZeroFrequencyIsReadAsItStands) {
  // Reading checks no value: a zero frequency comes back as 0.
  const TransferFileContent content = ReadTransferFile(Fixture("stage-with-zero-frequency.csv"));
  ASSERT_TRUE(content.ok);
  ASSERT_EQ(content.filter.StageCount(), 1);
  EXPECT_EQ(content.filter.stages[0].fo, 0.0);
}

TEST(ReadTransferFileTest, LongPathsAreFine) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QString folder = dir.path();
  while (folder.size() < 400) folder += QStringLiteral("/a-rather-long-folder-name");
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString path = folder + QStringLiteral("/filter.csv");
  ASSERT_TRUE(WriteBytes(path, ReadBytes(Fixture("plain-three-stages.csv"))));
  EXPECT_TRUE(ReadTransferFile(path).ok);
}

// ---- Writing

TEST(NumberToFileTextTest, ShortestFormWithFifteenDigits) {
  // Values keep 15 significant digits with trailing zeros dropped, and -0 prints as "0". E
  // notation uses a capital E, no plus sign and no leading exponent zeros. It is chosen when the
  // decimal exponent is below -4 or at least 15. So 0.00015 (exponent -4) stays fixed while
  // 0.000015 becomes 1.5E-5, and 123456789012345 (exponent 14) stays fixed while 1e15 becomes
  // 1E15. 9999999999999999 rounds to sixteen digits' worth and so prints as 1E16.
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {1, "1"},
      {0.5, "0.5"},
      {1000, "1000"},
      {1.0 / 3, "0.333333333333333"},
      {2.0 / 3, "0.666666666666667"},
      {0.0001, "0.0001"},
      {0.000015, "1.5E-5"},
      {123456789012345, "123456789012345"},
      {1e15, "1E15"},
      {2.5e20, "2.5E20"},
      {-40, "-40"},
      {0, "0"},
      {-0.0, "0"},
      {NaN, "NAN"},
      {Inf, "INF"},
      {-Inf, "-INF"},
      {0.00015, "0.00015"},
      {0.001, "0.001"},
      {100000000000000, "100000000000000"},
      {999999999999999.4, "999999999999999"},
      {9999999999999999.0, "1E16"},
      {12345678901234567.0, "1.23456789012346E16"},
      {123.456, "123.456"},
      {-0.618033988749895, "-0.618033988749895"},
      {1.61803398874989485, "1.61803398874989"},
      {6.283185307179586, "6.28318530717959"},
      {1.23e-10, "1.23E-10"},
      {-4e-5, "-4E-5"},
      {1e100, "1E100"},
      // Rounded up, the 15 digits of the largest doubles would read back as
      // infinity: they are cut instead.
      {std::numeric_limits<double>::max(), "1.79769313486231E308"},
      {-std::numeric_limits<double>::max(), "-1.79769313486231E308"},
      {1.797693134862315e308, "1.79769313486231E308"},
      {1.797693134862314e308, "1.79769313486231E308"},
      {1.79769313486231e308, "1.79769313486231E308"},
      {1.7976931348623e308, "1.7976931348623E308"},
      {std::numeric_limits<double>::denorm_min(), "4.94065645841247E-324"},
      {0.1 + 0.2, "0.3"},
  };
  // The expected text doubles as the failure message.
  for (const auto& c : cases) EXPECT_EQ(NumberToFileText(c.value), QLatin1String(c.text)) << c.text;
}

TEST(NumberToFileTextTest, EveryFiniteValueReadsBackFinite) {
  const double largest = std::numeric_limits<double>::max();
  // These values sit at the ends of the double range, where rounding to 15 digits could overflow
  // or flush to zero.
  for (double x : {largest, -largest, std::nextafter(largest, 0.0), 1.797693134862315e308, 1e308,
                   std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::min()}) {
    const QString text = NumberToFileText(x);
    const double back = FileFieldNumber(text);
    EXPECT_TRUE(std::isfinite(back)) << text.toStdString();
    EXPECT_EQ(NumberToFileText(back), text);
    // The text must be stable when written again, and within a relative 1e-14 of the original
    // value.
    EXPECT_LE(std::abs(back - x), 1e-14 * std::abs(x)) << text.toStdString();
  }
}

// FileRoundedNumber is the value the file's text reads back as, bit for bit,
// and rounds its own results to themselves: across the magnitudes, at the
// ends of the range and for the special values.
TEST(NumberToFileTextTest, FileRoundedNumberIsWhatTheTextReadsBack) {
  const double largest = std::numeric_limits<double>::max();
  // The values cover the ranges, the extremes and the special values that FileRoundedNumber must
  // handle.
  std::vector<double> values = {1.0 / 3,
                                -2.0 / 3,
                                0.1 + 0.2,
                                999999999999999.5,
                                largest,
                                -largest,
                                std::nextafter(largest, 0.0),
                                std::numeric_limits<double>::min(),
                                std::numeric_limits<double>::denorm_min(),
                                3.7e-320,
                                0.0,
                                -0.0,
                                NaN,
                                Inf,
                                -Inf};
  // 17-digit values from 1e-300 to 1e300, none of them short in decimal.
  for (int e = -300; e <= 300; e += 7) values.push_back(1.2345678901234567 * std::pow(10.0, e));
  // The generated values add 86 numbers, at e = -300, -293, and so on up to 295.
  for (const double x : values) {
    const double rounded = FileRoundedNumber(x);
    const double read = FileFieldNumber(NumberToFileText(x));
    EXPECT_TRUE(SameNumber(rounded, read)) << x << ": " << rounded << " instead of " << read;
    // -0.0 is written as "0" and reads back as +0, so this check requires FileRoundedNumber(-0.0)
    // to be +0.
    EXPECT_EQ(std::signbit(rounded), std::signbit(read)) << x;
    EXPECT_TRUE(SameNumber(FileRoundedNumber(rounded), rounded)) << x;
  }
  // Proves the rounding really changes a value that is not short in decimal, rather than returning
  // its input.
  EXPECT_NE(FileRoundedNumber(1.0 / 3), 1.0 / 3);
}

TEST(TransferFileBytesTest, WritesTheExactFileText) {
  // Two title lines come first, then the header with n inserted, then one line per stage. Every
  // line ends in CR LF, the last one included. The fixture file must hold these very bytes.
  const QByteArray expected =
      "Order,Rtype,Ftype,fo|fc,fb,n,Ap,As,Ws\r\n"
      "Type,H,fo|fa,Q,fn\r\n"
      "5,1,1,1000,0,3,3,40,2\r\n"
      "1,1,1000,0,0\r\n"
      "3,1,1000,0.618033988749895,0\r\n"
      "3,1,1000,1.61803398874989,0\r\n";
  EXPECT_EQ(TransferFileBytes(ThreeStageFilter()), expected);
  EXPECT_EQ(ReadBytes(Fixture("plain-three-stages.csv")), expected);
}

TEST(TransferFileBytesTest, NoStagesGiveThreeLines) {
  Filter filter;
  filter.header.foFc = 2.5e20;
  filter.header.ap = 1.0 / 3;
  // With no stages there are only the two titles and the header, and n is written as 0.
  EXPECT_EQ(TransferFileBytes(filter), QByteArray("Order,Rtype,Ftype,fo|fc,fb,n,Ap,As,Ws\r\n"
                                                  "Type,H,fo|fa,Q,fn\r\n"
                                                  "0,0,0,2.5E20,0,0,0.333333333333333,0,0\r\n"));
}

TEST(TransferFileBytesTest, ThirtyStagesAtMostAreWritten) {
  // The CR LF count is the stages written plus three lines (two titles and the header). The
  // header's n is capped at MaxStages too, just like the lines: ",0," + n + ",0,0,0" is fb, n, ap,
  // as and ws.
  for (int n : {0, 1, 29, 30, 31, 40}) {
    Filter filter;
    filter.stages.assign(n, Stage{3, 1, 1000, 0.7, 0});
    const int written = std::min(n, MaxStages);
    const QByteArray bytes = TransferFileBytes(filter);
    EXPECT_EQ(bytes.count("\r\n"), written + 3) << n;
    EXPECT_TRUE(bytes.contains(",0," + QByteArray::number(written) + ",0,0,0\r\n")) << n;
  }
}

TEST(TransferFileBytesTest, ReadsBackIntoTheSameFilter) {
  Filter filter;
  // Values such as 1.0 / 7 are not short in decimal, so the round trip has to go through rounding.
  filter.header = {7, 2, 3, 1234.5, 1.0 / 7, 0.5, -60, 2.75};
  for (int row = 2; row < 6; ++row) {
    double cells[5];
    for (int column = 0; column < 5; ++column)
      cells[column] = column == 0 ? row + 1 : std::pow(-1.7, row) / (column + 0.3);
    filter.stages.push_back({cells[0], cells[1], cells[2], cells[3], cells[4]});
  }
  // A NaN in the fourth stage's fn checks that NaN survives in a stage cell.
  filter.stages[3].fn = NaN;

  const TransferFileContent back =
      ParseTransferLines(DecodeTransferLines(TransferFileBytes(filter)));
  ASSERT_TRUE(back.ok);
  EXPECT_FALSE(back.tooManyStages);
  ASSERT_EQ(back.filter.StageCount(), 4);
  // HeaderFields takes n from StageCount, so both vectors start with the same nine slots before
  // the 20 stage cells.
  std::vector<double> written = HeaderFields(filter);
  std::vector<double> read = HeaderFields(back.filter);
  for (int k = 0; k < 4; ++k) {
    for (double cell : Cells(filter.stages[k])) written.push_back(cell);
    for (double cell : Cells(back.filter.stages[k])) read.push_back(cell);
  }
  for (std::size_t i = 0; i < written.size(); ++i) {
    // Equal up to the 15 digits written: the text of both is the same.
    EXPECT_EQ(NumberToFileText(read[i]), NumberToFileText(written[i])) << i;
    // The tolerance check skips NaN, because any comparison with NaN is false. The text comparison
    // above already covers it.
    if (!std::isnan(written[i])) {
      EXPECT_LE(std::abs(read[i] - written[i]), 1e-14 * std::abs(written[i])) << i;
    }
  }
  // A second round trip is exact.
  EXPECT_EQ(TransferFileBytes(back.filter), TransferFileBytes(filter));
}

TEST(TransferFileBytesTest, InfinitiesCarryTheirSignSoTheHeaderLineIsFoundAgain) {
  // An infinite Order once came out as "INF": the header line no longer began
  // with a sign or a digit, and the first stage line was read as the header.
  Filter filter;
  // Infinities are written with an explicit sign ("+INF"), while NumberToFileText(Inf) alone gives
  // "INF". This keeps the header line starting with a sign. NaN is written without a sign.
  filter.header.order = Inf;
  filter.header.rtype = NaN;
  filter.header.foFc = -Inf;
  filter.header.ws = std::numeric_limits<double>::max();
  filter.stages = {{Inf, NaN, 1000, -Inf, 0}, {NaN, 1, Inf, 0.5, NaN}};

  const QByteArray bytes = TransferFileBytes(filter);
  EXPECT_EQ(bytes, QByteArray("Order,Rtype,Ftype,fo|fc,fb,n,Ap,As,Ws\r\n"
                              "Type,H,fo|fa,Q,fn\r\n"
                              "+INF,NAN,0,-INF,0,2,0,0,1.79769313486231E308\r\n"
                              "+INF,NAN,1000,-INF,0\r\n"
                              "NAN,1,+INF,0.5,NAN\r\n"));
  const TransferFileContent back = ParseTransferLines(DecodeTransferLines(bytes));
  ASSERT_TRUE(back.ok);
  ASSERT_EQ(back.filter.StageCount(), 2);
  std::vector<double> written = HeaderFields(filter);
  std::vector<double> read = HeaderFields(back.filter);
  for (int k = 0; k < 2; ++k) {
    for (double cell : Cells(filter.stages[k])) written.push_back(cell);
    for (double cell : Cells(back.filter.stages[k])) read.push_back(cell);
  }
  for (std::size_t i = 0; i < written.size(); ++i) {
    // Index 8 is Ws in HeaderFields order. The largest double is written cut to 15 digits, so it
    // cannot come back exactly.
    if (i == 8) continue;  // Ws: the 15 digits written
    EXPECT_TRUE(SameNumber(read[i], written[i])) << i << ": " << read[i];
  }
  // The cut text of the largest double must not read back as infinity.
  EXPECT_TRUE(std::isfinite(back.filter.header.ws));
  EXPECT_EQ(TransferFileBytes(back.filter), bytes);
}

TEST(TransferFileBytesTest, ANaNOrderIsNotWritten) {
  // No text that begins with a sign or a digit reads as NaN, so a header line
  // starting with one could not be found again: the save fails instead, and
  // SaveTransferFile keeps the old file (see SaveTransferFileTest).
  Filter filter = ThreeStageFilter();
  // Only a NaN Order throws FloatError. A NaN in any other header field is written as NAN.
  filter.header.order = NaN;
  EXPECT_THROW(TransferFileBytes(filter), FloatError);
  filter.header.order = 5;
  filter.header.rtype = NaN;
  EXPECT_NO_THROW(TransferFileBytes(filter));
}

TEST(CompleteCsvExtensionTest, AddsCsvOnlyToNamesWithoutAnyDot) {
  const struct {
    const char* path;
    const char* completed;
  } cases[] = {
      {"/home/u/filter1", "/home/u/filter1.csv"},
      {"/home/u/filter1.txt", "/home/u/filter1.txt"},
      {"/home/u/filter1.csv", "/home/u/filter1.csv"},
      {"/home/u/filter1.", "/home/u/filter1."},
      {"/home/u.v/filter1", "/home/u.v/filter1.csv"},
      {"/home/u/.filter", "/home/u/.filter"},
      {"filter1", "filter1.csv"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CompleteCsvExtension(QString::fromLatin1(c.path)), QLatin1String(c.completed));
}

// Each test gets its own temporary folder, which QTemporaryDir removes when the test ends.
class SaveTransferFileTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
  QString path(const char* name) const { return dir_.filePath(QLatin1String(name)); }
  QTemporaryDir dir_;
};

TEST_F(SaveTransferFileTest, WritesTheFileText) {
  const QString target = path("filter.csv");
  ASSERT_TRUE(SaveTransferFile(target, ThreeStageFilter()));
  // The saved file holds exactly the bytes of TransferFileBytes, and reading it gives the same
  // filter back.
  EXPECT_EQ(ReadBytes(target), TransferFileBytes(ThreeStageFilter()));
  const TransferFileContent back = ReadTransferFile(target);
  EXPECT_TRUE(back.ok);
  EXPECT_EQ(back.filter, ThreeStageFilter());
}

TEST_F(SaveTransferFileTest, AFailedSaveKeepsTheOldFile) {
  const QString target = path("filter.csv");
  const QByteArray old = "old content\r\n";
  ASSERT_TRUE(WriteBytes(target, old));
  // The target is made read-only so that the save fails on disk.
  ASSERT_EQ(chmod(QFile::encodeName(target).constData(), 0444), 0);
  EXPECT_FALSE(SaveTransferFile(target, ThreeStageFilter()));
  EXPECT_EQ(ReadBytes(target), old);

  // Write permission is restored, so that the second failure comes only from the NaN Order.
  ASSERT_EQ(chmod(QFile::encodeName(target).constData(), 0644), 0);
  Filter broken = ThreeStageFilter();
  broken.header.order = NaN;
  EXPECT_FALSE(SaveTransferFile(target, broken));
  EXPECT_EQ(ReadBytes(target), old);
  // After a failed save, no other file is left behind in the folder, not even a hidden one.
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{"filter.csv"});
}

// ---- Names and folders

TEST(DialogFolderOfTest, DropsTheFileNameAndTheFinalSeparator) {
  const struct {
    const char* path;
    const char* folder;
  } cases[] = {
      {"/home/u/filter.csv", "/home/u"}, {"/filter.csv", "/"}, {"/home/u//filter.csv", "/home/u"},
      {"/home/u/", "/home/u"},           {"filter.csv", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DialogFolderOf(QString::fromLatin1(c.path)), QLatin1String(c.folder)) << c.path;
}

TEST(IsTransferFileNameTest, ExtensionCsvInAnyLetterCase) {
  const struct {
    const char* path;
    bool accepted;
  } cases[] = {
      {"/d/DATA.Csv", true},   {"/d/data.csv", true},  {"/d/a.b.CSV", true},
      {"/d/data.txt", false},  {"/d/data", false},     {"/d/data.csv.txt", false},
      {"/d/data.csvx", false}, {"/d.csv/data", false}, {"/d/.csv", true},
      {"/d/data.cs", false},   {"/d/data.", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(IsTransferFileName(QString::fromLatin1(c.path)), c.accepted) << c.path;
  EXPECT_FALSE(IsTransferFileName(QString::fromUtf8("/d/data.ｃｓｖ")));
}

// ---- The example filters

TEST(ExampleFilesTest, LoadCleanlyAndAreInTheWrittenFormat) {
  const QDir examples(QStringLiteral(KESTO_EXAMPLES_DIR));
  // Only *.csv regular files in the examples folder are checked, and there must be at least four
  // of them.
  const QStringList files = examples.entryList({"*.csv"}, QDir::Files);
  ASSERT_GE(files.size(), 4);
  for (const QString& name : files) {
    const QString file = examples.filePath(name);
    const TransferFileContent content = ReadTransferFile(file);
    ASSERT_TRUE(content.ok) << name.toStdString();
    EXPECT_FALSE(content.tooManyStages) << name.toStdString();
    const Filter& filter = content.filter;
    EXPECT_GE(filter.StageCount(), 1) << name.toStdString();
    int order = 0;
    for (const Stage& stage : filter.stages) {
      // Each stage type must be 1 to 8 and every fo positive. Only stages whose StageOrder is 2
      // must also have a positive q.
      const int type = int(stage.type);
      EXPECT_GE(type, 1) << name.toStdString();
      EXPECT_LE(type, 8) << name.toStdString();
      EXPECT_GT(stage.fo, 0.0) << name.toStdString();
      if (StageOrder(type) == 2) {
        EXPECT_GT(stage.q, 0.0) << name.toStdString();
      }
      order += StageOrder(type);
    }
    // The header's Order must equal the sum of the stage orders.
    EXPECT_EQ(filter.header.order, order) << name.toStdString();
    EXPECT_GT(filter.header.foFc, 0.0) << name.toStdString();
    // Each example must already be byte for byte what TransferFileBytes writes, so loading and
    // saving it changes nothing.
    EXPECT_EQ(TransferFileBytes(filter), ReadBytes(file)) << name.toStdString();
  }
}
