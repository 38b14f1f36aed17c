#pragma once
// The application object: its top-level handler shows the message of an error that escaped an
// event handler and carries on.

#include <QApplication>
#include <QString>
#include <exception>

namespace vyr {

class TViewerApplication : public QApplication {
  Q_OBJECT

public:
  TViewerApplication(int& Argc, char** Argv);

  bool notify(QObject* Receiver, QEvent* Event) override;

  // Messages go to standard error instead of message boxes: no one is there to close them.
  bool Unattended = false;
  // An error reached the handler since start.
  bool ErrorRaised = false;
};

// The running viewer application; none when the application object is another one.
TViewerApplication* ViewerApplication();

// A message box without owner with an OK button, or its caption and text on standard error when
// the run is unattended.
void ShowMessage(const QString& Caption, const QString& Text);

// The top-level handler: the error's message under the application's name, and on.
void HandleException(const std::exception& Error);

} // namespace vyr
