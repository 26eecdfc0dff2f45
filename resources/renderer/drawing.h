#pragma once

#include <QDir>
#include <QList>
#include <QString>

namespace nv::artwork {

/// One picture of the bundle, as finished SVG.
struct Drawing {
    QString name;
    /// The file that it was made from, for messages.
    QString source;
    QString svg;
    /// Drawn in its most frequent colours.
    bool hasPalette = false;

    QString fileName() const { return name + ".png"; }
};

/// The SVG files in and below the folder, in a stable order.
QStringList svgFiles(const QString& folder);

/// What the files in resources/pictures declare.
QList<Drawing> pictureDrawings(const QDir& resources);

/// Every picture that the key catalogue can name, from the templates in resources/keys.
QList<Drawing> keyDrawings(const QDir& resources);

}  // namespace nv::artwork
