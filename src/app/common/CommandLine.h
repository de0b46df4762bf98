#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// The options of kesto-plot and kesto-design, read alike: "--name=value"
// gives the value after the first "=", otherwise an option that takes a value
// takes the next argument, even one that begins with "-" (a lower limit of
// -60 must be possible), and a flag takes none.
struct OptionSet {
  std::function<bool(const QString& name)> isFlag;
  std::function<bool(const QString& name)> takesValue;
  std::function<void(const QString& name)> takeFlag;
  // The error text of an unusable value, empty when it is taken.
  std::function<QString(const QString& name, const QString& value)> takeValue;
  QString unknownPrefix;  // the error text before an unknown argument
};

// Takes the option at arguments[i], and the next argument when that is its
// value (i then points at it). Returns the error text, empty when the option
// was taken.
QString TakeOption(const QStringList& arguments, qsizetype& i, const OptionSet& set);

// Reads a tool's arguments: each option through TakeOption; "--" ends the
// options; the first other argument is the transfer file, a second one an
// error. Returns the first error text, empty when every argument was taken.
QString TakeArguments(const QStringList& arguments, const OptionSet& set, QString& file);
