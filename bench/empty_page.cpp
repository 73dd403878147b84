// Reference for the start-up benchmark: a bare Qt WebEngine window painting an empty page.
// Prints the epoch milliseconds at which the page reported its first frame.
#include <QApplication>
#include <QDateTime>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWebEngineView view;
    view.resize(1320, 880);
    QObject::connect(view.page(), &QWebEnginePage::loadFinished, [&](bool) {
        view.page()->runJavaScript(
            "new Promise(r => requestAnimationFrame(() => r(performance.timeOrigin + performance.now())))",
            [&](const QVariant&) {});
        // Poll for the painted mark the page sets itself.
        auto* t = new QTimer(&app);
        QObject::connect(t, &QTimer::timeout, [&, t] {
            view.page()->runJavaScript("window.paintedAt || 0", [&, t](const QVariant& v) {
                if (v.toDouble() > 0) {
                    t->stop();
                    std::printf("%.1f\n", v.toDouble());
                    std::fflush(stdout);
                    app.quit();
                }
            });
        });
        t->start(5);
    });
    view.setHtml(QStringLiteral("<!DOCTYPE html><html><body><p>leer</p><script>requestAnimationFrame(()=>"
                                "{window.paintedAt=performance.timeOrigin+performance.now();});</script></body></html>"));
    view.show();
    return app.exec();
}
