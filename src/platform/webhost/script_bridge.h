#pragma once

#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <functional>

namespace nv::platform {

/// The exported object and the calls in both directions. The channel lives in a script world that no page can reach.
/// From there a relay passes the main frame's calls on together with its true origin.
class ScriptBridge : public QObject {
    Q_OBJECT

public:
    using Handler = std::function<void(const QString& method, const QString& arguments)>;

    ScriptBridge(QWebEnginePage& page, Handler handler);

    void exportObject(const QString& name, const QStringList& methods, const QStringList& origins);
    void callFunction(const QString& name, const QString& argument);

    /// The relay's way in.
    Q_INVOKABLE void relay(const QString& origin, const QString& method, const QString& arguments);

private:
    /// The script, made to do nothing in a page of another origin.
    QString restricted(const QString& script) const;

    QWebEnginePage& page_;
    Handler handler_;
    QWebChannel channel_;
    QWebEngineScript objectScript_;
    QStringList origins_;
};

}  // namespace nv::platform
