#pragma once
// The "🚨 Notfall" tab: immediate measures, reporting deadlines (BSIG, DSGVO), authorities and
// the organisation's own emergency contacts, the only editable content. Fully offline.
#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "state/state.hpp"

namespace meridal {

class Core;
class Router;

struct NotfallRolle {
    std::string_view key, label, phName, phTel, phMail;
};
extern const std::array<NotfallRolle, 7> NOTFALL_ROLLEN;

// The contact record of a role in settings.notfall, created when missing; a field of another
// kind than text becomes empty text. Other keys of the record and of settings.notfall stay.
json::object& getNotfallContact(State& s, std::string_view key);

class NotfallView {
public:
    explicit NotfallView(Core& core) : core_(core) {}

    std::string render();  // renderNotfall
    void registerRoutes(Router& r);
    // Starts the emergency plan report; until that report exists the button is disabled.
    std::function<void()> notfallplanReport;
    // The reporting assistant's panel (empty while no local model answers).
    std::function<std::string()> kiPanel;

private:
    void onContactInput(const std::string& key, const std::string& field, const std::string& value);
    Core& core_;
};

}  // namespace meridal
