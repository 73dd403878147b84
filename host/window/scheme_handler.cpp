#include "window/scheme_handler.hpp"

#include <QBuffer>
#include <QUrl>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

#include "commands/assets.hpp"

namespace meridal::host {

void SchemeHandler::registerScheme() {
    QWebEngineUrlScheme scheme(kScheme);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    scheme.setDefaultPort(QWebEngineUrlScheme::PortUnspecified);
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::LocalAccessAllowed |
                    QWebEngineUrlScheme::CorsEnabled);
    QWebEngineUrlScheme::registerScheme(scheme);
}

void SchemeHandler::requestStarted(QWebEngineUrlRequestJob* job) {
    const AssetTable& table = embeddedAssets();
    const std::string path = job->requestUrl().path(QUrl::FullyEncoded).toStdString();
    const AssetEntry* entry = table.resolve(path);
    if (!entry) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    auto bytes = decompress(*entry);
    if (!bytes) {
        job->fail(QWebEngineUrlRequestJob::RequestFailed);
        return;
    }
    auto* buffer = new QBuffer(job);
    buffer->setData(QByteArray(bytes->data(), qsizetype(bytes->size())));
    buffer->open(QIODevice::ReadOnly);
    job->reply(QByteArray::fromStdString(contentTypeFor(entry->path)), buffer);
}

}  // namespace meridal::host
