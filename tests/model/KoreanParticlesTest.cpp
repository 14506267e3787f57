/*
 * Checks how Korean particles follow the last syllable of a word. After a vowel or a final ㄹ the
 * particle is 로; after any other final consonant it is 으로. After anything that is not a
 * precomposed Hangul syllable, the hedged "(으)로" is used. The comitative particle is 과 after any
 * final consonant, ㄹ included, and 와 otherwise. One table covers the pet names and another covers
 * arbitrary words, checking the ending class together with both particles.
 */
#include "model/KoreanParticles.h"

#include "TestMain.h"
#include "model/PetKind.h"

using namespace kerplin;

// QTest data columns need a registered metatype; without this, the Ending column in anyWord_data
// cannot be added.
Q_DECLARE_METATYPE(KoreanParticles::Ending)

class KoreanParticlesTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void petNamesWithRo_data()
    {
        QTest::addColumn<PetKind>("kind");
        QTest::addColumn<QString>("withRo");
        QTest::newRow("choco") << PetKind::choco << "초코로";
        QTest::newRow("butter") << PetKind::butter << "버터로";
        // Like 땅콩 and 벌꿀집 below, 호빵 ends in a final consonant other than ㄹ, so it takes 으로.
        QTest::newRow("hobbang, final ㅇ") << PetKind::hobbang << "호빵으로";
        QTest::newRow("sherbet") << PetKind::sherbet << "샤베로";
        QTest::newRow("peanut, final ㅇ") << PetKind::peanut << "땅콩으로";
        QTest::newRow("honeycomb, final ㅂ") << PetKind::honeycomb << "벌꿀집으로";
    }
    void petNamesWithRo()
    {
        QFETCH(PetKind, kind);
        QFETCH(QString, withRo);
        QCOMPARE(nameWithRo(kind), withRo);
    }

    void anyWord_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<KoreanParticles::Ending>("ending");
        QTest::addColumn<QString>("withRo");
        QTest::addColumn<QString>("comitative");
        QTest::newRow("no final consonant") << "나비" << KoreanParticles::Ending::vowel << "나비로"
                                            << "와";
        QTest::newRow("final ㄹ") << "하늘" << KoreanParticles::Ending::rieul << "하늘로"
                                  << "과";
        QTest::newRow("final ㅁ") << "곰" << KoreanParticles::Ending::consonant << "곰으로"
                                  << "과";
        // 가 and 힣 are the first and last precomposed Hangul syllables, so these two rows pin both
        // ends of the range that counts as Hangul.
        QTest::newRow("first syllable 가") << "가" << KoreanParticles::Ending::vowel << "가로"
                                           << "와";
        QTest::newRow("last syllable 힣") << "힣" << KoreanParticles::Ending::consonant << "힣으로"
                                          << "과";
        // The final consonant of a Latin word cannot be known, so withRo writes both forms and the
        // comitative particle falls back to 와.
        QTest::newRow("Latin letter") << "Max" << KoreanParticles::Ending::notHangul << "Max(으)로"
                                      << "와";
        QTest::newRow("digit") << "호빵2" << KoreanParticles::Ending::notHangul << "호빵2(으)로"
                               << "와";
        // A lone jamo lies outside the syllable range, so it is treated as not Hangul even though
        // it is a consonant.
        QTest::newRow("lone jamo") << "ㄱ" << KoreanParticles::Ending::notHangul << "ㄱ(으)로"
                                   << "와";
        QTest::newRow("emoji") << "초코🍫" << KoreanParticles::Ending::notHangul << "초코🍫(으)로"
                               << "와";
        // An empty word has no last syllable; the particle alone comes back, still in its hedged
        // form.
        QTest::newRow("empty") << "" << KoreanParticles::Ending::notHangul << "(으)로"
                               << "와";
    }
    void anyWord()
    {
        QFETCH(QString, word);
        QFETCH(KoreanParticles::Ending, ending);
        QFETCH(QString, withRo);
        QFETCH(QString, comitative);
        // All three answers come from the same word, so a wrong ending class shows up here before
        // the particles are compared.
        QCOMPARE(KoreanParticles::ending(word), ending);
        QCOMPARE(KoreanParticles::withRo(word), withRo);
        QCOMPARE(KoreanParticles::comitativeParticle(word), comitative);
    }
};

KERPLIN_TEST(KoreanParticlesTest)
#include "KoreanParticlesTest.moc"
