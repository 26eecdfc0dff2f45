#pragma once

#include <QFont>
#include <QRawFont>

/// Qt lays text out only at whole pixel sizes. So text is shaped at one reference size, and its glyphs are drawn from
/// fonts of the exact size. Internal to the platform layer.
namespace nv::platform {

/// An eighth of the font's design grid, on which Qt's fixed-point advances are exact.
inline constexpr int kReferenceFontSize = 125;

QFont referenceFont(bool bold);

/// One of the fonts that shaping has chosen: the system font, or a fallback. It holds nothing of Qt's, so it may
/// outlive the application object. A font that no text has used for a while is let go, with what Qt keeps for it:
/// its face, its tables and the pages of its file.
class Typeface {
public:
    explicit Typeface(const QRawFont& font);
    Typeface(const Typeface& other);
    Typeface& operator=(const Typeface& other);
    ~Typeface();

    QRawFont atPixelSize(double size) const;

private:
    std::size_t index_;
};

}  // namespace nv::platform
