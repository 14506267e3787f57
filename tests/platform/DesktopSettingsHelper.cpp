// A process that follows the desktop's settings and nothing else, so that no other code in it
// has made the bus's types known first: prints "reduce motion on|off" once the first reads are
// in and again at every change.
#include "platform/DesktopSettings.h"

#include <QCoreApplication>

#include <cstdio>

using namespace kerplin;

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    DesktopSettings settings;
    const auto say = [](bool reduce) {
        std::printf("reduce motion %s\n", reduce ? "on" : "off");
        std::fflush(stdout);
    };
    QObject::connect(&settings, &DesktopSettings::loaded, [&] {
        say(settings.reduceMotion.value());
        settings.reduceMotion.subscribe(&settings, say);
    });
    return QCoreApplication::exec();
}
