#include "window/main_window.hpp"

#include <QCloseEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QVariantList>

#include <cstdio>
#include <QFile>
#include <QTimer>
#include <QWebChannel>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include "commands/assets.hpp"
#include "commands/paths.hpp"
#include "window/bridge.hpp"
#include "window/bridge_script.hpp"
#include "window/print_support.hpp"
#include "window/scheme_handler.hpp"
#include "window/web_page.hpp"

namespace meridal::host {

namespace {
constexpr int kCloseWaitMs = 2000;
constexpr int kPollMs = 100;
constexpr int kPageAnswerMs = 1000;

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
    // The core's module arrives with the document's creation in one piece; through the scheme
    // handler the megabyte would trickle in in small chunks before the first script could run.
    if (const AssetEntry* wasm = embeddedAssets().resolve("/meridal_web.wasm")) {
        if (auto bytes = decompress(*wasm)) {
            const QByteArray b64 = QByteArray(bytes->data(), qsizetype(bytes->size())).toBase64();
            profile->scripts()->insert(makeScript(QStringLiteral("meridal-core"),
                                                  QStringLiteral("window.meridalWasmBase64='") + QString::fromLatin1(b64) +
                                                      QStringLiteral("';")));
        }
    }

    // Test switch: the page tests start without the first-run offer of encryption.
    if (qEnvironmentVariable("MERIDAL_TEST_SKIP_ENC_OFFER") == QStringLiteral("1"))
        profile->scripts()->insert(makeScript(QStringLiteral("meridal-test"), QStringLiteral("window.meridalSkipEncOffer=true;")));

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
    connect(bridge_, &Bridge::dataSaved, this, &MainWindow::onDataSaved);
    new PrintSupport(view_, this);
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
    asked_ = false;
    // Let the page write what is still pending, then wait (bounded) until the data file has
    // it. A write that failed, or one still missing when the wait ends, is asked about.
    waitEnd_ = QDeadlineTimer(kCloseWaitMs);
    page_->runJavaScript(
        QStringLiteral("(typeof window.meridalFlush === 'function') ? !!window.meridalFlush() : false"),
        [this](const QVariant& pending) {
            if (!pending.toBool()) checkUnsaved(true);
            else checkUnsaved(false);
        });
    // A page that no longer answers cannot say what it still holds.
    QTimer::singleShot(kCloseWaitMs + kPageAnswerMs, this, [this] {
        if (closing_ && !closeReady_ && !asked_ && !checkAnswered_) askBeforeClosing(QString());
    });
}

void MainWindow::onDataSaved() {
    if (closing_ && !closeReady_) checkUnsaved(false);
}

// Asks the page whether a change has not reached its file. `final`: no further answer is to
// be expected, so what is unsaved now is asked about at once.
void MainWindow::checkUnsaved(bool final) {
    if (!closing_ || closeReady_ || asked_) return;
    checkAnswered_ = false;
    page_->runJavaScript(
        QStringLiteral("(typeof window.meridalUnsaved === 'function') ? "
                       "[!!window.meridalUnsaved(), String(window.meridalSaveProblem ? window.meridalSaveProblem() : '')] "
                       ": [false, '']"),
        [this, final](const QVariant& v) {
            checkAnswered_ = true;
            if (!closing_ || closeReady_ || asked_) return;
            const QVariantList r = v.toList();
            const bool unsaved = !r.isEmpty() && r.at(0).toBool();
            const QString problem = r.size() > 1 ? r.at(1).toString() : QString();
            if (!unsaved) return finishClose();
            if (!problem.isEmpty() || final || waitEnd_.hasExpired()) return askBeforeClosing(problem);
            QTimer::singleShot(kPollMs, this, [this] { checkUnsaved(false); });
        });
}

void MainWindow::askBeforeClosing(const QString& problem) {
    if (asked_ || closeReady_) return;
    asked_ = true;
    QString text = QStringLiteral("Änderungen konnten nicht in die Datendatei geschrieben werden");
    text += problem.isEmpty() ? QStringLiteral(" (das Speichern wurde nicht rechtzeitig bestätigt).")
                              : QStringLiteral(" (%1).").arg(problem);
    text += QStringLiteral(
        "\n\nSie sind im Zwischenspeicher dieses Geräts erhalten und werden beim nächsten Start in die Datei "
        "nachgetragen, wenn diese bis dahin nicht anderswo geändert wurde.\n\nTrotzdem schließen?");
    bool close = false;
    const QByteArray answer = qgetenv("MERIDAL_CLOSE_ANSWER");  // tests answer the question
    if (!answer.isEmpty()) {
        std::fprintf(stderr, "close-question: %s\n", text.toUtf8().constData());
        close = answer == "close";
    } else {
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Meridal"), text, QMessageBox::NoButton, this);
        QPushButton* closeBtn = box.addButton(QStringLiteral("Trotzdem schließen"), QMessageBox::DestructiveRole);
        QPushButton* stay = box.addButton(QStringLiteral("Geöffnet lassen"), QMessageBox::RejectRole);
        box.setDefaultButton(stay);
        box.exec();
        close = box.clickedButton() == closeBtn;
    }
    if (close) return finishClose();
    closing_ = false;  // stays open; the page keeps retrying
}

void MainWindow::finishClose() {
    if (closeReady_) return;
    closeReady_ = true;
    close();
}

}  // namespace meridal::host
