// Reference for the start-up benchmark: a bare Qt WebEngine window painting an empty page.
// The page marks the moment after its first painted frame in `window.meridalFirstPaint`, the
// same mark the program sets, and the benchmark reads both through the same debugging client.
#include <QApplication>
#include <QUrl>
#include <QWebEngineView>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWebEngineView view;
    view.resize(1320, 880);
    view.setUrl(QUrl(QStringLiteral(
        "data:text/html,<!DOCTYPE html><html><body><p>leer</p><script>requestAnimationFrame(()=>setTimeout(()=>"
        "{window.meridalFirstPaint=performance.timeOrigin+performance.now();},0));</script></body></html>")));
    view.show();
    return app.exec();
}
