#include "window/main_window.hpp"

#include <QCloseEvent>
#include <QFile>
#include <QTimer>
#include <QWebChannel>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include "commands/paths.hpp"
#include "window/bridge.hpp"
#include "window/bridge_script.hpp"
#include "window/scheme_handler.hpp"
#include "window/web_page.hpp"

namespace meridal::host {

namespace {
constexpr int kCloseWaitMs = 2000;

QWebEngineScript makeScript(const QString& name, const QString& source) {
    QWebEngineScript s;
    s.setName(name);
    s.setSourceCode(source);
    s.setInjectionPoint(QWebEngineScript::DocumentCreation);
    s.setWorldId(QWebEngineScript::MainWorld);
    s.setRunsOnSubFrames(false);
    return s;
}
}  // namespace

QWebEngineProfile* createProfile(QObject* parent) {
    SystemEnvironment env;
    const QString base = QString::fromStdString(pathToUtf8(appDataFolder(env) / "webengine"));
    auto* profile = new QWebEngineProfile(QStringLiteral("meridal"), parent);
    profile->setPersistentStoragePath(base + QStringLiteral("/storage"));
    profile->setCachePath(base + QStringLiteral("/cache"));
    profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    profile->installUrlSchemeHandler(kScheme, new SchemeHandler(profile));

    QFile channelJs(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    if (!channelJs.open(QIODevice::ReadOnly)) throw std::runtime_error("qwebchannel.js fehlt");
    profile->scripts()->insert(makeScript(QStringLiteral("qwebchannel"), QString::fromUtf8(channelJs.readAll())));
    profile->scripts()->insert(makeScript(QStringLiteral("meridal-bridge"), QString::fromUtf8(kBridgeScript)));

    auto* s = profile->settings();
    s->setAttribute(QWebEngineSettings::LocalStorageEnabled, true);
    s->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, true);
    s->setAttribute(QWebEngineSettings::JavascriptCanPaste, true);
    s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);  // local model server
    return profile;
}

MainWindow::MainWindow(QWebEngineProfile* profile) {
    setWindowTitle(QStringLiteral("Meridal"));
    view_ = new QWebEngineView(this);
    page_ = new WebPage(profile, view_);
    view_->setPage(page_);
    bridge_ = new Bridge(this, page_, this);
    auto* channel = new QWebChannel(page_);
    channel->registerObject(QStringLiteral("meridal"), bridge_);
    page_->setWebChannel(channel);
    // window.close() from the page closes the window the same way the title bar does.
    connect(page_, &QWebEnginePage::windowCloseRequested, this, &QWidget::close);
    setCentralWidget(view_);
    resize(1320, 880);
    setMinimumSize(1024, 700);
    view_->load(QUrl(QStringLiteral("%1/index.html").arg(QLatin1String(kOrigin))));
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (closeReady_) {
        event->accept();
        return;
    }
    event->ignore();
    if (closing_) return;
    closing_ = true;
    // Let the page write what is still pending, then wait (bounded) for that save to land.
    connect(bridge_, &Bridge::dataSaved, this, &MainWindow::finishClose);
    QTimer::singleShot(kCloseWaitMs, this, &MainWindow::finishClose);
    page_->runJavaScript(
        QStringLiteral("(typeof window.meridalFlush === 'function') ? !!window.meridalFlush() : false"),
        [this](const QVariant& pending) {
            if (!pending.toBool()) finishClose();
        });
}

void MainWindow::finishClose() {
    if (closeReady_) return;
    closeReady_ = true;
    close();
}

}  // namespace meridal::host
