#include "platform/views/typeface.h"

#include <algorithm>
#include <map>
#include <vector>

namespace nv::platform {
namespace {

/// Each size keeps the glyphs that it has drawn.
constexpr std::size_t kMostSizesOfAFace = 48;

struct Face {
    QRawFont reference;
    std::map<double, QRawFont> sizes;
};

/// Never destroyed: fonts must not be released after the application object.
std::vector<Face>& faces() {
    static auto& instance = *new std::vector<Face>;
    return instance;
}

}  // namespace

QFont referenceFont(bool bold) {
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPixelSize(kReferenceFontSize);
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferAntialias | QFont::NoSubpixelAntialias));
    return font;
}

Typeface::Typeface(const QRawFont& font) {
    const auto known = std::ranges::find_if(faces(), [&](const Face& face) {
        return face.reference == font ||
               (face.reference.weight() == font.weight() && face.reference.familyName() == font.familyName());
    });
    index_ = static_cast<std::size_t>(known - faces().begin());
    if (known == faces().end()) {
        faces().push_back({font});
    }
}

QRawFont Typeface::atPixelSize(double size) const {
    Face& face = faces()[index_];
    if (face.sizes.size() >= kMostSizesOfAFace && !face.sizes.contains(size)) {
        face.sizes.clear();
    }
    const auto [entry, isNew] = face.sizes.try_emplace(size, face.reference);
    if (isNew) {
        entry->second.setPixelSize(size);
    }
    return entry->second;
}

}  // namespace nv::platform
