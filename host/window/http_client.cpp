#include "window/http_client.hpp"

#include <QIODevice>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cstring>
#include <memory>

#include "commands/scope.hpp"

namespace meridal::host {

namespace {

// An upload that can be read once and never rewound: the network stack cannot send it again
// when a connection closes (it would otherwise repeat the POST on a fresh one).
class OnceDevice final : public QIODevice {
public:
    OnceDevice(QByteArray data, QObject* parent) : QIODevice(parent), data_(std::move(data)) { open(QIODevice::ReadOnly); }
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return data_.size() - pos_ + QIODevice::bytesAvailable(); }
    bool reset() override { return false; }

protected:
    qint64 readData(char* out, qint64 max) override {
        const qint64 n = std::min<qint64>(max, data_.size() - pos_);
        if (n <= 0) return pos_ >= data_.size() ? -1 : 0;
        std::memcpy(out, data_.constData() + pos_, static_cast<size_t>(n));
        pos_ += n;
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray data_;
    qint64 pos_ = 0;
};

// Error codes Qt uses for an HTTP status (4xx, 5xx): the answer itself arrived.
bool isStatusError(QNetworkReply::NetworkError e) {
    const int c = static_cast<int>(e);
    return (c >= 201 && c <= 299) || (c >= 401 && c <= 499);
}

}  // namespace

HttpClient::HttpClient(std::vector<std::string> scope, QList<QSslCertificate> extraCa, QObject* parent)
    : QObject(parent), scope_(std::move(scope)), extraCa_(std::move(extraCa)) {
    net_.setRedirectPolicy(QNetworkRequest::UserVerifiedRedirectPolicy);
}

bool HttpClient::inScope(const QString& text) const {
    // Our own pattern check and Qt's parse must agree before anything leaves the machine.
    if (!isInHttpScope(text.toStdString(), scope_)) return false;
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("https") || !url.userInfo().isEmpty() || url.host().isEmpty())
        return false;
    QString authority = url.host().toLower();
    if (url.port() != -1) authority += QLatin1Char(':') + QString::number(url.port());
    for (const auto& s : scope_)
        if (authority == QString::fromStdString(s).toLower()) return true;
    return false;
}

void HttpClient::request(const QString& methodText, const QString& urlText, const QJsonObject& headers,
                         const QByteArray& body, int timeoutMs, Done done) {
    const QString method = methodText.toUpper();
    if (!inScope(urlText)) return done({false, 0, {}, QStringLiteral("Adresse außerhalb des erlaubten Bereichs")});
    if (method != QLatin1String("GET") && method != QLatin1String("POST"))
        return done({false, 0, {}, QStringLiteral("Methode nicht erlaubt")});
    if (timeoutMs <= 0 || timeoutMs > 60000) timeoutMs = 8000;

    QNetworkRequest req(QUrl(urlText, QUrl::StrictMode));
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    req.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    req.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    req.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    req.setTransferTimeout(timeoutMs);
    if (!extraCa_.isEmpty()) {
        QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
        conf.addCaCertificates(extraCa_);
        req.setSslConfiguration(conf);
    }
    for (auto it = headers.begin(); it != headers.end(); ++it) {
        const QByteArray name = it.key().toUtf8();
        // The client itself decides how the body travels.
        if (name.compare("content-length", Qt::CaseInsensitive) == 0 || name.compare("host", Qt::CaseInsensitive) == 0 ||
            name.compare("transfer-encoding", Qt::CaseInsensitive) == 0)
            continue;
        req.setRawHeader(name, it.value().toString().toUtf8());
    }

    QNetworkReply* r = nullptr;
    if (method == QLatin1String("POST")) {
        req.setHeader(QNetworkRequest::ContentLengthHeader, body.size());
        req.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
        auto* dev = new OnceDevice(body, nullptr);
        r = net_.post(req, dev);
        dev->setParent(r);
    } else {
        r = net_.get(req);
    }

    struct Call {
        Done done;
        QByteArray body;
        QString failure;  // set when we aborted on purpose
        bool finished = false;
    };
    auto call = std::make_shared<Call>();
    call->done = std::move(done);
    auto* deadline = new QTimer(r);
    deadline->setSingleShot(true);
    // The transfer time-out only watches for silence; a trickle of bytes is stopped here.
    connect(deadline, &QTimer::timeout, r, [r, call] {
        if (call->failure.isEmpty()) call->failure = QStringLiteral("Zeitüberschreitung");
        r->abort();
    });
    deadline->start(timeoutMs);

    connect(r, &QNetworkReply::redirected, r, [this, r, call](const QUrl& to) {
        if (inScope(to.toString(QUrl::FullyEncoded))) {
            emit r->redirectAllowed();
            return;
        }
        call->failure = QStringLiteral("Weiterleitung außerhalb des erlaubten Bereichs");
        r->abort();
    });
    connect(r, &QNetworkReply::metaDataChanged, r, [r, call] {
        const QVariant len = r->header(QNetworkRequest::ContentLengthHeader);
        if (len.isValid() && len.toLongLong() > kMaxBody) {
            call->failure = QStringLiteral("Antwort zu groß");
            r->abort();
        }
    });
    connect(r, &QNetworkReply::readyRead, r, [r, call] {
        call->body += r->readAll();
        if (call->body.size() > kMaxBody) {
            call->failure = QStringLiteral("Antwort zu groß");
            r->abort();
        }
    });
    connect(r, &QNetworkReply::finished, this, [r, call] {
        r->deleteLater();
        if (call->finished) return;
        call->finished = true;
        if (call->failure.isEmpty() && r->isReadable()) call->body += r->readAll();
        const int status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        Result res;
        if (!call->failure.isEmpty()) {
            res.error = call->failure;
        } else if (call->body.size() > kMaxBody) {
            res.error = QStringLiteral("Antwort zu groß");
        } else if (r->error() != QNetworkReply::NoError && !(status != 0 && isStatusError(r->error()))) {
            // A body cut off after the headers is a failure, never a 200.
            res.error = r->errorString();
        } else if (status == 0) {
            res.error = QStringLiteral("Keine Antwort des Servers");
        } else {
            res.ok = true;
            res.status = status;
            res.body = call->body;
        }
        call->done(res);
    });
}

}  // namespace meridal::host
