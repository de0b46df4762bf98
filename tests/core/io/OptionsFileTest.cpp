/*
 * Checks the options file that keeps a folder and the Reverse and Mask ticks: its name beside the
 * executable, its creation on the first read, the UTF-16 LE text it is written in, and how each
 * stored value is read back. ReadOptionsFile fills a StoredOptions whose current values act as
 * defaults for keys that are missing or unreadable. WriteOptionsFile updates only its own [Option]
 * keys and leaves the rest of the file as it was. WriteProfileString plants raw values that
 * WriteOptionsFile itself would not produce.
 */
#include "core/io/OptionsFile.h"

#include "core/io/Profile.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

// KESTO_TEST_DATA_DIR is joined with "/options/" at compile time, so it has to be a string
// literal.
QString Fixture(const char* name) {
  return QStringLiteral(KESTO_TEST_DATA_DIR "/options/") + QLatin1String(name);
}

}  // namespace

TEST(OptionsFileNameTest, ReplacesTheExtensionOfTheExecutable) {
  const struct {
    const char* executable;
    const char* options;
  } cases[] = {
      {"/opt/kesto/kesto", "/opt/kesto/kesto.ini"},
      {"/opt/tools/filter.exe", "/opt/tools/filter.ini"},
      {"/opt/my.tools/kesto", "/opt/my.tools/kesto.ini"},
      {"/opt/tools/kesto.1.0", "/opt/tools/kesto.1.ini"},
      {"/opt/tools/kesto.", "/opt/tools/kesto.ini"},
      {"kesto", "kesto.ini"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(OptionsFileNameFor(QString::fromLatin1(c.executable)), QLatin1String(c.options));
  // OptionsFileName() is the same derivation applied to the running executable's own path.
  EXPECT_EQ(OptionsFileName(), OptionsFileNameFor(QCoreApplication::applicationFilePath()));
}

TEST(OptionsFileTest, FirstRunCreatesTheTwoByteFileThenSavingFillsIt) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString ini = dir.filePath("kesto.ini");
  StoredOptions options;
  // Reading a missing file counts as success. It creates a file holding only the two-byte UTF-16
  // LE mark and leaves the defaults in place.
  EXPECT_TRUE(ReadOptionsFile(ini, options));
  EXPECT_EQ(ReadBytes(ini), QByteArray("\xFF\xFE"));
  EXPECT_EQ(options.dir, QString());
  EXPECT_FALSE(options.reverse);

  options.reverse = true;
  ASSERT_TRUE(WriteOptionsFile(ini, options));
  // An empty Dir is still written, as "Dir=". The keys come in the order Dir, Reverse, Mask, each
  // ending in CR LF.
  EXPECT_EQ(ReadBytes(ini), Utf16Le("[Option]\r\nDir=\r\nReverse=1\r\nMask=0\r\n"));

  // The next start finds what the last one left.
  options.dir = QStringLiteral("/a folder/フィルタ");
  options.reverse = false;
  options.mask = true;
  ASSERT_TRUE(WriteOptionsFile(ini, options));
  StoredOptions next;
  EXPECT_TRUE(ReadOptionsFile(ini, next));
  EXPECT_EQ(next.dir, QStringLiteral("/a folder/フィルタ"));
  EXPECT_FALSE(next.reverse);
  EXPECT_TRUE(next.mask);
  EXPECT_EQ(ReadBytes(ini),
            Utf16Le("[Option]\r\nDir=/a folder/フィルタ\r\nReverse=0\r\nMask=1\r\n"));
}

TEST(OptionsFileTest, ReverseIsAWholeNumberAndAnyOtherTextCountsAsMissing) {
  const struct {
    const char* file;
    bool whenUnticked;
    bool whenTicked;
  } cases[] = {
      {"reverse-1.ini", true, true},          {"reverse-0.ini", false, false},
      {"reverse-minus-2.ini", true, true},    {"reverse-abc.ini", false, true},
      {"reverse-1.5.ini", false, true},       {"reverse-empty.ini", false, true},
      {"reverse-too-large.ini", false, true}, {"dir-naming-a-missing-folder.ini", false, true},
  };
  for (const auto& c : cases) {
    for (const bool ticked : {false, true}) {
      // whenUnticked and whenTicked are the results when Reverse starts false or true. A case
      // where the two differ is one where the file left the starting value untouched. A negative
      // whole number such as -2 counts as ticked, while 1.5, an empty value or a number too large
      // leave the value untouched.
      StoredOptions options{QStringLiteral("/current"), ticked};
      EXPECT_TRUE(ReadOptionsFile(Fixture(c.file), options)) << c.file;
      EXPECT_EQ(options.reverse, ticked ? c.whenTicked : c.whenUnticked) << c.file << ' ' << ticked;
    }
  }
}

TEST(OptionsFileTest, MaskIsReadLikeReverseAndAMissingKeyKeepsTheDefault) {
  const struct {
    const char* file;
    bool whenUnticked;
    bool whenTicked;
  } cases[] = {
      {"mask-1.ini", true, true},
      {"mask-0.ini", false, false},
      {"mask-abc.ini", false, true},
      {"reverse-1.ini", false, true},  // written before the view menu had the item
  };
  for (const auto& c : cases) {
    for (const bool ticked : {false, true}) {
      // The third member is mask. reverse-1.ini has no Mask key, so mask keeps whatever value it
      // had before.
      StoredOptions options{QStringLiteral("/current"), false, ticked};
      EXPECT_TRUE(ReadOptionsFile(Fixture(c.file), options)) << c.file;
      EXPECT_EQ(options.mask, ticked ? c.whenTicked : c.whenUnticked) << c.file << ' ' << ticked;
    }
  }
}

TEST(OptionsFileTest, DirIsReadAsStoredWithTheCurrentFolderAsDefault) {
  const struct {
    const char* file;
    QString dir;
  } cases[] = {
      {"reverse-1.ini", "/data/filters"},
      {"dir-missing.ini", "/current"},
      {"dir-empty.ini", ""},
      {"dir-naming-a-missing-folder.ini", "/no/such/folder/anywhere"},
      {"utf8-without-mark.ini", QString::fromUtf8("/home/ユーザー")},
      {"dir-in-double-quotes.ini", "/home/a b"},
  };
  for (const auto& c : cases) {
    StoredOptions options{QStringLiteral("/current"), false};
    EXPECT_TRUE(ReadOptionsFile(Fixture(c.file), options)) << c.file;
    // A missing Dir key keeps "/current", while an empty one gives "". The folder is not checked
    // for existence. A file without a mark is decoded as UTF-8, and double quotes around the value
    // are removed.
    EXPECT_EQ(options.dir, c.dir) << c.file;
  }
}

TEST(OptionsFileTest, DirIsCutAfter2047Characters) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString ini = dir.filePath("kesto.ini");
  const QString longDir = QStringLiteral("/") + QString(3000, QLatin1Char('d'));
  ASSERT_TRUE(WriteProfileString(ini, "Option", "Dir", longDir));
  StoredOptions options;
  EXPECT_TRUE(ReadOptionsFile(ini, options));
  // A 3001-character value comes back as its first MaxOptionsDirLength characters.
  EXPECT_EQ(options.dir, longDir.left(MaxOptionsDirLength));

  // A character made of two UTF-16 units is not cut in half.
  const QString pairs =
      QStringLiteral("/") + QString(2046, QLatin1Char('d')) + QString::fromUtf8("𝄞𝄞");
  ASSERT_TRUE(WriteProfileString(ini, "Option", "Dir", pairs));
  EXPECT_TRUE(ReadOptionsFile(ini, options));
  // 1 + 2046 = 2047 units come before the first pair, so the expected value holds no part of
  // either pair.
  EXPECT_EQ(options.dir, pairs.left(2047));
}

TEST(OptionsFileTest, ACutDirReadsTheSameAfterSaving) {
  // A cut that ended in blanks once gave a folder that the file could not
  // keep: saved at closing, it came back without them at the next start.
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString ini = dir.filePath("kesto.ini");
  // kept is 2044 characters. In the first case, the cut at 2047 ends on " \t ". In the second, the
  // two spaces bring it to 2046 and the pair would cross the limit. Either way the trailing blanks
  // are dropped too, so exactly kept remains.
  const QString kept = QStringLiteral("/") + QString(2043, QLatin1Char('d'));
  const struct {
    const char* name;
    QString stored;
  } cases[] = {
      {"blanks", kept + QStringLiteral(" \t ") + QStringLiteral("rest of the name")},
      {"a blank then a pair", kept + QStringLiteral("  ") + QString::fromUtf8("𝄞𝄞")},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(WriteProfileString(ini, "Option", "Dir", c.stored)) << c.name;
    StoredOptions options;
    ASSERT_TRUE(ReadOptionsFile(ini, options)) << c.name;
    EXPECT_EQ(options.dir, kept) << c.name;
    // Writing the cut value and reading it again must give the same text. This holds because no
    // trailing blank is left to be lost on the next start.
    ASSERT_TRUE(WriteOptionsFile(ini, options)) << c.name;
    StoredOptions next;
    ASSERT_TRUE(ReadOptionsFile(ini, next)) << c.name;
    EXPECT_EQ(next.dir, options.dir) << c.name;
  }
}

TEST(OptionsFileTest, ReadOnlyFolderKeepsNoSettingsAndStaysSilent) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString folder = dir.filePath("ro");
  ASSERT_TRUE(QDir().mkdir(folder));
  // A folder with mode 0555, where the file cannot be created.
  ASSERT_EQ(chmod(QFile::encodeName(folder).constData(), 0555), 0);
  const QString ini = folder + QStringLiteral("/kesto.ini");

  StoredOptions options{QStringLiteral("/current"), true};
  // A file that cannot be created makes the read fail and leaves every option unchanged.
  EXPECT_FALSE(ReadOptionsFile(ini, options));
  EXPECT_EQ(options.dir, QStringLiteral("/current"));
  EXPECT_TRUE(options.reverse);
  EXPECT_FALSE(WriteOptionsFile(ini, options));
  EXPECT_FALSE(QFile::exists(ini));
  // Restoring write permission lets QTemporaryDir remove the folder afterwards.
  chmod(QFile::encodeName(folder).constData(), 0755);
}

TEST(OptionsFileTest, SavingKeepsOtherSectionsAndKeys) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString ini = dir.filePath("kesto.ini");
  {
    // The scope closes the QFile, so the bytes are on disk before WriteOptionsFile reads them.
    QFile file(ini);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(Utf16Le("[Print]\r\nMargin=5\r\n\r\n[Option]\r\nDir=/old\r\nColour=blue\r\n"));
  }
  ASSERT_TRUE(WriteOptionsFile(ini, StoredOptions{QStringLiteral("/new"), true}));
  // [Print] and Colour stay in place and Dir is updated where it stands. The missing Reverse and
  // Mask keys are appended at the end of [Option].
  EXPECT_EQ(
      ReadBytes(ini),
      Utf16Le("[Print]\r\nMargin=5\r\n\r\n[Option]\r\nDir=/new\r\nColour=blue\r\nReverse=1\r\n"
              "Mask=0\r\n"));
}
