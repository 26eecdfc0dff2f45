// Draws the resource bundle's pictures:  nv-artwork RESOURCES BUNDLE STATE_FILE
// The state file remembers what each picture was drawn from, so that only the changed ones are drawn again.

#include <QBuffer>
#include <QCryptographicHash>
#include <QDateTime>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QPainter>
#include <QSvgRenderer>
#include <iostream>

#include "drawing.h"
#include "palette.h"
#include "svg_template.h"

namespace nv::artwork {
namespace {

constexpr int kPixelsPerUnit = 2;

QImage render(const QString& svg, const QString& source) {
    QSvgRenderer renderer(svg.trimmed().toUtf8());
    if (!renderer.isValid() || renderer.defaultSize().isEmpty()) {
        throw Error(source + ": not a valid SVG with a width and a height");
    }
    QImage image(renderer.defaultSize() * kPixelsPerUnit, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    return image;
}

QByteArray encode(const Drawing& drawing) {
    const QImage image = render(drawing.svg, drawing.source);
    QBuffer png;
    (drawing.hasPalette ? withPalette(image) : image).save(&png, "PNG");
    return png.data();
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush()) {
        throw Error("cannot write " + path);
    }
}

/// Changes with the drawing, and with this program.
QString fingerprint(const Drawing& drawing) {
    static const QDateTime built = QFileInfo(QCoreApplication::applicationFilePath()).lastModified();
    const QString everything =
        built.toString(Qt::ISODateWithMs) + drawing.fileName() + (drawing.hasPalette ? "256" : "") + drawing.svg;
    return QCryptographicHash::hash(everything.toUtf8(), QCryptographicHash::Sha1).toHex();
}

/// The drawings by file name.
QMap<QString, Drawing> collectDrawings(const QDir& resources) {
    QMap<QString, Drawing> drawings;
    for (const Drawing& drawing : keyDrawings(resources) + pictureDrawings(resources)) {
        if (const auto first = drawings.constFind(drawing.fileName()); first != drawings.constEnd()) {
            std::cerr << qPrintable(drawing.source + ": warning: " + drawing.name + " is already drawn by " +
                                    first->source)
                      << '\n';
        } else {
            drawings.insert(drawing.fileName(), drawing);
        }
    }
    return drawings;
}

void updateBundle(const QDir& resources, QDir bundle, const QString& stateFile) {
    const QMap<QString, Drawing> drawings = collectDrawings(resources);
    const QString drawnBefore = QFile::exists(stateFile) ? readText(stateFile) : QString();
    // A run that fails half-way leaves pictures that the old state does not describe.
    QFile::remove(stateFile);

    bundle.mkpath(".");
    for (const QString& fileName : bundle.entryList({"*.png", "*.gif"}, QDir::Files)) {
        if (!drawings.contains(fileName)) {
            bundle.remove(fileName);
        }
    }
    QStringList drawn;
    for (const Drawing& drawing : drawings) {
        drawn.append(fingerprint(drawing));
        if (!drawnBefore.contains(drawn.last()) || !bundle.exists(drawing.fileName())) {
            writeFile(bundle.filePath(drawing.fileName()), encode(drawing));
        }
    }
    writeFile(stateFile, drawn.join('\n').toUtf8());
}

}  // namespace
}  // namespace nv::artwork

int main(int argc, char** argv) {
    // A build needs no display, and takes nothing from the desktop's theme.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qunsetenv("QT_QPA_PLATFORMTHEME");
    // Of what Qt has to say about a bare build machine and about the drawings, only the latter matters.
    QLoggingCategory::setFilterRules("default.warning=false");
    const QGuiApplication application(argc, argv);

    const QStringList arguments = QGuiApplication::arguments();
    if (arguments.size() != 4) {
        std::cerr << "usage: nv-artwork RESOURCES BUNDLE STATE_FILE\n";
        return EXIT_FAILURE;
    }
    try {
        nv::artwork::updateBundle(arguments[1], arguments[2], arguments[3]);
    } catch (const nv::artwork::Error& error) {
        std::cerr << error.what() << '\n';
        return EXIT_FAILURE;
    }
    return EXIT_SUCCESS;
}
