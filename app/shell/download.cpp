#include "shell/download.hpp"

#include "platform/base64.hpp"
#include "shell/core.hpp"

namespace meridal {

void downloadFile(Core& core, const std::string& name, const std::string& content, const std::string& mimeType) {
    if (!core.inHost()) {
        const std::string mime = mimeType.empty() ? "text/plain;charset=utf-8" : mimeType;
        if (!core.ports.files.download(name, content, mime)) core.frame.toast("Speichern fehlgeschlagen");
        return;
    }
    // Inside the desktop window a page download reaches no file, so the host's save dialog is
    // the only way out; when the host fails, the user has to hear that nothing was saved.
    json::object args{{"name", name}, {"b64", base64Encode(content)}};
    core.ports.host.invoke("save_file", json::serialize(args), [&core, name](bool ok, const std::string& value) {
        if (ok && value == "true") core.frame.toast("Gespeichert: " + name);
        else if (ok && value == "false") core.frame.toast("Speichern abgebrochen");
        else core.frame.toast("Speichern fehlgeschlagen");
    });
}

}  // namespace meridal
