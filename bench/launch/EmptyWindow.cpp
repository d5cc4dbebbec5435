// The anchor of the start-up benchmark: an empty Qt window, the least a Qt program shows.
#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    QWidget window;
    window.setObjectName(QStringLiteral("EmptyWindow"));
    window.resize(900, 620);
    window.show();
    return QApplication::exec();
}
