#include "Orca.h"

#include "AtSpi.h"
#include "ScreenProbe.h"

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QTest>

#include <algorithm>

namespace kerplin::test {

namespace {

constexpr char speechTag[] = "SPEECH OUTPUT: '";

// Speech on (a missing speech server only leaves it unheard), and nothing else that makes noise or
// needs hardware. Key echo off: the log holds what the application's events made Orca say.
constexpr char settings[] = R"({
    "general": {
        "firstStart": false,
        "enableSpeech": true,
        "enableSound": false,
        "enableBraille": false,
        "enableBrailleMonitor": false,
        "enableKeyEcho": false,
        "enableTutorialMessages": false
    },
    "pronunciations": {},
    "keybindings": {},
    "profiles": {"default": {"profile": ["Default", "default"]}}
}
)";

// Orca refuses to start while any process of the same user is called "orca" (`pgrep -u`): the
// screen readers of tests running side by side in other sessions are no concern of this one.
constexpr char noOtherOrcas[] = "#!/bin/sh\nexit 1\n";

bool writeFile(const QString& path, const QByteArray& content, bool executable = false)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        return false;
    file.close();
    return !executable
        || file.setPermissions(file.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser);
}

QString quoted(const QString& path)
{
    return u'\'' + QString(path).replace(u'\'', QStringLiteral("'\\''")) + u'\'';
}

} // namespace

Orca::Orca() = default;

Orca::~Orca()
{
    stop();
}

QString Orca::logPath() const
{
    return m_home.filePath(QStringLiteral("orca.log"));
}

bool Orca::start(int timeoutMs)
{
    const QDir home(m_home.path());
    if (!m_home.isValid() || !home.mkpath(QStringLiteral("prefs")) || !home.mkpath(QStringLiteral("bin"))
        || !writeFile(home.filePath(QStringLiteral("prefs/user-settings.conf")), settings)
        || !writeFile(home.filePath(QStringLiteral("bin/pgrep")), noOtherOrcas, true))
        return false;
    // A screen reader on in the session starts the accessibility bus, as at a login with one.
    if (!AtSpi::enableScreenReader())
        return false;

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), m_home.path());
    // Orca's own words ("expanded", "push button") in English whatever the machine's language:
    // the application's texts are Korean either way.
    for (const QString& name :
        {QStringLiteral("LANGUAGE"), QStringLiteral("LC_ALL"), QStringLiteral("LC_MESSAGES")})
        environment.remove(name);
    environment.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    environment.insert(QStringLiteral("PATH"),
        home.filePath(QStringLiteral("bin")) + u':' + environment.value(QStringLiteral("PATH")));
    m_process = std::make_unique<QProcess>();
    m_process->setProcessEnvironment(environment);
    m_process->setStandardInputFile(QProcess::nullDevice());
    m_process->setStandardOutputFile(QProcess::nullDevice());
    m_process->setStandardErrorFile(QProcess::nullDevice());
    // Orca writes its debug file through a buffer that a terminal flushes at each line: `script`
    // gives it one and copies every line to the log at once.
    const QString orca = QStringLiteral("exec orca --user-prefs %1 --debug-file=/dev/stdout")
                             .arg(quoted(home.filePath(QStringLiteral("prefs"))));
    m_process->start(QStringLiteral("script"),
        {QStringLiteral("--quiet"), QStringLiteral("--flush"), QStringLiteral("--return"),
            QStringLiteral("--command"), orca, logPath()});
    if (!m_process->waitForStarted(timeoutMs))
        return false;
    return QTest::qWaitFor(
               [&] {
                   read();
                   return !m_spoken.isEmpty() || !isRunning();
               },
               timeoutMs)
        && isRunning();
}

bool Orca::isRunning() const
{
    return m_process && m_process->state() == QProcess::Running;
}

void Orca::stop()
{
    if (!isRunning())
        return;
    // `script` hands the signal on to Orca and ends with it.
    m_process->terminate();
    if (!m_process->waitForFinished(5000)) {
        m_process->kill();
        m_process->waitForFinished(2000);
    }
    // Kept for a look afterwards where asked: the folder goes with this object.
    const QString keep = qEnvironmentVariable("KERPLIN_ORCA_LOG");
    if (!keep.isEmpty()) {
        QFile::remove(keep);
        QFile::copy(logPath(), keep);
    }
}

void Orca::read()
{
    QFile log(logPath());
    if (!log.open(QIODevice::ReadOnly) || log.size() <= m_readUpTo || !log.seek(m_readUpTo))
        return;
    const QByteArray gained = log.readAll();
    m_readUpTo += gained.size();
    m_log += gained;
    m_partialLine += gained;
    const int end = int(m_partialLine.lastIndexOf('\n'));
    if (end < 0)
        return;
    const QList<QByteArray> lines = m_partialLine.left(end).split('\n');
    m_partialLine.remove(0, end + 1);
    for (const QByteArray& line : lines) {
        const QString said = utterance(line);
        if (!said.isEmpty()) {
            m_spoken << said;
            m_sinceLastUtterance.start();
        }
    }
}

QString Orca::utterance(const QByteArray& logLine)
{
    const int tag = int(logLine.indexOf(speechTag));
    if (tag < 0)
        return {};
    QByteArray rest = logLine.mid(tag + int(sizeof speechTag) - 1).trimmed();
    // The voice comes after the text: ` voice=NAME` and the voice's settings in braces.
    if (rest.endsWith('}')) {
        int depth = 0;
        for (qsizetype i = rest.size() - 1; i >= 0; --i) {
            depth += rest[i] == '}' ? 1 : rest[i] == '{' ? -1 : 0;
            if (depth == 0) {
                rest.truncate(i);
                break;
            }
        }
        rest = rest.trimmed();
    }
    const int voice = int(rest.lastIndexOf("' voice="));
    if (voice >= 0)
        rest.truncate(voice + 1);
    if (rest.endsWith('\''))
        rest.chop(1);
    return QString::fromUtf8(rest).trimmed();
}

QByteArray Orca::log()
{
    read();
    return m_log;
}

int Orca::logLinesContaining(const QByteArray& text)
{
    read();
    int count = 0;
    for (const QByteArray& line : m_log.split('\n'))
        count += line.contains(text) ? 1 : 0;
    return count;
}

QStringList Orca::spoken()
{
    read();
    return m_spoken;
}

int Orca::mark()
{
    read();
    return int(m_spoken.size());
}

QStringList Orca::spokenSince(int mark)
{
    read();
    return m_spoken.mid(mark);
}

bool Orca::waitForSpeech(int mark, const QString& text, int timeoutMs)
{
    return QTest::qWaitFor(
        [&] {
            const QStringList said = spokenSince(mark);
            return std::any_of(said.begin(), said.end(), [&](const QString& s) { return s.contains(text); });
        },
        timeoutMs);
}

QStringList Orca::listen(int mark, int quietMs, int timeoutMs)
{
    if (!QTest::qWaitFor([&] { return !spokenSince(mark).isEmpty(); }, timeoutMs))
        return {};
    // Bounded: a reader that never falls quiet still answers, with what it said so far.
    (void)QTest::qWaitFor(
        [&] {
            read();
            return m_sinceLastUtterance.elapsed() >= quietMs;
        },
        timeoutMs);
    return spokenSince(mark);
}

QStringList Orca::press(const QString& keys, int quietMs, int timeoutMs)
{
    const int before = mark();
    if (!ScreenProbe::key(keys))
        return {};
    return listen(before, quietMs, timeoutMs);
}

QString Orca::quote(const QStringList& utterances)
{
    return u'[' + utterances.join(QStringLiteral("] [")) + u']';
}

bool Orca::anyContains(const QStringList& utterances, const QString& text)
{
    return std::any_of(
        utterances.begin(), utterances.end(), [&](const QString& s) { return s.contains(text); });
}

} // namespace kerplin::test
