#pragma once

#include <QDir>
#include <QList>
#include <QMap>
#include <QString>
#include <stdexcept>

namespace nv::artwork {

using Values = QMap<QString, QString>;

class Error : public std::runtime_error {
public:
    explicit Error(const QString& message) : std::runtime_error(message.toStdString()) {}
};

/// Throws an Error when the file cannot be read.
QString readText(const QString& path);

/// The `name=value` and `name="a value"` pairs in the text.
Values parseValues(const QString& text);

/// The values of `base`, replaced or added to by those of `overrides`.
Values merged(Values base, const Values& overrides);

/// An SVG file with placeholders. resources/README.md describes the notation.
class SvgTemplate {
public:
    /// Reads the file and the fragments that it includes. The palette and the fragments lie in `resources`.
    SvgTemplate(QString path, const QDir& resources);

    const QString& path() const { return path_; }

    /// The values of each `<?target ...?>` in the file.
    QList<Values> instructions(const QString& target) const;

    /// The finished SVG. Throws an Error for a placeholder without a value.
    QString expand(const Values& values) const;

private:
    QString path_;
    QString text_;
    Values defaults_;
};

}  // namespace nv::artwork
