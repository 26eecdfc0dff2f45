#include "platform/core/property_list_limits.h"

#include <optional>

namespace nv::platform {
namespace {

constexpr std::size_t kMaxBytes = 1 << 20;
constexpr std::string_view kBinaryMagic = "bplist00";

/// Bounds the depth of the XML form without parsing it, so no comment or quotation can hide a level.
constexpr int kMaxXmlContainers = 2000;

int occurrences(std::string_view text, std::string_view word) {
    int count = 0;
    for (auto at = text.find(word); at != std::string_view::npos; at = text.find(word, at + 1)) {
        ++count;
    }
    return count;
}

/// Walks the binary form as its reader will, and builds nothing. It is a list of objects, a table of their offsets and
/// a trailer. A container names its items by their places in the table.
class BinaryWalk {
public:
    static constexpr std::size_t kTrailerSize = 32;

    /// The bytes are long enough for a trailer.
    explicit BinaryWalk(std::string_view bytes) : bytes_(bytes) {}

    bool staysWithinLimits() { return table_ < bytes_.size() && visit(trailerField(16, 8), 0); }

private:
    /// The high half of an object's first byte. From data on, the low half is its length or says that an integer
    /// object follows with it.
    enum Type : std::uint8_t {
        kInteger = 0x1,
        kData = 0x4,
        kAscii = 0x5,
        kUtf16 = 0x6,
        kArray = 0xA,
        kSet = 0xC,
        kDictionary = 0xD
    };
    static constexpr std::uint64_t kLengthFollows = 0xF;

    struct Object {
        Type type;
        std::uint64_t length;
        std::uint64_t content;
    };

    /// Big-endian. Nothing when it lies outside the file.
    std::optional<std::uint64_t> numberAt(std::uint64_t offset, std::uint64_t width) const {
        if (width == 0 || width > sizeof(std::uint64_t) || offset > bytes_.size() - width) {
            return std::nullopt;
        }
        std::uint64_t number = 0;
        for (const char byte : bytes_.substr(offset, width)) {
            number = number << 8 | static_cast<std::uint8_t>(byte);
        }
        return number;
    }

    std::uint64_t trailerField(std::size_t offset, std::size_t width) const {
        return numberAt(bytes_.size() - kTrailerSize + offset, width).value_or(0);
    }

    std::optional<Object> headAt(std::uint64_t offset) const {
        const auto marker = numberAt(offset, 1);
        return marker ? std::optional(Object{static_cast<Type>(*marker >> 4), *marker & 0xF, offset + 1})
                      : std::nullopt;
    }

    std::optional<Object> objectNumbered(std::uint64_t index) const {
        const auto offset =
            index < bytes_.size() ? numberAt(table_ + index * offsetWidth_, offsetWidth_) : std::nullopt;
        const auto object = offset ? headAt(*offset) : std::nullopt;
        if (!object || object->type < kData || object->length != kLengthFollows) {
            return object;
        }
        const auto integer = headAt(object->content);
        if (!integer || integer->type != kInteger) {
            return std::nullopt;
        }
        const std::uint64_t width = std::uint64_t{1} << integer->length;
        const auto length = numberAt(integer->content, width);
        return length ? std::optional(Object{object->type, *length, integer->content + width}) : std::nullopt;
    }

    bool isTextWithNul(const Object& object) const {
        const std::uint64_t width = object.type == kAscii ? 1 : object.type == kUtf16 ? 2 : 0;
        for (std::uint64_t place = 0; width > 0 && place < object.length; ++place) {
            if (numberAt(object.content + place * width, width).value_or(0) == 0) {
                return true;
            }
        }
        return false;
    }

    bool visit(std::uint64_t index, int depth) {
        const auto object = objectNumbered(index);
        if (!object || depth > kMaxPropertyListDepth || !budget_.spend(object->length) || isTextWithNul(*object)) {
            return false;
        }
        const bool isList = object->type == kArray || object->type == kSet;
        const std::uint64_t references = object->type == kDictionary ? 2 * object->length : isList ? object->length : 0;
        for (std::uint64_t place = 0; place < references; ++place) {
            const auto item = numberAt(object->content + place * referenceWidth_, referenceWidth_);
            if (!item || !visit(*item, depth + 1)) {
                return false;
            }
        }
        return true;
    }

    std::string_view bytes_;
    std::uint64_t offsetWidth_ = trailerField(6, 1);
    std::uint64_t referenceWidth_ = trailerField(7, 1);
    std::uint64_t table_ = trailerField(24, 8);
    ExpansionBudget budget_;
};

}  // namespace

bool isSafePropertyList(std::string_view bytes) {
    if (bytes.size() > kMaxBytes) {
        return false;
    }
    if (bytes.starts_with(kBinaryMagic)) {
        return bytes.size() > BinaryWalk::kTrailerSize && BinaryWalk(bytes).staysWithinLimits();
    }
    // Padding after the last tag does no harm.
    const bool holdsNul = bytes.find('\0') < bytes.rfind('>');
    return !holdsNul && occurrences(bytes, "<array") + occurrences(bytes, "<dict") <= kMaxXmlContainers;
}

}  // namespace nv::platform
