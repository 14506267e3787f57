/*
 * Keeps a name-ordered registry of test-class factories, filled by static registrations, and a
 * main that runs each registered class, or only those chosen with -class, through QtTest.
 */
#include "TestMain.h"

#ifdef KERPLIN_TEST_WIDGETS
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#endif
#include <QStringList>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace kerplin::test {

namespace {
// A function-local static, so registrations made from static initializers in other files find the
// map constructed before they use it.
std::map<std::string, Factory>& registry()
{
    static std::map<std::string, Factory> tests;
    return tests;
}
} // namespace

int registerTest(const char* name, Factory factory)
{
    // emplace leaves an existing entry alone, so a name registered twice keeps its first factory.
    registry().emplace(name, std::move(factory));
    return 0;
}

} // namespace kerplin::test

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        qputenv("XDG_RUNTIME_DIR", QByteArray("/tmp/kerplin-test-runtime"));
    TestApplication app(argc, argv);
    TestApplication::setOrganizationName(QStringLiteral("KerplinTest"));
    TestApplication::setApplicationName(QStringLiteral("KerplinTest"));

    // "-class A,B" picks classes; every other argument goes to QtTest.
    QStringList only;
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        // The flag and its value are both kept from QtTest; a later -class replaces the earlier
        // list, and a trailing -class with no value is passed on.
        if (std::strcmp(argv[i], "-class") == 0 && i + 1 < argc) {
            only = QString::fromLocal8Bit(argv[++i]).split(QLatin1Char(','));
            continue;
        }
        args.push_back(argv[i]);
    }

    int failures = 0;
    int ran = 0;
    for (auto& [name, factory] : kerplin::test::registry()) {
        if (!only.isEmpty() && !only.contains(QString::fromStdString(name)))
            continue;
        auto object = factory();
        // Each class gets a fresh object and the same arguments, and its failure count is added
        // in.
        failures += QTest::qExec(object.get(), static_cast<int>(args.size()), args.data());
        ++ran;
    }
    // A -class list that matches no registered name fails the run instead of passing with nothing
    // run.
    if (ran == 0) {
        qWarning("no test class matched");
        return 1;
    }
    return failures == 0 ? 0 : 1;
}
