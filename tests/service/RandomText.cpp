/*
 * Makes random text from QRandomGenerator::system: base64url of random bytes, and invite codes
 * drawn from a fixed alphabet.
 */
#include "RandomText.h"

#include <QByteArray>
#include <QRandomGenerator>

namespace kerplin::testservice {

QString randomUrlSafeText(int bytes)
{
    // Each byte is drawn separately. Unpadded base64 of n bytes gives ceil(4n/3) characters, e.g.
    // 32 bytes give 43.
    QByteArray raw(bytes, Qt::Uninitialized);
    for (char& c : raw)
        c = static_cast<char>(QRandomGenerator::system()->bounded(256));
    return QString::fromLatin1(raw.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QString randomInviteCode(int length)
{
    // Holds 32 characters, so bounded picks an index from 0 to 31 and each position carries 5
    // bits.
    static const QString alphabet = QStringLiteral("ABCDEFGHJKLMNPQRSTUVWXYZ23456789");
    QString code;
    for (int i = 0; i < length; ++i)
        code += alphabet.at(QRandomGenerator::system()->bounded(static_cast<int>(alphabet.size())));
    return code;
}

} // namespace kerplin::testservice
