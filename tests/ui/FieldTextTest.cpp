/*
 * Asks the kit's text field, through Qt's accessibility interfaces, for pieces of its text and
 * checks the text and bounds each answer gives, then checks that the field still reads and edits
 * as a line edit. The data function lists rows of text, piece, offset, boundary and the expected
 * answer. For each row the test function builds a field, asks one of the three offset questions
 * while a Watchdog is alive, and compares only after the watchdog is gone. Watchdog's thread waits
 * on a condition variable that its destructor signals.
 */
#include "TestMain.h"
#include "ui/RoundedField.h"

#include <QAccessible>
#include <QTest>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

using namespace kerplin;

namespace {

// Chooses which QAccessibleTextInterface call a data row makes: textAtOffset, textBeforeOffset or
// textAfterOffset.
enum class Piece { at, before, after };

// Ends the test program with a message when the question it guards does not return in time:
// a question that never returns would otherwise freeze the run until ctest gives up.
class Watchdog
{
public:
    explicit Watchdog(QByteArray what)
        : m_what(std::move(what))
        , m_thread([this] {
            std::unique_lock lock(m_mutex);
            // The predicate form rechecks m_finished after spurious wakeups, and it returns true
            // at once if the destructor set the flag before this thread first took the lock, so a
            // fast answer never reaches qFatal.
            if (!m_done.wait_for(lock, std::chrono::seconds(10), [this] { return m_finished; }))
                qFatal("no answer within 10 s: %s", m_what.constData());
        })
    { }
    // The flag is set under the mutex so the waiting thread cannot miss it between testing the
    // predicate and sleeping. The join makes the destructor wait for the thread to end; a
    // std::thread still joinable when destroyed calls std::terminate.
    ~Watchdog()
    {
        {
            std::lock_guard lock(m_mutex);
            m_finished = true;
        }
        m_done.notify_one();
        m_thread.join();
    }

private:
    QByteArray m_what;
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_finished = false;
    // Members are built in declaration order, so the thread must stay last: its lambda reads
    // m_what, m_mutex, m_done and m_finished, which are built by then.
    std::thread m_thread;
};

} // namespace

// Lets QTest::addColumn and QFETCH carry these two enum types as data values.
Q_DECLARE_METATYPE(Piece)
Q_DECLARE_METATYPE(QAccessible::TextBoundaryType)

// The kit's text field as assistive technology reads it: every question about a piece of its
// text (a character, a word, a sentence, the line) at, before or after an offset answers, at the
// text's start, in its middle and at its end, empty text included.
class FieldTextTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void everyPieceOfTheTextAnswers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Piece>("piece");
        QTest::addColumn<int>("offset");
        QTest::addColumn<QAccessible::TextBoundaryType>("boundary");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        // Fifteen characters: "hello" 0–5, a space 5–6, "big" 6–9, a space 9–10 and "world" 10–15,
        // with each range end-exclusive; offset 15 is the end.
        const QString text = QStringLiteral("hello big world");
        const auto at = Piece::at;
        const auto word = QAccessible::WordBoundary;
        QTest::newRow("character, start")
            << text << at << 0 << QAccessible::CharBoundary << QStringLiteral("h") << 0 << 1;
        QTest::newRow("character, middle")
            << text << at << 7 << QAccessible::CharBoundary << QStringLiteral("i") << 7 << 8;
        QTest::newRow("character, end")
            << text << at << 15 << QAccessible::CharBoundary << QStringLiteral("") << 15 << 15;
        QTest::newRow("word, start") << text << at << 0 << word << QStringLiteral("hello") << 0 << 5;
        QTest::newRow("word, middle") << text << at << 7 << word << QStringLiteral("big") << 6 << 9;
        // Offset 5 is the space itself, so the word piece there is just that space.
        QTest::newRow("word, between") << text << at << 5 << word << QStringLiteral(" ") << 5 << 6;
        // The question that once never returned.
        QTest::newRow("word, end") << text << at << 15 << word << QStringLiteral("") << 15 << 15;
        // This row expects offset -1 to answer exactly as offset 15 does.
        QTest::newRow("word, end by -1") << text << at << -1 << word << QStringLiteral("") << 15 << 15;
        QTest::newRow("sentence, middle")
            << text << at << 7 << QAccessible::SentenceBoundary << text << 0 << 15;
        QTest::newRow("sentence, end")
            << text << at << 15 << QAccessible::SentenceBoundary << QStringLiteral("") << 15 << 15;
        QTest::newRow("line, end") << text << at << 15 << QAccessible::LineBoundary << text << 0 << 15;
        QTest::newRow("word before the end")
            << text << Piece::before << 15 << word << QStringLiteral("world") << 10 << 15;
        QTest::newRow("word before the start")
            << text << Piece::before << 0 << word << QStringLiteral("") << 0 << 0;
        // The piece after "hello" (0–5) is the space 5–6, not "big": word pieces include the gaps.
        QTest::newRow("word after the start")
            << text << Piece::after << 0 << word << QStringLiteral(" ") << 5 << 6;
        QTest::newRow("word after the end")
            << text << Piece::after << 15 << word << QStringLiteral("") << 15 << 15;
        QTest::newRow("character before the end")
            << text << Piece::before << 15 << QAccessible::CharBoundary << QStringLiteral("d") << 14 << 15;
        // One past the end gives empty text with both bounds -1, unlike offset 15, which gives
        // 15–15.
        QTest::newRow("beyond the end") << text << at << 16 << word << QStringLiteral("") << -1 << -1;
        // Six UTF-16 units: "보라" at 0–2, a space at 2, and "반가워" at 3–6, so offset 4 lies inside
        // the second word.
        const QString korean = QStringLiteral("보라 반가워");
        QTest::newRow("korean word, middle")
            << korean << at << 4 << word << QStringLiteral("반가워") << 3 << 6;
        QTest::newRow("korean word, end") << korean << at << 6 << word << QStringLiteral("") << 6 << 6;
        // Twelve rows, made from four boundaries times three pieces, each on a null QString and
        // each expecting empty text at 0–0.
        for (const auto& [name, boundary] :
            {std::pair {"character", QAccessible::CharBoundary}, {"word", word},
                {"sentence", QAccessible::SentenceBoundary}, {"line", QAccessible::LineBoundary}}) {
            QTest::addRow("empty, %s at", name)
                << QString() << at << 0 << boundary << QStringLiteral("") << 0 << 0;
            QTest::addRow("empty, %s before", name)
                << QString() << Piece::before << 0 << boundary << QStringLiteral("") << 0 << 0;
            QTest::addRow("empty, %s after", name)
                << QString() << Piece::after << 0 << boundary << QStringLiteral("") << 0 << 0;
        }
    }
    void everyPieceOfTheTextAnswers()
    {
        QFETCH(QString, text);
        QFETCH(Piece, piece);
        QFETCH(int, offset);
        QFETCH(QAccessible::TextBoundaryType, boundary);
        QFETCH(QString, expected);
        QFETCH(int, start);
        QFETCH(int, end);
        RoundedField field;
        field.setText(text);
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&field);
        QVERIFY(accessible && accessible->textInterface());
        QAccessibleTextInterface* textInterface = accessible->textInterface();
        // Starting at -2, neither a valid offset nor the -1 that one row expects, makes a call
        // that never writes the bounds fail the compares.
        int gotStart = -2;
        int gotEnd = -2;
        QString got;
        {
            // Scoped to this block, so the watchdog stops and joins right after the question
            // returns; the row's data tag names the hung question in the fatal message.
            const Watchdog watchdog(QTest::currentDataTag());
            switch (piece) {
            case Piece::at:
                got = textInterface->textAtOffset(offset, boundary, &gotStart, &gotEnd);
                break;
            case Piece::before:
                got = textInterface->textBeforeOffset(offset, boundary, &gotStart, &gotEnd);
                break;
            case Piece::after:
                got = textInterface->textAfterOffset(offset, boundary, &gotStart, &gotEnd);
                break;
            }
        }
        QCOMPARE(got, expected);
        QCOMPARE(gotStart, start);
        QCOMPARE(gotEnd, end);
    }

    // The field is still read and edited as Qt's line edit is: its text, its caret, its editing;
    // a read-only field takes no edit.
    void theFieldReadsAndEditsAsALineEdit()
    {
        RoundedField field;
        field.setText(QStringLiteral("보라"));
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&field);
        QVERIFY(accessible);
        QCOMPARE(accessible->role(), QAccessible::EditableText);
        QCOMPARE(accessible->text(QAccessible::Value), QStringLiteral("보라"));
        QVERIFY(accessible->state().editable);
        // "보라" counts as two characters, one UTF-16 unit each.
        QCOMPARE(accessible->textInterface()->characterCount(), 2);
        accessible->textInterface()->setCursorPosition(1);
        QCOMPARE(field.cursorPosition(), 1);
        // Inserting at offset 2, the end of the text, appends whatever the caret position, which
        // was just set to 1.
        accessible->editableTextInterface()->insertText(2, QStringLiteral("야"));
        QCOMPARE(field.text(), QStringLiteral("보라야"));
        field.setReadOnly(true);
        QVERIFY(accessible->state().readOnly);
        // Deleting 0–3 would clear all three characters; the unchanged text shows the read-only
        // field refused it.
        accessible->editableTextInterface()->deleteText(0, 3);
        QCOMPARE(field.text(), QStringLiteral("보라야"));
    }
};

KERPLIN_TEST(FieldTextTest)
#include "FieldTextTest.moc"
