/*
 * Tests the error value that API calls report: which kinds may be retried, what message each kind
 * shows, how a server error body is read from JSON, and the raw text of each HTTP method.
 * retryableAndTexts builds one error of every kind from the same status and picks the row's kind
 * by index, so the numbers in the table must follow the order of APIError::Kind. readsErrorBodies
 * renders a parsed body as a single pipe-separated line, so each row states every field at once.
 */
#include "api/APIError.h"

#include "TestMain.h"
#include "api/APIMethod.h"

using namespace kerplin;

namespace {
// Builds a server error body with only a code and a message, leaving the two remaining optional
// fields empty.
ErrorResponse body(const QString& code, const QString& message = QStringLiteral("메시지"))
{
    return {code, message, std::nullopt, std::nullopt};
}
} // namespace

class APIErrorTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void retryableAndTexts_data()
    {
        QTest::addColumn<int>("kind"); // 0 server, 1 unexpectedStatus, 2 network, 3 decoding, 4 signedOut
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("retryable");
        QTest::addColumn<QString>("text");
        const QString later = QStringLiteral("잠시 뒤에 다시 시도해 주세요");
        // A server error is retryable at 429, 500 and 503, but not at 400, 428 or 499. Its text is
        // the server's own message, whatever the status.
        QTest::newRow("server 400") << 0 << 400 << false << "쿨다운 중이에요";
        QTest::newRow("server 428") << 0 << 428 << false << "쿨다운 중이에요";
        QTest::newRow("server 429") << 0 << 429 << true << "쿨다운 중이에요";
        QTest::newRow("server 499") << 0 << 499 << false << "쿨다운 중이에요";
        QTest::newRow("server 500") << 0 << 500 << true << "쿨다운 중이에요";
        QTest::newRow("server 503") << 0 << 503 << true << "쿨다운 중이에요";
        // An unexpected status is retryable at 500 but not at 0, 429 or 499, and it shows the
        // generic try-later text.
        QTest::newRow("unexpected 0") << 1 << 0 << false << later;
        QTest::newRow("unexpected 429") << 1 << 429 << false << later;
        QTest::newRow("unexpected 499") << 1 << 499 << false << later;
        QTest::newRow("unexpected 500") << 1 << 500 << true << later;
        // A network error is retryable. The decoding and signed-out errors are not, and their
        // statuses stay 0.
        QTest::newRow("network") << 2 << 0 << true << "인터넷 연결을 확인해 주세요";
        QTest::newRow("decoding") << 3 << 0 << false << later;
        QTest::newRow("signed out") << 4 << 0 << false << "다시 로그인해 주세요";
    }
    void retryableAndTexts()
    {
        QFETCH(int, kind);
        QFETCH(int, status);
        QFETCH(bool, retryable);
        QFETCH(QString, text);
        // All five errors are built for every row, and the kind() comparison checks that the array
        // index matches each error's kind number.
        const APIError errors[] = {
            APIError::server(
                status, body(QStringLiteral("SQUISH_COOLDOWN"), QStringLiteral("쿨다운 중이에요"))),
            APIError::unexpectedStatus(status),
            APIError::network(QNetworkReply::TimeoutError),
            APIError::decoding(DecodingError {QStringLiteral("\"id\" is missing")}),
            APIError::signedOut(),
        };
        const APIError& error = errors[kind];
        QCOMPARE(int(error.kind()), kind);
        // Kinds built without a status must report 0, which is what their rows give.
        QCOMPARE(error.status(), status);
        QCOMPARE(error.isRetryable(), retryable);
        QCOMPARE(error.errorDescription(), text);
    }

    void serverErrorKeepsCodeAndRetryAfter()
    {
        // The retry delay set on the body must come back unchanged through errorResponse.
        ErrorResponse response = body(QStringLiteral("SQUISH_COOLDOWN"));
        response.retryAfterSeconds = 8;
        const APIError error = APIError::server(429, response);
        QCOMPARE(error.code(), QStringLiteral("SQUISH_COOLDOWN"));
        QCOMPARE(error.errorResponse()->retryAfterSeconds, std::optional<qint64>(8));
        // isServer matches both the kind and the status.
        QVERIFY(error.isServer(429));
        QVERIFY(!error.isServer(401));
        // An unexpected-status error carries no body, so its code is empty.
        QCOMPARE(APIError::unexpectedStatus(429).code(), QString());
    }

    // A body is read only when code and message are strings. retryAfterSeconds must be an integer,
    // and fieldErrors an array of objects whose field and reason may each be missing or null.
    // Unknown keys such as x are ignored.
    void readsErrorBodies_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("read"); // code|message|retryAfter|fieldErrors, or "none"
        QTest::newRow("minimal") << QByteArray(R"({"code":"INVALID_INPUT","message":"잘못"})")
                                 << "INVALID_INPUT|잘못|-|-";
        // The empty object {} in fieldErrors is still one entry, rendered as -:-.
        QTest::newRow("everything") << QByteArray(
            R"({"code":"C","message":"M","retryAfterSeconds":30,)"
            R"("fieldErrors":[{"field":"nickname","reason":"long"},{}],"x":1})")
                                    << "C|M|30|nickname:long,-:-";
        QTest::newRow("optional keys null")
            << QByteArray(R"({"code":"C","message":"M","retryAfterSeconds":null,"fieldErrors":null})")
            << "C|M|-|-";
        QTest::newRow("field error keys null")
            << QByteArray(R"({"code":"C","message":"M","fieldErrors":[{"field":null,"reason":null}]})")
            << "C|M|-|-:-";
        // Each row from here is refused as a whole: a missing, null or wrongly typed required key,
        // a wrongly typed optional, a non-object top level, HTML, or an empty body.
        QTest::newRow("no code") << QByteArray(R"({"message":"M"})") << "none";
        QTest::newRow("no message") << QByteArray(R"({"code":"C"})") << "none";
        QTest::newRow("code null") << QByteArray(R"({"code":null,"message":"M"})") << "none";
        QTest::newRow("code a number") << QByteArray(R"({"code":1,"message":"M"})") << "none";
        QTest::newRow("retryAfter text")
            << QByteArray(R"({"code":"C","message":"M","retryAfterSeconds":"5"})") << "none";
        // 1.5 is not an integer, so the whole body is refused rather than the value being rounded.
        QTest::newRow("retryAfter fraction")
            << QByteArray(R"({"code":"C","message":"M","retryAfterSeconds":1.5})") << "none";
        QTest::newRow("fieldErrors an object")
            << QByteArray(R"({"code":"C","message":"M","fieldErrors":{}})") << "none";
        QTest::newRow("field error not an object")
            << QByteArray(R"({"code":"C","message":"M","fieldErrors":[1]})") << "none";
        QTest::newRow("field a number")
            << QByteArray(R"({"code":"C","message":"M","fieldErrors":[{"field":1}]})") << "none";
        QTest::newRow("an array") << QByteArray(R"([{"code":"C","message":"M"}])") << "none";
        QTest::newRow("html") << QByteArray("<html>Bad Gateway</html>") << "none";
        QTest::newRow("empty") << QByteArray() << "none";
    }
    void readsErrorBodies()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, read);
        const auto response = ErrorResponse::fromBody(json);
        // fromBody gives no value for an unreadable body, and the row must then expect none.
        if (!response) {
            QCOMPARE(QStringLiteral("none"), read);
            return;
        }
        QStringList fields;
        // A missing field or reason inside an entry shows as -.
        for (const auto& fe : response->fieldErrors.value_or(QList<ErrorResponse::FieldError>()))
            fields << fe.field.value_or("-") + u':' + fe.reason.value_or("-");
        // An absent retry delay shows as -.
        const QString retry
            = response->retryAfterSeconds ? QString::number(*response->retryAfterSeconds) : "-";
        // An absent list prints -, while a present but empty list would print an empty field, so
        // the two cases stay distinct.
        const QString described = QStringList {response->code, response->message, retry,
            response->fieldErrors ? fields.join(u',') : QStringLiteral("-")}
                                      .join(u'|');
        QCOMPARE(described, read);
    }

    void methodsAreTheirRawTexts()
    {
        QStringList raw;
        // allCases must yield the methods in this order, and fromRawValue matches case-sensitively
        // and rejects any method outside these five.
        for (APIMethod method : allCases<APIMethod>())
            raw << rawValue(method);
        QCOMPARE(raw, QStringList({"GET", "POST", "PUT", "PATCH", "DELETE"}));
        QCOMPARE(fromRawValue<APIMethod>(u"PATCH"), std::optional(APIMethod::patch));
        QCOMPARE(fromRawValue<APIMethod>(u"get"), std::nullopt);
        QCOMPARE(fromRawValue<APIMethod>(u"HEAD"), std::nullopt);
    }
};

KERPLIN_TEST(APIErrorTest)
#include "APIErrorTest.moc"
