#include "platform/webhost/script_bridge.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QWebEngineScriptCollection>

namespace nv::platform {
namespace {

constexpr auto kRelayScript = R"(
    const bridge = new Promise(ready => new QWebChannel(qt.webChannelTransport, c => ready(c.objects.bridge)));
    addEventListener('nv-bridge-call', event => {
        const [method, values] = JSON.parse(event.detail);
        bridge.then(object => object.relay(location.origin, String(method), JSON.stringify(values)));
    });)";

constexpr auto kObjectScript = R"(
    const object = {};
    for (const method of %2) {
        object[method] = (...values) => {
            dispatchEvent(new CustomEvent('nv-bridge-call', {detail: JSON.stringify([method, values])}));
        };
    }
    window[%1] = object;)";

QString literal(const QJsonValue& value) {
    const QString list = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return list.sliced(1).chopped(1);
}

/// Runs in each main frame before the page's own scripts.
QWebEngineScript earlyScript(const QString& source, QWebEngineScript::ScriptWorldId world) {
    QWebEngineScript script;
    script.setSourceCode(source);
    script.setWorldId(world);
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setRunsOnSubFrames(false);
    return script;
}

}  // namespace

ScriptBridge::ScriptBridge(QWebEnginePage& page, Handler handler) : page_(page), handler_(std::move(handler)) {
    channel_.registerObject("bridge", this);
    page_.setWebChannel(&channel_, QWebEngineScript::ApplicationWorld);
    QFile client(":/qtwebchannel/qwebchannel.js");
    if (client.open(QFile::ReadOnly)) {
        page_.scripts().insert(earlyScript(client.readAll() + kRelayScript, QWebEngineScript::ApplicationWorld));
    }
}

void ScriptBridge::exportObject(const QString& name, const QStringList& methods, const QStringList& origins) {
    origins_ = origins;
    const QString source =
        restricted(QString(kObjectScript).arg(literal(name), literal(QJsonArray::fromStringList(methods))));
    if (source != objectScript_.sourceCode()) {
        page_.scripts().remove(objectScript_);
        objectScript_ = earlyScript(source, QWebEngineScript::MainWorld);
        page_.scripts().insert(objectScript_);
        page_.runJavaScript(source);
    }
}

void ScriptBridge::callFunction(const QString& name, const QString& argument) {
    page_.runJavaScript(restricted(QString("window[%1]?.(%2);").arg(literal(name), literal(argument))));
}

void ScriptBridge::relay(const QString& origin, const QString& method, const QString& arguments) {
    if (origins_.contains(origin)) {
        handler_(method, arguments);
    }
}

QString ScriptBridge::restricted(const QString& script) const {
    // The test runs in the page that gets the script, however far a navigation has come. A page can replace any
    // built-in function, but neither its location nor the comparison.
    QString isAllowed = "false";
    for (const QString& origin : origins_) {
        isAllowed += " || location.origin === " + literal(origin);
    }
    return "if (" + isAllowed + ") {" + script + "}";
}

}  // namespace nv::platform
