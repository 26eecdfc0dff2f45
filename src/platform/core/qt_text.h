#pragma once

#include <QByteArray>
#include <QString>
#include <string_view>

/// Conversions for the platform layer's own sources.
namespace nv::platform {

inline QString toQString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

inline QByteArray toQByteArray(std::string_view bytes) {
    return {bytes.data(), static_cast<qsizetype>(bytes.size())};
}

}  // namespace nv::platform
