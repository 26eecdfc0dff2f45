#include "platform/views/typeface.h"

#include <QtGui/private/qfont_p.h>
#include <QtGui/private/qfontengine_p.h>
#include <malloc.h>

#include <QCoreApplication>
#include <algorithm>
#include <map>
#include <vector>

#include "platform/core/run_loop.h"

namespace nv::platform {
namespace {

/// Each size keeps the glyphs that it has drawn.
constexpr std::size_t kMostSizesOfAFace = 48;
/// How long a font that no text uses is kept for the text that comes next: a label that changes, the next toast.
constexpr double kRestSeconds = 2;
constexpr auto kReferenceHinting = QFont::PreferNoHinting;
constexpr auto kReferenceStrategy = QFont::StyleStrategy(QFont::PreferAntialias | QFont::NoSubpixelAntialias);

struct Face {
    QString family;
    int weight = 0;
    /// Invalid while the face rests.
    QRawFont reference;
    std::map<double, QRawFont> sizes;
    int users = 0;
    double unusedSince = 0;
};

struct Faces {
    std::vector<Face> faces;
    Timer sweep;
};

/// The product keeps them to the end, and lets a font go only while the application object exists.
Faces& shared() {
    static auto& instance = *new Faces;
    return instance;
}

/// Qt's font cache keeps its running cost to itself; an engine let go here must leave it as Qt's own trimming does.
template <auto kDecreaseCost>
struct CostKeeper {
    friend void decreaseCost(QFontCache& cache, uint cost) { (cache.*kDecreaseCost)(cost); }
};
template struct CostKeeper<&QFontCache::decreaseCost>;
void decreaseCost(QFontCache& cache, uint cost);

/// What Qt made for a reference font: the font itself, its fallbacks, and the fallback engine over them.
bool isOfReferenceFont(const QFontDef& definition) {
    return definition.pixelSize == kReferenceFontSize && definition.hintingPreference == kReferenceHinting &&
           (definition.styleStrategy & ~QFont::NoFontMerging) == kReferenceStrategy;
}

/// By the cache's own rule: an engine is unused when the cache holds all its references.
QFontEngine* unusedReferenceEngine(const QFontCache& cache) {
    for (auto it = cache.engineCache.cbegin(); it != cache.engineCache.cend(); ++it) {
        QFontEngine* engine = it.value().data;
        if (isOfReferenceFont(it.key().def) && engine->ref.loadRelaxed() == cache.engineCacheCount.value(engine)) {
            return engine;
        }
    }
    return nullptr;
}

/// Lets go of what Qt's font cache keeps of the reference fonts that no text holds: the engines, and with the last
/// engine of a face the face, its tables and its file's pages. A definition that no font holds keeps no engine.
void releaseUnusedReferenceEngines() {
    QFontCache& cache = *QFontCache::instance();
    for (auto it = cache.engineDataCache.begin(); it != cache.engineDataCache.end(); ++it) {
        if (!isOfReferenceFont(it.key()) || it.value()->ref.loadRelaxed() != 1) {
            continue;
        }
        for (QFontEngine*& engine : it.value()->engines) {
            if (engine && !engine->ref.deref()) {
                delete engine;
            }
            engine = nullptr;
        }
    }
    // A fallback engine holds the fonts under it, which become unused once it goes.
    while (QFontEngine* engine = unusedReferenceEngine(cache)) {
        cache.engineCache.removeIf([engine](const auto& entry) {
            const bool isOfEngine = entry.value().data == engine;
            if (isOfEngine) {
                engine->ref.deref();
            }
            return isOfEngine;
        });
        cache.engineCacheCount.remove(engine);
        decreaseCost(cache, engine->cache_cost);
        delete engine;
    }
}

void sweep() {
    const double now = uptime();
    bool isReleased = false;
    double nextDue = 0;
    for (Face& face : shared().faces) {
        if (face.users > 0 || !face.reference.isValid()) {
            continue;
        }
        const double due = face.unusedSince + kRestSeconds;
        if (now >= due) {
            face.reference = QRawFont();
            face.sizes.clear();
            isReleased = true;
        } else if (nextDue == 0 || due < nextDue) {
            nextDue = due;
        }
    }
    if (isReleased) {
        releaseUnusedReferenceEngines();
        // The fonts' tables were among the largest blocks of the heap, which would otherwise keep their pages.
        malloc_trim(0);
    }
    if (nextDue > 0) {
        // Never sooner than a frame, which the clock is sure to pass.
        shared().sweep.startOnce(std::max(nextDue - now, 1.0 / kFramesPerSecond), sweep);
    }
}

void use(std::size_t index) {
    ++shared().faces[index].users;
}

void stopUsing(std::size_t index) {
    Face& face = shared().faces[index];
    if (--face.users > 0) {
        return;
    }
    face.unusedSince = uptime();
    if (QCoreApplication::instance() && !shared().sweep.isRunning()) {
        shared().sweep.startOnce(kRestSeconds, sweep);
    }
}

}  // namespace

QFont referenceFont(bool bold) {
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPixelSize(kReferenceFontSize);
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    font.setHintingPreference(kReferenceHinting);
    font.setStyleStrategy(kReferenceStrategy);
    return font;
}

Typeface::Typeface(const QRawFont& font) {
    std::vector<Face>& faces = shared().faces;
    const auto known = std::ranges::find_if(
        faces, [&](const Face& face) { return face.weight == font.weight() && face.family == font.familyName(); });
    index_ = static_cast<std::size_t>(known - faces.begin());
    if (known == faces.end()) {
        faces.push_back({font.familyName(), font.weight()});
    }
    if (!faces[index_].reference.isValid()) {
        faces[index_].reference = font;
    }
    use(index_);
}

Typeface::Typeface(const Typeface& other) : index_(other.index_) {
    use(index_);
}

Typeface& Typeface::operator=(const Typeface& other) {
    use(other.index_);
    stopUsing(index_);
    index_ = other.index_;
    return *this;
}

Typeface::~Typeface() {
    stopUsing(index_);
}

QRawFont Typeface::atPixelSize(double size) const {
    Face& face = shared().faces[index_];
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
