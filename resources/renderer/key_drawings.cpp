#include <QFont>
#include <QFontMetricsF>
#include <QRegularExpression>
#include <algorithm>

#include "config/key_ids.h"
#include "config/key_pictures.h"
#include "drawing.h"
#include "svg_template.h"

namespace nv::artwork {
namespace {

/// A text of a face, and how many ems of it fit across a round and a square key before it has to shrink.
struct TextSlot {
    const char* name;
    double roundEms;
    double squareEms;
};

constexpr TextSlot kTextSlots[] = {{"label", 1.3, 1.4}, {"top", 1.65, 2}, {"bottom", 1.65, 1.9}};

/// A long text grows this much narrower before it also gets lower: on a small screen it is the height that keeps it
/// legible.
constexpr double kNarrowest = 0.72;

/// Makes each text safe for SVG and adds the two factors by which it fits, as "labelFit" and so on.
Values withFittedTexts(Values values) {
    constexpr int kEm = 100;
    QFont font("Noto Sans CJK SC");
    font.setBold(true);
    font.setPixelSize(kEm);
    const QFontMetricsF metrics(font);

    for (const auto& [name, roundEms, squareEms] : kTextSlots) {
        const QString text = values.value(name);
        const double ems = values.value("square").isEmpty() ? roundEms : squareEms;
        const double across = ems / std::max(ems, metrics.horizontalAdvance(text) / kEm);
        values[name + QString("Fit")] = QString("%1 %2").arg(across).arg(std::min(1.0, across / kNarrowest));
        values[name] = text.toHtmlEscaped();
    }
    return values;
}

/// The drawing on a key: one of the files in keys/faces, with the values to fill in.
struct Face {
    SvgTemplate svg;
    Values values;
};

class FaceCatalogue {
public:
    explicit FaceCatalogue(const QDir& resources) : text_(resources.filePath("keys/faces/text.svg"), resources) {
        for (const QString& path : svgFiles(resources.filePath("keys/faces"))) {
            const SvgTemplate svg(path, resources);
            for (const Values& values : svg.instructions("key")) {
                declared_.append({svg, values});
            }
        }
    }

    /// The face that claims the label, or else the label as text. "LT+A" and "Num_1" take two lines.
    Face faceFor(const QString& label) const {
        const auto face = std::ranges::find(declared_, label, [](const Face& each) { return each.values["for"]; });
        if (face != declared_.end()) {
            return *face;
        }
        static const QRegularExpression compound(R"(^(\w+?)[+_](.+)$)");
        const QRegularExpressionMatch parts = compound.match(label);
        return {text_, {{"label", label}, {"top", parts.captured(1)}, {"bottom", parts.captured(2)}}};
    }

private:
    SvgTemplate text_;
    QList<Face> declared_;
};

/// The body declares its styles in the order of KeyPictureStyle.
Values styleOf(const KeyPicture& picture, const SvgTemplate& body) {
    Values style = body.instructions("style").at(static_cast<int>(picture.style));
    style["square"] = picture.kind == ControllerKind::KeyboardMouse ? "yes" : "";
    return style;
}

}  // namespace

QList<Drawing> keyDrawings(const QDir& resources) {
    if (!resources.exists("keys")) {
        return {};
    }
    const SvgTemplate body(resources.filePath("keys/body.svg"), resources);
    const FaceCatalogue faces(resources);

    QList<Drawing> drawings;
    for (const KeyPicture& picture : allKeyPictures()) {
        const Face face = faces.faceFor(picture.keyId == kNoKey ? "other" : QString::fromStdString(picture.label));
        Values values = withFittedTexts(merged(styleOf(picture, body), face.values));
        values["face"] = face.svg.expand(values);
        drawings.append({QString::fromStdString(picture.name), face.svg.path(), body.expand(values)});
    }
    return drawings;
}

}  // namespace nv::artwork
