// Arbitrary bytes as the service's error body, as the keyring's token item and as the answer of
// every endpoint: reading must never crash, a token item that reads must survive being written
// and read again unchanged, and a day's worked half hours never reach past the 48th.
#include "api/APICoding.h"
#include "api/ActivityAPI.h"
#include "api/DecodingError.h"
#include "api/ErrorResponse.h"
#include "api/FriendAPI.h"
#include "api/JsonReader.h"
#include "api/MeAPI.h"
#include "api/SquishAPI.h"
#include "api/TokenResponse.h"
#include "api/Tokens.h"

#include <cstdint>
#include <cstdlib>

using namespace kerplin;

namespace {

template <typename Record>
void decodeAs(const JsonReader& reader, void (*check)(const Record&) = nullptr)
{
    try {
        const Record record = Record::decode(reader);
        if (check)
            check(record);
    } catch (const DecodingError&) { }
}

void checkTokenResponse(const TokenResponse& response)
{
    if (!response.tokens(QDateTime(QDate(2026, 1, 5), QTime(9, 0), Qt::UTC)).accessExpiresAt.isValid())
        std::abort();
}

void checkDays(const ActivityAPI::Days& days)
{
    for (const ActivityAPI::Day& day : days.days) {
        if (day.slotBits() >> 48)
            std::abort();
    }
}

void checkSegment(const ActivityAPI::Segment& segment)
{
    // Written in whole seconds, so it reads back as itself once the fraction is gone.
    const ActivityAPI::Segment again
        = ActivityAPI::Segment::decode(JsonReader::parse(segment.json().toJson()));
    if (again.clientSegmentId != segment.clientSegmentId
        || APICoding::formatDateTime(again.start) != APICoding::formatDateTime(segment.start)
        || APICoding::formatDateTime(again.end) != APICoding::formatDateTime(segment.end))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));

    if (const auto error = ErrorResponse::fromBody(bytes)) {
        if (error->code.isNull() || error->message.isNull())
            std::abort();
    }

    if (const auto tokens = Tokens::fromItemJson(bytes)) {
        const auto again = Tokens::fromItemJson(tokens->itemJson());
        if (!again || *again != *tokens)
            std::abort();
    }

    std::optional<JsonReader> reader;
    try {
        reader = JsonReader::parse(bytes);
    } catch (const DecodingError&) {
        return 0;
    }
    decodeAs<TokenResponse>(*reader, checkTokenResponse);
    decodeAs<ActivityAPI::Segment>(*reader, checkSegment);
    decodeAs<ActivityAPI::UploadResponse>(*reader);
    decodeAs<ActivityAPI::Days>(*reader, checkDays);
    decodeAs<ActivityAPI::Week>(*reader);
    decodeAs<MeAPI::User>(*reader);
    decodeAs<MeAPI::InviteCode>(*reader);
    decodeAs<MeAPI::TodayMate>(*reader);
    decodeAs<FriendAPI::List>(*reader);
    decodeAs<FriendAPI::Added>(*reader);
    decodeAs<FriendAPI::Together>(*reader);
    decodeAs<SquishAPI::Pending>(*reader);
    return 0;
}
