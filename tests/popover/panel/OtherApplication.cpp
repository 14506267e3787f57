// Another application for the display tests: one plain window at the geometry given as
// "x y width height", which says "shown" once it is on screen and stays until it is killed.
#include <QApplication>
#include <QWidget>
#include <QWindow>

#include <cstdio>

namespace {
class Window : public QWidget
{
protected:
    void paintEvent(QPaintEvent* event) override
    {
        QWidget::paintEvent(event);
        if (!m_said) {
            m_said = true;
            std::puts("shown");
            std::fflush(stdout);
        }
    }

private:
    bool m_said = false;
};
} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 5)
        return 2;
    Window window;
    window.setWindowTitle(QStringLiteral("Another application"));
    window.setStyleSheet(QStringLiteral("background: #3060a0"));
    window.setGeometry(args[1].toInt(), args[2].toInt(), args[3].toInt(), args[4].toInt());
    window.show();
    return app.exec();
}
