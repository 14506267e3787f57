#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTest>

#include <memory>

namespace kerplin::test {

// A run of platform_auth_helper: its exit code and the lines it printed.
struct HelperRun
{
    bool finished = false;
    int exitCode = -1;
    QStringList lines;

    bool operator==(const HelperRun&) const = default;
};

// How QCOMPARE shows a run.
inline char* toString(const HelperRun& run)
{
    return qstrdup(QStringLiteral("finished %1, exit %2, printed [%3]")
                       .arg(run.finished)
                       .arg(run.exitCode)
                       .arg(run.lines.join(QStringLiteral(" | ")))
                       .toUtf8()
                       .constData());
}

inline QString helperPath()
{
    return QStringLiteral(KERPLIN_AUTH_HELPER);
}

// Runs the helper to its end (at most `timeoutMs`; a helper still running then is killed and
// counts as not finished).
inline HelperRun runHelper(const QStringList& args,
    const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment(), int timeoutMs = 15000)
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(helperPath(), args);
    HelperRun run;
    run.finished = process.waitForFinished(timeoutMs);
    if (!run.finished) {
        process.kill();
        process.waitForFinished();
    }
    run.exitCode = process.exitCode();
    run.lines
        = QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return run;
}

// Starts the helper and leaves it running.
inline std::unique_ptr<QProcess> startHelper(const QStringList& args,
    const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment(),
    const QString& program = helperPath())
{
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(env);
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->start(program, args);
    return process;
}

// The next line the helper prints, waiting for it (with the event loop running) up to `timeoutMs`.
inline QString nextLine(QProcess& process, int timeoutMs = 15000)
{
    (void)QTest::qWaitFor(
        [&] { return process.canReadLine() || process.state() == QProcess::NotRunning; }, timeoutMs);
    return QString::fromUtf8(process.readLine()).trimmed();
}

} // namespace kerplin::test
