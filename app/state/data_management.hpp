#pragma once
// View "Datenbankverwaltung": where the data live, the shared data folder and the editor name.
#include <string>

namespace meridal {

class Core;
class Router;

class DataManagement {
public:
    explicit DataManagement(Core& core) : core_(core) {}
    std::string render();
    void registerRoutes(Router& r);

private:
    Core& core_;
};

}  // namespace meridal
