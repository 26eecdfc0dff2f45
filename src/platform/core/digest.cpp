#include "platform/core/digest.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QUuid>

#include "platform/core/qt_text.h"

namespace nv::platform {

std::string makeUuid() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString();
}

std::string sha256(std::string_view bytes) {
    return QCryptographicHash::hash(toQByteArray(bytes), QCryptographicHash::Sha256).toHex().toStdString();
}

std::string hmacSha256(std::string_view key, std::string_view message) {
    return QMessageAuthenticationCode::hash(toQByteArray(message), toQByteArray(key), QCryptographicHash::Sha256)
        .toHex()
        .toStdString();
}

std::string toBase64(std::string_view bytes) {
    return toQByteArray(bytes).toBase64().toStdString();
}

std::optional<std::string> fromBase64(std::string_view text) {
    const auto result = QByteArray::fromBase64Encoding(toQByteArray(text), QByteArray::AbortOnBase64DecodingErrors);
    return result ? std::optional(result.decoded.toStdString()) : std::nullopt;
}

}  // namespace nv::platform
