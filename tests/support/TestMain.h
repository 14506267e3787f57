#pragma once

#include <QObject>
#include <QTest>

#include <functional>
#include <memory>

namespace kerplin::test {

using Factory = std::function<std::unique_ptr<QObject>()>;
int registerTest(const char* name, Factory factory);

} // namespace kerplin::test

// Registers a QtTest class with the shared main of its test executable, which runs every
// registered class (or only those named with -class Name[,Name]).
#define KERPLIN_TEST(Class)                                                                                  \
    static const int kerplinTestRegistration_##Class                                                         \
        = ::kerplin::test::registerTest(#Class, [] { return std::unique_ptr<QObject>(new Class); });
