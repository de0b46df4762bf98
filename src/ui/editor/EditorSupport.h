#pragma once

#include "ui/platform/MessageDlg.h"

#include <QObject>

class QComboBox;
class QFont;
class QKeyEvent;
class QWidget;

// Connects a control's signal to a handler of the editing windows that runs
// under the general error report.
template <class Sender, class Signal, class Handler>
void ConnectGuarded(Sender* sender, Signal signal, QObject* context, Handler handler) {
  QObject::connect(sender, signal, context, [handler](auto&&...) { RunGuarded(handler); });
}

// The fixed-pitch font of the editing windows' grid, value boxes and list
// boxes, 12 pixels high: its half-width characters are 6 pixels wide, so a
// ten-character number fills a 70-pixel box.
QFont FixedPitchFont();

// Sets the text of a drop-down box from code without running its change
// handlers; a text equal to an item also makes that item the current one.
void SetComboText(QComboBox* combo, const QString& text);

// Makes a window of the editor belong to the main window: it stays above it
// and has no task-bar button of its own.
void BelongToMainWindow(QWidget* window);

// Whether a key press carries the Enter character.
bool IsEnterCharacter(const QKeyEvent* event);

// ParseEng of a box's text, 0.0 when the text gives no value.
double ValueOrZero(const QString& text);
