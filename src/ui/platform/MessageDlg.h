#pragma once

#include "ui/platform/ScreenRect.h"

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// Kinds of MessageDlgCentered, with their captions and icons.
enum MessageKind {
  MsgWarning,       // "警告", exclamation mark
  MsgError,         // "エラー", stop sign
  MsgInformation,   // "情報", information sign
  MsgConfirmation,  // "確認", question mark
  MsgCustom,        // the application title, no icon
};

// Button set bits.
constexpr quint16 MbYes = 0x1;
constexpr quint16 MbNo = 0x2;
constexpr quint16 MbOk = 0x4;
constexpr quint16 MbCancel = 0x8;
// The button that closed a box; Cancel when it was closed another way (its
// close box).
enum class Answer { Ok, Cancel, Yes, No };

enum class BoxIcon { None, Warning, Stop, Information, Question };

// Everything a message box shows, as MessageDlgCentered or the general error
// report builds it.
struct MessageBoxRequest {
  QString caption;
  QString text;
  BoxIcon icon = BoxIcon::None;
  QStringList buttonTexts;            // left to right
  QList<Answer> buttonAnswers;        // the answer of each button
  Answer defaultAnswer = Answer::Ok;  // pressed by Enter
  Answer escapeAnswer = Answer::Ok;   // pressed by Esc
  QWidget* owner = nullptr;
};

// The boxes as the kind and button set describe them.
MessageBoxRequest DescribeMessageBox(const QString& text, MessageKind kind, quint16 buttons);

// Tests can answer boxes instead of showing them: while a responder is set,
// every box is handed to it and its return value is the answer.
using MessageBoxResponder = std::function<Answer(const MessageBoxRequest&)>;
void SetMessageBoxResponder(MessageBoxResponder responder);

// Work area of the monitor nearest to the window (the main window for none).
ScreenRect MonitorWorkArea(QWidget* window = nullptr);

// Modal box centred over the owner (the main window when none is given) and
// inside the work area of the owner's monitor. Returns the button pressed, or
// Cancel when the box was closed otherwise.
Answer MessageDlgCentered(const QString& text, MessageKind kind, quint16 buttons, QWidget* owner);

// The general error report: a stop-sign box captioned with the application
// title, over the main window.
void ShowErrorReport(const QString& message);

// Runs an event handler; any error that escapes it is shown in the general
// error report and the program goes on.
void RunGuarded(const std::function<void()>& handler);
