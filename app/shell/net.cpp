#include "shell/net.hpp"

#include <boost/json.hpp>
#include <memory>

namespace meridal {

namespace json = boost::json;

std::string updateJsonUrl() { return std::string("https://") + MERIDAL_UPDATE_HOST + "/downloads/latest-version.json"; }
std::string updateFallbackUrl() { return std::string("https://") + MERIDAL_UPDATE_HOST + "/software/meridal.html"; }
std::string feedbackEndpoint() {
    return std::string("https://") + MERIDAL_FEEDBACK_HOST + "/platform.php?action=feature-request";
}

void httpCall(Ports& ports, const std::string& timerName, HttpCall call, std::function<void(HttpAnswer)> done) {
    // The guard and the transport race; whichever comes first answers, the other finds it spent.
    auto pending = std::make_shared<std::function<void(HttpAnswer)>>(std::move(done));
    auto finish = [pending, &ports, timerName](HttpAnswer a) {
        if (!*pending) return;
        auto fn = std::move(*pending);
        *pending = nullptr;
        ports.timers.cancel(timerName);
        if (a.ok && a.body.size() > kMaxHttpBody) a = {false, 0, {}, "Antwort zu groß"};
        fn(std::move(a));
    };
    ports.timers.start(timerName, call.timeoutMs + 1000, [finish] { finish({false, 0, {}, "Zeitüberschreitung"}); });
    json::object headers;
    for (const auto& [k, v] : call.headers) headers[k] = v;
    if (ports.host.present()) {
        json::object args{{"url", call.url}, {"method", call.method}, {"headers", headers},
                          {"body", call.body}, {"timeoutMs", call.timeoutMs}};
        ports.host.invoke("http_request", json::serialize(args), [finish](bool ok, const std::string& value) {
            HttpAnswer a;
            if (!ok) {
                a.error = value;
                return finish(std::move(a));
            }
            json::error_code ec;
            const auto v = json::parse(value, ec);
            if (ec || !v.is_object()) {
                a.error = "ungültige Antwort";
                return finish(std::move(a));
            }
            const auto& o = v.as_object();
            const auto* s = o.if_contains("status");
            const auto* b = o.if_contains("body");
            if (!s || !s->is_number() || (b && !b->is_string())) {
                a.error = "ungültige Antwort";
                return finish(std::move(a));
            }
            a.ok = true;
            a.status = static_cast<int>(s->to_number<double>());
            if (b) a.body = std::string(b->as_string());
            finish(std::move(a));
        });
        return;
    }
    ports.http.request(call.method, call.url, json::serialize(headers), call.body, call.timeoutMs,
                       [finish](Http::Response r) { finish({r.ok, r.status, std::move(r.body), std::move(r.error)}); });
}

}  // namespace meridal
