/*
 * Checks the kerplin desktop entry with the desktop's own tools. It validates the entry, installs
 * the build under a temporary prefix and asks xdg-mime for the scheme's handler, and registers a
 * build tree through the register-url-scheme script before opening an address with xdg-open. Each
 * test makes a Desktop, which holds a temporary home and an environment stripped of session
 * variables. use() puts an install prefix first on PATH and XDG_DATA_DIRS, and run() starts each
 * tool in that environment, returning a Run with its exit code and merged output.
 */
#include "TestMain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// An exitCode of -1 marks a tool that timed out or did not exit normally; output holds stdout and
// stderr together, trimmed.
struct Run
{
    int exitCode = -1;
    QString output;
};

// The desktop's own tools, run in a user environment of the test's own: a fresh settings and
// data folder, no desktop session (so xdg-open takes its generic road) and no browser.
class Desktop
{
public:
    Desktop()
    {
        m_env = QProcessEnvironment::systemEnvironment();
        m_env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.filePath(QStringLiteral("config")));
        m_env.insert(QStringLiteral("XDG_DATA_HOME"), m_home.filePath(QStringLiteral("data")));
        // Set outright rather than inherited, so only the standard system folders and any prefixes
        // added by use() are searched.
        m_env.insert(QStringLiteral("XDG_DATA_DIRS"), QStringLiteral("/usr/local/share:/usr/share"));
        for (const char* session : {"XDG_CURRENT_DESKTOP", "XDG_SESSION_DESKTOP", "DESKTOP_SESSION",
                 "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID", "MATE_DESKTOP_SESSION_ID", "BROWSER"})
            m_env.remove(QString::fromLatin1(session));
        // xdg-open hands addresses to scheme handlers only when a display is named.
        if (!m_env.contains(QStringLiteral("DISPLAY")))
            m_env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":0"));
    }

    QString path(const QString& relative) const { return m_home.filePath(relative); }
    // Programs and desktop entries installed under `prefix` are found as a system's are.
    void use(const QString& prefix)
    {
        // The prefix goes before the existing entries on both lists, so its program and entry are
        // found ahead of others; a second call puts its prefix ahead of the first.
        m_env.insert(
            QStringLiteral("PATH"), prefix + QStringLiteral("/bin:") + m_env.value(QStringLiteral("PATH")));
        m_env.insert(QStringLiteral("XDG_DATA_DIRS"),
            prefix + QStringLiteral("/share:") + m_env.value(QStringLiteral("XDG_DATA_DIRS")));
    }

    Run run(const QString& program, const QStringList& args) const
    {
        QProcess process;
        process.setProcessEnvironment(m_env);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(program, args);
        Run run;
        // A tool still running after sixty seconds is killed and comes back with exitCode -1 and
        // no output.
        if (!process.waitForFinished(60000)) {
            process.kill();
            process.waitForFinished();
            return run;
        }
        // An abnormal exit, such as a crash, counts as -1 whatever exit code Qt reports for it.
        run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        run.output = QString::fromUtf8(process.readAll()).trimmed();
        return run;
    }

private:
    // Removed with the Desktop, so each test's config, data, prefix and build folders go with it.
    QTemporaryDir m_home;
    QProcessEnvironment m_env;
};

QString read(const QString& path)
{
    QFile file(path);
    // A missing or unreadable file reads as an empty string.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

const QString entrySource = QStringLiteral(KERPLIN_SOURCE_DIR "/resources/desktop/kerplin.desktop");

} // namespace

// The desktop entry that makes kerplin:// addresses reach the application.
class DesktopEntryTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void theEntryIsValid()
    {
        Desktop desktop;
        const Run check = desktop.run(QStringLiteral("desktop-file-validate"), {entrySource});
        QCOMPARE(check.exitCode, 0);
        // The output must be empty as well as the exit code zero, so any message the validator
        // prints fails the test.
        QCOMPARE(check.output, QString());
        const QStringList lines = read(entrySource).split(u'\n');
        // Lines are matched whole; %u hands the opened address to the program as a single
        // argument.
        QVERIFY(lines.contains(QStringLiteral("Exec=kerplin %u")));
        QVERIFY(lines.contains(QStringLiteral("MimeType=x-scheme-handler/kerplin;")));
    }

    void installingRegistersTheScheme()
    {
        Desktop desktop;
        const QString prefix = desktop.path(QStringLiteral("prefix"));
        const Run install = desktop.run(QStringLiteral(KERPLIN_CMAKE),
            {QStringLiteral("--install"), QStringLiteral(KERPLIN_BINARY_DIR), QStringLiteral("--prefix"),
                prefix});
        QVERIFY2(install.exitCode == 0, qPrintable(install.output));

        const QString installed = prefix + QStringLiteral("/share/applications/kerplin.desktop");
        QCOMPARE(read(installed), read(entrySource));
        QVERIFY(QFileInfo(prefix + QStringLiteral("/bin/kerplin")).isExecutable());
        // The install step must also leave the MIME cache naming this entry as the scheme's
        // handler.
        QVERIFY(read(prefix + QStringLiteral("/share/applications/mimeinfo.cache"))
                    .contains(QStringLiteral("x-scheme-handler/kerplin=kerplin.desktop;")));
        // A handler counts only when its entry and its program are both found.
        desktop.use(prefix);
        const Run handler = desktop.run(QStringLiteral("xdg-mime"),
            {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("x-scheme-handler/kerplin")});
        QCOMPARE(handler.output, QStringLiteral("kerplin.desktop"));
    }

    // The build tree's registration, with a stand-in that records what it is started with in
    // place of the application: its arguments, then the settings file it was given.
    void xdgOpenReachesARegisteredBuild_data()
    {
        QTest::addColumn<bool>("withSettings");
        QTest::newRow("the user's own settings") << false;
        QTest::newRow("a profile of its own") << true;
    }
    void xdgOpenReachesARegisteredBuild()
    {
        QFETCH(bool, withSettings);
        Desktop desktop;
        QVERIFY(QDir().mkpath(desktop.path(QStringLiteral("build"))));
        const QString standIn = desktop.path(QStringLiteral("build/kerplin"));
        QFile script(standIn);
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write(
            "#!/bin/sh\nprintf '%s\\n' \"$@\" \"$KERPLIN_SETTINGS\" >\"$(dirname \"$0\")/opened\"\n");
        script.close();
        QVERIFY(script.setPermissions(script.permissions() | QFile::ExeOwner));

        const QString settings = desktop.path(QStringLiteral("build/run/Kerplin.json"));
        QVERIFY(QDir().mkpath(desktop.path(QStringLiteral("build/run"))));
        // The options come before the program path the script registers.
        const QStringList args = withSettings ? QStringList {QStringLiteral("--settings"), settings, standIn}
                                              : QStringList {standIn};
        const Run registered
            = desktop.run(QStringLiteral(KERPLIN_SOURCE_DIR "/scripts/register-url-scheme"), args);
        QVERIFY2(registered.exitCode == 0, qPrintable(registered.output));
        // A registered build is the default handler under the name kerplin-dev.desktop, not the
        // installed entry's name.
        QCOMPARE(desktop
                     .run(QStringLiteral("xdg-mime"),
                         {QStringLiteral("query"), QStringLiteral("default"),
                             QStringLiteral("x-scheme-handler/kerplin")})
                     .output,
            QStringLiteral("kerplin-dev.desktop"));

        const Run opened = desktop.run(QStringLiteral("xdg-open"), {QStringLiteral("kerplin://invite/abc")});
        QVERIFY2(opened.exitCode == 0, qPrintable(opened.output));
        QCOMPARE(read(desktop.path(QStringLiteral("build/opened"))),
            QStringLiteral("kerplin://invite/abc\n") + (withSettings ? settings : QString()) + u'\n');
    }

    void pathsALauncherWouldSplitAreRefused()
    {
        Desktop desktop;
        // A space in the folder is what a launcher would split an Exec line on; the script must
        // exit with 1 and leave no kerplin-dev.desktop in the user's data folder.
        const QString folder = desktop.path(QStringLiteral("my build"));
        QVERIFY(QDir().mkpath(folder));
        const QString binary = QStringLiteral(KERPLIN_SOURCE_DIR "/scripts/register-url-scheme");
        const Run refused
            = desktop.run(binary, {QStringLiteral("--settings"), folder + QStringLiteral("/K.json"), binary});
        QCOMPARE(refused.exitCode, 1);
        QVERIFY(!QFile::exists(desktop.path(QStringLiteral("data/applications/kerplin-dev.desktop"))));
    }
};

KERPLIN_TEST(DesktopEntryTest)
#include "DesktopEntryTest.moc"
