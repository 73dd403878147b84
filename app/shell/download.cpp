#include "shell/download.hpp"

#include "platform/base64.hpp"
#include "shell/core.hpp"

namespace meridal {

void downloadFile(Core& core, const std::string& name, const std::string& content, const std::string& mimeType) {
    auto browserDownload = [&core, name, content, mimeType] {
        if (!core.ports.files.download(name, content, mimeType)) core.frame.toast("Speichern fehlgeschlagen");
    };
    if (!core.inHost()) {
        browserDownload();
        return;
    }
    json::object args{{"name", name}, {"b64", base64Encode(content)}};
    core.ports.host.invoke("save_file", json::serialize(args),
                           [&core, name, browserDownload](bool ok, const std::string& value) {
                               if (!ok) {
                                   browserDownload();
                                   return;
                               }
                               core.frame.toast(value == "true" ? "Gespeichert: " + name : "Speichern abgebrochen");
                           });
}

}  // namespace meridal
