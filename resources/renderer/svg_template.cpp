#include "svg_template.h"

#include <QFile>
#include <QRegularExpression>
#include <utility>

namespace nv::artwork {
namespace {

using Match = QRegularExpressionMatch;

/// Replaces the first match until none is left, so a replacement may hold further matches.
template <typename Replacement>
QString rewrite(QString text, const QRegularExpression& pattern, Replacement replacement) {
    constexpr int kMostReplacements = 10'000;
    for (int count = 0; count < kMostReplacements; ++count) {
        const Match match = pattern.match(text);
        if (!match.hasMatch()) {
            return text;
        }
        text.replace(match.capturedStart(), match.capturedLength(), replacement(match));
    }
    throw Error(pattern.match(text).captured() + " refers to itself");
}

}  // namespace

QString readText(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw Error("cannot read " + path);
    }
    return QString::fromUtf8(file.readAll());
}

Values parseValues(const QString& text) {
    static const QRegularExpression pair(R"re((\w+)=(?|"([^"]*)"|(\S+)))re");
    Values values;
    for (const Match& match : pair.globalMatch(text)) {
        values[match.captured(1)] = match.captured(2);
    }
    return values;
}

Values merged(Values base, const Values& overrides) {
    base.insert(overrides);
    return base;
}

SvgTemplate::SvgTemplate(QString path, const QDir& resources)
    : path_(std::move(path)), defaults_(parseValues(readText(resources.filePath("palette.txt")))) {
    static const QRegularExpression include(R"(\{\{>(\w+)\}\})");
    text_ = rewrite(readText(path_), include, [&](const Match& match) {
        return readText(resources.filePath("fragments/" + match.captured(1) + ".svg"));
    });
    for (const Values& values : instructions("defaults")) {
        defaults_.insert(values);
    }
}

QList<Values> SvgTemplate::instructions(const QString& target) const {
    const QRegularExpression instruction(R"(<\?)" + target + R"(\s(.*?)\?>)",
                                         QRegularExpression::DotMatchesEverythingOption);
    QList<Values> found;
    for (const Match& match : instruction.globalMatch(text_)) {
        found.append(parseValues(match.captured(1)));
    }
    return found;
}

QString SvgTemplate::expand(const Values& values) const {
    static const QRegularExpression instruction(R"(<\?.*?\?>)", QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression section(R"(\{\{([#^])(\w+)\}\}(.*?)\{\{/\2\}\})",
                                            QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression placeholder(R"(\{\{(.*?)\}\})");

    const Values all = merged(defaults_, values);
    const QString chosen = rewrite(QString(text_).remove(instruction), section, [&](const Match& match) {
        const bool isSet = !all.value(match.captured(2)).isEmpty();
        return isSet == (match.captured(1) == "#") ? match.captured(3) : QString();
    });
    return rewrite(chosen, placeholder, [&](const Match& match) {
        if (!all.contains(match.captured(1))) {
            throw Error(path_ + ": no value for " + match.captured());
        }
        return all[match.captured(1)];
    });
}

}  // namespace nv::artwork
