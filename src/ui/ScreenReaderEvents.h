#pragma once

#include <QString>

class QObject;

namespace kerplin {

// The program's accessibility events as a screen reader needs them, mended where Qt's AT-SPI
// bridge gets them wrong:
// - a name or description change goes out with its new text (the bridge sends the object itself
//   where the text belongs, and a screen reader then says nothing), and only when the text
//   really changed (the bridge sends one for every call);
// - a change of the expanded state goes out (the bridge drops it);
// - a focus event goes out only for the control that holds the focus when it is sent: a control
//   that hands the focus on while it takes it (a row passing a backward Tab on to its pill)
//   would otherwise be announced after the one that has it.
// Every other event goes to the bridge as before.
//
// The mended events go out over the connection Qt 6.4's bridge opens to the accessibility bus,
// from the object paths it gives the program's objects: neither is public, and another Qt may
// change them (the build warns on one). Where that connection is not found while accessibility
// is on, the log says so once and the bridge's own event goes out instead.
class ScreenReaderEvents final
{
public:
    // The name Qt 6.4's bridge gives its connection to the accessibility bus.
    static inline const QString qtBridgeConnection = QStringLiteral("a11y");

    // Safe to call more than once; the first call installs. The events go out over the
    // connection named `bridgeConnection`.
    static void install(const QString& bridgeConnection = qtBridgeConnection);
    // How many texts it keeps to tell a change from a repeat: a measure that stays small however
    // many accessible interfaces come and go.
    static qsizetype remembered();

    // While one lives, a change of `object`'s name is no news: a screen reader takes the new name
    // for the next time it reads the object, and says nothing now (a title coming back after a
    // confirmation).
    class QuietName final
    {
    public:
        explicit QuietName(const QObject* object);
        ~QuietName();
        QuietName(const QuietName&) = delete;
        QuietName& operator=(const QuietName&) = delete;

    private:
        const QObject* m_object;
    };
};

} // namespace kerplin
