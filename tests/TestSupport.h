#pragma once

#include "core/document/Filter.h"
#include "core/numeric/FloatError.h"
#include "ui/platform/MessageDlg.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

#include <functional>
#include <initializer_list>
#include <optional>
#include <ostream>
#include <vector>

// Records every message box instead of showing it and answers with a fixed
// code (or with a function of the box). Restores real boxes when destroyed.
class MessageBoxRecorder {
 public:
  explicit MessageBoxRecorder(Answer answer = Answer::Ok);
  explicit MessageBoxRecorder(std::function<Answer(const MessageBoxRequest&)> answer);
  ~MessageBoxRecorder();

  const QList<MessageBoxRequest>& boxes() const { return boxes_; }
  QStringList texts() const;

 private:
  QList<MessageBoxRequest> boxes_;
};

// Fuzzy comparison of doubles with an explicit relative tolerance.
bool NearlyEqual(double actual, double expected, double relativeTolerance);

// One stage: type code, H, fo|fa, Q, fn.
using StageValues = Stage;

// Makes the stages the filter's cascade; the header stays as it is.
void SetStages(Filter& filter, const std::vector<Stage>& stages);
inline void SetStages(Filter& filter, std::initializer_list<Stage> stages) {
  SetStages(filter, std::vector<Stage>(stages));
}

// A filter of these stages and an empty header.
Filter FilterOf(std::initializer_list<Stage> stages);

// Readable values in the tests' failure messages.
void PrintTo(const FilterHeader& header, std::ostream* out);
void PrintTo(const Stage& stage, std::ostream* out);
void PrintTo(const Filter& filter, std::ostream* out);

// The arithmetic fault an action raised, or none.
std::optional<FloatErrorKind> FaultOf(const std::function<void()>& action);

// ---- Files

// The whole content of a file, or "<unreadable>" when it cannot be opened.
inline QByteArray ReadBytes(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return "<unreadable>";
  return file.readAll();
}

// Makes bytes the whole content of the file; false when that failed.
inline bool WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
         file.write(bytes) == bytes.size() && file.flush();
}

// The text in UTF-16 little-endian, code unit by code unit, after the mark
// FF FE: the form of the options file.
inline QByteArray Utf16Le(const QString& text) {
  QByteArray bytes("\xFF\xFE");
  for (QChar c : text) {
    bytes += char(c.unicode() & 0xFF);
    bytes += char(c.unicode() >> 8);
  }
  return bytes;
}
