#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QTimer>

namespace kerplin {
class RandomSource;
}

namespace kerplin::testservice {

class TestService;

// A lively world for a person running the app against the local service: the account that the
// browser sign-in signs in as, with six friends (one of each pet kind, Korean names, some with a
// decoration or a status icon) and some weeks of work behind them, some of it together. Then,
// over minutes of the service's clock, the friends start and stop working and now and then
// squish the user.
//
// `step` acts on what is due by the service's clock; `start` calls it from a timer, which does
// nothing while a test holds the clock still.
class DemoWorld : public QObject
{
    Q_OBJECT
public:
    DemoWorld(TestService& service, RandomSource& random, QObject* parent = nullptr);

    // Makes the user and the friends and makes the user the one the browser signs in. The first
    // change comes within a minute.
    void seed();
    void start(int tickMs = 1000);
    void step();

    qint64 userId() const { return m_userId; }
    QList<qint64> friendIds() const;

private:
    struct Member
    {
        qint64 id = 0;
        QDateTime nextChange;
        QDateTime nextSquish;
    };

    qint64 addPerson(const QString& nickname, const QString& petKind);
    // Past days of work of one person, in `m_zone`, up to now.
    void seedHistory(qint64 userId);
    bool isWorking(const Member& member) const;
    QDateTime after(int loSeconds, int hiSeconds) const;

    TestService& m_service;
    RandomSource& m_random;
    qint64 m_userId = 0;
    QList<Member> m_friends;
    QTimer m_timer;
};

} // namespace kerplin::testservice
