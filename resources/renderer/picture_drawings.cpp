#include <QDirIterator>
#include <QFileInfo>
#include <cmath>

#include "drawing.h"
#include "svg_template.h"

namespace nv::artwork {
namespace {

/// `to`, with each of its numbers only that fraction of the way from its value in `from`.
Values between(const Values& from, Values to, double fraction) {
    for (const QString& name : from.keys()) {
        bool isNumber = false;
        const double end = to.value(name).toDouble(&isNumber);
        if (isNumber) {
            to[name] = QString::number(std::lerp(from[name].toDouble(), end, fraction));
        }
    }
    return to;
}

QList<Drawing::Frame> animationFrames(const SvgTemplate& svg) {
    QList<Drawing::Frame> frames;
    Values previous;
    for (const Values& changes : svg.instructions("frame")) {
        const Values current = merged(previous, changes);
        const int steps = changes.value("steps", "1").toInt();
        const double seconds = changes.value("seconds").toDouble();
        for (int step = 1; step <= steps; ++step) {
            frames.append({svg.expand(between(previous, current, static_cast<double>(step) / steps)), seconds / steps});
        }
        previous = current;
    }
    return frames;
}

QList<Drawing> drawingsOf(const SvgTemplate& svg) {
    const QString ownName = QFileInfo(svg.path()).completeBaseName();
    if (const QList<Drawing::Frame> frames = animationFrames(svg); !frames.isEmpty()) {
        return {{ownName, svg.path(), frames}};
    }
    QList<Values> variants = svg.instructions("picture");
    if (variants.isEmpty()) {
        variants.append(Values{});
    }
    QList<Drawing> drawings;
    for (const Values& values : variants) {
        drawings.append(
            {values.value("name", ownName), svg.path(), {{svg.expand(values)}}, values.value("indexed") == "yes"});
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
