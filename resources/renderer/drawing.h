#pragma once

#include <QDir>
#include <QList>
#include <QString>

namespace nv::artwork {

/// One picture of the bundle, as finished SVG. A still picture has one frame.
struct Drawing {
    struct Frame {
        QString svg;
        double seconds = 0;
    };

    QString name;
    /// The file that it was made from, for messages.
    QString source;
    QList<Frame> frames;
    /// Drawn in its most frequent colours.
    bool hasPalette = false;

    bool isAnimated() const { return frames.size() > 1; }
    QString fileName() const { return name + (isAnimated() ? ".gif" : ".png"); }
};

/// The SVG files in and below the folder, in a stable order.
QStringList svgFiles(const QString& folder);

/// What the files in resources/pictures declare.
QList<Drawing> pictureDrawings(const QDir& resources);

/// Every picture that the key catalogue can name, from the templates in resources/keys.
QList<Drawing> keyDrawings(const QDir& resources);

}  // namespace nv::artwork
