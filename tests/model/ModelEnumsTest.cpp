/*
 * Checks the model enumerations through their shared free functions: case order from allCases,
 * text round trips through rawValue and fromRawValue, exact parsing, Korean labels, pet size
 * geometry and wire values. Helpers in the anonymous namespace map every case through a function
 * in allCases order, and parse text by an enumeration's name. This lets enumerations of different
 * types be compared as plain string lists.
 */
#include "TestMain.h"
#include "model/ActivityStatus.h"
#include "model/AppearanceMode.h"
#include "model/PetKind.h"
#include "model/PetSize.h"
#include "model/StatusIcon.h"

using namespace kerplin;

namespace {

// Keeps allCases order, so comparing the returned list also checks the order of the cases.
template <typename E>
QStringList mapCases(QString (*f)(E))
{
    QStringList out;
    for (E value : allCases<E>())
        out << f(value);
    return out;
}

template <typename E>
QStringList rawValues()
{
    // rawValue is overloaded for each enumeration; converting it to QString (*)(E) selects the
    // overload for E.
    return mapCases<E>(rawValue);
}

// Parses `text` as the enumeration named `type` and answers the raw value it gave, or "none".
template <typename E>
QString parsedRaw(const QString& text)
{
    const auto value = fromRawValue<E>(text);
    // Reading a parsed case back through rawValue means a parse that landed on a different case
    // shows up as a different string.
    return value ? rawValue(*value) : QStringLiteral("none");
}

QString parse(const QString& type, const QString& text)
{
    if (type == u"PetKind")
        return parsedRaw<PetKind>(text);
    if (type == u"PetSize")
        return parsedRaw<PetSize>(text);
    if (type == u"StatusIcon")
        return parsedRaw<StatusIcon>(text);
    // Any type name not matched above, including a misspelt one, is parsed as AppearanceMode.
    return parsedRaw<AppearanceMode>(text);
}

} // namespace

class ModelEnumsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void casesInPresentationOrder()
    {
        QCOMPARE(rawValues<PetKind>(),
            QStringList({"choco", "butter", "hobbang", "sherbet", "peanut", "honeycomb"}));
        QCOMPARE(rawValues<PetSize>(), QStringList({"small", "medium", "large", "huge"}));
        QCOMPARE(
            rawValues<StatusIcon>(), QStringList({"STUDY", "CODE", "WRITE", "DESIGN", "MUSIC", "FOCUS"}));
        QCOMPARE(rawValues<AppearanceMode>(), QStringList({"system", "light", "dark"}));
    }

    void everyRawValueReadsBack()
    {
        // Each raw value must parse back to itself, so no two cases share a raw value and none is
        // unreadable.
        for (const QString& raw : rawValues<PetKind>())
            QCOMPARE(parse("PetKind", raw), raw);
        for (const QString& raw : rawValues<PetSize>())
            QCOMPARE(parse("PetSize", raw), raw);
        for (const QString& raw : rawValues<StatusIcon>())
            QCOMPARE(parse("StatusIcon", raw), raw);
        for (const QString& raw : rawValues<AppearanceMode>())
            QCOMPARE(parse("AppearanceMode", raw), raw);
    }

    void parsingIsExact_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("parsed");
        QTest::newRow("pet kind") << "PetKind"
                                  << "honeycomb"
                                  << "honeycomb";
        // Parsing is case-sensitive and trims nothing, so capitalised, upper-case, padded and
        // empty texts all fail.
        QTest::newRow("pet kind capitalised") << "PetKind"
                                              << "Honeycomb"
                                              << "none";
        QTest::newRow("pet kind in capitals") << "PetKind"
                                              << "HONEYCOMB"
                                              << "none";
        QTest::newRow("pet kind empty") << "PetKind"
                                        << ""
                                        << "none";
        QTest::newRow("pet kind padded") << "PetKind"
                                         << " choco"
                                         << "none";
        QTest::newRow("size in capitals") << "PetSize"
                                          << "HUGE"
                                          << "none";
        QTest::newRow("status icon") << "StatusIcon"
                                     << "FOCUS"
                                     << "FOCUS";
        // StatusIcon raw values are upper case, so here it is lower case that fails.
        QTest::newRow("status icon lower case") << "StatusIcon"
                                                << "focus"
                                                << "none";
        QTest::newRow("appearance capitalised") << "AppearanceMode"
                                                << "Dark"
                                                << "none";
        QTest::newRow("appearance unknown") << "AppearanceMode"
                                            << "auto"
                                            << "none";
    }
    void parsingIsExact()
    {
        QFETCH(QString, type);
        QFETCH(QString, text);
        QFETCH(QString, parsed);
        QCOMPARE(parse(type, text), parsed);
    }

    void koreanNamesAndLabels()
    {
        // PetKind is read through name, while StatusIcon and AppearanceMode go through label.
        QCOMPARE(mapCases<PetKind>(name), QStringList({"초코", "버터", "호빵", "샤베", "땅콩", "벌꿀집"}));
        QCOMPARE(mapCases<StatusIcon>(label),
            QStringList({"공부", "코딩", "글쓰기", "디자인", "음악", "집중 (헤드셋)"}));
        QCOMPARE(mapCases<AppearanceMode>(label), QStringList({"시스템 설정 따르기", "라이트", "다크"}));
    }

    void petSizeGeometry_data()
    {
        QTest::addColumn<PetSize>("size");
        QTest::addColumn<int>("sliderIndex");
        QTest::addColumn<int>("scale");
        QTest::addColumn<int>("side");
        // In this table the scale is the slider index plus 3 and the side is 32 times the scale:
        // small gives 0, 3 and 96.
        QTest::newRow("small") << PetSize::small << 0 << 3 << 96;
        QTest::newRow("medium") << PetSize::medium << 1 << 4 << 128;
        QTest::newRow("large") << PetSize::large << 2 << 5 << 160;
        QTest::newRow("huge") << PetSize::huge << 3 << 6 << 192;
    }
    void petSizeGeometry()
    {
        QFETCH(PetSize, size);
        QFETCH(int, sliderIndex);
        QFETCH(int, scale);
        QFETCH(int, side);
        QCOMPARE(sizeIndex(size), sliderIndex);
        // Indexing allCases with sizeIndex returns the same size, so slider positions and sizes
        // convert both ways.
        QCOMPARE(allCases<PetSize>()[sliderIndex], size);
        QCOMPARE(pixelScale(size), scale);
        QCOMPARE(panelSide(size), side);
    }

    void activityStatusWireValues()
    {
        // Wire values are upper case, unlike the lower-case raw values of PetKind.
        QCOMPARE(wireValue(ActivityStatus::working), "WORKING");
        QCOMPARE(wireValue(ActivityStatus::resting), "RESTING");
        QCOMPARE(wireValue(ActivityStatus::away), "AWAY");
    }

    // Pet kinds go to the service in capitals and come back in any case.
    void petKindWireValues()
    {
        QCOMPARE(wireValue(PetKind::choco), "CHOCO");
        QCOMPARE(wireValue(PetKind::honeycomb), "HONEYCOMB");
        for (PetKind kind : allCases<PetKind>())
            QCOMPARE(petKindFromWire(wireValue(kind)), kind);
        QCOMPARE(petKindFromWire(u"Sherbet"), PetKind::sherbet);
        // Matching is case-insensitive but covers the whole word: a longer word that starts with a
        // kind's wire value gives nullopt, as does empty text.
        QCOMPARE(petKindFromWire(u"CHOCOLATE"), std::nullopt);
        QCOMPARE(petKindFromWire(u""), std::nullopt);
    }
};

KERPLIN_TEST(ModelEnumsTest)
#include "ModelEnumsTest.moc"
