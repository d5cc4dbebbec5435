// The anchors of the start-up benchmark: an empty Qt window, the least a Qt program shows,
// and with an argument the same window showing that text in a label, the least a Qt program
// that shows any text does (it reads the font configuration and loads a font).
#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    QWidget window;
    window.setObjectName(QStringLiteral("EmptyWindow"));
    window.resize(900, 620);
    if (argc > 1)
        (new QLabel(QString::fromLocal8Bit(argv[1]), &window))->move(20, 20);
    window.show();
    return QApplication::exec();
}
