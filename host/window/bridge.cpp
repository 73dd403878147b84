#include "window/bridge.hpp"

#include <QFileDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMessageBox>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>
#include <QWebEnginePage>

#include <exception>
#include <new>

#include "commands/scope.hpp"
#include "window/scheme_handler.hpp"

namespace meridal::host {

Bridge::Bridge(QWidget* window, QWebEnginePage* page, QObject* parent)
    : QObject(parent), window_(window), page_(page), dialog_(makeSaveDialog(window)), commands_(env_, *dialog_, opener_) {
    commands_.setDeferredBackups(true);
}

Bridge::~Bridge() {
    // A backup taken in but not yet written still reaches its folder when the window closes.
    try {
        commands_.writePendingBackup();
    } catch (...) {
    }
}

void Bridge::invoke(int id, const QString& op, const QJsonObject& args) {
    // The channel is injected into every page; only our own document may use the host.
    if (!isOwnOrigin(page_->url().toString(QUrl::FullyEncoded).toStdString())) {
        fail(id, QStringLiteral("Nicht erlaubt"));
        return;
    }
    // Leave the channel's message handler first: dialogs run their own event loop.
    QTimer::singleShot(0, this, [this, id, op, args] { dispatch(id, op, args); });
}

void Bridge::ok(int id, const QJsonValue& v) {
    const QJsonArray wrapped{v};  // QJsonDocument cannot hold a bare value
    const QByteArray text = QJsonDocument(wrapped).toJson(QJsonDocument::Compact);
    emit reply(id, true, QString::fromUtf8(text.mid(1, text.size() - 2)), QString());
}

void Bridge::fail(int id, const QString& error) { emit reply(id, false, QStringLiteral("null"), error); }

void Bridge::answer(int id, const Reply& r) {
    if (!r.ok) {
        fail(id, QString::fromStdString(r.error));
        return;
    }
    switch (r.kind) {
        case Reply::Kind::None: ok(id, QJsonValue()); break;
        case Reply::Kind::Text: ok(id, QString::fromStdString(r.text)); break;
        case Reply::Kind::Bool: ok(id, r.flag); break;
    }
}

namespace {
RawArgs rawArgs(const QJsonObject& args) {
    RawArgs raw;
    for (auto it = args.begin(); it != args.end(); ++it) {
        ArgValue v;
        switch (it.value().type()) {
            case QJsonValue::String: v.kind = ArgKind::Text; v.text = it.value().toString().toStdString(); break;
            case QJsonValue::Double: v.kind = ArgKind::Number; break;
            case QJsonValue::Bool: v.kind = ArgKind::Bool; break;
            case QJsonValue::Array: v.kind = ArgKind::List; break;
            case QJsonValue::Object: v.kind = ArgKind::Record; break;
            default: v.kind = ArgKind::Null; break;
        }
        raw.emplace(it.key().toStdString(), std::move(v));
    }
    return raw;
}
}  // namespace

void Bridge::dispatch(int id, const QString& op, const QJsonObject& args) {
    // Whatever a command meets (a huge file, a full disk, no memory), the host stays up and
    // the page gets an answer.
    try {
        run(id, op, args);
    } catch (const std::bad_alloc&) {
        fail(id, QStringLiteral("Nicht genügend Arbeitsspeicher"));
    } catch (const std::exception& ex) {
        fail(id, QStringLiteral("Interner Fehler: ") + QString::fromUtf8(ex.what()));
    } catch (...) {
        fail(id, QStringLiteral("Interner Fehler"));
    }
}

void Bridge::run(int id, const QString& op, const QJsonObject& args) {
    const std::string name = op.toStdString();
    const RawArgs raw = rawArgs(args);
    if (Commands::isCommand(name)) {
        const Reply r = commands_.invoke(name, raw);
        answer(id, r);
        if (r.ok && name == "save_db") emit dataSaved();
        // The backup is written once the answer is on its way: the save never waits for it.
        if (commands_.backupPending())
            QTimer::singleShot(0, this, [this] {
                try {
                    commands_.writePendingBackup();
                } catch (...) {
                }
            });
        return;
    }
    if (auto err = checkArgKinds(name, raw)) {
        fail(id, QString::fromStdString(*err));
        return;
    }
    if (op == QLatin1String("pick_folder")) {
        const QJsonObject o = args.value(QStringLiteral("options")).toObject();
        const QString title = o.value(QStringLiteral("title")).toString(QStringLiteral("Gemeinsamen Datenordner wählen"));
        const QString dir = QFileDialog::getExistingDirectory(window_, title);
        ok(id, dir.isEmpty() ? QJsonValue() : QJsonValue(dir));
        return;
    }
    if (op == QLatin1String("message")) {
        QMessageBox::information(window_, QStringLiteral("Meridal"), args.value(QStringLiteral("message")).toString());
        ok(id, QJsonValue());
        return;
    }
    if (op == QLatin1String("confirm")) {
        const auto b = QMessageBox::question(window_, QStringLiteral("Meridal"), args.value(QStringLiteral("message")).toString(),
                                             QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok);
        ok(id, b == QMessageBox::Ok);
        return;
    }
    if (op == QLatin1String("open_url")) {
        const QString url = args.value(QStringLiteral("url")).toString();
        if (!isOpenableUrl(url.toStdString())) {
            fail(id, QStringLiteral("Adresse nicht erlaubt"));
            return;
        }
        if (auto err = opener_.openUrl(url)) fail(id, QString::fromStdString(*err));
        else ok(id, QJsonValue());
        return;
    }
    if (op == QLatin1String("http_request")) {
        httpRequest(id, args);
        return;
    }
    fail(id, QStringLiteral("Unbekannter Befehl: ") + op);
}

void Bridge::httpRequest(int id, const QJsonObject& args) {
    http_.request(args.value(QStringLiteral("method")).toString(QStringLiteral("GET")), args.value(QStringLiteral("url")).toString(),
                  args.value(QStringLiteral("headers")).toObject(), args.value(QStringLiteral("body")).toString().toUtf8(),
                  args.value(QStringLiteral("timeoutMs")).toInt(8000), [this, id](const HttpClient::Result& r) {
                      if (!r.ok) return fail(id, r.error);
                      QJsonObject res;
                      res.insert(QStringLiteral("status"), r.status);
                      res.insert(QStringLiteral("body"), QString::fromUtf8(r.body));
                      ok(id, res);
                  });
}

}  // namespace meridal::host
