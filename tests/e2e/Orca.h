#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace kerplin::test {

// The distribution's screen reader (Orca) running in the test's session, and what it says. It
// runs headless: no synthesizer speaks, and its debug log's `SPEECH OUTPUT: '...'` lines are what
// a user would have heard. Keys go to the display the test runs on, as a keyboard's would.
//
//   Orca orca;
//   QVERIFY2(orca.start(20'000), qPrintable(orca.logPath()));
//   ... start the application with accessibility on, open its window ...
//   const QStringList said = orca.press(QStringLiteral("Tab"));
//   QVERIFY2(said.contains(QStringLiteral("친구 초대 push button")), qPrintable(said.join(u'|')));
//
//   const int mark = orca.mark();
//   m_a11y->doAction(copy, QStringLiteral("Press"));
//   QVERIFY(orca.waitForSpeech(mark, QStringLiteral("복사했어요")));
//
// Its settings live in a folder of its own (speech on with no speech server, no sound, no
// braille, no key echo), so a user's own Orca settings are never read and no setup dialog shows;
// it speaks its own words (roles, states) in English.
// The log is read through a terminal so that each line reaches it as it is written.
class Orca
{
public:
    Orca();
    ~Orca();
    Orca(const Orca&) = delete;
    Orca& operator=(const Orca&) = delete;

    // Starts Orca with the accessibility bus up and waits until it has said it is on.
    bool start(int timeoutMs);
    bool isRunning() const;
    // Ends it, if it runs; with KERPLIN_ORCA_LOG set, its log is kept in that file.
    void stop();
    QString logPath() const;

    // Everything said so far, one utterance an entry, in order.
    QStringList spoken();
    // How many utterances have been said so far: a mark for spokenSince and waitForSpeech.
    int mark();
    QStringList spokenSince(int mark);
    // Waits until an utterance said after `mark` contains `text`.
    bool waitForSpeech(int mark, const QString& text, int timeoutMs = 5000);
    // Waits until the first utterance after `mark`, then until nothing more is said for
    // `quietMs`; what was said after `mark` (empty when nothing was said within `timeoutMs`).
    QStringList listen(int mark, int quietMs = 1000, int timeoutMs = 5000);

    // Presses `keys` (xdotool's names: "Tab", "shift+Tab", "space") on the display and returns
    // what Orca said after it, as listen() hears it.
    QStringList press(const QString& keys, int quietMs = 1000, int timeoutMs = 5000);

    // Utterances as a test's failure message shows them: "[one] [two]".
    static QString quote(const QStringList& utterances);
    static bool anyContains(const QStringList& utterances, const QString& text);

    // Orca's whole debug log so far: the events it received and what it made of them.
    QByteArray log();
    // How many lines of the log so far contain `text`: a mark for counting what came after.
    int logLinesContaining(const QByteArray& text);

    // The text of a `SPEECH OUTPUT: '...'` line of Orca's debug log; empty for other lines.
    static QString utterance(const QByteArray& logLine);

private:
    // Reads what the log gained since the last read.
    void read();

    QTemporaryDir m_home;
    std::unique_ptr<QProcess> m_process;
    qint64 m_readUpTo = 0;
    QByteArray m_partialLine;
    QByteArray m_log;
    QStringList m_spoken;
    QElapsedTimer m_sinceLastUtterance;
};

} // namespace kerplin::test
