#pragma once
#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QPointer>

#include <memory>

#include "commands/commands.hpp"
#include "commands/scope.hpp"
#include "window/http_client.hpp"
#include "window/qt_platform.hpp"

class QNetworkReply;
class QWebEnginePage;
class QWidget;

namespace meridal::host {

// The object the page reaches through the web channel. Every call is answered through
// `reply` with the call's id, so the page never waits on the host.
class Bridge final : public QObject {
    Q_OBJECT
public:
    Bridge(QWidget* window, QWebEnginePage* page, QObject* parent = nullptr);
    ~Bridge() override;

    Q_INVOKABLE void invoke(int id, const QString& op, const QJsonObject& args);

signals:
    // `valueJson` is the result as JSON text ("null" for nothing): the channel would
    // otherwise mangle null and plain values.
    void reply(int id, bool ok, const QString& valueJson, const QString& error);
    // Emitted after every successful save_db; the window waits for it while closing.
    void dataSaved();

private:
    void dispatch(int id, const QString& op, const QJsonObject& args);
    void run(int id, const QString& op, const QJsonObject& args);
    void httpRequest(int id, const QJsonObject& args);
    void answer(int id, const Reply& r);
    void ok(int id, const QJsonValue& v);
    void fail(int id, const QString& error);

    QPointer<QWidget> window_;
    QWebEnginePage* page_;
    SystemEnvironment env_;
    std::unique_ptr<SaveDialog> dialog_;
    QtOpener opener_;
    Commands commands_;
    HttpClient http_{httpScopeHosts()};
};

}  // namespace meridal::host
