// Arbitrary bytes as the service's error body, as the keyring's token item and as a token
// answer: reading must never crash, and a token item that reads must survive being written
// and read again unchanged.
#include "api/DecodingError.h"
#include "api/ErrorResponse.h"
#include "api/JsonReader.h"
#include "api/TokenResponse.h"
#include "api/Tokens.h"

#include <cstdint>
#include <cstdlib>

using namespace kerplin;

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

    try {
        const TokenResponse response = TokenResponse::decode(JsonReader::parse(bytes));
        if (!response.tokens(QDateTime(QDate(2026, 1, 5), QTime(9, 0), Qt::UTC)).accessExpiresAt.isValid())
            std::abort();
    } catch (const DecodingError&) { }
    return 0;
}
