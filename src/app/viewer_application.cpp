/*
 * Reports exceptions that escape event handling, and shows messages, through one path: ShowBox
 * writes to standard error when the application is Unattended, and otherwise opens a modal box.
 * That keeps a run without a user from waiting for a click.
 */
#include "app/viewer_application.h"

#include <QMessageBox>
#include <cstdio>

namespace vyr {

TViewerApplication::TViewerApplication(int& Argc, char** Argv) : QApplication(Argc, Argv) {}

bool TViewerApplication::notify(QObject* Receiver, QEvent* Event) {
  try {
    return QApplication::notify(Receiver, Event);
  } catch (const std::exception& Error) {
    HandleException(Error);
    return false;
  }
}

TViewerApplication* ViewerApplication() {
  // The cast gives null when there is no application yet or it is of another class, so callers
  // test the result.
  return qobject_cast<TViewerApplication*>(QCoreApplication::instance());
}

namespace {

bool Unattended() {
  const TViewerApplication* App = ViewerApplication();
  return App != nullptr && App->Unattended;
}

void ShowBox(QMessageBox::Icon Icon, const QString& Caption, const QString& Text) {
  if (Unattended()) {
    std::fprintf(stderr, "%s: %s\n", Caption.toLocal8Bit().constData(),
                 Text.toLocal8Bit().constData());
    std::fflush(stderr);
    return;
  }
  QMessageBox Box(Icon, Caption, Text, QMessageBox::Ok);
  Box.exec();
}

} // namespace

void ShowMessage(const QString& Caption, const QString& Text) {
  ShowBox(QMessageBox::NoIcon, Caption, Text);
}

void HandleException(const std::exception& Error) {
  // Set before the box opens, because exec returns only once the box is closed.
  if (TViewerApplication* App = ViewerApplication()) App->ErrorRaised = true;
  ShowBox(QMessageBox::Critical, QGuiApplication::applicationDisplayName(),
          QString::fromLocal8Bit(Error.what()));
}

} // namespace vyr
