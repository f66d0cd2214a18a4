// The toolkit's floor for the start-up and memory benchmarks: one 1280 x 720 Qt Widgets window.
#include <QApplication>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(1280, 720);
    window.show();
    return app.exec();
}
