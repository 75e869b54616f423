#pragma once
// What the host client's exported functions answer: its main window and the
// workspace shown in front.

class QMainWindow;
class QWidget;

namespace otchost {

void setMainWindow(QMainWindow* window);
QMainWindow* mainWindow();
// The workspace of the current tab (nullptr when none).
void setActiveForm(QWidget* form);
QWidget* activeForm();

}  // namespace otchost
