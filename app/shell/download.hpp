#pragma once
// Export saving: in the desktop host the native save dialog (save_file), in a browser a
// download. `content` is bytes (text already encoded as UTF-8, or binary data); both paths
// deliver it unchanged. Failures end in the toast "Speichern fehlgeschlagen".
#include <string>

namespace meridal {

class Core;

// An empty `mimeType` means "text/plain;charset=utf-8".
void downloadFile(Core& core, const std::string& name, const std::string& content, const std::string& mimeType);

}  // namespace meridal
