#include <QDirIterator>
#include <QFileInfo>

#include "drawing.h"
#include "svg_template.h"

namespace nv::artwork {
namespace {

QList<Drawing> drawingsOf(const SvgTemplate& svg) {
    const QString ownName = QFileInfo(svg.path()).completeBaseName();
    QList<Values> variants = svg.instructions("picture");
    if (variants.isEmpty()) {
        variants.append(Values{});
    }
    QList<Drawing> drawings;
    for (const Values& values : variants) {
        drawings.append(
            {values.value("name", ownName), svg.path(), svg.expand(values), values.value("indexed") == "yes"});
    }
    return drawings;
}

}  // namespace

QStringList svgFiles(const QString& folder) {
    QStringList paths;
    for (QDirIterator files(folder, {"*.svg"}, QDir::Files, QDirIterator::Subdirectories); files.hasNext();) {
        paths.append(files.next());
    }
    paths.sort();
    return paths;
}

QList<Drawing> pictureDrawings(const QDir& resources) {
    QList<Drawing> drawings;
    for (const QString& path : svgFiles(resources.filePath("pictures"))) {
        drawings.append(drawingsOf(SvgTemplate(path, resources)));
    }
    return drawings;
}

}  // namespace nv::artwork
