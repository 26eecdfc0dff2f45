#include "platform/core/text.h"

#include <QByteArrayView>
#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>

#include "platform/core/qt_text.h"

namespace nv::platform {
namespace {

constexpr std::string_view kWhiteSpace = " \t\n\v\f\r";

double leadingNumber(std::string_view text) {
    if (text.starts_with('+') && !text.starts_with("+-")) {
        text.remove_prefix(1);
    }
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return std::isfinite(value) ? value : 0;
}

}  // namespace

bool isUtf8(std::string_view bytes) {
    return QByteArrayView(bytes.data(), std::ssize(bytes)).isValidUtf8();
}

std::size_t utf16Length(std::string_view text) {
    return static_cast<std::size_t>(toQString(text).size());
}

int intValue(std::string_view text) {
    text = trimmed(text);
    return truncateToInt(leadingNumber(text.substr(0, text.find_first_not_of("+-0123456789"))));
}

double doubleValue(std::string_view text) {
    return leadingNumber(trimmed(text));
}

int truncateToInt(double value) {
    return std::isnan(value) ? 0 : static_cast<int>(std::clamp<double>(value, INT_MIN, INT_MAX));
}

std::vector<std::string> split(std::string_view text, std::string_view separator) {
    std::vector<std::string> pieces;
    for (auto end = text.find(separator); end != std::string_view::npos && !separator.empty();
         end = text.find(separator)) {
        pieces.emplace_back(text.substr(0, end));
        text.remove_prefix(end + separator.size());
    }
    pieces.emplace_back(text);
    return pieces;
}

std::string replaceAll(std::string_view text, std::string_view what, std::string_view with) {
    const auto pieces = split(text, what);
    std::string result = pieces.front();
    for (std::size_t index = 1; index < pieces.size(); ++index) {
        result.append(with).append(pieces[index]);
    }
    return result;
}

std::string_view trimmed(std::string_view text) {
    text.remove_prefix(std::min(text.size(), text.find_first_not_of(kWhiteSpace)));
    return text.substr(0, text.find_last_not_of(kWhiteSpace) + 1);
}

std::string lowercased(std::string_view text) {
    std::string result(text);
    for (char& character : result) {
        if (character >= 'A' && character <= 'Z') {
            character = static_cast<char>(character - 'A' + 'a');
        }
    }
    return result;
}

}  // namespace nv::platform
