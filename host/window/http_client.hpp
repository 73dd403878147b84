#pragma once
// The host's HTTP client for the maker's services. Only https addresses whose host[:port] is in
// its scope are fetched, redirects only inside it; every request has a total deadline, its body
// is capped, any transport error fails it, and an upload is sent at most once.
#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QNetworkAccessManager>
#include <QObject>
#include <QSslCertificate>
#include <QString>

#include <functional>
#include <string>
#include <vector>

namespace meridal::host {

class HttpClient final : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kMaxBody = 256 * 1024;
    struct Result {
        bool ok = false;
        int status = 0;
        QByteArray body;
        QString error;  // a short German reason when !ok
    };
    using Done = std::function<void(const Result&)>;

    // `scope`: allowed authorities, "host" or "host:port". `extraCa`: certificates trusted besides
    // the system's (tests use a throwaway one).
    explicit HttpClient(std::vector<std::string> scope, QList<QSslCertificate> extraCa = {}, QObject* parent = nullptr);
    bool inScope(const QString& url) const;
    void request(const QString& method, const QString& url, const QJsonObject& headers, const QByteArray& body,
                 int timeoutMs, Done done);

private:
    std::vector<std::string> scope_;
    QList<QSslCertificate> extraCa_;
    QNetworkAccessManager net_;
};

}  // namespace meridal::host
