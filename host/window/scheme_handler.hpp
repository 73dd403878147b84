#pragma once
#include <QWebEngineUrlSchemeHandler>

#include "commands/scope.hpp"

namespace meridal::host {

inline constexpr const char* kScheme = "app";
inline constexpr const char* kOrigin = kAppOrigin;

// Answers every request of the application's own origin from the embedded asset table.
class SchemeHandler final : public QWebEngineUrlSchemeHandler {
    Q_OBJECT
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
    void requestStarted(QWebEngineUrlRequestJob* job) override;
    // Registers the scheme as secure (WebCrypto needs a secure context); before QApplication.
    static void registerScheme();
};

}  // namespace meridal::host
