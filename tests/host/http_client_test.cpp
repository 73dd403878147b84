// The host's HTTP client against a local HTTPS server on 127.0.0.1 with a throwaway certificate.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>

#include <map>
#include <memory>

#include "window/http_client.hpp"

using meridal::host::HttpClient;

namespace {

// Answers by path; counts what arrived.
class TestServer final : public QTcpServer {
public:
    QSslCertificate cert;
    QSslKey key;
    std::map<QByteArray, int> hits;
    int connections = 0;

protected:
    void incomingConnection(qintptr fd) override {
        ++connections;
        auto* s = new QSslSocket(this);
        s->setSocketDescriptor(fd);
        s->setLocalCertificate(cert);
        s->setPrivateKey(key);
        auto buf = std::make_shared<QByteArray>();
        connect(s, &QSslSocket::readyRead, s, [this, s, buf] {
            *buf += s->readAll();
            const auto end = buf->indexOf("\r\n\r\n");
            if (end < 0) return;
            const QByteArray head = buf->left(end);
            qint64 len = 0;
            for (const auto& line : head.split('\n'))
                if (line.toLower().startsWith("content-length:")) len = line.mid(15).trimmed().toLongLong();
            if (buf->size() < end + 4 + len) return;
            const QByteArray path = head.split(' ').value(1);
            buf->clear();
            ++hits[path];
            respond(s, path);
        });
        connect(s, &QSslSocket::disconnected, s, &QObject::deleteLater);
        s->startServerEncryption();
    }

private:
    static void send(QSslSocket* s, int status, const QByteArray& body, const QByteArray& extra = {}) {
        s->write("HTTP/1.1 " + QByteArray::number(status) + " X\r\nContent-Type: application/json\r\nContent-Length: " +
                 QByteArray::number(body.size()) + "\r\n" + extra + "\r\n" + body);
    }
    void respond(QSslSocket* s, const QByteArray& path) {
        const QByteArray self = "https://127.0.0.1:" + QByteArray::number(serverPort());
        if (path == "/ok") send(s, 200, R"({"version":"9.9.9"})");
        else if (path == "/500") send(s, 500, R"({"version":"9.9.9"})");
        else if (path == "/redirect-in") send(s, 302, "", "Location: " + self + "/ok\r\n");
        else if (path == "/redirect-out") send(s, 302, "", "Location: https://evil.example/x\r\n");
        else if (path == "/big") send(s, 200, QByteArray(5 * 1024 * 1024, 'x'));
        else if (path == "/big-unannounced") {
            s->write("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n");
            s->write(QByteArray(1024 * 1024, 'x'));
            s->disconnectFromHost();
        } else if (path == "/stall") {
            s->write("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n{\"vers");
        } else if (path == "/trickle") {
            s->write("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n");
            auto* t = new QTimer(s);
            connect(t, &QTimer::timeout, s, [s] { s->write(" "); });
            t->start(200);
        } else if (path == "/close") {
            s->disconnectFromHost();  // the POST arrived; no answer
        } else send(s, 404, "{}");
    }
};

struct Rig {
    QTemporaryDir dir;
    TestServer server;
    std::unique_ptr<HttpClient> client;
    Rig() {
        const QString k = dir.filePath("k.pem"), c = dir.filePath("c.pem");
        QProcess p;
        p.start("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", k, "-out", c, "-days", "1", "-subj",
                            "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"});
        p.waitForFinished(30000);
        QFile cf(c), kf(k);
        cf.open(QIODevice::ReadOnly);
        kf.open(QIODevice::ReadOnly);
        server.cert = QSslCertificate(cf.readAll());
        server.key = QSslKey(kf.readAll(), QSsl::Rsa);
        server.listen(QHostAddress::LocalHost, 0);
        client = std::make_unique<HttpClient>(std::vector<std::string>{authority()}, QList<QSslCertificate>{server.cert});
    }
    std::string authority() const { return "127.0.0.1:" + std::to_string(server.serverPort()); }
    QString url(const QString& path) const { return "https://" + QString::fromStdString(authority()) + path; }
    HttpClient::Result run(const QString& method, const QString& u, int timeoutMs = 3000, qint64* elapsed = nullptr) {
        HttpClient::Result out;
        bool done = false;
        int answers = 0;
        QEventLoop loop;
        QElapsedTimer clock;
        clock.start();
        client->request(method, u, QJsonObject{{"Content-Type", "application/json"}}, R"({"message":"Hallo"})", timeoutMs,
                        [&](const HttpClient::Result& r) {
                            out = r;
                            done = true;
                            ++answers;
                            loop.quit();
                        });
        if (!done) {
            QTimer::singleShot(timeoutMs + 5000, &loop, &QEventLoop::quit);
            loop.exec();
        }
        if (elapsed) *elapsed = clock.elapsed();
        // Let anything late arrive: it must not answer twice.
        QEventLoop settle;
        QTimer::singleShot(300, &settle, &QEventLoop::quit);
        settle.exec();
        EXPECT_EQ(answers, 1) << u.toStdString();
        return out;
    }
};

TEST(HttpClient, AnswersOfALocalServer) {
    Rig r;
    ASSERT_TRUE(r.server.isListening());
    struct Case {
        const char* path;
        const char* method;
        bool ok;
        int status;
        const char* error;
    } cases[] = {
        {"/ok", "GET", true, 200, ""},
        {"/500", "GET", true, 500, ""},
        {"/redirect-in", "GET", true, 200, ""},
        {"/redirect-out", "GET", false, 0, "Weiterleitung außerhalb des erlaubten Bereichs"},
        {"/big", "GET", false, 0, "Antwort zu groß"},
        {"/big-unannounced", "GET", false, 0, "Antwort zu groß"},
        {"/stall", "GET", false, 0, ""},
        {"/ok", "POST", true, 200, ""},
    };
    for (const auto& c : cases) {
        const auto res = r.run(c.method, r.url(c.path), 1500);
        EXPECT_EQ(res.ok, c.ok) << c.path << " " << res.error.toStdString();
        EXPECT_EQ(res.status, c.status) << c.path;
        if (*c.error) EXPECT_EQ(res.error.toStdString(), c.error) << c.path;
        if (c.ok && c.status == 200) EXPECT_EQ(res.body, R"({"version":"9.9.9"})");
    }
}

TEST(HttpClient, ATrickleEndsAtTheTotalDeadline) {
    Rig r;
    qint64 ms = 0;
    const auto res = r.run("GET", r.url("/trickle"), 1500, &ms);
    EXPECT_FALSE(res.ok);
    EXPECT_EQ(res.error.toStdString(), "Zeitüberschreitung");
    EXPECT_LT(ms, 3000);
}

TEST(HttpClient, APostToAServerThatClosesArrivesOnce) {
    Rig r;
    const auto res = r.run("POST", r.url("/close"), 3000);
    EXPECT_FALSE(res.ok);
    EXPECT_EQ(r.server.hits[QByteArray("/close")], 1);
}

TEST(HttpClient, AddressesOutsideTheScopeAreNeverContacted) {
    Rig r;
    const QString other = "https://127.0.0.1:" + QString::number(r.server.serverPort() + 1) + "/ok";
    for (const QString& u : {other, QString("http://") + QString::fromStdString(r.authority()) + "/ok",
                             QString("https://127.0.0.1/ok"), QString("https://user@") + QString::fromStdString(r.authority()) + "/ok",
                             QString("https://") + QString::fromStdString(r.authority())}) {
        const auto res = r.run("GET", u, 1000);
        EXPECT_FALSE(res.ok) << u.toStdString();
        EXPECT_EQ(res.error.toStdString(), "Adresse außerhalb des erlaubten Bereichs") << u.toStdString();
    }
    EXPECT_FALSE(r.run("DELETE", r.url("/ok")).ok);
    EXPECT_EQ(r.server.connections, 0);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
