#include "assistant/chat_call.hpp"

namespace meridal {

namespace {

bool ok2xx(int status) { return status >= 200 && status < 300; }

}  // namespace

struct KiChatCall::Run {
    std::string url, model;
    std::vector<KiMessage> msgs;
    Handlers h;
    int id = 0;
    int status = 0;
    KiLineCutter cutter;
    std::string body;  // the single answer's body
};

void KiChatCall::start(std::string url, std::string model, std::vector<KiMessage> msgs, Handlers handlers) {
    abort();
    auto run = std::make_shared<Run>();
    run->url = std::move(url);
    run->model = std::move(model);
    run->msgs = std::move(msgs);
    run->h = std::move(handlers);
    run_ = run;
    auto onObj = [run](const json::object& o) {
        const std::string t = kiContentOf(o);
        if (!t.empty()) run->h.text(t);
    };
    HttpStream::Handlers h;
    h.response = [run](int s) { run->status = s; };
    h.chunk = [this, run, onObj](const std::string& t) {
        if (run_ != run || !ok2xx(run->status)) return;
        run->cutter.feed(t, onObj);
    };
    h.end = [this, run, onObj] {
        if (run_ != run) return;
        if (!ok2xx(run->status)) return single(run);
        run->cutter.finish(onObj);
        end(run, "Keine Antwort vom lokalen Modell erhalten.");
    };
    h.fail = [this, run, onObj](HttpFailure f) {
        if (run_ != run) return;
        if (f == HttpFailure::CannotStart) return end(run, "Lokales Modell nicht erreichbar.");
        if (f == HttpFailure::BeforeResponse || !ok2xx(run->status)) return single(run);
        run->cutter.finish(onObj);
        end(run, "Verbindung zum lokalen Modell unterbrochen.");
    };
    run->id = http_.request(run->url, kiChatBody(run->model, run->msgs, true), std::move(h));
}

void KiChatCall::single(const std::shared_ptr<Run>& run) {
    run->status = 0;
    run->body.clear();
    HttpStream::Handlers h;
    h.response = [run](int s) { run->status = s; };
    h.chunk = [run](const std::string& t) { run->body += t; };
    h.end = [this, run] {
        if (run_ != run) return;
        boost::system::error_code ec;
        auto v = json::parse(run->body, ec);
        if (!ec && v.is_object()) {
            const auto& o = v.as_object();
            const std::string c = kiContentOf(o);
            if (!c.empty()) {
                run->h.text(c);
            } else if (const auto* e = o.if_contains("error")) {
                run->h.text("Fehler vom lokalen Modell: " + (e->is_string() ? std::string(e->get_string()) : json::serialize(*e)));
            }
        }
        end(run, "Keine Antwort vom lokalen Modell erhalten.");
    };
    h.fail = [this, run](HttpFailure) {
        if (run_ != run) return;
        end(run, "Lokales Modell nicht erreichbar (offline?).");
    };
    run->id = http_.request(run->url, kiChatBody(run->model, run->msgs, false), std::move(h));
}

void KiChatCall::end(const std::shared_ptr<Run>& run, const std::string& emptyText) {
    run_.reset();
    // The handler may start the next call at once.
    auto done = std::move(run->h.done);
    if (done) done(emptyText);
}

void KiChatCall::abort() {
    if (!run_) return;
    auto run = std::move(run_);
    run_.reset();
    if (run->id) http_.abort(run->id);
}

}  // namespace meridal
