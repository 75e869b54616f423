// The host client. (Log-in, main window and module loading are built in the host app sources.)
#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    return 0;
}
