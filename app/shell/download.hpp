#pragma once
// Export saving: the host's save dialog, falling back to a browser download.
#include <string>

namespace meridal {

class Core;

void downloadFile(Core& core, const std::string& name, const std::string& content, const std::string& mimeType);

}  // namespace meridal
