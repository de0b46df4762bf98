#include "ui/platform/MessageDlg.h"

#include "core/text/AppInfo.h"
#include "core/text/ErrorReport.h"
#include "ui/platform/Window.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QShowEvent>

#include <exception>

namespace {

MessageBoxResponder responder;

QMessageBox::Icon ToQtIcon(BoxIcon icon) {
  switch (icon) {
    case BoxIcon::Warning:
      return QMessageBox::Warning;
    case BoxIcon::Stop:
      return QMessageBox::Critical;
    case BoxIcon::Information:
      return QMessageBox::Information;
    case BoxIcon::Question:
      return QMessageBox::Question;
    case BoxIcon::None:
      break;
  }
  return QMessageBox::NoIcon;
}

// A message box that moves itself over its owner once its final size is known
// and again once the window manager has framed it, and that answers "cancel"
// when closed by its frame.
class CenteredMessageBox : public QMessageBox {
 public:
  explicit CenteredMessageBox(QWidget* owner) : QMessageBox(owner), owner_(owner) {
    if (owner_ != nullptr) new OpeningPlacement(this, [this] { Place(); });
  }
  bool closedByFrame() const { return closedByFrame_; }

 protected:
  void showEvent(QShowEvent* event) override {
    // QMessageBox sets its final size here.
    QMessageBox::showEvent(event);
    if (owner_ != nullptr) Place();
  }

  void closeEvent(QCloseEvent* event) override {
    // QMessageBox would press the escape button here; the close box answers
    // "cancel" instead.
    closedByFrame_ = true;
    QDialog::closeEvent(event);
  }

 private:
  void Place() {
    const ScreenRect outer = OuterRect(this);
    const ScreenPoint place = CenteredPlacement(OuterRect(owner_), outer.width(), outer.height(),
                                                MonitorWorkArea(owner_));
    move(place.x, place.y);
  }

  QWidget* owner_;
  bool closedByFrame_ = false;
};

Answer ShowBox(const MessageBoxRequest& request) {
  if (responder) return responder(request);
  CenteredMessageBox box(request.owner);
  box.setWindowTitle(request.caption);
  box.setText(request.text);
  box.setIcon(ToQtIcon(request.icon));
  QList<QAbstractButton*> buttons;
  for (qsizetype i = 0; i < request.buttonTexts.size(); ++i) {
    QPushButton* button = box.addButton(request.buttonTexts[i], QMessageBox::AcceptRole);
    buttons.append(button);
    if (request.buttonAnswers[i] == request.defaultAnswer) box.setDefaultButton(button);
    if (request.buttonAnswers[i] == request.escapeAnswer) box.setEscapeButton(button);
  }
  box.exec();
  if (box.closedByFrame()) return Answer::Cancel;
  const qsizetype index = buttons.indexOf(box.clickedButton());
  return index >= 0 ? request.buttonAnswers[index] : Answer::Cancel;
}

}  // namespace

void SetMessageBoxResponder(MessageBoxResponder r) { responder = std::move(r); }

MessageBoxRequest DescribeMessageBox(const QString& text, MessageKind kind, quint16 buttons) {
  MessageBoxRequest request;
  request.text = text;
  switch (kind) {
    case MsgWarning:
      request.caption = QStringLiteral("警告");
      request.icon = BoxIcon::Warning;
      break;
    case MsgError:
      request.caption = QStringLiteral("エラー");
      request.icon = BoxIcon::Stop;
      break;
    case MsgInformation:
      request.caption = QStringLiteral("情報");
      request.icon = BoxIcon::Information;
      break;
    case MsgConfirmation:
      request.caption = QStringLiteral("確認");
      request.icon = BoxIcon::Question;
      break;
    case MsgCustom:
      request.caption = ApplicationTitle();
      request.icon = BoxIcon::None;
      break;
  }
  if (buttons & MbYes) {
    request.buttonTexts << QStringLiteral("はい(&Y)");
    request.buttonAnswers << Answer::Yes;
  }
  if (buttons & MbNo) {
    request.buttonTexts << QStringLiteral("いいえ(&N)");
    request.buttonAnswers << Answer::No;
  }
  if (buttons & MbOk) {
    request.buttonTexts << QStringLiteral("OK");
    request.buttonAnswers << Answer::Ok;
  }
  if (buttons & MbCancel) {
    request.buttonTexts << QStringLiteral("キャンセル");
    request.buttonAnswers << Answer::Cancel;
  }
  request.defaultAnswer = (buttons & MbOk) ? Answer::Ok : Answer::Yes;
  request.escapeAnswer = (buttons & MbCancel) ? Answer::Cancel
                         : (buttons & MbNo)   ? Answer::No
                                              : Answer::Ok;
  return request;
}

ScreenRect MonitorWorkArea(QWidget* window) {
  if (window == nullptr) window = MainWindow();
  if (window == nullptr) return {};
  return WorkAreaNearest(window->window());
}

Answer MessageDlgCentered(const QString& text, MessageKind kind, quint16 buttons, QWidget* owner) {
  MessageBoxRequest request = DescribeMessageBox(text, kind, buttons);
  if (owner == nullptr) owner = MainWindow();
  // Without any window the box goes where the platform puts it.
  request.owner = owner != nullptr ? owner->window() : nullptr;
  return ShowBox(request);
}

void ShowErrorReport(const QString& message) {
  MessageBoxRequest request;
  request.caption = ApplicationTitle();
  request.text = ErrorReportText(message);
  request.icon = BoxIcon::Stop;
  request.buttonTexts << QStringLiteral("OK");
  request.buttonAnswers << Answer::Ok;
  request.owner = MainWindow();
  ShowBox(request);
}

void RunGuarded(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const std::exception& error) {
    ShowErrorReport(QString::fromUtf8(error.what()));
  } catch (...) {
    ShowErrorReport(QStringLiteral("予期しないエラー"));
  }
}
